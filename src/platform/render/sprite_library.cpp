#include "platform/render/sprite_library.h"

#include <fmt/format.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace platform {

std::uint64_t Sprite::NewId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

SpriteLibrary::SpriteLibrary(Renderer& renderer) : renderer_(renderer) {}

SpriteLibrary::~SpriteLibrary() = default;

SpritePtr SpriteLibrary::Get(std::string_view name) {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr) {
        Log::Warning(fmt::format("No sprite : sprite/{} (no renderer)", name));
        return nullptr;
    }
    return renderer->sprites().Find(name);
}

SpritePtr SpriteLibrary::LoadTexture(std::string_view path) {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr) {
        Log::Warning(fmt::format("No sprite : {} (no renderer)", path));
        return nullptr;
    }
    return renderer->sprites().FindTexture(path);
}

void SpriteLibrary::Clear() {
    if (Renderer* renderer = Renderer::Current())
        renderer->sprites().Forget();
}

SpritePtr SpriteLibrary::Find(std::string_view name) {
    std::string path = "sprite/" + std::string(name);
    return Cached(path, path, name, static_cast<float>(MORVALE_SPRITE_SCALE));
}

SpritePtr SpriteLibrary::FindTexture(std::string_view path) {
    std::string key = "texture:" + std::string(path);
    return Cached(key, std::string(path), path, 1.0f);
}

SpritePtr SpriteLibrary::Adopt(std::string name, std::shared_ptr<Texture> texture,
                               float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    if (texture != nullptr) {
        sprite->unitSize =
            Vector2{static_cast<float>(texture->width()), static_cast<float>(texture->height())} /
            pixelsPerUnit;
    }
    pixels_[sprite->id] = std::move(texture);
    return sprite;
}

const Texture* SpriteLibrary::Pixels(const Sprite& sprite) {
    auto it = pixels_.find(sprite.id);
    return it != pixels_.end() ? it->second.get() : nullptr;
}

void SpriteLibrary::Forget() {
    sprites_.clear();
    pixels_.clear();
    slices_.clear();
    slicesLoaded_ = false;
}

// sprite/slices.json: {"name": [left, bottom, right, top]} in reference units.
void SpriteLibrary::LoadSlices() {
    slicesLoaded_ = true;
    auto text = Resources::LoadText("sprite/slices");
    if (!text)
        return;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("sprite/slices.json is not valid JSON; sprites are drawn unsliced");
        return;
    }
    for (const auto& [name, b] : json.items()) {
        if (!b.is_array() || b.size() != 4)
            continue;
        Borders borders;
        bool numbers = true;
        for (size_t i = 0; i < 4; ++i) {
            numbers = numbers && b[i].is_number();
            borders.units[i] = numbers ? b[i].get<float>() : 0.0f;
        }
        if (numbers)
            slices_[name] = borders;
    }
}

SpritePtr SpriteLibrary::Cached(const std::string& key, const std::string& path,
                                std::string_view name, float pixelsPerUnit) {
    auto it = sprites_.find(key);
    if (it != sprites_.end())
        return it->second;
    // A miss is cached too, so a missing sprite is logged once, not every frame.
    SpritePtr result;
    auto file = Resources::FindFile(path, {".png", ".jpg"});
    if (!file) {
        Log::Warning(fmt::format("No sprite : {}", path));
    } else if (auto texture = renderer_.LoadTexture(*file)) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = std::string(name);
        sprite->unitSize =
            Vector2{static_cast<float>(texture->width()), static_cast<float>(texture->height())} /
            pixelsPerUnit;
        if (!slicesLoaded_)
            LoadSlices();
        if (auto slice = slices_.find(sprite->name); slice != slices_.end()) {
            const auto& b = slice->second.units;
            sprite->borderLeft = b[0], sprite->borderBottom = b[1];
            sprite->borderRight = b[2], sprite->borderTop = b[3];
        }
        pixels_[sprite->id] = std::move(texture);
        result = std::move(sprite);
    }
    sprites_.emplace(key, result);
    return result;
}

}  // namespace platform
