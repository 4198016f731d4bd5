#include "platform/engine/TestToolData.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Application.h"

namespace TestTools::Runtime {

const std::string& TestToolData::extractPath() {
    static const std::string path =
        (std::filesystem::path(Platform::Engine::Application::persistentDataPath()) / "downloaded_resources").string();
    return path;
}

bool TestToolData::isUpdatedResource() {
    std::error_code ec;
    return std::filesystem::is_directory(extractPath(), ec);
}

}  // namespace TestTools::Runtime
