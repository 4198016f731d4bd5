#pragma once
// The study modes of the settings and the two small enumerations the question planner reads.
#include <cstdint>

#include "platform/json/EnumNames.h"

namespace Quovina::App::Study {

enum class ModeType : int32_t {
    Picture = 0,
    Deep = 1,
    Context = 2,
    Rhythm = 3,
    Professional = 5,
    MinorJapanese = 6,
    MinorFrance = 7,
    MinorSpanish = 8,
    MinorKorean = 9,
    Cake = 10,
    CakeJapanese = 11,
    CakeKorean = 12,
    MinorGerman = 14,
    MinorRussian = 15,
    MinorCantonese = 16,
    MinorItalian = 17,
    Unknown = 10000,
};
QVN_JSON_ENUM_NAMES(ModeType, Picture, Deep, Context, Rhythm, Professional, MinorJapanese, MinorFrance,
                    MinorSpanish, MinorKorean, Cake, CakeJapanese, CakeKorean, MinorGerman, MinorRussian,
                    MinorCantonese, MinorItalian, Unknown);

// The kinds of review rounds; a review game plans one round per stored entry.
enum class ReviewType : int32_t { Mean = 0, Spell = 1 };
QVN_JSON_ENUM_NAMES(ReviewType, Mean, Spell);

enum class CakeSpellType : int32_t { Full = 0, Syllable = 1 };
QVN_JSON_ENUM_NAMES(CakeSpellType, Full, Syllable);

// True when value names a member of ModeType (Unknown included).
constexpr bool IsDefinedModeType(int32_t value) {
    for (const auto& [mode, name] : JsonEnumNames(ModeType{})) {
        if (static_cast<int32_t>(mode) == value) return true;
    }
    return false;
}

}  // namespace Quovina::App::Study
