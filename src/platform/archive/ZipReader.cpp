#include "platform/archive/ZipReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>

namespace Platform::Archive {

struct ZipReader::State {
    archive* Archive = nullptr;
    bool InMemory = false;
    std::filesystem::path Path;
    std::vector<std::uint8_t> Memory;  // the archive's bytes when InMemory
    std::string Label;                 // "zip archive <path>", for messages
    bool HasEntry = false;
    bool AtEnd = false;  // libarchive refuses to be asked again after its end
    std::string EntryName;

    ~State() {
        if (Archive) archive_read_free(Archive);
    }
    void Open(ZipReadMode mode);
    archive* OpenSource(ZipReadMode mode, std::string& error, int& errorNumber) const;
};

namespace {

std::string ErrorText(archive* a) {
    const char* e = archive_error_string(a);
    return e ? e : "unknown error";
}

archive* NewReader(ZipReadMode mode) {
    archive* a = archive_read_new();
    if (!a) throw InvalidOperationException("libarchive could not allocate a reader");
    if (mode == ZipReadMode::Directory)
        archive_read_support_format_zip_seekable(a);
    else
        archive_read_support_format_zip_streamable(a);
    return a;
}

EntryKind KindOf(archive_entry* e) {
    switch (archive_entry_filetype(e)) {
        case 0:  // no type stored
        case AE_IFREG:
            return EntryKind::File;
        case AE_IFDIR:
            return EntryKind::Directory;
        case AE_IFLNK:
            return EntryKind::SymbolicLink;
        default:
            return EntryKind::Other;
    }
}

std::string NameOf(archive_entry* e) {
    // The UTF-8 form first: a name flagged as UTF-8 has no form in the C locale.
    if (const char* n = archive_entry_pathname_utf8(e)) return n;
    if (const char* n = archive_entry_pathname(e)) return n;
    return {};
}

int FromHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes; a "%" that starts no escape stays as it is.
std::string PercentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        int hi = i + 2 < s.size() ? FromHex(s[i + 1]) : -1;
        int lo = i + 2 < s.size() ? FromHex(s[i + 2]) : -1;
        if (s[i] == '%' && hi >= 0 && lo >= 0) {
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

ZipReader::ZipReader(std::unique_ptr<State> state) : _state(std::move(state)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

ZipReader ZipReader::Open(const std::filesystem::path& path, ZipReadMode mode) {
    auto state = std::make_unique<State>();
    state->Label = "zip archive " + path.string();
    state->Path = path;
    state->Open(mode);
    return ZipReader(std::move(state));
}

ZipReader ZipReader::FromMemory(std::vector<std::uint8_t> bytes, ZipReadMode mode) {
    auto state = std::make_unique<State>();
    state->Label = "zip archive in memory";
    state->InMemory = true;
    state->Memory = std::move(bytes);
    state->Open(mode);
    return ZipReader(std::move(state));
}

archive* ZipReader::State::OpenSource(ZipReadMode mode, std::string& error, int& errorNumber) const {
    archive* a = NewReader(mode);
    int r = InMemory ? archive_read_open_memory(a, Memory.data(), Memory.size())
                     : archive_read_open_filename(a, Path.c_str(), 64 * 1024);
    if (r == ARCHIVE_OK) return a;
    error = ErrorText(a);
    errorNumber = archive_errno(a);
    archive_read_free(a);
    return nullptr;
}

void ZipReader::State::Open(ZipReadMode mode) {
    std::string error;
    int errorNumber = 0;
    Archive = OpenSource(mode, error, errorNumber);
    if (!Archive && mode == ZipReadMode::Directory) {
        // libarchive's central-directory reader refuses an archive without entries; a stream
        // reader that ends at once tells that case apart from damage.
        std::string ignored;
        int ignoredNumber = 0;
        if (archive* s = OpenSource(ZipReadMode::Stream, ignored, ignoredNumber)) {
            archive_entry* e = nullptr;
            if (archive_read_next_header(s, &e) == ARCHIVE_EOF) {
                Archive = s;
                AtEnd = true;
                return;
            }
            archive_read_free(s);
        }
    }
    if (Archive) return;
    std::string message = "Cannot open " + Label + ": " + error;
    if (!InMemory && errorNumber == ENOENT) throw FileNotFoundException(message);
    throw InvalidDataException(message);
}

std::optional<ZipEntry> ZipReader::NextEntry() {
    if (_state->AtEnd) return std::nullopt;
    archive_entry* e = nullptr;
    int r = archive_read_next_header(_state->Archive, &e);
    if (r == ARCHIVE_EOF) {
        _state->HasEntry = false;
        _state->AtEnd = true;
        return std::nullopt;
    }
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        _state->HasEntry = false;
        std::string where =
            _state->EntryName.empty() ? " at its first entry" : " after entry " + _state->EntryName;
        throw InvalidDataException("Damaged " + _state->Label + where + ": " + ErrorText(_state->Archive));
    }
    ZipEntry entry;
    entry.Name = NameOf(e);
    if (archive_entry_size_is_set(e)) entry.DeclaredSize = archive_entry_size(e);
    entry.Kind = KindOf(e);
    if (entry.Kind == EntryKind::SymbolicLink) {
        const char* target = archive_entry_symlink_utf8(e);
        if (!target) target = archive_entry_symlink(e);
        if (target) entry.LinkTarget = target;
    }
    _state->HasEntry = true;
    _state->EntryName = entry.Name;
    return entry;
}

std::size_t ZipReader::Read(void* buffer, std::size_t n) {
    if (!_state->HasEntry) throw InvalidOperationException("No current entry to read in " + _state->Label);
    if (n == 0) return 0;
    la_ssize_t got = archive_read_data(_state->Archive, buffer, n);
    if (got < 0)
        throw InvalidDataException("Damaged data of entry " + _state->EntryName + " in " + _state->Label +
                                   ": " + ErrorText(_state->Archive));
    return static_cast<std::size_t>(got);
}

std::vector<std::uint8_t> ReadEntry(const std::filesystem::path& archivePath, std::string_view entryName) {
    // The central directory lets the reader seek past other entries instead of inflating them.
    ZipReader reader = ZipReader::Open(archivePath, ZipReadMode::Directory);
    while (auto entry = reader.NextEntry()) {
        if (entry->Name != entryName) continue;
        if (entry->Kind != EntryKind::File)
            throw InvalidDataException("Entry " + entry->Name + " in zip archive " + archivePath.string() +
                                       " is not a file");
        std::vector<std::uint8_t> bytes;
        // The declared size is a hint only: a damaged archive may declare anything.
        bytes.reserve(
            static_cast<std::size_t>(std::clamp<std::int64_t>(entry->DeclaredSize.value_or(0), 0, 1 << 26)));
        std::uint8_t chunk[64 * 1024];
        while (std::size_t n = reader.Read(chunk, sizeof chunk)) bytes.insert(bytes.end(), chunk, chunk + n);
        return bytes;
    }
    throw FileNotFoundException("Entry " + std::string(entryName) + " not found in zip archive " +
                                archivePath.string());
}

std::vector<std::uint8_t> ReadJarUrl(std::string_view url) {
    constexpr std::string_view kJar = "jar:", kFile = "file:";
    auto refuse = [&](const char* why) -> ArgumentException {
        return ArgumentException(std::string(why) + ": " + std::string(url));
    };
    if (!url.starts_with(kJar)) throw refuse("Not a jar URL");
    std::string_view rest = url.substr(kJar.size());
    std::size_t separator = rest.find("!/");
    if (separator == std::string_view::npos) throw refuse("Jar URL without \"!/\" before its entry");
    std::string_view archiveUrl = rest.substr(0, separator);
    std::string_view entry = rest.substr(separator + 2);
    if (entry.empty()) throw refuse("Jar URL names no entry");
    if (!archiveUrl.starts_with(kFile)) throw refuse("Jar URL whose archive is not a file: URL");
    std::string_view path = archiveUrl.substr(kFile.size());
    if (path.starts_with("//")) {
        std::size_t slash = path.find('/', 2);
        std::string_view authority = path.substr(2, slash == std::string_view::npos ? slash : slash - 2);
        if (!authority.empty() && authority != "localhost") throw refuse("Jar URL on another host");
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    if (!path.starts_with('/')) throw refuse("Jar URL without an absolute archive path");
    return ReadEntry(PercentDecode(path), PercentDecode(entry));
}

}  // namespace Platform::Archive
