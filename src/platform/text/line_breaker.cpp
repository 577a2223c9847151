/*
 * Packs text into lines by measured width. Break splits at newlines and hands each paragraph to
 * Wrap, which asks Boundaries where lines may end and fills each line with as many pieces as fit.
 * A piece too wide for a line goes to CutPiece, which asks Boundaries again, this time for
 * grapheme clusters. The ICU iterators are cached and pointed at new text on each call, so
 * Boundaries copies the offsets into a vector before returning.
 */
#include "platform/text/line_breaker.h"

#include <fmt/format.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <cctype>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/text/text_utf8.h"

namespace platform {

namespace {

// Without ICU's data the text still breaks: after spaces for lines, between code points for
// characters.
std::vector<std::size_t> PlainBoundaries(std::string_view text, bool lines) {
    // A stop follows the last space of a group: for lines, "a  b" gives {3, 4}.
    std::vector<std::size_t> stops;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = NextCodePoint(text, pos);
        const bool nextIsSpace = pos < text.size() && text[pos] == ' ';
        if (!lines || (cp == U' ' && !nextIsSpace)) {
            stops.push_back(pos);
        }
    }
    // The end is added when the loop did not reach it, so even empty text gets one stop, 0.
    if (stops.empty() || stops.back() != text.size()) {
        stops.push_back(text.size());
    }
    return stops;
}

}  // namespace

// Owns the iterators under keys such as "L:ko" or "C:ko". A null entry records that ICU had no
// rules for that key.
struct LineBreaker::Iterators {
    std::unordered_map<std::string, std::unique_ptr<icu::BreakIterator>> byKey;

    icu::BreakIterator* Get(std::string_view language, Kind kind);
};

LineBreaker::LineBreaker() : iterators_(std::make_unique<Iterators>()) {}
LineBreaker::~LineBreaker() = default;

icu::BreakIterator* LineBreaker::Iterators::Get(std::string_view language, Kind kind) {
    std::string key = fmt::format("{}:{}", kind == Kind::Line ? 'L' : 'C', language);
    if (auto it = byKey.find(key); it != byKey.end()) {
        return it->second.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(language), status);
    if (U_FAILURE(status)) {
        locale = icu::Locale::getRoot();
    }
    // Cleared because ICU calls return at once when handed a status that already holds a failure.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        kind == Kind::Line ? icu::BreakIterator::createLineInstance(locale, status)
                           : icu::BreakIterator::createCharacterInstance(locale, status));
    if (U_FAILURE(status)) {
        Log::Warning(
            fmt::format("Text: no ICU break rules for '{}': {}", language, u_errorName(status)));
        iterator.reset();
    }
    // A failed iterator is stored as null too, so later calls fall back without trying again or
    // repeating the warning.
    return byKey.emplace(std::move(key), std::move(iterator)).first->second.get();
}

std::vector<std::size_t> LineBreaker::Boundaries(std::string_view text, std::string_view language,
                                                 Kind kind) {
    icu::BreakIterator* iterator = iterators_->Get(language, kind);
    if (iterator == nullptr) {
        return PlainBoundaries(text, kind == Kind::Line);
    }
    UErrorCode status = U_ZERO_ERROR;
    // The UText reads the caller's bytes in place, so the iteration has to finish while `text` is
    // alive.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(utext, status);
    // A newly set iterator stands at offset 0, so the first next() gives the end of the first
    // piece: "ab cd" yields {3, 5} for lines.
    std::vector<std::size_t> stops;
    if (U_SUCCESS(status)) {
        // With a UTF-8 UText the iterator speaks in byte offsets.
        for (int32_t stop = iterator->next(); stop != icu::BreakIterator::DONE;
             stop = iterator->next()) {
            stops.push_back(static_cast<std::size_t>(stop));
        }
    }
    utext_close(utext);
    // Catches an ICU failure, empty text and offsets that stop short; without the last check, Wrap
    // would lose the tail of the paragraph.
    if (stops.empty() || stops.back() != text.size()) {
        return PlainBoundaries(text, kind == Kind::Line);
    }
    return stops;
}

std::vector<std::string> LineBreaker::Break(std::string_view text, std::string_view language,
                                            int maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    if (text.empty()) {
        return lines;
    }
    std::size_t start = 0;
    // A newline at the very end leaves an empty last paragraph, so "a\n" gives "a" and "".
    while (true) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? newline : newline - start);
        if (maxWidth > 0 && !paragraph.empty()) {
            Wrap(paragraph, language, maxWidth, measure, lines);
        } else {
            lines.emplace_back(paragraph);
        }
        if (newline == std::string_view::npos) {
            break;
        }
        start = newline + 1;
    }
    return lines;
}

// Korean is written with spaces between words and is read best when words stay whole, as
// on phones; the break rules would otherwise split between any two syllables.
static std::vector<std::size_t> KeepWordsWhole(std::string_view text,
                                               std::vector<std::size_t> stops) {
    // Drops stops that follow a letter, a digit or any non-ASCII byte, keeping those after spaces
    // and ASCII punctuation. In "한국 사람", of 3, 7, 10 and 13 only 7 (after the space) and 13 (the
    // end) remain.
    std::erase_if(stops, [&](std::size_t stop) {
        if (stop == 0 || stop >= text.size())
            return false;
        unsigned char before = static_cast<unsigned char>(text[stop - 1]);
        return before >= 0x80 || std::isalnum(before);
    });
    return stops;
}

