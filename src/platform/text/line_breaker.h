#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Breaks text into lines where the language allows it, by ICU's rules (dictionary-based for
// Thai, between characters for Chinese and Japanese). Main thread only.
class LineBreaker {
public:
    // The width, in pixels, the given single line would take.
    using Measure = std::function<int(std::string_view)>;

    LineBreaker();
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    // Splits at '\n', then, when maxWidth > 0, wraps each paragraph so every line measures at
    // most maxWidth; the spaces at a wrap are dropped. A piece too wide on its own is cut
    // between grapheme clusters, and a single cluster wider than maxWidth gets a line of its
    // own. `text` must be well-formed UTF-8.
    std::vector<std::string> Break(std::string_view text, std::string_view language, int maxWidth,
                                   const Measure& measure);

private:
    enum class Kind { Line, Character };

    struct Iterators;

    // Byte offsets after `text`'s break opportunities, ending with text.size().
    std::vector<std::size_t> Boundaries(std::string_view text, std::string_view language,
                                        Kind kind);
    void Wrap(std::string_view paragraph, std::string_view language, int maxWidth,
              const Measure& measure, std::vector<std::string>& out);
    // Emits full lines of graphemes from [begin, end) and returns where the unfinished last
    // line starts.
    std::size_t CutPiece(std::string_view paragraph, std::size_t begin, std::size_t end,
                         std::string_view language, int maxWidth, const Measure& measure,
                         std::vector<std::string>& out);

    // ICU's break iterators by kind and language, made on first use.
    std::unique_ptr<Iterators> iterators_;
};

}  // namespace platform
