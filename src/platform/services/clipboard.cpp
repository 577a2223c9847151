/*
 * Passes text to and from SDL's clipboard while the device services are live and video is up;
 * otherwise it works on a remembered string. Each write updates that string first, so LastText
 * holds the text even when the desktop refuses it.
 */
#include "platform/services/clipboard.h"

#include <SDL.h>
#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/device_services.h"

namespace platform {
namespace {

std::string& Last() {
    static std::string text;
    return text;
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Clipboard", &Clipboard::Reset);

}  // namespace

bool Clipboard::SetText(const std::string& text) {
    Last() = text;
    if (!DeviceServices::IsLive() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(fmt::format("Clipboard: the desktop refused the text: {}", SDL_GetError()));
        return false;
    }
    return true;
}

const std::string& Clipboard::LastText() {
    return Last();
}

std::string Clipboard::Text() {
    if (!DeviceServices::IsLive() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return Last();
    char* text = SDL_GetClipboardText();
    // SDL hands over a buffer the caller must free, so the text is copied before SDL_free; a null
    // result reads as empty text.
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

void Clipboard::Reset() {
    Last().clear();
}

}  // namespace platform
