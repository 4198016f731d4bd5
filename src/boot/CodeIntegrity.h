#pragma once
// Integrity of side-loaded code files. The packaged assets carry "Config/CodeDigests", a JSON
// object from each code file's path below the asset root ("HotUpdate.dll.bytes",
// "Meta/qvn_study.meta.bytes") to its SHA-256 as hexadecimal digits. A side-loaded code file
// runs only when the bytes read from it hash to the listed digest; the caller then loads those
// very bytes, never the file again.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace Core::Main {

class CodeIntegrity {
public:
    static constexpr const char* kDigestAsset = "Config/CodeDigests";

    // 64 lowercase hexadecimal digits.
    static std::string Sha256Hex(std::span<const std::uint8_t> bytes);

    // Reads the packaged digest list once; every check of this object judges by what was read.
    CodeIntegrity();

    // Why these bytes of the side-loaded file at relativePath may not run; none when they match
    // the digest list. Without a readable list every file is refused, and a list that is there
    // but cannot be read logs its error line again for each file.
    std::optional<std::string> Refusal(const std::string& relativePath, std::span<const std::uint8_t> bytes) const;

private:
    std::optional<std::map<std::string, std::string>> _digests;  // digits in lowercase
    std::optional<std::string> _unreadable;                      // the list's error line
};

}  // namespace Core::Main
