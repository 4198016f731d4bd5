#pragma once
// The boot configuration asset ("Config/GameComConfig"): which supplementary metadata files to
// load and where the code files lie below the asset root. The boot sequence reads metaDlls,
// localMetaPath and localCodePath only; the other fields are carried for the asset's authors.
// The paths are joined to the file names without a separator, so a directory ends with "/".
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/TypeName.h"
#include "platform/json/Json.h"

namespace Core::Config {

enum class LoadTypeEnum : int32_t { Resources = 1, StreamingAssets = 2, Remote = 4 };
QVN_JSON_ENUM_NAMES(LoadTypeEnum, Resources, StreamingAssets, Remote);

struct GameComConfig {
    std::string resUrl = "";
    std::string codeUrl = "";
    std::optional<std::string> metaUrl;
    LoadTypeEnum loadType = static_cast<LoadTypeEnum>(0);
    std::optional<std::string> codeVersion;
    std::optional<std::string> resVersion;
    // Module file names, each the part of its file's name before ".bytes", in load order.
    std::vector<std::string> metaDlls;
    std::optional<std::string> localResPath;
    std::optional<std::string> localCodePath;
    std::optional<std::string> localMetaPath;
    std::optional<std::string> abresName;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("resUrl", &GameComConfig::resUrl), Field("codeUrl", &GameComConfig::codeUrl),
                               Field("metaUrl", &GameComConfig::metaUrl), Field("loadType", &GameComConfig::loadType),
                               Field("codeVersion", &GameComConfig::codeVersion),
                               Field("resVersion", &GameComConfig::resVersion),
                               Field("metaDlls", &GameComConfig::metaDlls),
                               Field("localResPath", &GameComConfig::localResPath),
                               Field("localCodePath", &GameComConfig::localCodePath),
                               Field("localMetaPath", &GameComConfig::localMetaPath),
                               Field("abresName", &GameComConfig::abresName));
    }
    bool operator==(const GameComConfig&) const = default;
};

}  // namespace Core::Config

QVN_TYPE_NAME(Core::Config::GameComConfig, "Core.Config.GameComConfig");
