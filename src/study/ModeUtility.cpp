/*
 * Classifies study modes into groups by listing their members, and turns a mode into a short text.
 */
#include "study/ModeUtility.h"

namespace Quovina::App::Study {

std::string ModeUtility::GetModeName(ModeType mode) {
    // Uses the number and not the enumerator's name, followed by a dot: Professional gives "5."
    // and Cake gives "10.".
    return std::to_string(static_cast<int32_t>(mode)) + ".";
}

bool ModeUtility::IsCakeMode(ModeType mode) {
    return mode == ModeType::Cake || mode == ModeType::CakeJapanese || mode == ModeType::CakeKorean;
}

bool ModeUtility::IsMinorMode(ModeType mode) {
    switch (mode) {
        case ModeType::MinorJapanese:
        case ModeType::MinorFrance:
        case ModeType::MinorSpanish:
        case ModeType::MinorKorean:
        case ModeType::MinorGerman:
        case ModeType::MinorRussian:
        case ModeType::MinorCantonese:
            return true;
        default:
            return false;
    }
}

}  // namespace Quovina::App::Study
