#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// One line of text being edited: the committed text with its caret, and the input method's
// composition shown at the caret until it is committed. The caret moves and erases by
// grapheme cluster. Inserted text loses its control characters and line breaks, and what
// would pass the limit is cut at a cluster boundary, so the text never holds more code points
// than the limit allows.
class TextEditBuffer {
public:
    const std::string& text() const { return text_; }
    // A byte offset into text(), always on a cluster boundary.
    std::size_t caret() const { return caret_; }
    // Code points before the caret.
    int caretCodePoints() const;
    const std::string& composition() const { return composition_; }
    bool composing() const { return !composition_.empty(); }
    // In code points; 0 for none.
    int limit() const { return limit_; }

    // These answer whether text() changed.
    bool SetLimit(int codePoints);
    // Replaces everything; the caret goes to the end and any composition is dropped.
    bool SetText(std::string_view utf8);
    // At the caret, after which the caret stands.
    bool Insert(std::string_view utf8);
    bool EraseBefore();
    bool EraseAfter();

    void MoveLeft();
    void MoveRight();
    void MoveHome() { caret_ = 0; }
    void MoveEnd() { caret_ = text_.size(); }
    // To the last cluster boundary at or before a byte offset of text().
    void PlaceCaret(std::size_t offset);

    // `cursor` is the input method's caret in it, in code points; -1 for its end.
    void Compose(std::string_view utf8, int cursor);
    void EndComposition() { Compose({}, -1); }

    // The text as shown: the composition stands at the caret.
    std::string Display() const;
    // Where the caret shows in Display(): inside the composition while there is one.
    std::size_t DisplayCaret() const { return caret_ + compositionCursor_; }

private:
    // `text` cut at the last cluster boundary that keeps it within `codePoints`.
    static std::string_view Fit(std::string_view text, std::size_t codePoints);
    std::size_t Room() const;

    std::string text_;
    std::size_t caret_ = 0;
    std::string composition_;
    std::size_t compositionCursor_ = 0;  // bytes into composition_
    int limit_ = 0;
};

}  // namespace platform
