#pragma once

#include <array>

#include "ingame/e_bread.h"
#include "metagame/popup_confirm.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
}  // namespace platform

namespace MetaGame {

// One bread's picture, from the collection: close on the left, share on the right. Sharing
// writes the picture as "share.png" in the data folder and hands that file to the share
// sheet (on the desktop: its path to the clipboard and the folder opened).
class PopupCollectBread : public PopupConfirm {
public:
    METAGAME_POPUP(PopupCollectBread);

    static constexpr int BREADS = 8;
    static constexpr const char* KEY_TITLE = "COLLECTION_TITLE";
    static constexpr const char* KEY_CLOSE = "UI_CLOSE";
    static constexpr const char* KEY_SHARE = "UI_SHARE";

    std::array<platform::Image*, BREADS> m_UnlockBread{};
    platform::GameObject* m_Share = nullptr;
    platform::RectTransform* m_Confirm = nullptr;
    InGame::EBread _bread = InGame::EBread::Bread_01;

    // The picture (texture/char_0N) for a bread's resource path.
    static std::string TexturePath(InGame::EBread bread);
    static std::string SharePath();

    // Shows bread `bread` (1 to 8) alone, its localised name as the text.
    void SetImage(InGame::EBread bread);
    // Close: the confirmation's left behaviour, then the close.
    void OnLeft() override;
    // Share: the confirmation's right behaviour, then the picture is written to share.png
    // and shared.
    void OnRight() override;
    void OnClose() override;
    // Writes the bread's picture as PNG to share.png; false (logged) when it is missing or
    // the write failed.
    bool WriteSharePicture() const;

protected:
    void OnEnable() override;
};

}  // namespace MetaGame
