#pragma once

#include <array>

#include "metagame/bread_progress.h"
#include "metagame/popup_alert.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// The collection: the eight breads in frames. A bread is dimmed (its picture locked) until
// the player has held a card of it or raised it above level 1; an open one shows its picture
// dialog when tapped. OK closes like the close button.
class PopupCollection : public PopupAlert {
public:
    METAGAME_POPUP(PopupCollection);

    static constexpr int BREADS = BreadProgress::BREADS;
    static constexpr const char* KEY_TITLE = "COLLECTION_TITLE";
    static constexpr const char* KEY_HINT = "UI_COLLECTION_HINT";
    static constexpr const char* KEY_OK = "UI_OK";

    // By bread index: the locked look, and the open one (the bread and its name).
    std::array<platform::GameObject*, BREADS> m_DimmedObj{};
    std::array<platform::GameObject*, BREADS> m_UnlcokObj{};
    // The names on the open frames' plates.
    std::array<platform::Text*, BREADS> m_Names{};

    // Whether the player has met bread `idx` (0 to 7) through its cards.
    static bool IsCollected(int idx);

    // A bread's frame, EBread 1 to 8: its picture dialog, unless the bread is dimmed.
    void OnShare(int breadType);
    // The inherited OK, then the close: event_ok and event_close both run.
    void OnOk() override;

protected:
    void OnEnable() override;
};

}  // namespace MetaGame
