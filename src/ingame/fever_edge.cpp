#include "ingame/fever_edge.h"

#include <cstddef>

#include "platform/ui/image.h"

namespace {

constexpr const char* COLOR_ROUTINE = "Co_Fever";

}  // namespace

void FeverEdge::StartFeverFx() {
    ShowAll(true);
    StartRoutine(Co_Fever(), COLOR_ROUTINE);
}

void FeverEdge::StopFeverFx() {
    ShowAll(false);
    StopRoutine(COLOR_ROUTINE);
}

void FeverEdge::ShowAll(bool show) {
    if (m_Label != nullptr)
        m_Label->SetEnabled(show);
    for (const auto* stars : {&m_LeftStars, &m_RightStars}) {
        for (platform::Image* star : *stars) {
            if (star != nullptr)
                star->SetEnabled(show);
        }
    }
}

platform::Routine FeverEdge::Co_Fever() {
    size_t k = 0;
    while (true) {
        const size_t n = m_FeverColors.size();
        for (const auto* stars : {&m_LeftStars, &m_RightStars}) {
            for (platform::Image* star : *stars) {
                if (n > 0 && star != nullptr)
                    star->SetColor(m_FeverColors[k % n]);
                ++k;
            }
        }
        // One extra step, so the pattern walks along the stars instead of standing still
        // whenever the star count divides by the colour count.
        ++k;
        co_await platform::WaitForSeconds(INVERVAL);
    }
}
