#pragma once

#include "ingame/sprite_import.h"

namespace platform {
class SpriteRenderer;
}

// A frame-by-frame animation over its sprites; the round's fail animation is one.
class SpriteAnimator : public SpriteImport {
public:
    platform::SpriteRenderer* m_Renderer = nullptr;

    // FIXME: the frame routine comes with the round effects; until then the renderer keeps its
    // sprite.
    void Play(bool /*inLoop*/) {}
};
