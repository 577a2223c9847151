#include "platform/render/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

// No filtering and the fastest zlib level: screen pictures have long runs that compress well
// enough without either.
constexpr int COMPRESSION_LEVEL = 1;

void ToRgb(const std::uint32_t* argb, int width, unsigned char* rgb) {
    for (int x = 0; x < width; ++x) {
        rgb[x * 3] = static_cast<unsigned char>(argb[x] >> 16);
        rgb[x * 3 + 1] = static_cast<unsigned char>(argb[x] >> 8);
        rgb[x * 3 + 2] = static_cast<unsigned char>(argb[x]);
    }
}

// libpng reports errors by a long jump back here, so nothing in this frame may need a
// destructor after the setjmp.
bool WriteRows(std::FILE* file, const unsigned char* pixels, int width, int height, int pitch,
               unsigned char* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, COMPRESSION_LEVEL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        ToRgb(
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch),
            width, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PngWriter::Write(const std::string& path, const void* pixels, int width, int height, int pitch,
                      std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot open the file";
        return false;
    }
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    const bool written = WriteRows(file, static_cast<const unsigned char*>(pixels), width, height,
                                   pitch, row.data());
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        error = written ? "cannot finish the file" : "libpng could not encode the picture";
    return written && closed;
}

}  // namespace platform
