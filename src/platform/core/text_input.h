#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class TextInputBackend;

// An editing key of the field being typed into. While text input is on, the backend sends
// these in place of the game's keys, so Backspace erases rather than goes back.
enum class TextEdit : std::uint8_t { Backspace, Delete, Left, Right, Home, End, Paste };

struct TextInputEvent {
    enum class Kind : std::uint8_t { Commit, Compose, Edit };

    Kind kind = Kind::Commit;
    // Commit: text to insert. Compose: the input method's composition in progress, empty
    // when it ended without committing.
    std::string text;
    // Compose: the input method's caret in the composition, in code points; -1 is its end.
    int cursor = -1;
    TextEdit edit = TextEdit::Backspace;
};

// Where the field being typed into sits, in output pixels (y down, the upper-left corner at
// x, y), so the input method opens its candidate window beside it.
struct TextInputArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TextInputArea&) const = default;
};

// The frame's text input, beside Input's keys and pointer: committed text, the input method's
// composition and editing keys, in the order they came. The focused text field reads them and
// switches text input on and off through here; the backend (the window, a test) feeds them.
class TextInput {
public:
    static const std::vector<TextInputEvent>& Events() { return events_; }
    static bool active() { return active_; }
    static void Start();
    static void Stop();
    static const TextInputArea& area() { return area_; }
    static void SetArea(const TextInputArea& area);
    static void CancelComposition();
    // Empty without a backend.
    static std::string ClipboardText();

    // Backend side. The backend outlives its registration; Reset leaves it in place.
    static void SetBackend(TextInputBackend* backend);
    static TextInputBackend* backend() { return backend_; }
    static void Add(TextInputEvent event) { events_.push_back(std::move(event)); }
    static void BeginFrame() { events_.clear(); }
    static void Reset();

private:
    static inline std::vector<TextInputEvent> events_;
    static inline bool active_ = false;
    static inline TextInputArea area_;
    static inline TextInputBackend* backend_ = nullptr;
};

}  // namespace platform
