#pragma once
// Store-key prefixes of the modes and the mode families.
#include <string>

#include "study/ModeType.h"

namespace Quovina::App::Study {

class ModeUtility {
public:
    // The mode's number and a dot: "7." for MinorFrance, "10." for Cake.
    static std::string GetModeName(ModeType mode);
    // Cake, CakeJapanese and CakeKorean.
    static bool IsCakeMode(ModeType mode);
    // The language modes 6 to 9 and 14 to 16; MinorItalian is not one of them.
    static bool IsMinorMode(ModeType mode);
};

}  // namespace Quovina::App::Study
