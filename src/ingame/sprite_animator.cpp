/*
 * Steps through a sprite list on a timer and shows each frame on whichever targets are set. Play
 * and PlayBounce each run a named routine, and both draw through ShowFrame.
 */
#include "ingame/sprite_animator.h"

#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace {

constexpr const char* FRAME_ROUTINE = "Co_Play";
constexpr const char* BOUNCE_ROUTINE = "Co_Bounce";

}  // namespace

void SpriteAnimator::Start() {
    if (playOnAwake)
        Play(m_Loop);
}

void SpriteAnimator::Play(bool inLoop) {
    // Stopping by name first makes a repeated call start again at frame 0 instead of running
    // twice.
    StopRoutine(FRAME_ROUTINE);
    StartRoutine(Co_Play(inLoop), FRAME_ROUTINE);
}

void SpriteAnimator::PlayBounce() {
    StopRoutine(BOUNCE_ROUTINE);
    StartRoutine(Co_Bounce(), BOUNCE_ROUTINE);
}

void SpriteAnimator::Stop() {
    StopRoutine(FRAME_ROUTINE);
    StopRoutine(BOUNCE_ROUTINE);
}

void SpriteAnimator::ShowFrame(size_t index) {
    // The list may be refilled while a routine runs; a frame that went away is skipped.
    if (index >= m_Sprites.size())
        return;
    const platform::SpritePtr& frame = m_Sprites[index];
    if (m_Image != nullptr)
        m_Image->SetSprite(frame);
    if (m_Renderer != nullptr)
        m_Renderer->SetSprite(frame);
}

platform::Routine SpriteAnimator::Co_Play(bool inLoop) {
    if (m_Sprites.empty())
        co_return;
    size_t i = 0;
    while (true) {
        // The size is read again after every wait, so a list that shrank wraps or ends here, and
        // an emptied one ends even when looping.
        if (i >= m_Sprites.size()) {
            if (!inLoop || m_Sprites.empty())
                co_return;
            i = 0;
        }
        ShowFrame(i);
        co_await platform::WaitForSeconds(m_Interval);
        ++i;
    }
}

platform::Routine SpriteAnimator::Co_Bounce() {
    while (!m_Sprites.empty()) {
        for (size_t i = 0; i < m_Sprites.size(); ++i) {
            ShowFrame(i);
            co_await platform::WaitForSeconds(m_Interval);
        }
        // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
        // Three sprites run 0 1 2 2 1 0 0 1 2, showing each end twice in a row.
        for (size_t i = m_Sprites.size(); i-- > 0;) {
            ShowFrame(i);
            co_await platform::WaitForSeconds(m_Interval);
        }
    }
}
