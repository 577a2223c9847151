/*
 * Finds system fonts for each script through fontconfig, opens them with SDL_ttf and hands them
 * out by face id, size and outline. The constructor starts a thread that fills the face table; the
 * public queries first go through Await, which joins that thread and probes faces until one opens.
 * Chain gives the faces to try for a language, Provides tells whether one has a character,
 * FindFallback searches the system for a face that has it, and Font returns the font to use. The
 * library owns the open fonts and file mappings.
 */
#include "platform/text/font_library.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/side_by_side.h"

namespace platform {

namespace {

// Each stroked instance keeps its own face, so stray outline widths must not pile them up.
constexpr std::size_t kMaxOpenFonts = 48;
constexpr std::size_t kMaxFallbackAnswers = 4096;
// Size at which a plain instance is first opened. It does not limit later use, because Resize sets
// the size asked for.
constexpr int kProbeSize = 16;

struct SlotQuery {
    const char* lang;  // fontconfig language tag
    char32_t sample;   // a character the face must have to count for this script
    const char* name;  // for the log
};

// Indexed by FontLibrary's Slot.
constexpr SlotQuery kSlotQueries[] = {
    {"en", U'A', "Latin"},
    {"th", U'\u0E01', "Thai"},
    {"ko", U'\uD55C', "Korean"},
    {"ja", U'\u3042', "Japanese"},
    {"zh-cn", U'\u56FD', "Simplified Chinese"},
    {"zh-tw", U'\u570B', "Traditional Chinese"},
};

struct FaceMatch {
    std::string path;
    long index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

// Fontconfig answers with the nearest font even when nothing fits, so the face counts only if its
// character set holds the needed character. The path is copied because the string belongs to the
// pattern, which the callers destroy. A face that gives no index or integer weight keeps the
// defaults, 0 and regular.
std::optional<FaceMatch> ReadMatch(FcPattern* font, char32_t needed) {
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
        !FcCharSetHasChar(charset, needed)) {
        return std::nullopt;
    }
    // Colour bitmap faces (emoji) come at fixed strike sizes SDL_ttf would not scale.
    FcBool color = FcFalse;
    if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color) {
        return std::nullopt;
    }
    FaceMatch match;
    match.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) {
        match.index = index;
    }
    FcPatternGetInteger(font, FC_WEIGHT, 0, &match.weight);
    return match;
}

// The caller owns the returned pattern and must destroy it.
FcPattern* BasePattern(bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

// Matching by family first would hand back plain Noto Sans for every language, so the query
// names only the generic family and lets the language decide.
std::optional<FaceMatch> MatchLanguage(const SlotQuery& query, bool bold) {
    FcPattern* pattern = BasePattern(bold);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(query.lang));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (font == nullptr) {
        return std::nullopt;
    }
    auto match = ReadMatch(font, query.sample);
    FcPatternDestroy(font);
    return match;
}

// Walks fontconfig's sorted list and takes the first face that passes ReadMatch, so a colour emoji
// face at the front is passed over for a later outline face with the same character. A single best
// match would give no second choice.
std::optional<FaceMatch> MatchCharacter(char32_t cp, bool bold) {
    FcPattern* pattern = BasePattern(bold);
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    // The pattern keeps its own reference to the set, so this one can go now.
    FcCharSetDestroy(charset);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<FaceMatch> match;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !match; ++i) {
        match = ReadMatch(fonts->fonts[i], cp);
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    return match;
}

using Order = FontLibrary::Slot[FontLibrary::kSlotCount];
constexpr FontLibrary::Slot L = FontLibrary::kLatin, T = FontLibrary::kThai,
                            K = FontLibrary::kKorean, J = FontLibrary::kJapanese,
                            S = FontLibrary::kSimplified, H = FontLibrary::kTraditional;

// The language's own face leads so shared Han characters take that language's forms.
struct LanguageOrder {
    const char* prefix;
    Order slots;
};
// The first match wins, so the longer Chinese tags must stand before plain "zh", which would
// otherwise catch "zh-tw" and put the Simplified face first.
constexpr LanguageOrder kOrders[] = {
    {"zh-hant", {H, L, T, S, J, K}}, {"zh-tw", {H, L, T, S, J, K}}, {"zh-hk", {H, L, T, S, J, K}},
    {"zh", {S, L, T, H, J, K}},      {"ja", {J, L, T, S, H, K}},    {"ko", {K, L, T, J, S, H}},
    {"th", {T, L, J, K, S, H}},
};
constexpr Order kDefaultOrder = {L, T, J, K, S, H};

