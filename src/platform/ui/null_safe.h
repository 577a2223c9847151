#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

// Screens hold their parts as pointers that a layout may leave unset (a smaller variant of a
// screen, a test that builds only what it looks at); these calls do nothing on a missing part.
namespace platform::null_safe {

inline void SetText(Text* label, const std::string& text) {
    if (label != nullptr)
        label->SetText(text);
}

inline void SetActive(GameObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

inline void SetActive(const Component* component, bool active) {
    if (component != nullptr)
        component->gameObject().SetActive(active);
}

inline void Enable(Component* component, bool enabled) {
    if (component != nullptr)
        component->SetEnabled(enabled);
}

}  // namespace platform::null_safe