void LineBreaker::Wrap(std::string_view paragraph, std::string_view language, int maxWidth,
                       const Measure& measure, std::vector<std::string>& out) {
    std::vector<std::size_t> stops = Boundaries(paragraph, language, Kind::Line);
    if (language.substr(0, 2) == "ko")
        stops = KeepWordsWhole(paragraph, std::move(stops));
    const std::size_t count = stops.size();
    // Piece k runs from from(k) to stops[k], including any spaces at its end.
    const auto from = [&](std::size_t k) { return k == 0 ? std::size_t{0} : stops[k - 1]; };
    const auto span = [&](std::size_t begin, std::size_t end) {
        return paragraph.substr(begin, end - begin);
    };
    // Width as the line would be emitted, without the spaces at its ends that trimming removes; a
    // blank line is 0 without a call to measure.
    const auto lineWidth = [&](std::size_t begin, std::size_t end) {
        const std::string_view line = TrimBreakSpaces(span(begin, end));
        return line.empty() ? 0 : measure(line);
    };
    // Measuring every candidate line would shape each line once per break opportunity in it.
    // Instead each piece between breaks is measured once, their sum says where a line should
    // end, and exact measures of the whole line settle it.
    std::vector<int> pieceWidths(count, -1);
    // The trimmed width counts for the piece that ends a line, the full width for pieces before
    // it, whose spaces are drawn. -1 means not measured yet.
    std::vector<int> trimmedWidths(count, -1);
    const auto pieceWidth = [&](std::size_t k) {
        if (pieceWidths[k] < 0) {
            pieceWidths[k] = measure(span(from(k), stops[k]));
        }
        return pieceWidths[k];
    };
    const auto trimmedWidth = [&](std::size_t k) {
        if (trimmedWidths[k] < 0) {
            const std::string_view piece = span(from(k), stops[k]);
            trimmedWidths[k] = TrimBreakSpaces(piece).size() == piece.size()
                                   ? pieceWidth(k)
                                   : lineWidth(from(k), stops[k]);
        }
        return trimmedWidths[k];
    };

    std::size_t lineStart = 0;
    std::size_t k = 0;  // the piece lineStart lies in
    while (k < count) {
        // After a cut only the rest of piece k is on this line.
        const bool whole = lineStart == from(k);
        // Too wide even alone on a line, so it is cut. pieceEnd leaves out the trailing spaces,
        // which would otherwise be cut into lines as clusters.
        if ((whole ? trimmedWidth(k) : lineWidth(lineStart, stops[k])) > maxWidth) {
            const std::size_t pieceEnd =
                lineStart + TrimBreakSpaces(span(lineStart, stops[k])).size();
            // If some of the piece is left, k stays put and the rest begins the next line, where
            // following pieces can join it.
            lineStart = CutPiece(paragraph, lineStart, pieceEnd, language, maxWidth, measure, out);
            if (lineStart == pieceEnd) {
                lineStart = stops[k];  // nothing left over but the spaces the cut swallowed
                ++k;
            }
            continue;
        }
        std::size_t last = k;
        // The cached width covers the whole piece, so the rest of a cut one is measured afresh.
        int width = whole ? pieceWidth(k) : measure(span(lineStart, stops[k]));
        // With maxWidth 100 and pieces 40, 40 and 30 wide (36, 36 and 26 trimmed), 40 + 36 fits
        // and width becomes 80; 80 + 26 does not, so the line ends after the second.
        while (last + 1 < count && width + trimmedWidth(last + 1) <= maxWidth) {
            width += pieceWidth(++last);
        }
        // Kerning and rounding make a line differ from the sum of its pieces by a pixel or two.
        bool shortened = false;
        // Stops at piece k, which the test above has already found to fit on its own.
        while (last > k && lineWidth(lineStart, stops[last]) > maxWidth) {
            --last;
            shortened = true;
        }
        // Tries to grow only if nothing was taken off, since the next piece would otherwise be the
        // one just rejected.
        while (!shortened && last + 1 < count &&
               lineWidth(lineStart, stops[last + 1]) <= maxWidth) {
            ++last;
        }
        const std::string_view line = TrimBreakSpaces(span(lineStart, stops[last]));
        // A line of nothing but spaces is dropped, except at the start of the paragraph, where it
        // keeps a blank paragraph visible as an empty line.
        if (!line.empty() || lineStart == 0) {
            out.emplace_back(line);
        }
        lineStart = stops[last];
        k = last + 1;
    }
}

// Measures from the line's start to each cluster end instead of adding cluster widths, because
// shaping can change the sum. With five one-byte clusters 10 wide each and maxWidth 25, it emits
// two lines of two and returns begin + 4.
std::size_t LineBreaker::CutPiece(std::string_view paragraph, std::size_t begin, std::size_t end,
                                  std::string_view language, int maxWidth, const Measure& measure,
                                  std::vector<std::string>& out) {
    const std::string_view piece = paragraph.substr(begin, end - begin);
    const std::vector<std::size_t> stops = Boundaries(piece, language, Kind::Character);
    std::size_t lineStart = 0;
    std::size_t lastFit = 0;
    std::size_t k = 0;
    while (k < stops.size()) {
        const std::size_t stop = stops[k];
        if (measure(piece.substr(lineStart, stop - lineStart)) <= maxWidth) {
            lastFit = stop;
            ++k;
            continue;
        }
        // A cluster wider than the line still has to go somewhere: alone on its line.
        const std::size_t cut = lastFit > lineStart ? lastFit : stop;
        out.emplace_back(piece.substr(lineStart, cut - lineStart));
        lineStart = cut;
        // After a cut before this cluster, k stays so that the cluster is measured again as the
        // start of the new line. A cluster emitted alone is finished with.
        if (cut == stop) {
            ++k;
        }
    }
    return begin + lineStart;
}

}  // namespace platform