// Ignores case and treats "_" as "-". "zh_TW" becomes "zh-tw" and leads with Traditional, while
// "zh-CN" falls through to "zh" and leads with Simplified. A prefix must end at a hyphen or at the
// end of the tag, so "kok" does not count as "ko" and gets the default order.
const FontLibrary::Slot* OrderFor(std::string_view language) {
    std::string lower(language);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c == '_' ? '-' : std::tolower(c); });
    for (const auto& order : kOrders) {
        std::string_view prefix = order.prefix;
        if (lower.starts_with(prefix) &&
            (lower.size() == prefix.size() || lower[prefix.size()] == '-')) {
            return order.slots;
        }
    }
    return kDefaultOrder;
}

// fontconfig's state is global; the last library to go frees it, so leak checks stay quiet.
int liveLibraries = 0;

// The face fills the high 32 bits and the outline the low 16: face 3 with outline 2 gives
// 0x300000002. The pixel size is left out, so a stroked instance is resized for a new size, not
// opened a second time.
std::uint64_t FontKey(int face, int outline) {
    return (static_cast<std::uint64_t>(face) << 32) | static_cast<std::uint64_t>(outline & 0xFFFF);
}

}  // namespace

FontLibrary::FontLibrary() {
    ++liveLibraries;
    ttfInitialised_ = TTF_Init() == 0;
    if (!ttfInitialised_) {
        Log::Error(fmt::format("Text: SDL_ttf did not start: {}", TTF_GetError()));
        return;
    }
    // Has to be set before the thread starts, since Start clears it when fontconfig fails.
    probing_ = true;
    try {
        starting_ = std::thread([this] { Start(); });
    } catch (const std::system_error&) {
        Start();  // no thread to be had
    }
}

// Off the main thread: fontconfig only. Opening faces shares SDL_ttf's FreeType library with
// other renderers' text, so that waits for the main thread.
void FontLibrary::Start() {
    if (!FcInit()) {
        Log::Error("Text: fontconfig did not start; no fonts");
        // Await then skips the probing, and with it a second error about missing fonts.
        probing_ = false;
        return;
    }
    Discover();
}

// The join comes first: until it returns, the worker may still be writing the face table and
// probing_. Probing stops at the first face that opens, and the others are opened when first asked
// for. Later calls find nothing to join or probe and return at once.
void FontLibrary::Await() const {
    if (starting_.joinable())
        starting_.join();
    if (!probing_)
        return;
    probing_ = false;
    auto* self = const_cast<FontLibrary*>(this);
    for (FaceId face = 0; face < static_cast<FaceId>(faces_.size()) && !ready_; ++face) {
        self->ready_ = self->Probe(face) != nullptr;
    }
    if (!ready_) {
        Log::Error("Text: no usable font; text will not be drawn");
    }
}

bool FontLibrary::Ready() const {
    Await();
    return ready_;
}

// The order matters. The worker must be done before its tables are taken apart, fonts must close
// before the mappings they read from are unmapped, and SDL_ttf must not quit while fonts are open.
FontLibrary::~FontLibrary() {
    if (starting_.joinable())
        starting_.join();
    for (auto& [key, instance] : outlined_) {
        TTF_CloseFont(instance.font);
    }
    for (auto& face : faces_) {
        if (face.plain.font != nullptr) {
            TTF_CloseFont(face.plain.font);
        }
    }
    for (auto& [path, file] : files_) {
        if (file.data != nullptr) {
            munmap(const_cast<void*>(file.data), file.size);
        }
    }
    if (ttfInitialised_) {
        TTF_Quit();
    }
    if (--liveLibraries == 0) {
        FcFini();
    }
}

// A failure is stored too, as an entry with null data, so a file that cannot be mapped is tried
// only once; the null result sends Open to the path instead. Faces that share a file share its
// mapping. Empty files are left out because mmap refuses a length of zero.
const FontLibrary::MappedFile* FontLibrary::Map(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) {
        return it->second.data != nullptr ? &it->second : nullptr;
    }
    MappedFile file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size > 0) {
        void* data =
            mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            file.data = data;
            file.size = static_cast<std::size_t>(info.st_size);
        }
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) {
        close(fd);
    }
    const MappedFile& stored = files_.emplace(path, file).first->second;
    return stored.data != nullptr ? &stored : nullptr;
}

