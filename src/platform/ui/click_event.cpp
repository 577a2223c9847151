#include "platform/ui/click_event.h"

namespace platform {

void ClickEvent::AddListener(std::function<void()> listener) {
    if (listener)
        listeners_.push_back(std::move(listener));
}

void ClickEvent::RemoveAllListeners() {
    listeners_.clear();
}

void ClickEvent::Invoke() {
    // A copy: a listener that clears the list must not pull the callable out from under us.
    std::vector<std::function<void()>> snapshot = listeners_;
    for (auto& listener : snapshot)
        listener();
}

}  // namespace platform
