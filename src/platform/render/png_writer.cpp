#include "platform/render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/core/side_by_side.h"

namespace platform {
namespace {

// No filtering and the fastest zlib level: screen pictures have long runs that compress well
// enough without either.
constexpr int COMPRESSION_LEVEL = 1;
// Strips of rows are compressed side by side; a strip restarts the compressor's window,
// which costs a little size and nothing else.
constexpr unsigned MAX_STRIPS = 8;
constexpr int MIN_STRIP_ROWS = 64;

using Bytes = std::vector<unsigned char>;

void ToRgb(const std::uint32_t* argb, int width, unsigned char* rgb) {
    for (int x = 0; x < width; ++x) {
        rgb[x * 3] = static_cast<unsigned char>(argb[x] >> 16);
        rgb[x * 3 + 1] = static_cast<unsigned char>(argb[x] >> 8);
        rgb[x * 3 + 2] = static_cast<unsigned char>(argb[x]);
    }
}

void PutWord(Bytes& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(word >> shift));
}

// A chunk as the file holds it: length, type, data, CRC of type and data.
Bytes Chunk(const char* type, const Bytes& data) {
    Bytes out;
    out.reserve(data.size() + 12);
    PutWord(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // zlib reads a null buffer (an empty vector's) as a request for the initial value.
    if (!data.empty())
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    PutWord(out, static_cast<std::uint32_t>(crc));
    return out;
}

struct Strip {
    const unsigned char* pixels = nullptr;  // its first row
    int rows = 0;
    bool last = false;
    Bytes chunk;  // an IDAT chunk of raw deflate data; empty on failure
    uLong adler = 1;
    uLong length = 0;  // of the uncompressed scanlines, for joining the checksums
};

// The strip's scanlines deflated without a zlib header; every strip but the last ends on a
// byte boundary (a sync flush), so the pieces join into one stream.
void Deflate(Strip& strip, int width, int pitch) {
    z_stream z{};
    if (deflateInit2(&z, COMPRESSION_LEVEL, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    Bytes line(1 + static_cast<size_t>(width) * 3, 0);  // filter byte 0: none
    Bytes out(deflateBound(&z, static_cast<uLong>(line.size()) * strip.rows) + 16);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    bool ok = true;
    for (int y = 0; y < strip.rows && ok; ++y) {
        ToRgb(reinterpret_cast<const std::uint32_t*>(strip.pixels +
                                                     static_cast<std::ptrdiff_t>(y) * pitch),
              width, line.data() + 1);
        strip.adler = adler32(strip.adler, line.data(), static_cast<uInt>(line.size()));
        strip.length += static_cast<uLong>(line.size());
        z.next_in = line.data();
        z.avail_in = static_cast<uInt>(line.size());
        const bool end = y + 1 == strip.rows;
        const int flush = !end ? Z_NO_FLUSH : strip.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&z, flush);
        ok = z.avail_in == 0 && (result == Z_OK || result == Z_STREAM_END) &&
             (!end || !strip.last || result == Z_STREAM_END);
    }
    const size_t produced = out.size() - z.avail_out;
    deflateEnd(&z);
    if (ok) {
        out.resize(produced);
        strip.chunk = Chunk("IDAT", out);
    }
}

Bytes Header(int width, int height) {
    Bytes ihdr;
    PutWord(ihdr, static_cast<std::uint32_t>(width));
    PutWord(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, progressive
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes out(SIGNATURE, SIGNATURE + 8);
    const Bytes chunk = Chunk("IHDR", ihdr);
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The zlib stream's own header: deflate, 32 KiB window, fastest level.
    const Bytes zlibHeader = Chunk("IDAT", {0x78, 0x01});
    out.insert(out.end(), zlibHeader.begin(), zlibHeader.end());
    return out;
}

std::vector<Strip> Strips(const unsigned char* pixels, int height, int pitch) {
    const int count = std::clamp(height / MIN_STRIP_ROWS, 1, static_cast<int>(MAX_STRIPS));
    std::vector<Strip> strips(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int first = height * i / count;
        strips[i].pixels = pixels + static_cast<std::ptrdiff_t>(first) * pitch;
        strips[i].rows = height * (i + 1) / count - first;
        strips[i].last = i + 1 == count;
    }
    return strips;
}

}  // namespace

bool PngWriter::Write(const std::string& path, const void* pixels, int width, int height, int pitch,
                      std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the picture is empty";
        return false;
    }
    std::vector<Strip> strips = Strips(static_cast<const unsigned char*>(pixels), height, pitch);
    RunSideBySide(strips.size(), MAX_STRIPS, [&](size_t i) { Deflate(strips[i], width, pitch); });
    if (std::any_of(strips.begin(), strips.end(), [](const Strip& s) { return s.chunk.empty(); })) {
        error = "zlib could not compress the picture";
        return false;
    }
    uLong adler = strips[0].adler;
    for (size_t i = 1; i < strips.size(); ++i)
        adler = adler32_combine(adler, strips[i].adler, static_cast<z_off_t>(strips[i].length));
    Bytes trailer;
    PutWord(trailer, static_cast<std::uint32_t>(adler));
    const Bytes header = Header(width, height);
    const Bytes end = Chunk("IDAT", trailer);
    const Bytes iend = Chunk("IEND", {});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot open the file";
        return false;
    }
    auto put = [file](const Bytes& bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
    bool written = put(header);
    for (const Strip& strip : strips)
        written = written && put(strip.chunk);
    written = written && put(end) && put(iend);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        error = written ? "cannot finish the file" : "cannot write the file";
    return written && closed;
}

}  // namespace platform
