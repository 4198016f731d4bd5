#pragma once
// Where the test tools and the boot loader agree the side-loaded resources live: the directory
// "downloaded_resources" under the persistent-data path, and whether it exists now. It lives in
// the platform layer because the boot loader reads it in every build, also those without the
// test tools.
#include <string>

namespace TestTools::Runtime {

class TestToolData {
public:
    // Fixed on first use from Application::persistentDataPath().
    static const std::string& extractPath();
    // True while a directory exists at extractPath(); read from the file system at each call.
    static bool isUpdatedResource();
};

}  // namespace TestTools::Runtime
