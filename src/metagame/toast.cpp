/*
 * Shows one line of text on a shared panel and then fades it out. Show writes the text, turns the
 * panel on and restarts a named routine, which holds the line, lowers the alpha frame by frame and
 * turns the panel off.
 */
#include "metagame/toast.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

constexpr const char* FADE_ROUTINE = "Co_Fade";

}  // namespace

Toast::~Toast() {
    singleton.Release(this);
}

void Toast::Awake() {
    singleton.Claim(this);
}

void Toast::Show(const std::string& text) {
    if (singleton == nullptr)
        return;
    Toast& toast = *singleton;
    if (toast.m_Label != nullptr)
        toast.m_Label->SetText(text);
    if (toast.m_Panel != nullptr)
        toast.m_Panel->SetActive(true);
    // An earlier fade still running would hide the panel in the middle of the new line's time.
    toast.StopRoutine(FADE_ROUTINE);
    toast.StartRoutine(toast.Co_Fade(), FADE_ROUTINE);
}

// On real time: a toast over the paused round must still go away.
platform::Routine Toast::Co_Fade() {
    // A fade cut short leaves the alpha part way down, so each run restores it.
    if (m_Group != nullptr)
        m_Group->SetAlpha(1.0f);
    co_await platform::WaitForSecondsRealtime(SHOWN_SECONDS);
    float left = FADE_SECONDS;
    while (left > 0.0f) {
        if (m_Group != nullptr)
            m_Group->SetAlpha(left / FADE_SECONDS);
        left -= platform::Time::UnscaledDeltaTime();
        co_await platform::NextFrame();
    }
    if (m_Panel != nullptr)
        m_Panel->SetActive(false);
}

}  // namespace MetaGame
