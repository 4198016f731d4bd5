#pragma once
// Text as the GUI lays it out: each character's advance comes from a metrics seam (the drawn
// backend's fonts, or a fixed model where nothing is drawn), and a style that wraps words breaks
// its text into lines no wider than the control. The recording backend sizes labels with it and
// the drawn backend draws the same lines, so both agree on every rectangle.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/SeededHash.h"

namespace Platform::Engine {

// The text height, in GUI units, of a style whose font size is 0.
inline constexpr float kDefaultFontSize = 14;
// Screen pixels between a label's side and its text.
inline constexpr float kLabelPadding = 2;

class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    // The advance of each character, in pixels of text drawn this high.
    virtual std::vector<float> Advances(std::u32string_view text, float pixels) = 0;
};

// A fixed model: wide (East Asian) characters advance one em, every other character half of one.
class ApproximateTextMetrics : public ITextMetrics {
public:
    std::vector<float> Advances(std::u32string_view text, float pixels) override;
};

// The metrics every layout uses unless it was given its own (the model above until one is
// installed). Installing null puts the model back; returns the previous metrics. Main thread only.
std::shared_ptr<ITextMetrics> SetTextMetrics(std::shared_ptr<ITextMetrics> metrics);
ITextMetrics& CurrentTextMetrics();

// The characters of UTF-8 text; a byte that starts no valid sequence stands for U+FFFD. offsets,
// when given, receives each character's first byte, and the text's size after the last.
std::u32string DecodeUtf8(std::string_view text, std::vector<size_t>* offsets = nullptr);

bool IsWideCharacter(char32_t c);

// Values kept per text for as long as the texts are asked for: what neither this pass nor the
// last one asked for is gone. A console of thousands of lines is then measured once, not every
// frame. Lookups take the text as it is, without a copy.
template <class V>
class PerTextCache {
public:
    // The value of this text, default-made when neither this pass nor the last asked for it.
    V& Get(std::string_view text) {
        if (auto it = _now.find(text); it != _now.end()) return it->second;
        if (auto it = _before.find(text); it != _before.end()) return _now.insert(_before.extract(it)).position->second;
        return _now.try_emplace(std::string(text)).first->second;
    }
    void NextPass() {
        _before = std::move(_now);
        _now.clear();
    }

private:
    // The texts drawn include what the host and servers send (the console shows their replies).
    using Map = std::unordered_map<std::string, V, SeededHash<std::string>, std::equal_to<>>;
    Map _now, _before;
};

// One line of wrapped text: its bytes and its width in pixels.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
    bool operator==(const TextLine&) const = default;
};

// The lines of the text drawn this many pixels high, each at most width pixels wide. Lines break
// at line feeds, at spaces (the spaces at a break are dropped), after a wide character, and inside
// a word too long for a line of its own; every line holds at least one character. Empty text
// gives no line.
std::vector<TextLine> WrapText(std::string_view text, float pixels, float width, ITextMetrics& metrics);

}  // namespace Platform::Engine
