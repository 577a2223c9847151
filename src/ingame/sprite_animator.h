#pragma once

#include <cstddef>

#include "ingame/sprite_import.h"
#include "platform/core/routine.h"

namespace platform {
class Image;
class SpriteRenderer;
}  // namespace platform

// A frame-by-frame animation over its sprites, in list order, on a UI image and/or a sprite
// renderer; the round's fail animation is one.
class SpriteAnimator : public SpriteImport {
public:
    bool m_Loop = false;
    bool playOnAwake = false;
    platform::Image* m_Image = nullptr;
    platform::SpriteRenderer* m_Renderer = nullptr;
    float m_Interval = 0.1f;

    // Frames 0 to n - 1, each for m_Interval; without `inLoop` the last one stays shown.
    void Play(bool inLoop);
    // Frames 0 … n - 1, then n - 1 … 0, again and again until stopped.
    void PlayBounce();
    // Stops both routines; the frame on show stays.
    void Stop();

protected:
    void Start() override;

private:
    platform::Routine Co_Play(bool inLoop);
    platform::Routine Co_Bounce();
    void ShowFrame(size_t index);
};
