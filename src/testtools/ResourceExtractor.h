#pragma once
// Unpacks a downloaded resource archive into a directory, refusing every entry that could land
// outside it. Unsafe and oversized entries are skipped with a console warning; a damaged archive
// or a file-system failure throws and leaves what was written so far.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace TestTools::Runtime {

class ResourceExtractor {
public:
    static constexpr uint64_t kDefaultMaxEntryBytes = 104857600;  // 100 MiB

    // Where the entry named `name` goes below root, or none when the name is unsafe: after "\"
    // becomes "/", a name that is empty, absolute, starts with a drive ("C:"), holds a ".."
    // component or names nothing but root is refused; "." and empty components are dropped.
    static std::optional<std::filesystem::path> SafeEntryPath(const std::filesystem::path& root, std::string_view name);

    // True when path lies strictly below root, compared component by component.
    static bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path);

    // Extracts the archive into root, which must exist. An entry is skipped when it is a link or
    // any other non-file, when its name is not UTF-8 or is unsafe, when it declares more than
    // maxEntryBytes, or once more than maxEntryBytes of its data have actually been copied (its
    // partial file is then deleted).
    static void Extract(const std::filesystem::path& zipPath, const std::filesystem::path& root,
                        uint64_t maxEntryBytes = kDefaultMaxEntryBytes);
};

}  // namespace TestTools::Runtime
