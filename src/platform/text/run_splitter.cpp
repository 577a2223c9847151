/*
 * Turns a line into runs in three passes over its code points. Each character of a definite script
 * first takes the first face in the chain that has it; weak ones, such as spaces and digits, then
 * borrow from a neighbour; finally, adjacent characters with the same face and script class are
 * joined. The second pass relies on the faces chosen by the first. The chain is the caller's own
 * vector and grows as fallbacks are found, so later characters and later lines try those faces
 * too.
 */
#include "platform/text/run_splitter.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstring>

#include "platform/text/text_utf8.h"

namespace platform {

namespace {

using FaceId = FontLibrary::FaceId;

// One code point, with its byte range in the line. face stays -1 when no face has it.
struct Item {
    std::size_t begin = 0;
    std::size_t end = 0;
    char32_t cp = 0;
    UScriptCode script = USCRIPT_COMMON;
    bool weak = false;
    bool ignorable = false;
    FaceId face = -1;
};

// Spaces, digits and most punctuation are Common, combining marks often Inherited, and unassigned
// code points Unknown; none of them settles a script alone.
bool IsWeak(UScriptCode script) {
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

// Han, kana and bopomofo share a face and need no script-specific shaping, so Japanese
// mixing kanji and kana stays one run instead of one per word.
UScriptCode ScriptClass(UScriptCode script) {
    switch (script) {
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_KATAKANA_OR_HIRAGANA:
        case USCRIPT_BOPOMOFO:
            return USCRIPT_HAN;
        default:
            return script;
    }
}

void SetScriptName(TextRun& run, UScriptCode script) {
    const char* name = uscript_getShortName(script);
    // Exactly four letters are copied, leaving the terminator in script[4]; otherwise the run
    // keeps its default "Zyyy".
    if (name != nullptr && std::strlen(name) == 4) {
        std::memcpy(run.script, name, 4);
    }
}

class Splitter {
public:
    Splitter(std::vector<FaceId>& chain, bool bold, FontLibrary& fonts)
        : chain_(chain), bold_(bold), fonts_(fonts) {}

    FaceId FirstProviding(const Item& item) {
        for (FaceId face : chain_) {
            if (fonts_.Provides(face, item.cp)) {
                return face;
            }
        }
        // An invisible character nobody has is simply dropped; no need to hunt for it.
        if (item.ignorable) {
            return -1;
        }
        FaceId found = fonts_.FindFallback(item.cp, bold_);
        // The chain was copied out before this face was found, so it is added here as well, once.
        // The loop over the chain has ended, so growing the vector invalidates no iterator in use.
        if (found >= 0 && std::find(chain_.begin(), chain_.end(), found) == chain_.end()) {
            chain_.push_back(found);
        }
        return found;
    }

    bool Provides(FaceId face, char32_t cp) { return fonts_.Provides(face, cp); }

private:
    std::vector<FaceId>& chain_;
    bool bold_;
    FontLibrary& fonts_;
};

std::vector<Item> Decode(std::string_view line) {
    std::vector<Item> items;
    std::size_t pos = 0;
    while (pos < line.size()) {
        Item item;
        item.begin = pos;
        item.cp = NextCodePoint(line, pos);
        item.end = pos;
        UErrorCode status = U_ZERO_ERROR;
        item.script = uscript_getScript(static_cast<UChar32>(item.cp), &status);
        // A failed script lookup counts as weak, so the character follows its neighbours.
        item.weak = U_FAILURE(status) || IsWeak(item.script);
        item.ignorable =
            u_hasBinaryProperty(static_cast<UChar32>(item.cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
        items.push_back(item);
    }
    return items;
}

// A weak character joins the face before it, else the face of the next strong character,
// else whichever face has it.
void ResolveWeak(std::vector<Item>& items, Splitter& splitter) {
    // Entry i is the first strong item with a face at or after i. The extra last entry stays -1,
    // so i + 1 can be read for the last item; "(a" gives {1, 1, -1}.
    std::vector<int> nextStrong(items.size() + 1, -1);
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const Item& next = items[i];
        nextStrong[i] = (!next.weak && next.face >= 0) ? i : nextStrong[i + 1];
    }
    int previous = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (item.weak) {
            const int next = nextStrong[i + 1];
            // In "(가)" the opening bracket has nothing before it and takes the face of 가 ahead;
            // the closing one takes it from behind. The script is copied along with the face,
            // otherwise the bracket would start a run of its own.
            if (previous >= 0 && splitter.Provides(items[previous].face, item.cp)) {
                item.face = items[previous].face;
                item.script = items[previous].script;
            } else if (next >= 0 && splitter.Provides(items[next].face, item.cp)) {
                item.face = items[next].face;
                item.script = items[next].script;
            } else {
                item.face = splitter.FirstProviding(item);
                item.script = USCRIPT_COMMON;
            }
        }
        // A resolved weak character counts too, so a face and script carry through several spaces
        // or digits. Characters without a face are passed over.
        if (item.face >= 0) {
            previous = static_cast<int>(i);
        }
    }
}

}  // namespace

RunSplit SplitRuns(std::string_view line, std::vector<FaceId>& chain, bool bold,
                   FontLibrary& fonts) {
    Splitter splitter(chain, bold, fonts);
    std::vector<Item> items = Decode(line);
    for (Item& item : items) {
        if (!item.weak) {
            item.face = splitter.FirstProviding(item);
        }
    }
    ResolveWeak(items, splitter);

    RunSplit split;
    const Item* runStart = nullptr;
    for (const Item& item : items) {
        // Skipped without ending the run, so text on either side can still join; that is why text
        // is appended item by item.
        if (item.face < 0) {
            if (!item.ignorable) {
                ++split.missing;
            }
            continue;
        }
        // Compared by class with the run's first item, whose exact script names the whole run:
        // "かな漢" is one run named for Hiragana.
        const bool continues = runStart != nullptr && runStart->face == item.face &&
                               ScriptClass(runStart->script) == ScriptClass(item.script);
        if (!continues) {
            TextRun run;
            run.face = item.face;
            SetScriptName(run, item.script);
            split.runs.push_back(std::move(run));
            runStart = &item;
        }
        split.runs.back().text.append(line.substr(item.begin, item.end - item.begin));
    }
    return split;
}

}  // namespace platform
