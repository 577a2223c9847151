/*
 * Finds sprites by name through two parallel lists, where a name's position is also its sprite's.
 */
#include "ingame/sprite_import.h"

#include "platform/render/sprite_library.h"

platform::SpritePtr SpriteImport::GetSprite(std::string_view name) {
    _index = -1;
    // The first match wins when a name is listed twice.
    for (size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == name) {
            _index = static_cast<int>(i);
            break;
        }
    }
    if (_index < 0 || static_cast<size_t>(_index) >= m_Sprites.size())
        return nullptr;
    return m_Sprites[static_cast<size_t>(_index)];
}

void SpriteImport::AddFromLibrary(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        // Both lists grow together, so a name the library lacks cannot shift later pairs.
        if (auto sprite = platform::SpriteLibrary::Get(name)) {
            m_Names.push_back(name);
            m_Sprites.push_back(std::move(sprite));
        }
    }
}
