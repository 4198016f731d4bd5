#include "testtools/ResourceExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/archive/ZipReader.h"
#include "platform/base/Console.h"
#include "platform/base/Exception.h"

namespace TestTools::Runtime {

namespace fs = std::filesystem;
using Platform::Archive::EntryKind;
using Platform::Archive::ZipReader;

namespace {

constexpr size_t kBufferSize = 4096;

std::string Normalised(std::string_view name) {
    std::string n(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    return n;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw Platform::Exception(what + " " + path.string() + ": " + std::strerror(errno));
}

// The folders between root and an entry, each opened by its name within the one above it, never
// through a symbolic link, and created when missing: nothing already on disk can redirect a
// write, and no path is looked up from the root again. The chain of the previous entry is kept,
// so a new entry looks up only the parts it does not share with it. Only every kHeldEvery-th
// folder and the deepest one stay open; a shared part between them is opened again, which bounds
// both the descriptors held and the lookups per entry.
class FolderChain {
public:
    explicit FolderChain(const fs::path& root) : _rootPath(root) {
        _root = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_root < 0) ThrowErrno("Cannot open", root);
    }
    ~FolderChain() {
        for (auto& level : _levels)
            if (level.fd >= 0) ::close(level.fd);
        ::close(_root);
    }
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

    // The folder root/parts[0]/.../parts[n-1], made where missing. Throws for a symbolic link or
    // anything but a folder on the way to target.
    int Enter(const std::vector<std::string>& parts, size_t n, const fs::path& target) {
        size_t shared = 0;
        while (shared < _levels.size() && shared < n && _levels[shared].name == parts[shared]) ++shared;
        while (_levels.size() > shared) Pop();
        size_t from = shared;  // below the deepest shared folder still open
        while (from > 0 && _levels[from - 1].fd < 0) --from;
        _levels.resize(from);
        for (size_t i = from; i < n; ++i) {
            int parent = i == 0 ? _root : _levels[i - 1].fd;
            int fd = OpenFolder(parent, parts[i], parts, i, target);
            if (i > 0 && !Held(i - 1)) {
                ::close(_levels[i - 1].fd);
                _levels[i - 1].fd = -1;
            }
            _levels.push_back({parts[i], fd});
        }
        return n == 0 ? _root : _levels[n - 1].fd;
    }
    uint64_t Lookups() const { return _lookups; }
    void CountLookup() { ++_lookups; }

private:
    static constexpr size_t kHeldEvery = 32;
    struct Level {
        std::string name;
        int fd;  // -1 once closed
    };
    static bool Held(size_t index) { return index % kHeldEvery == kHeldEvery - 1; }
    void Pop() {
        if (_levels.back().fd >= 0) ::close(_levels.back().fd);
        _levels.pop_back();
    }
    fs::path PathTo(const std::vector<std::string>& parts, size_t last) const {
        std::string at = _rootPath.native();
        for (size_t i = 0; i <= last; ++i) at += "/" + parts[i];
        return at;
    }
    int OpenFolder(int parent, const std::string& name, const std::vector<std::string>& parts, size_t index,
                   const fs::path& target) {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        ++_lookups;
        int fd = ::openat(parent, name.c_str(), kFlags);
        if (fd < 0 && errno == ENOENT) {
            ++_lookups;
            if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST)
                ThrowErrno("Cannot create", PathTo(parts, index));
            ++_lookups;
            fd = ::openat(parent, name.c_str(), kFlags);
        }
        if (fd >= 0) return fd;
        if (errno == ENOTDIR || errno == ELOOP)
            throw Platform::Exception("Not a directory on the way to " + target.string() + ": " +
                                      PathTo(parts, index).string());
        ThrowErrno("Cannot open", PathTo(parts, index));
    }

    fs::path _rootPath;
    int _root = -1;
    std::vector<Level> _levels;
    uint64_t _lookups = 0;
};

class OutputFile {
public:
    OutputFile(int folder, const std::string& name, const fs::path& path) : _path(path) {
        // Non-blocking: a pipe found at the name fails at once instead of waiting for a reader.
        _fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (_fd < 0) ThrowErrno("Cannot create", path);
    }
    ~OutputFile() {
        if (_fd >= 0) ::close(_fd);
    }
    void Write(const char* data, size_t n) {
        while (n > 0) {
            ssize_t w = ::write(_fd, data, n);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) ThrowErrno("Cannot write", _path);
            data += w;
            n -= static_cast<size_t>(w);
        }
    }
    void Close() {
        int fd = _fd;
        _fd = -1;
        if (::close(fd) != 0) ThrowErrno("Cannot close", _path);
    }

private:
    fs::path _path;
    int _fd = -1;
};

