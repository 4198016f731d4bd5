#include "platform/archive/ZipReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace Platform::Archive {

struct ZipReader::State {
    archive* Archive = nullptr;
    ZipReadMode Mode = ZipReadMode::Stream;
    bool InMemory = false;
    std::filesystem::path Path;
    std::vector<std::uint8_t> Memory;  // the archive's bytes when InMemory
    std::string Label;                 // "zip archive <path>", for messages
    bool HasEntry = false;
    bool AtEnd = false;  // libarchive refuses to be asked again after its end
    std::string EntryName;
    // Names flagged as UTF-8 that are not, from the central directory, found at the first one.
    std::optional<std::vector<std::string>> UndecodableCentralNames;
    std::size_t UndecodableSeen = 0;

    ~State() {
        if (Archive) archive_read_free(Archive);
    }
    void Open(ZipReadMode mode);
    archive* OpenSource(ZipReadMode mode, std::string& error, int& errorNumber) const;
    // Up to n bytes of the archive from offset (fewer at its end or on a read failure).
    std::string Bytes(std::uint64_t offset, std::size_t n) const;
    std::uint64_t Size() const;
    std::string StoredName(archive_entry* e);
    std::vector<std::string> FindUndecodableCentralNames() const;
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

// libarchive converts stored names into the calling thread's locale, which is "C" unless the
// program chose another, and the C locale has no form for a name flagged as UTF-8. Entries are
// therefore read under a UTF-8 locale set for this thread alone, for the length of the call; the
// process's locale stays as it is. (The reader's "hdrcharset" option does not help here: it names
// the charset of unflagged names, while the conversion's target stays the thread's locale.)
locale_t Utf8Locale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) return l;
        return static_cast<locale_t>(0);
    }();
    return locale;
}

class Utf8ThreadLocale {
public:
    Utf8ThreadLocale() : _previous(Utf8Locale() ? uselocale(Utf8Locale()) : static_cast<locale_t>(0)) {}
    ~Utf8ThreadLocale() {
        if (_previous) uselocale(_previous);
    }
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
    locale_t _previous;
};

bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
        if (n == 4 || (n > 0 && i + n >= s.size())) return false;
        std::uint32_t c = n == 0 ? b : b & (0x3F >> n);
        for (std::size_t k = 1; k <= n; ++k) {
            const auto f = static_cast<unsigned char>(s[i + k]);
            if ((f & 0xC0) != 0x80) return false;
            c = (c << 6) | (f & 0x3F);
        }
        constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::uint32_t Little(std::string_view s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[at + k]);
    return v;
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

std::string EscapedName(std::string_view raw) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : raw) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
    }
    return out;
}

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

std::string ZipReader::State::Bytes(std::uint64_t offset, std::size_t n) const {
    if (InMemory) {
        if (offset >= Memory.size()) return {};
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, Memory.size() - offset));
        return std::string(reinterpret_cast<const char*>(Memory.data()) + offset, take);
    }
    const std::uint64_t size = Size();  // a damaged header may ask for any length
    if (offset >= size) return {};
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
    std::ifstream in(Path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string out(n, '\0');
    in.read(out.data(), static_cast<std::streamsize>(n));
    out.resize(in ? n : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
}

std::uint64_t ZipReader::State::Size() const {
    if (InMemory) return Memory.size();
    std::error_code ec;
    const auto size = std::filesystem::file_size(Path, ec);
    return ec ? 0 : size;
}

// The stored bytes of a name libarchive gave no UTF-8 form for.
std::string ZipReader::State::StoredName(archive_entry* e) {
    // A name without the UTF-8 flag is kept as it was stored.
    if (const char* raw = archive_entry_pathname(e)) return raw;
    if (Mode == ZipReadMode::Stream) {
        // The local header that was just read: signature, 22 bytes, the name's length, 2 bytes, the name.
        const auto at = static_cast<std::uint64_t>(archive_read_header_position(Archive));
        const std::string head = Bytes(at, 30);
        if (head.size() < 30 || head.compare(0, 4, "PK\x03\x04", 4) != 0) return {};
        return Bytes(at + 30, Little(head, 26, 2));
    }
    // Entries come in the order of their local headers, as the list below is sorted.
    if (!UndecodableCentralNames) UndecodableCentralNames = FindUndecodableCentralNames();
    return UndecodableSeen < UndecodableCentralNames->size() ? (*UndecodableCentralNames)[UndecodableSeen++]
                                                             : std::string();
}

std::vector<std::string> ZipReader::State::FindUndecodableCentralNames() const {
    // The end record ("PK\5\6") lies in the last 22 + 65535 bytes; it gives the directory's offset.
    const std::uint64_t size = Size();
    const std::uint64_t tailStart = size > 65557 ? size - 65557 : 0;
    const std::string tail = Bytes(tailStart, static_cast<std::size_t>(size - tailStart));
    const std::size_t end = tail.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > tail.size()) return {};
    // One read of the whole directory (its size and offset follow the entry counts).
    const std::string records = Bytes(Little(tail, end + 16, 4), Little(tail, end + 12, 4));
    std::vector<std::pair<std::uint64_t, std::string>> found;  // local header offset, name
    for (std::size_t at = 0; at + 46 <= records.size() && records.compare(at, 4, "PK\x01\x02", 4) == 0;) {
        const std::uint32_t nameLength = Little(records, at + 28, 2);
        if (at + 46 + nameLength > records.size()) break;
        std::string name = records.substr(at + 46, nameLength);
        if ((Little(records, at + 8, 2) & 0x800) && !IsUtf8(name))
            found.emplace_back(Little(records, at + 42, 4), std::move(name));
        at += 46 + nameLength + Little(records, at + 30, 2) + Little(records, at + 32, 2);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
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
    Mode = mode;
    Utf8ThreadLocale utf8;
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
    Utf8ThreadLocale utf8;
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
    if (const char* name = archive_entry_pathname_utf8(e))
        entry.Name = name;
    else
        entry.UndecodableName = _state->StoredName(e);
    if (archive_entry_size_is_set(e)) entry.DeclaredSize = archive_entry_size(e);
    entry.Kind = KindOf(e);
    if (entry.Kind == EntryKind::SymbolicLink) {
        const char* target = archive_entry_symlink_utf8(e);
        if (!target) target = archive_entry_symlink(e);
        if (target) entry.LinkTarget = target;
    }
    _state->HasEntry = true;
    _state->EntryName = entry.UndecodableName ? EscapedName(*entry.UndecodableName) : entry.Name;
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
