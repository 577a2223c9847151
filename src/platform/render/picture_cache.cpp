#include "platform/render/picture_cache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace platform {
namespace {

// A draw seen again within this many frames gets a picture (a bread that bobs in a fever
// comes back to the same size every few frames); pictures unused for longer than a couple
// of seconds go.
constexpr std::uint64_t REPEAT_FRAMES = 30;
constexpr std::uint64_t PICTURE_IDLE_FRAMES = 120;

std::uint64_t Hash(std::span<const std::byte> key) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

size_t Bytes(const Texture& texture) {
    return static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()) * 4;
}

}  // namespace

PictureCache::Entry* PictureCache::Lookup(std::span<const std::byte> key, std::uint64_t& hash) {
    hash = Hash(key);
    auto it = entries_.find(hash);
    if (it == entries_.end() || it->second.key.size() != key.size() ||
        std::memcmp(it->second.key.data(), key.data(), key.size()) != 0)
        return nullptr;
    return &it->second;
}

const Texture* PictureCache::Find(std::span<const std::byte> key, std::uint64_t frame) {
    std::uint64_t hash = 0;
    Entry* entry = Lookup(key, hash);
    if (entry == nullptr || entry->picture == nullptr)
        return nullptr;
    entry->lastFrame = frame;
    return entry->picture.get();
}

bool PictureCache::Repeats(std::span<const std::byte> key, std::uint64_t frame) {
    std::uint64_t hash = 0;
    if (Entry* entry = Lookup(key, hash)) {
        const bool repeats = frame <= entry->lastFrame + REPEAT_FRAMES;
        entry->lastFrame = frame;
        return repeats;
    }
    // A hash taken by another key is taken over: the newer one is the likelier to repeat.
    if (auto it = entries_.find(hash); it != entries_.end())
        Drop(it);
    Entry& fresh = entries_[hash];
    fresh.key.assign(key.begin(), key.end());
    fresh.lastFrame = frame;
    return false;
}

void PictureCache::Store(std::span<const std::byte> key, std::shared_ptr<Texture> picture,
                         std::uint64_t frame) {
    std::uint64_t hash = 0;
    Entry* entry = Lookup(key, hash);
    if (entry == nullptr || picture == nullptr)
        return;
    if (entry->picture != nullptr)
        bytes_ -= Bytes(*entry->picture);
    bytes_ += Bytes(*picture);
    entry->picture = std::move(picture);
    entry->lastFrame = frame;
    if (bytes_ > budgetBytes_)
        Shrink();
}

void PictureCache::Drop(Map::iterator it) {
    if (it->second.picture != nullptr)
        bytes_ -= Bytes(*it->second.picture);
    entries_.erase(it);
}

void PictureCache::Trim(std::uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const std::uint64_t idle = it->second.picture ? PICTURE_IDLE_FRAMES : REPEAT_FRAMES;
        auto next = std::next(it);
        if (frame > it->second.lastFrame + idle)
            Drop(it);
        it = next;
    }
    if (bytes_ > budgetBytes_)
        Shrink();
}

// Down to three quarters of the budget at once, least recently used first, so that a full
// cache does not sort itself on every new picture.
void PictureCache::Shrink() {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;  // last frame, hash
    for (const auto& [hash, entry] : entries_) {
        if (entry.picture != nullptr)
            byAge.emplace_back(entry.lastFrame, hash);
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [lastFrame, hash] : byAge) {
        if (bytes_ <= budgetBytes_ / 4 * 3)
            break;
        Drop(entries_.find(hash));
    }
}

void PictureCache::Clear() {
    entries_.clear();
    bytes_ = 0;
}

size_t PictureCache::pictureCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return e.second.picture != nullptr;
    }));
}

}  // namespace platform
