/*
 * Holds the committed text, the caret and the composition apart, with positions in bytes and
 * limits in code points. Committed input passes through Clean and then, under a limit, is cut by
 * Fit between grapheme clusters. Moves, erasures and caret placement work out the cluster
 * boundaries anew from the current text, since an edit can change them. The composition stays out
 * of the committed text; Display splices it into a copy.
 */
#include "platform/ui/text_edit_buffer.h"

#include <algorithm>
#include <vector>

#include "platform/text/grapheme_breaks.h"
#include "platform/text/text_utf8.h"

namespace platform {
namespace {

// One line: what a paste or an input method brings in, less its line breaks and controls.
std::string Clean(std::string_view utf8) {
    std::string text = SanitizeText(utf8);
    std::erase(text, '\n');
    return text;
}

// Byte offset of the `codePoints`-th code point, or the end.
std::size_t OffsetOfCodePoint(std::string_view utf8, int codePoints) {
    std::size_t pos = 0;
    for (int i = 0; i < codePoints && pos < utf8.size(); ++i)
        NextCodePoint(utf8, pos);
    return pos;
}

}  // namespace

int TextEditBuffer::caretCodePoints() const {
    return static_cast<int>(CountCodePoints(std::string_view(text_).substr(0, caret_)));
}

// A cluster is kept or dropped whole: with room for 3, "a" followed by a cluster of four code
// points counts 1, then 5, so only "a" stays.
std::string_view TextEditBuffer::Fit(std::string_view text, std::size_t codePoints) {
    if (CountCodePoints(text) <= codePoints)
        return text;
    // Counted cluster by cluster, so a long paste is cut in one pass.
    std::size_t cut = 0;
    std::size_t counted = 0;
    for (std::size_t stop : GraphemeBreaks::Boundaries(text)) {
        counted += CountCodePoints(text.substr(cut, stop - cut));
        if (counted > codePoints)
            break;
        cut = stop;
    }
    return text.substr(0, cut);
}

// npos stands for no limit, a count that no text passes in Fit. The comparison must come before
// the subtraction, which is unsigned and would wrap round when the text is over the limit.
std::size_t TextEditBuffer::Room() const {
    if (limit_ <= 0)
        return std::string::npos;
    const std::size_t used = CountCodePoints(text_);
    return used >= static_cast<std::size_t>(limit_) ? 0 : limit_ - used;
}

bool TextEditBuffer::SetLimit(int codePoints) {
    limit_ = std::max(0, codePoints);
    if (limit_ == 0)
        return false;
    const std::string_view kept = Fit(text_, static_cast<std::size_t>(limit_));
    // Fit returns a prefix, so equal sizes mean that nothing was cut.
    if (kept.size() == text_.size())
        return false;
    text_.resize(kept.size());
    caret_ = std::min(caret_, text_.size());
    return true;
}

bool TextEditBuffer::SetText(std::string_view utf8) {
    std::string clean = Clean(utf8);
    if (limit_ > 0)
        clean.resize(Fit(clean, static_cast<std::size_t>(limit_)).size());
    // The composition is dropped even when the new text equals the old; the result speaks only of
    // the committed text.
    EndComposition();
    const bool changed = clean != text_;
    text_ = std::move(clean);
    caret_ = text_.size();
    return changed;
}

bool TextEditBuffer::Insert(std::string_view utf8) {
    // `fits` is a view into this string, which has to outlive the insertion.
    const std::string clean = Clean(utf8);
    const std::string_view fits = Fit(clean, Room());
    if (fits.empty())
        return false;
    text_.insert(caret_, fits);
    caret_ += fits.size();
    // What follows may join the last cluster inserted (a vowel jamo, a regional indicator).
    const std::vector<std::size_t> stops = GraphemeBreaks::Boundaries(text_);
    caret_ = *std::lower_bound(stops.begin(), stops.end(), caret_);
    return true;
}

bool TextEditBuffer::EraseBefore() {
    if (caret_ == 0)
        return false;
    const std::size_t from = caret_;
    // MoveLeft finds the start of the cluster, so the bytes between the new caret and the old one
    // are what to erase.
    MoveLeft();
    text_.erase(caret_, from - caret_);
    return true;
}

bool TextEditBuffer::EraseAfter() {
    if (caret_ >= text_.size())
        return false;
    const std::size_t from = caret_;
    MoveRight();
    text_.erase(from, caret_ - from);
    caret_ = from;
    return true;
}

void TextEditBuffer::MoveLeft() {
    const std::vector<std::size_t> stops = GraphemeBreaks::Boundaries(text_);
    // lower_bound finds the caret's own boundary, and the one before it is the target: with
    // boundaries 0, 1, 4 a caret at 4 goes to 1.
    auto before = std::lower_bound(stops.begin(), stops.end(), caret_);
    caret_ = before == stops.begin() ? 0 : *std::prev(before);
}

void TextEditBuffer::MoveRight() {
    const std::vector<std::size_t> stops = GraphemeBreaks::Boundaries(text_);
    // upper_bound passes over the caret's own boundary, so from 1 in the same list the caret goes
    // to 4.
    auto after = std::upper_bound(stops.begin(), stops.end(), caret_);
    caret_ = after == stops.end() ? text_.size() : *after;
}

void TextEditBuffer::PlaceCaret(std::size_t offset) {
    std::size_t best = 0;
    for (std::size_t stop : GraphemeBreaks::Boundaries(text_)) {
        if (stop <= offset)
            best = stop;
    }
    caret_ = best;
}

void TextEditBuffer::Compose(std::string_view utf8, int cursor) {
    composition_ = Clean(utf8);
    // The cursor turns from code points into bytes: 2 after two three-byte Hangul syllables
    // becomes 6. A count past the end stops at the end.
    compositionCursor_ = cursor < 0 ? composition_.size() : OffsetOfCodePoint(composition_, cursor);
}

std::string TextEditBuffer::Display() const {
    std::string shown = text_;
    shown.insert(caret_, composition_);
    return shown;
}

}  // namespace platform
