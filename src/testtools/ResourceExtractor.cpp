#include "testtools/ResourceExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Refuses a target reached through a symbolic link or a non-directory anywhere between root and
// the target's parent, so nothing already on disk can redirect a write.
void CheckParents(const fs::path& root, const fs::path& target) {
    fs::path at = root;
    auto rel = target.lexically_relative(root);
    auto last = std::prev(rel.end());
    for (auto it = rel.begin(); it != last; ++it) {
        at /= *it;
        std::error_code ec;
        auto st = fs::symlink_status(at, ec);
        if (ec || st.type() == fs::file_type::not_found) return;  // created below, fresh
        if (st.type() != fs::file_type::directory)
            throw Platform::Exception("Not a directory on the way to " + target.string() + ": " + at.string());
    }
}

class OutputFile {
public:
    explicit OutputFile(const fs::path& path) : _path(path) {
        _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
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

std::optional<fs::path> ResourceExtractor::SafeEntryPath(const fs::path& root, std::string_view name) {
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
    fs::path target = root;
    for (auto& p : parts) target /= p;
    if (!IsBelow(root, target)) return std::nullopt;
    return target;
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

void ResourceExtractor::Extract(const fs::path& zipPath, const fs::path& root, uint64_t maxEntryBytes) {
    using Platform::Console;
    // The central directory gives every entry's declared size and its stored kind, so links
    // are recognised as links instead of turning into files.
    ZipReader reader = ZipReader::Open(zipPath, Platform::Archive::ZipReadMode::Directory);
    std::vector<char> buffer(kBufferSize);
    while (auto entry = reader.NextEntry()) {
        if (entry->UndecodableName) {
            Console::LogWarning("跳过无法解码的文件名: " + Platform::Archive::EscapedName(*entry->UndecodableName));
            continue;
        }
        std::string name = Normalised(entry->Name);
        auto target = SafeEntryPath(root, name);
        bool plain = entry->Kind == EntryKind::File || entry->Kind == EntryKind::Directory;
        if (!target || !plain) {
            Console::LogWarning("跳过不安全的文件路径: " + name);
            continue;
        }
        CheckParents(root, *target);
        if (entry->Kind == EntryKind::Directory) {
            fs::create_directories(*target);
            continue;
        }
        if (target->has_parent_path()) fs::create_directories(target->parent_path());
        if (entry->DeclaredSize && *entry->DeclaredSize > static_cast<int64_t>(maxEntryBytes)) {
            WarnTooLarge(name, static_cast<uint64_t>(*entry->DeclaredSize));
            continue;
        }
        uint64_t copied = 0;
        bool tooLarge = false;
        {
            OutputFile out(*target);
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
            std::error_code ec;
            fs::remove(*target, ec);
            WarnTooLarge(name, copied);
            continue;
        }
        Console::Log("解压文件: " + name);
    }
}

}  // namespace TestTools::Runtime
