#pragma once

#include <string>

namespace platform {

// Writes ARGB8888 pixels as an RGB PNG, compressed lightly and in strips side by side: a
// 480 x 800 screenshot takes a millisecond or two instead of the twenty SDL_image's default
// compression takes, and the file comes out no larger.
class PngWriter {
public:
    // False and a reason in `error` when the file could not be written.
    static bool Write(const std::string& path, const void* pixels, int width, int height, int pitch,
                      std::string& error);
};

}  // namespace platform
