#include "boot/CodeIntegrity.h"

#include <openssl/evp.h>

#include <cctype>
#include <stdexcept>

#include "platform/base/Console.h"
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

CodeIntegrity::CodeIntegrity() {
    using Platform::Engine::Resources;
    auto text = Resources::LoadText(kDigestAsset);
    if (!text) return;
    try {
        _digests = Platform::Json::Read<std::map<std::string, std::string>>(*text);
    } catch (const std::exception& e) {
        _unreadable = Resources::UnreadableLine(kDigestAsset, e);
        return;
    }
    for (auto& [path, digest] : *_digests)
        for (auto& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::optional<std::string> CodeIntegrity::Refusal(const std::string& relativePath,
                                                   std::span<const std::uint8_t> bytes) const {
    if (_unreadable) Platform::Console::LogError(*_unreadable);
    if (!_digests) return std::string("no packaged digest list ") + kDigestAsset;
    auto it = _digests->find(relativePath);
    if (it == _digests->end()) return "no packaged digest for " + relativePath;
    if (Sha256Hex(bytes) != it->second) return "its SHA-256 differs from the packaged digest";
    return std::nullopt;
}

}  // namespace Core::Main
