#pragma once
#include <string>
#include <string_view>

namespace TestTools::Runtime {

// Returns the text with the value of every "token" key (letter case ignored) replaced by "***".
// Keys are found at any depth and also inside JSON that is itself held in a JSON string (escaped
// quotes), in texts that are cut off or carry other words around the JSON. A string value keeps
// its quotes ("token":"***"); a number, flag or nested value becomes "***"; null stays null.
// A value that runs to the end of a cut-off text is masked to the end.
std::string TokenMask(std::string_view text);

}  // namespace TestTools::Runtime
