#include "platform/render/sprite_library.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

struct Cache {
    std::unordered_map<std::string, SpritePtr> sprites;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

SpritePtr Load(const std::string& path, std::string name, float pixelsPerUnit) {
    Renderer* renderer = Renderer::Current();
    auto file = Resources::FindFile(path, {".png", ".jpg"});
    if (renderer == nullptr || !file) {
        Log::Warning(fmt::format("No sprite : {}", path));
        return nullptr;
    }
    auto texture = renderer->LoadTexture(*file);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->texture = texture;
    sprite->width = texture->width();
    sprite->height = texture->height();
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

SpritePtr Cached(const std::string& key, const std::string& path, std::string_view name,
                 float pixelsPerUnit) {
    auto& cache = TheCache();
    auto it = cache.sprites.find(key);
    if (it != cache.sprites.end()) return it->second;
    // A miss is cached too, so a missing sprite is logged once, not every frame.
    SpritePtr sprite = Load(path, std::string(name), pixelsPerUnit);
    cache.sprites.emplace(key, sprite);
    return sprite;
}

}  // namespace

SpritePtr SpriteLibrary::Get(std::string_view name) {
    std::string path = "sprite/" + std::string(name);
    return Cached(path, path, name, static_cast<float>(MORVALE_SPRITE_SCALE));
}

SpritePtr SpriteLibrary::LoadTexture(std::string_view path) {
    std::string key = "texture:" + std::string(path);
    return Cached(key, std::string(path), path, 1.0f);
}

void SpriteLibrary::Clear() { TheCache().sprites.clear(); }

}  // namespace platform
