#pragma once

#include <string>

namespace platform {

struct TextInputArea;

// What a platform does for text entry: switching its text input and input method on and off,
// placing the input method's candidate window, and reading the clipboard. The window's
// backend implements it over SDL; tests give their own.
class TextInputBackend {
public:
    virtual ~TextInputBackend() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void SetArea(const TextInputArea& area) = 0;
    // Drops the composition the input method holds, when it can.
    virtual void CancelComposition() = 0;
    virtual std::string ClipboardText() = 0;
};

}  // namespace platform
