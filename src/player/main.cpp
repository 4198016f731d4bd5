// qvn_player: runs the game's first scene on the desktop until the game quits.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "player/Player.h"

namespace {
// "assets" beside the executable: where the build stages the asset root.
std::string DefaultAssetRoot() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("assets") : (exe.parent_path() / "assets").string();
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << QvnPlayer::Usage();
            return 0;
        }
    }
    std::string error;
    auto options = QvnPlayer::ParseArguments(args, DefaultAssetRoot(), error);
    if (!options) {
        std::cerr << "qvn_player: " << error << "\n" << QvnPlayer::Usage();
        return QvnPlayer::kUsageError;
    }
    return QvnPlayer::RunPlayer(*options);
}
