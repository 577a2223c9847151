#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/sprite.h"

// A named sprite lookup; every sprite name of the round goes through one of these.
class SpriteImport : public platform::Component {
public:
    std::vector<platform::SpritePtr> m_Sprites;
    std::vector<std::string> m_Names;

    // The sprite listed under `name` (exact match), or null when it is not listed or its
    // position lies beyond the sprites.
    platform::SpritePtr GetSprite(std::string_view name);
    // Lists those of `names` that the sprite library has.
    void AddFromLibrary(const std::vector<std::string>& names);

protected:
    int _index = -1;
};
