#pragma once
// Zip archives over libarchive: entry-by-entry streaming in archive order, and one-entry reads
// for "jar:file://<archive>!/<entry>" URLs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"

namespace Platform::Archive {

// A damaged, truncated or unsupported archive (encrypted entries included).
QVN_DECLARE_EXCEPTION(InvalidDataException, Exception, "System.IO.InvalidDataException");
// A missing archive file or entry.
QVN_DECLARE_EXCEPTION(FileNotFoundException, Exception, "System.IO.FileNotFoundException");

enum class EntryKind : int32_t { File = 0, Directory = 1, SymbolicLink = 2, Other = 3 };

// How entries are found.
enum class ZipReadMode : int32_t {
    // Local headers only, front to back, as a stream: an entry written with a data descriptor has
    // no declared size, and kinds come from the name (a trailing "/" is a directory), so a
    // symbolic link reads as a file whose data is the link's target. Entries before a damaged
    // or truncated part are still delivered.
    Stream = 0,
    // The central directory, in the order of the entries' local headers: every size is declared
    // and kinds come from the stored file modes. A truncated archive fails at once.
    Directory = 1,
};

struct ZipEntry {
    // As stored, in UTF-8, whatever the process's locale (libarchive reports a "\" separator as
    // "/"). Empty for a name that is not UTF-8.
    std::string Name;
    // Present for a name that is not UTF-8: its stored bytes, or the empty text when they cannot
    // be found again (a name flagged as UTF-8 whose central-directory record is unreadable).
    std::optional<std::string> UndecodableName;
    std::optional<std::int64_t> DeclaredSize;  // absent when the archive does not declare it
    EntryKind Kind = EntryKind::File;
    std::string LinkTarget;  // for a symbolic link found in Directory mode
};

class ZipReader {
public:
    // Throws FileNotFoundException when the file cannot be opened.
    static ZipReader Open(const std::filesystem::path& path, ZipReadMode mode = ZipReadMode::Stream);
    // Reads an archive held in memory; the reader keeps the bytes.
    static ZipReader FromMemory(std::vector<std::uint8_t> bytes, ZipReadMode mode = ZipReadMode::Stream);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // Advances to the next entry, skipping what is left of the current one; none at the end.
    // Throws InvalidDataException for a damaged or truncated archive.
    std::optional<ZipEntry> NextEntry();
    // Reads up to n bytes of the current entry's data and returns how many were read; 0 once
    // the entry is exhausted. Throws InvalidDataException for damaged data (a checksum mismatch
    // is reported when the end of the entry is reached) and InvalidOperationException when
    // there is no current entry.
    std::size_t Read(void* buffer, std::size_t n);

private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

// A stored name as printable text: bytes 0x20-0x7E except "\\" as they are, every other byte as
// \xHH ("a\xff.txt").
std::string EscapedName(std::string_view raw);

// The bytes of the file entry named exactly entryName. Throws FileNotFoundException for a
// missing archive or entry, InvalidDataException for a damaged one or an entry that is not a file.
std::vector<std::uint8_t> ReadEntry(const std::filesystem::path& archivePath, std::string_view entryName);

// Reads "jar:file://<archive>!/<entry>" (also "jar:file:<archive>!/<entry>"). The archive is
// what precedes the first "!/"; both parts are percent-decoded, as for a URL. Throws
// ArgumentException for another form and what ReadEntry throws otherwise.
std::vector<std::uint8_t> ReadJarUrl(std::string_view url);

}  // namespace Platform::Archive