// fontconfig answers each query in a fraction of a millisecond but start-up asks a dozen, so
// they are asked side by side and their answers taken in slot order.
void FontLibrary::Discover() {
    std::optional<FaceMatch> matches[kSlotCount][2];
    // Even tasks ask for regular and odd ones for bold, so task 7 fills matches[3][1]. Each task
    // writes a cell of its own, which is why no lock is needed.
    RunSideBySide(kSlotCount * 2, kSlotCount * 2, [&matches](std::size_t i) {
        const bool bold = i % 2 == 1;
        matches[i / 2][i % 2] = MatchLanguage(kSlotQueries[i / 2], bold);
    });
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::optional<FaceMatch>& regular = matches[slot][0];
        const std::optional<FaceMatch>& bold = matches[slot][1];
        if (!regular) {
            Log::Warning(fmt::format("Text: no font for {} text", kSlotQueries[slot].name));
            continue;
        }
        regular_[slot] = AddFace(regular->path, regular->index, false);
        // Fontconfig may answer a bold query with a lighter face. Below demibold the regular face
        // is added again with synthetic bold, under an id of its own, because the style is set on
        // the open font and would otherwise change regular text too.
        if (bold && bold->weight >= FC_WEIGHT_DEMIBOLD) {
            bold_[slot] = AddFace(bold->path, bold->index, false);
        } else {
            bold_[slot] = AddFace(regular->path, regular->index, true);
        }
    }
}

// Returns the existing id for a face already known, so one font that serves several scripts is
// opened once. Ids are positions in faces_, from which nothing is removed, so they stay good for
// the library's life.
FontLibrary::FaceId FontLibrary::AddFace(const std::string& path, long index, bool syntheticBold) {
    for (FaceId id = 0; id < static_cast<FaceId>(faces_.size()); ++id) {
        const Face& face = faces_[id];
        if (face.path == path && face.index == index && face.syntheticBold == syntheticBold) {
            return id;
        }
    }
    faces_.push_back(Face{path, index, syntheticBold, false, Instance{}});
    return static_cast<FaceId>(faces_.size()) - 1;
}

// Lists each face once, at its earliest place, and skips slots with a negative id. For "ja", if
// Japanese is face 2 and Latin and Thai are both face 0, the chain starts 2, 0. Faces found by
// FindFallback come last, so a chain built before such a find does not hold the new face.
std::vector<FontLibrary::FaceId> FontLibrary::Chain(std::string_view language, bool bold) const {
    Await();
    std::vector<FaceId> chain;
    auto add = [&chain](FaceId face) {
        if (face >= 0 && std::find(chain.begin(), chain.end(), face) == chain.end()) {
            chain.push_back(face);
        }
    };
    const Slot* order = OrderFor(language);
    for (int i = 0; i < kSlotCount; ++i) {
        add(bold ? bold_[order[i]] : regular_[order[i]]);
    }
    for (FaceId face : bold ? extraBold_ : extraRegular_) {
        add(face);
    }
    return chain;
}

// FreeType reads glyphs from the file as it needs them: from a mapping that is a copy, from a
// file stream a seek and a read each.
TTF_Font* FontLibrary::Open(const Face& face, int pixelSize) {
    TTF_Font* font = nullptr;
    if (const MappedFile* file = Map(face.path); file != nullptr) {
        // The stream reads straight from the mapping without a copy, so the mapping must outlive
        // the font. The 1 in the next call hands the stream to SDL_ttf, which closes it.
        SDL_RWops* stream = SDL_RWFromConstMem(file->data, static_cast<int>(file->size));
        font = stream != nullptr ? TTF_OpenFontIndexRW(stream, 1, pixelSize, face.index) : nullptr;
    } else {
        font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    }
    if (font == nullptr) {
        return nullptr;
    }
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    // Light hinting keeps the designed advances, so HarfBuzz reads them from the metrics table
    // instead of hinting every glyph to learn its width; subpixel placement then keeps the
    // spacing even at small sizes, where whole-pixel steps showed as gaps inside words.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    if (face.syntheticBold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    return font;
}

// Opens the face's plain instance on first use. A failure marks the face broken, so it is logged
// once and not tried again.
TTF_Font* FontLibrary::Probe(FaceId id) {
    Face& face = faces_[id];
    if (face.plain.font == nullptr && !face.broken) {
        face.plain = Instance{Open(face, kProbeSize), kProbeSize};
        if (face.plain.font == nullptr) {
            face.broken = true;
            Log::Error(fmt::format("Text: cannot open font {} (face {}): {}", face.path, face.index,
                                   TTF_GetError()));
        }
    }
    return face.plain.font;
}

