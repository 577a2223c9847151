/*
 * Draws a single line of text with plain SDL into a 480 x 800 surface in memory, without a window,
 * and saves the picture as a PNG. Start() builds its handles in order of dependence (surface,
 * renderer, font, texture) and returns false as soon as one it needs is missing. Whatever was made
 * by then stays in the members for the destructor to release. Call Face() before the clock starts,
 * since its first call does the font search, and call Start() once per object, as it overwrites
 * the handles.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "game_bench_support.h"

namespace bench {

// The yardstick of the start-up benchmark: the least an SDL program does to show what the
// title shows: a 480 x 800 software renderer, the CJK Noto face opened with SDL_ttf, one
// label drawn, the frame written as PNG. Start() is the part that is timed; the destructor
// tears it down.
class BareSdlStart {
public:
    // The CJK face the game's Korean title uses, found through fontconfig once, untimed.
    static const std::pair<std::string, int>& Face() {
        static const std::pair<std::string, int> face = [] {
            std::pair<std::string, int> found{"", 0};
            FcInit();
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK KR"));
            // Matching expects a complete pattern, so the configuration's rules and then the
            // defaults are filled in first.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // fontconfig answers with the nearest font it has, so a machine without this face can
            // get another one here.
            if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
                FcChar8* file = nullptr;
                int index = 0;
                // The string belongs to the match, so it is copied before the pattern is
                // destroyed.
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                    found.first = reinterpret_cast<const char*>(file);
                // A collection file holds several faces; the index picks the matched one when the
                // font is opened.
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                    found.second = index;
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
            return found;
        }();
        return face;
    }

    explicit BareSdlStart(std::string pngPath) : pngPath_(std::move(pngPath)) {}
    ~BareSdlStart() {
        // Released in reverse order of dependence: the texture before its renderer, the font
        // before TTF_Quit, the renderer before the surface it draws into. The checks cover a
        // Start() that stopped halfway.
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        if (font_ != nullptr)
            TTF_CloseFont(font_);
        if (ttf_)
            TTF_Quit();
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (target_ != nullptr)
            SDL_FreeSurface(target_);
        IMG_Quit();
        SDL_Quit();
    }
    BareSdlStart(const BareSdlStart&) = delete;
    BareSdlStart& operator=(const BareSdlStart&) = delete;

    bool Start() {
        if (SDL_Init(SDL_INIT_EVENTS) != 0)
            return false;
        IMG_Init(IMG_INIT_PNG);
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = target_ != nullptr ? SDL_CreateSoftwareRenderer(target_) : nullptr;
        ttf_ = TTF_Init() == 0;
        if (renderer_ == nullptr || !ttf_)
            return false;
        font_ = TTF_OpenFontIndex(Face().first.c_str(), 64, Face().second);
        if (font_ == nullptr)
            return false;
        SDL_Surface* label = TTF_RenderUTF8_Blended(font_, "빵집 Morvale", {255, 244, 220, 255});
        texture_ = label != nullptr ? SDL_CreateTextureFromSurface(renderer_, label) : nullptr;
        // A label 200 pixels wide starts at (480 - 200) / 2 = 140. Without a label the sizes are
        // 0, and the function returns before using them.
        SDL_Rect place{(480 - (label != nullptr ? label->w : 0)) / 2, 200,
                       label != nullptr ? label->w : 0, label != nullptr ? label->h : 0};
        // The texture has its own copy of the pixels, and SDL accepts a null surface here.
        SDL_FreeSurface(label);
        if (texture_ == nullptr)
            return false;
        SDL_SetRenderDrawColor(renderer_, 0xF2, 0xC5, 0x7C, 0xFF);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &place);
        SDL_RenderPresent(renderer_);
        SDL_Surface* shot =
            SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        bool ok = shot != nullptr &&
                  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                       shot->pitch) == 0 &&
                  IMG_SavePNG(shot, pngPath_.c_str()) == 0;
        SDL_FreeSurface(shot);
        return ok;
    }

private:
    std::string pngPath_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ttf_ = false;
    TTF_Font* font_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace bench
