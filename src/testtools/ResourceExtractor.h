#pragma once
// Unpacks a downloaded resource archive into a directory, refusing every entry that could land
// outside it. Unsafe and oversized entries are skipped with a console warning; a damaged archive
// or a file-system failure throws and leaves what was written so far.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestTools::Runtime {

class ResourceExtractor {
public:
    static constexpr uint64_t kDefaultMaxEntryBytes = 104857600;  // 100 MiB

    // What an extraction cost the file system.
    struct Work {
        // Names looked up within an open folder (each file-system call names one).
        uint64_t Lookups = 0;
    };

    // The parts of the path below the folder that the entry named `name` goes to, or none when the
    // name is unsafe (see SafeEntryPath).
    static std::optional<std::vector<std::string>> SafeEntryParts(std::string_view name);

    // Where the entry named `name` goes below root, or none when the name is unsafe: after "\"
    // becomes "/", a name that is empty, absolute, starts with a drive ("C:"), holds a ".."
    // component or names nothing but root is refused; "." and empty components are dropped.
    static std::optional<std::filesystem::path> SafeEntryPath(const std::filesystem::path& root, std::string_view name);

    // True when path lies strictly below root, compared component by component.
    static bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path);

    // Extracts the archive into root, which must exist. An entry is skipped when it is a link or
    // any other non-file, when its name is not UTF-8 or is unsafe, when it declares more than
    // maxEntryBytes, or once more than maxEntryBytes of its data have actually been copied (its
    // partial file is then deleted). Folders are walked down from root one name at a time, never
    // through a link; an entry whose path would reach PATH_MAX bytes ends the extraction.
    static Work Extract(const std::filesystem::path& zipPath, const std::filesystem::path& root,
                        uint64_t maxEntryBytes = kDefaultMaxEntryBytes);
};

}  // namespace TestTools::Runtime
