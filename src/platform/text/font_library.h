#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

// SDL_ttf's own declaration, so this header needs none of SDL's.
typedef struct _TTF_Font TTF_Font;

namespace platform {

// The installed faces the game sets text in, found through fontconfig, and the SDL_ttf
// instances opened from them. Main thread only; the faces are looked for on a thread of their
// own from construction on (reading fontconfig's settings takes milliseconds), and the first
// call that needs them waits for it.
class FontLibrary {
public:
    using FaceId = int;
    // The scripts the game's languages need, one face (and its bold) each.
    enum Slot { kLatin, kThai, kKorean, kJapanese, kSimplified, kTraditional, kSlotCount };

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Ready() const;

    // Faces to try for text in `language`, best first: the language's own face, then Latin,
    // Thai and the other CJK faces, then any face found later for a stray code point.
    std::vector<FaceId> Chain(std::string_view language, bool bold) const;

    bool Provides(FaceId face, char32_t cp);
    // Asks fontconfig for any installed face that has `cp` and adds it to every chain.
    // -1 when there is none; the answer is remembered.
    FaceId FindFallback(char32_t cp, bool bold);

    // `face` at `pixelSize`, stroked by `outline` pixels when above zero; nullptr when the
    // face cannot be opened. Valid until the next TrimCache(), and at that size until the
    // same face and outline are asked for at another.
    TTF_Font* Font(FaceId face, int pixelSize, int outline);
    // Closes every stroked instance once too many have piled up; call between layouts.
    void TrimCache();
    // Font instances open now, each holding its own copy of a face's tables.
    std::size_t OpenInstances() const;

private:
    // One instance serves every size, resized when asked for another: FreeType keeps a
    // face's tables once per instance, over a megabyte for a CJK face.
    struct Instance {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    struct Face {
        std::string path;
        long index = 0;
        bool syntheticBold = false;
        bool broken = false;
        Instance plain;  // unstroked; its character map answers Provides() too
    };
    struct MappedFile {
        const void* data = nullptr;
        std::size_t size = 0;
    };

    void Start();
    void Await() const;
    void Discover();
    // The whole file, mapped once and shared by every face and size opened from it.
    const MappedFile* Map(const std::string& path);
    FaceId AddFace(const std::string& path, long index, bool syntheticBold);
    TTF_Font* Probe(FaceId face);
    TTF_Font* Open(const Face& face, int pixelSize);
    TTF_Font* Resize(Instance& instance, int pixelSize);

    std::unordered_map<std::string, MappedFile> files_;
    std::vector<Face> faces_;
    // Per slot, the face for regular and for bold text; -1 when the script has no font.
    FaceId regular_[kSlotCount] = {-1, -1, -1, -1, -1, -1};
    FaceId bold_[kSlotCount] = {-1, -1, -1, -1, -1, -1};
    std::vector<FaceId> extraRegular_;
    std::vector<FaceId> extraBold_;
    std::unordered_map<std::uint64_t, FaceId> fallbackAnswers_;
    std::unordered_map<std::uint64_t, Instance> outlined_;
    bool ttfInitialised_ = false;
    bool ready_ = false;
    mutable std::thread starting_;
    mutable bool probing_ = false;  // faces found, not yet opened
};

}  // namespace platform
