/*
 * Runs a light along the dot list, switching the previous dot off and the next one on at each
 * step.
 */
#include "metagame/loading.h"

#include "platform/ui/image.h"

void Loading::OnEnable() {
    StartRoutine(Co_Dots(), "Co_Dots");
}

platform::Routine Loading::Co_Dots() {
    const size_t count = m_DotList.size();
    if (count == 0)
        co_return;
    size_t i = 0;
    while (true) {
        if (i >= count)
            i = 0;
        // Off comes before on: with a single dot both are the same image, which must end up lit.
        // At index 0 the previous dot is the last one.
        if (platform::Image* previous = m_DotList[i == 0 ? count - 1 : i - 1])
            previous->SetEnabled(false);
        if (platform::Image* dot = m_DotList[i])
            dot->SetEnabled(true);
        co_await platform::WaitForSeconds(DOT_INTERVAL);
        ++i;
    }
}
