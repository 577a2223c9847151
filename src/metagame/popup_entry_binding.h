#pragma once

namespace MetaGame {

// Binds the popup manager's entry points for the layers below it (the shell's back key and
// quit confirmation, the round's offer and pause) while a manager is awake.
class PopupEntryBinding {
public:
    static void Bind();
    static void Unbind();
};

}  // namespace MetaGame
