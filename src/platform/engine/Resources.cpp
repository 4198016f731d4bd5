#include "platform/engine/Resources.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/base/File.h"

namespace Platform::Engine {
namespace {

struct Store {
    std::mutex mutex;
    std::string folder;
    std::map<std::string, std::string, std::less<>> registered;
};
Store& S() {
    static auto* s = new Store();
    return *s;
}

bool IsAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void Resources::SetAssetFolder(std::string folder) {
    std::lock_guard lock(S().mutex);
    S().folder = std::move(folder);
}

std::string Resources::AssetFolder() {
    std::lock_guard lock(S().mutex);
    return S().folder;
}

void Resources::Register(std::string path, std::string json) {
    std::lock_guard lock(S().mutex);
    S().registered[std::move(path)] = std::move(json);
}

void Resources::Unregister(std::string_view path) {
    std::lock_guard lock(S().mutex);
    if (auto it = S().registered.find(path); it != S().registered.end()) S().registered.erase(it);
}

void Resources::Reset() {
    std::lock_guard lock(S().mutex);
    S().folder.clear();
    S().registered.clear();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!IsAssetPath(path)) return std::nullopt;
    std::string folder;
    {
        std::lock_guard lock(S().mutex);
        if (auto it = S().registered.find(path); it != S().registered.end()) return it->second;
        folder = S().folder;
    }
    if (folder.empty()) return std::nullopt;
    std::filesystem::path file = std::filesystem::path(folder) / (std::string(path) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::string text;
    if (ReadWholeFile(file, text) != FileReadStatus::Ok) return std::nullopt;
    return text;
}

}  // namespace Platform::Engine
