#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "metagame/popup_alert.h"
#include "platform/render/sprite.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace MetaGame {

class GiftBoxWobble;

// The point gift box: three closed boxes, one pick (coins or pieces of a bread), a second
// pick for a video, then every box shows what it held. Closing is refused until a box is
// picked; the opener's event_close counts the box as opened.
class PopupGift : public PopupAlert {
public:
    METAGAME_POPUP(PopupGift);

    static constexpr int BOXES = 3;
    static constexpr int MAX_PICKS = 2;
    // The first five boxes (counted from 0) give exactly this many pieces of a bread.
    static constexpr int FIXED_PIECES = 4;
    static constexpr int LAST_FIXED_BOX = 4;
    // The pieces gauge of a bread reward: this wide empty, by the range wider when full.
    static constexpr float BREAD_GAUGE_EMPTY_WIDTH = 100.0f;
    static constexpr float BREAD_GAUGE_RANGE = 100.0f;
    static constexpr float BREAD_GAUGE_HEIGHT = 72.0f;

    static constexpr const char* KEY_TITLE = "UI_GIFT_BOX_TITLE";
    static constexpr const char* KEY_PICK = "UI_GIFT_PICK";
    static constexpr const char* KEY_PICK_FIRST = "UI_GIFT_PICK_FIRST";
    static constexpr const char* KEY_NOTICE = "UI_NOTICE";
    static constexpr const char* KEY_OK = "UI_OK";
    static constexpr const char* KEY_LEVEL_UP_READY = "UI_LEVELUP_READY";
    static constexpr const char* KEY_MAX = "UI_MAX";

    platform::GameObject* m_Close = nullptr;
    platform::GameObject* m_OK = nullptr;
    platform::GameObject* m_Extra = nullptr;
    std::array<platform::GameObject*, BOXES> m_Reward{};
    std::array<platform::Image*, BOXES> m_GiftCover{};
    // The open box under each lid, shown once its lid is off.
    std::array<platform::Image*, BOXES> m_GiftOpen{};
    // The glow behind a box the player picked.
    std::array<platform::Image*, BOXES> m_Glow{};
    std::array<platform::Image*, BOXES> m_RewardIcon{};
    std::array<platform::Image*, BOXES> m_RewardIconGray{};
    std::array<platform::Text*, BOXES> m_RewardCnt{};
    // The reward kinds: 0 coins, 1 to 8 the breads; each kind is as likely as another.
    std::vector<platform::SpritePtr> m_RewardType;
    std::array<GiftBoxWobble*, BOXES> m_Ani{};
    std::array<platform::Text*, BOXES> m_BreadCnts{};
    std::array<platform::RectTransform*, BOXES> m_BreadCntGauges{};
    std::array<platform::GameObject*, BOXES> m_BreadGauges{};
    // The fixed captions, written in the current language at each opening.
    std::vector<std::pair<platform::Text*, std::string>> m_Captions;

    // Box idx, 1 to 3.
    void OnSelectItem(int idx);
    void OnExtra();
    // Refused with a note until a box is picked; then closes and runs event_close.
    void OnClose() override;
    platform::GameObject* SubmitButton() const override { return m_OK; }

    int selectCount() const { return _selectCnt; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int DrawKind() const;
    static int DrawCoins();
    static int DrawPieces();
    void SetKind(size_t pos, int kind);
    void SetClosed(size_t pos, bool closed);
    void SetAmount(size_t pos, const std::string& text, bool picked);
    // The bread's pieces against the next level's need, or MAX at the top level.
    void ShowBreadGauge(size_t pos, int bread);
    // After the second pick every box shows what it held.
    void Reveal();
    void SetAnimating(bool animating);
    void OnExtraRewarded();

    bool _selected = false;
    // A box has been picked and the second waits for its video.
    bool _awaitingExtra = false;
    int _selectCnt = 0;
    std::array<bool, BOXES> _selectedSlot{};
};

}  // namespace MetaGame