bool FontLibrary::Provides(FaceId face, char32_t cp) {
    Await();
    TTF_Font* probe = Probe(face);
    return probe != nullptr && TTF_GlyphIsProvided32(probe, cp) != 0;
}

// Searches the installed fonts for a character, once per weight, and remembers the answer even
// when it is -1. Bit 32 of the key marks bold: U+1F600 in bold is 0x10001F600.
FontLibrary::FaceId FontLibrary::FindFallback(char32_t cp, bool bold) {
    Await();
    const std::uint64_t key = static_cast<std::uint64_t>(cp) | (bold ? 1ULL << 32 : 0);
    if (auto it = fallbackAnswers_.find(key); it != fallbackAnswers_.end()) {
        return it->second;
    }
    // Clearing costs only repeated searches; the faces already found keep their ids and their
    // place in the chains.
    if (fallbackAnswers_.size() >= kMaxFallbackAnswers) {
        fallbackAnswers_.clear();
    }
    FaceId found = -1;
    if (auto match = MatchCharacter(cp, bold)) {
        const bool synthetic = bold && match->weight < FC_WEIGHT_DEMIBOLD;
        FaceId face = AddFace(match->path, match->index, synthetic);
        // The match rests on fontconfig's data; this confirms that SDL_ttf can open the face and
        // finds the glyph in it.
        if (Provides(face, cp)) {
            found = face;
            auto& extras = bold ? extraBold_ : extraRegular_;
            if (std::find(extras.begin(), extras.end(), face) == extras.end()) {
                extras.push_back(face);
            }
        }
    }
    fallbackAnswers_[key] = found;
    return found;
}

// Changes the shared instance in place, so a font from an earlier call with the same face and
// outline changes size as well. When setting the size fails, the recorded size stays as it was and
// the next call tries again.
TTF_Font* FontLibrary::Resize(Instance& instance, int pixelSize) {
    if (instance.pixelSize != pixelSize) {
        if (TTF_SetFontSize(instance.font, pixelSize) != 0) {
            Log::Error(
                fmt::format("Text: cannot set a font to {} px: {}", pixelSize, TTF_GetError()));
            return nullptr;
        }
        instance.pixelSize = pixelSize;
    }
    return instance.font;
}

// The id must be one the library handed out, not the -1 of a failed fallback, because it indexes
// faces_ directly. Outlined text gets an instance of its own, since the outline is a setting of
// the open font and would spoil plain text drawn with it. The library keeps ownership, so callers
// must not close the result.
TTF_Font* FontLibrary::Font(FaceId id, int pixelSize, int outline) {
    Await();
    if (Probe(id) == nullptr) {
        return nullptr;
    }
    if (outline <= 0) {
        return Resize(faces_[id].plain, pixelSize);
    }
    const std::uint64_t key = FontKey(id, outline);
    auto it = outlined_.find(key);
    if (it == outlined_.end()) {
        TTF_Font* font = Open(faces_[id], pixelSize);
        if (font == nullptr) {
            Log::Error(fmt::format("Text: cannot open font {} at {} px: {}", faces_[id].path,
                                   pixelSize, TTF_GetError()));
            return nullptr;
        }
        TTF_SetFontOutline(font, outline);
        it = outlined_.emplace(key, Instance{font, pixelSize}).first;
    }
    return Resize(it->second, pixelSize);
}

// Counts plain and stroked instances together, although TrimCache limits only the stroked ones.
std::size_t FontLibrary::OpenInstances() const {
    Await();
    const auto open = std::count_if(faces_.begin(), faces_.end(),
                                    [](const Face& face) { return face.plain.font != nullptr; });
    return outlined_.size() + static_cast<std::size_t>(open);
}

// Drops every stroked instance at once when there are too many: 48 stay, but 49 are all closed.
// Stroked fonts returned earlier by Font are then invalid, so this must run when none is in use.
// Plain instances stay open.
void FontLibrary::TrimCache() {
    Await();
    if (outlined_.size() <= kMaxOpenFonts) {
        return;
    }
    for (auto& [key, instance] : outlined_) {
        TTF_CloseFont(instance.font);
    }
    outlined_.clear();
}

}  // namespace platform
