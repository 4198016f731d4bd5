#pragma once
// The plain search over whole code points, the way the console searched before it folded each
// line once: each code point simply folded, a byte that starts no valid sequence standing for
// itself above the Unicode range. Tests check the folded search against it; the benchmark times it.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace TestSupport {

inline std::u32string PlainFoldedCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? static_cast<char32_t>(0x110000 + bytes[start])
                            : static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
    }
    return out;
}

inline bool PlainFoldedFound(const std::u32string& haystack, const std::u32string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

}  // namespace TestSupport
