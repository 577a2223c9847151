#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/texture.h"

namespace platform {

// Pictures of what the renderer draws, as it is shown: a texture scaled to a size in whole
// pixels, or a mesh (a nine-slice, a fill) cut from it, tinted. Once such a draw repeats
// within a short while it is worth drawing once into a texture of its own size, which is
// then copied 1:1; a draw that never repeats (a sprite moving in depth) is not. Keys are
// the bytes that decide the picture. The pictures are bounded by bytes, and those unused
// for a while go.
class PictureCache {
public:
    explicit PictureCache(size_t budgetBytes) : budgetBytes_(budgetBytes) {}

    // The picture for `key`, if there is one.
    const Texture* Find(std::span<const std::byte> key, std::uint64_t frame);
    // Whether `key` was seen within the last few frames without a picture, so one is worth
    // making. Remembers that it was seen in `frame`.
    bool Repeats(std::span<const std::byte> key, std::uint64_t frame);
    void Store(std::span<const std::byte> key, std::shared_ptr<Texture> picture,
               std::uint64_t frame);
    // Drops pictures unused for a while and keys not seen again soon, then the least
    // recently used pictures while over the budget.
    void Trim(std::uint64_t frame);
    void SetBudget(size_t bytes) { budgetBytes_ = bytes; }
    void Clear();

    size_t pictureCount() const;
    size_t bytes() const { return bytes_; }

private:
    struct Entry {
        std::vector<std::byte> key;
        std::shared_ptr<Texture> picture;
        std::uint64_t lastFrame = 0;
    };
    using Map = std::unordered_map<std::uint64_t, Entry>;
    Entry* Lookup(std::span<const std::byte> key, std::uint64_t& hash);
    void Drop(Map::iterator it);
    void Shrink();

    Map entries_;
    size_t budgetBytes_;
    size_t bytes_ = 0;
};

}  // namespace platform
