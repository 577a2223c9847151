#pragma once

#include <functional>
#include <vector>

namespace platform {

// The listeners of a button's click. A listener may add or remove listeners while the
// event runs; the change counts from the next Invoke.
class ClickEvent {
public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    void Invoke();
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
