#include "platform/render/sprite_library.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

struct Cache {
    std::unordered_map<std::string, SpritePtr> sprites;
    nlohmann::json slices;
    bool slicesLoaded = false;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::shared_ptr<Sprite> Load(const std::string& path, std::string name, float pixelsPerUnit) {
    Renderer* renderer = Renderer::Current();
    auto file = Resources::FindFile(path, {".png", ".jpg"});
    if (renderer == nullptr || !file) {
        Log::Warning(fmt::format("No sprite : {}", path));
        return nullptr;
    }
    auto texture = renderer->LoadTexture(*file);
    if (!texture)
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->texture = texture;
    sprite->width = texture->width();
    sprite->height = texture->height();
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

// sprite/slices.json: {"name": [left, bottom, right, top]} in reference units.
void ApplySlice(Sprite& sprite, Cache& cache) {
    if (!cache.slicesLoaded) {
        cache.slicesLoaded = true;
        auto text = Resources::LoadText("sprite/slices");
        if (text)
            cache.slices = nlohmann::json::parse(*text, nullptr, false);
        if (cache.slices.is_discarded()) {
            Log::Error("sprite/slices.json is not valid JSON; sprites are drawn unsliced");
            cache.slices = nlohmann::json::object();
        }
    }
    if (!cache.slices.is_object() || !cache.slices.contains(sprite.name))
        return;
    const auto& b = cache.slices[sprite.name];
    if (!b.is_array() || b.size() != 4)
        return;
    for (const auto& v : b) {
        if (!v.is_number())
            return;
    }
    float ppu = sprite.pixelsPerUnit;
    sprite.borderLeft = b[0].get<float>() * ppu;
    sprite.borderBottom = b[1].get<float>() * ppu;
    sprite.borderRight = b[2].get<float>() * ppu;
    sprite.borderTop = b[3].get<float>() * ppu;
}

SpritePtr Cached(const std::string& key, const std::string& path, std::string_view name,
                 float pixelsPerUnit) {
    auto& cache = TheCache();
    auto it = cache.sprites.find(key);
    if (it != cache.sprites.end())
        return it->second;
    // A miss is cached too, so a missing sprite is logged once, not every frame.
    auto sprite = Load(path, std::string(name), pixelsPerUnit);
    if (sprite)
        ApplySlice(*sprite, cache);
    cache.sprites.emplace(key, sprite);
    return sprite;
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "SpriteLibrary", &SpriteLibrary::Clear);

}  // namespace

SpritePtr SpriteLibrary::Get(std::string_view name) {
    std::string path = "sprite/" + std::string(name);
    return Cached(path, path, name, static_cast<float>(MORVALE_SPRITE_SCALE));
}

SpritePtr SpriteLibrary::LoadTexture(std::string_view path) {
    std::string key = "texture:" + std::string(path);
    return Cached(key, std::string(path), path, 1.0f);
}

void SpriteLibrary::Clear() {
    TheCache().sprites.clear();
    TheCache().slicesLoaded = false;
}

}  // namespace platform
