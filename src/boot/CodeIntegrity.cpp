#include "boot/CodeIntegrity.h"

#include <openssl/evp.h>

#include <cctype>
#include <stdexcept>

#include "platform/base/Exception.h"
#include "platform/engine/Resources.h"

namespace Core::Main {

std::string CodeIntegrity::Sha256Hex(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw Platform::InvalidOperationException("SHA-256 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

std::optional<std::string> CodeIntegrity::Refusal(const std::string& relativePath,
                                                   std::span<const std::uint8_t> bytes) {
    using Digests = std::map<std::string, std::string>;
    auto digests = Platform::Engine::Resources::Load<Digests>(kDigestAsset);
    if (!digests) return std::string("no packaged digest list ") + kDigestAsset;
    auto it = digests->find(relativePath);
    if (it == digests->end()) return "no packaged digest for " + relativePath;
    std::string expected = it->second;
    for (auto& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Sha256Hex(bytes) != expected) return "its SHA-256 differs from the packaged digest";
    return std::nullopt;
}

}  // namespace Core::Main
