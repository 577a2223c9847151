#include "platform/text/grapheme_breaks.h"

#include <fmt/format.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/text/text_utf8.h"

namespace platform {
namespace {

// Cluster rules do not depend on the language, so one iterator serves every field.
icu::BreakIterator* Iterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            Log::Warning(fmt::format("Text: no ICU cluster rules: {}", u_errorName(status)));
            made.reset();
        }
        return made;
    }();
    return iterator.get();
}

// Without ICU's data every code point is a cluster of its own.
std::vector<std::size_t> CodePointBoundaries(std::string_view utf8) {
    std::vector<std::size_t> stops{0};
    for (std::size_t pos = 0; pos < utf8.size();) {
        NextCodePoint(utf8, pos);
        stops.push_back(pos);
    }
    return stops;
}

}  // namespace

std::vector<std::size_t> GraphemeBreaks::Boundaries(std::string_view utf8) {
    icu::BreakIterator* iterator = Iterator();
    if (iterator == nullptr || utf8.empty())
        return CodePointBoundaries(utf8);
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    iterator->setText(text, status);
    std::vector<std::size_t> stops;
    if (U_SUCCESS(status)) {
        // Over a UTF-8 UText the iterator answers byte offsets.
        for (int32_t stop = iterator->first(); stop != icu::BreakIterator::DONE;
             stop = iterator->next())
            stops.push_back(static_cast<std::size_t>(stop));
    }
    utext_close(text);
    if (stops.empty() || stops.front() != 0 || stops.back() != utf8.size())
        return CodePointBoundaries(utf8);
    return stops;
}

}  // namespace platform
