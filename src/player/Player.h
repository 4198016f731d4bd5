#pragma once
// The desktop player: an engine frame loop whose first scene holds the boot component.
//
// The asset root holds what a packaged game carries: "StreamingAssets/" (the streaming-assets
// path, with "Word/Android/" for the code and metadata files) and "Resources/" (the JSON
// configuration assets, "Config/GameComConfig.json" and "MockConfig.json" among them). The data
// path is the asset root; persistent data (stored settings, side-loaded resources) lives in
// "PersistentData/" below it unless given elsewhere.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/PlayerWindow.h"

namespace QvnPlayer {

struct PlayerOptions {
    std::string assetRoot;
    std::optional<std::string> persistentDataPath;
    // Runs frames back to back instead of at the target frame rate.
    bool headless = false;
    // Draws every frame in a window of this size, paced at the target frame rate.
    std::optional<WindowSize> window;
    // With a window: the testers' tool list and console are open from the first frame.
    bool console = false;
    // Gives up after this much wall-clock time (0: never), with kGaveUp.
    double maxSeconds = 0;
    // Every console line goes to this file; the terminal then shows only the run's own lines (the
    // module's, warnings and errors) unless verbose.
    std::optional<std::string> logFile;
    bool verbose = false;
    // Runs a Java VM with these classes beside the engine's player class.
    std::optional<std::string> javaClassPath;
};

inline constexpr int kUsageError = 64;
// The window was destroyed from outside (not closed through the window manager).
inline constexpr int kWindowGone = 69;
// The game did not quit and no later frame could do anything (the boot chain stopped, say).
inline constexpr int kNothingLeftToRun = 70;
inline constexpr int kGaveUp = 124;

// Reads the command line; error receives the reason when it returns none.
std::optional<PlayerOptions> ParseArguments(const std::vector<std::string>& args, const std::string& defaultAssetRoot,
                                            std::string& error);
std::string Usage();

// Runs frames until the game asks the application to quit and returns its exit code, or until
// nothing is left to run (kNothingLeftToRun, with a line naming the last error). In a window, the
// frames go on after the game quit until the window is closed; the exit code is the game's then.
int RunPlayer(const PlayerOptions& options);

}  // namespace QvnPlayer
