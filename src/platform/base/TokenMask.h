#pragma once
// Hides secrets in log text: the value of every "token" key (letter case ignored, escapes decoded,
// at any depth) becomes "***". Works on any text, also one that is not valid JSON, so a broken
// frame never leaks a secret into the log.
#include <string>
#include <string_view>

namespace Platform {

std::string MaskTokens(std::string_view text);

// False when MaskTokens would leave text as it is for want of a "token" key (in any letter case,
// letters escaped or not) right after a quote. Visits only the quotes, allocates nothing.
bool MayHoldToken(std::string_view text) noexcept;

}  // namespace Platform
