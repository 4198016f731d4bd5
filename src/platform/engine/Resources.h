#pragma once
// Configuration assets by resource path ("Config/GameComConfig"): JSON files below the asset
// folder (<folder>/<path>.json), or texts registered in memory, which take precedence (tests).
// A path is a relative name of '/'-separated parts; "..", empty and absolute paths name no asset.
// Thread-safe; each Load reads the asset afresh and hands out an object of its own.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Console.h"
#include "platform/json/Json.h"

namespace Platform::Engine {

class Resources {
public:
    static void SetAssetFolder(std::string folder);
    static std::string AssetFolder();

    static void Register(std::string path, std::string json);
    static void Unregister(std::string_view path);
    // No asset folder and nothing registered.
    static void Reset();

    // The asset's JSON text; none when no asset has this path.
    static std::optional<std::string> LoadText(std::string_view path);

    // The asset read as T; null when there is none. An asset that is not a valid T is logged
    // as an error and counts as missing, as the engine drops an asset it cannot deserialise.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        auto text = LoadText(path);
        if (!text) return nullptr;
        try {
            return std::make_shared<T>(Json::Read<T>(*text));
        } catch (const std::exception& e) {
            Console::LogError(UnreadableLine(path, e));
            return nullptr;
        }
    }

    // The error line of an asset that is not a valid T.
    static std::string UnreadableLine(std::string_view path, const std::exception& e) {
        return "Asset " + std::string(path) + " cannot be read: " + e.what();
    }
};

}  // namespace Platform::Engine
