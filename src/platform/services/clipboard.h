#pragma once

#include <string>

namespace platform {

// The desktop's clipboard (SDL's, which needs the window's video system); headless it only
// remembers the text.
class Clipboard {
public:
    // False, logged, when the desktop refused the text.
    static bool SetText(const std::string& text);
    // What the game last put there.
    static const std::string& LastText();
    // What a paste would bring in: the desktop's clipboard in a player's window, else what the
    // game last put there.
    static std::string Text();
    static void Reset();
};

}  // namespace platform