void WarnTooLarge(const std::string& name, uint64_t bytes) {
    Platform::Console::LogWarning("文件过大，跳过: " + name + " (" + std::to_string(bytes) + " bytes)");
}

}  // namespace

std::optional<std::vector<std::string>> ResourceExtractor::SafeEntryParts(std::string_view name) {
    std::string n = Normalised(name);
    if (n.empty() || n.front() == '/') return std::nullopt;
    if (n.size() >= 2 && IsAsciiLetter(n[0]) && n[1] == ':') return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= n.size()) {
        size_t slash = n.find('/', start);
        if (slash == std::string::npos) slash = n.size();
        std::string part = n.substr(start, slash - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

namespace {

// root/parts[0]/..., or none when that is not below root. Joined as text: appending to a path one
// part at a time costs in step with the parts so far.
std::optional<fs::path> JoinedBelow(const fs::path& root, const std::vector<std::string>& parts) {
    std::string joined = root.native();
    for (auto& p : parts) {
        if (!joined.empty() && joined.back() != '/') joined += '/';
        joined += p;
    }
    fs::path target(std::move(joined));
    if (!ResourceExtractor::IsBelow(root, target)) return std::nullopt;
    return target;
}

}  // namespace

std::optional<fs::path> ResourceExtractor::SafeEntryPath(const fs::path& root, std::string_view name) {
    auto parts = SafeEntryParts(name);
    if (!parts) return std::nullopt;
    return JoinedBelow(root, *parts);
}

bool ResourceExtractor::IsBelow(const fs::path& root, const fs::path& path) {
    auto normal = [](const fs::path& x) {
        fs::path n = x.lexically_normal();
        return n.has_filename() || n == n.root_path() ? n : n.parent_path();  // drop a trailing "/"
    };
    fs::path r = normal(root);
    fs::path p = normal(path);
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi)
        if (pi == p.end() || *ri != *pi) return false;
    // Normal form leaves ".." only in front, so any further component is a step down.
    return pi != p.end() && *pi != "..";
}

ResourceExtractor::Work ResourceExtractor::Extract(const fs::path& zipPath, const fs::path& root,
                                                  uint64_t maxEntryBytes) {
    using Platform::Console;
    // The central directory gives every entry's declared size and its stored kind, so links
    // are recognised as links instead of turning into files.
    ZipReader reader = ZipReader::Open(zipPath, Platform::Archive::ZipReadMode::Directory);
    FolderChain folders(root);
    std::vector<char> buffer(kBufferSize);
    while (auto entry = reader.NextEntry()) {
        if (entry->UndecodableName) {
            Console::LogWarning("跳过无法解码的文件名: " + Platform::Archive::EscapedName(*entry->UndecodableName));
            continue;
        }
        std::string name = Normalised(entry->Name);
        auto parts = SafeEntryParts(name);
        auto target = parts ? JoinedBelow(root, *parts) : std::nullopt;
        bool plain = entry->Kind == EntryKind::File || entry->Kind == EntryKind::Directory;
        if (!parts || !target || !plain) {
            Console::LogWarning("跳过不安全的文件路径: " + name);
            continue;
        }
        // Whatever is made must stay reachable by path, to be read and deleted again.
        if (target->native().size() >= PATH_MAX) {
            errno = ENAMETOOLONG;
            ThrowErrno("Cannot create", *target);
        }
        if (entry->Kind == EntryKind::Directory) {
            folders.Enter(*parts, parts->size(), *target);
            continue;
        }
        int folder = folders.Enter(*parts, parts->size() - 1, *target);
        if (entry->DeclaredSize && *entry->DeclaredSize > static_cast<int64_t>(maxEntryBytes)) {
            WarnTooLarge(name, static_cast<uint64_t>(*entry->DeclaredSize));
            continue;
        }
        uint64_t copied = 0;
        bool tooLarge = false;
        {
            folders.CountLookup();
            OutputFile out(folder, parts->back(), *target);
            // Sizes are counted, not trusted: a header may declare less than the data holds.
            while (size_t got = reader.Read(buffer.data(), buffer.size())) {
                copied += got;
                if (copied > maxEntryBytes) {
                    tooLarge = true;
                    break;
                }
                out.Write(buffer.data(), got);
            }
            out.Close();
        }
        if (tooLarge) {
            folders.CountLookup();
            ::unlinkat(folder, parts->back().c_str(), 0);
            WarnTooLarge(name, copied);
            continue;
        }
        Console::Log("解压文件: " + name);
    }
    return {folders.Lookups()};
}

}  // namespace TestTools::Runtime
