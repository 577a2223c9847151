/*
 * Builds the bread upgrade screen: a card with a timer and coin row, a daily shop of card slots
 * and a scrolling list of breads. The PopupBreadLevelup component is created first, and the
 * helpers fill its fields and arrays and route clicks to its handlers. List rows are not built one
 * by one here; the list receives one function that makes a row and another that binds a row to an
 * index. Counts, prices and pictures stay unset until the popup writes them.
 */
#include "metagame/layout/popup_bread_levelup_layout.h"

#include <fmt/format.h>

#include "metagame/cell_bread_level_up.h"
#include "metagame/layout/cell_bread_level_up_layout.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_bread_levelup.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{460.0f, 752.0f};
// A little below the middle, so the close X stays on a 480 x 800 screen.
constexpr float CARD_Y = -6.0f;
// Under the ribbon: the timer on the left, the coins on the right.
constexpr float INFO_Y = 298.0f;
// The timer's box ends at 73, the coin icon spans 99 to 125 and the amount starts at 126, so a
// longer timer text has 26 to spare before it meets the icon.
constexpr Vector2 TIMER_AT{-62.0f, INFO_Y};
constexpr Vector2 TIMER_SIZE{270.0f, 28.0f};
constexpr float TIMER_FONT = 17.0f;
constexpr Vector2 COIN_ICON_AT{112.0f, INFO_Y};
constexpr Vector2 COIN_ICON_SIZE{26.0f, 26.0f};
constexpr Vector2 COINS_AT{162.0f, INFO_Y};
constexpr Vector2 COINS_SIZE{72.0f, 28.0f};
constexpr float COINS_FONT = 18.0f;

// Cards of 110 x 150, 124 apart; inside a card, from its centre, as the art places them.
constexpr float SHOP_Y = 206.0f;
// Slots 110 wide at a step of 124 leave 14 between them.
constexpr float CARD_STEP = 124.0f;
constexpr Vector2 SLOT_SIZE{110.0f, 150.0f};
// From top to bottom the picture spans 63 to -17, the count -18 to -36 and the price -39 to -65,
// within a card that reaches 75 from its centre. Little room is left for larger boxes.
constexpr Vector2 SLOT_PICTURE_AT{0.0f, 23.0f};
constexpr Vector2 SLOT_PICTURE_SIZE{80.0f, 80.0f};
constexpr Vector2 SLOT_COUNT_AT{0.0f, -27.0f};
constexpr Vector2 SLOT_COUNT_SIZE{96.0f, 18.0f};
constexpr float SLOT_COUNT_FONT = 16.0f;
constexpr Vector2 PRICE_ICON_AT{-30.0f, -52.0f};
constexpr Vector2 PRICE_ICON_SIZE{22.0f, 22.0f};
constexpr Vector2 PRICE_AT{10.0f, -52.0f};
constexpr Vector2 PRICE_SIZE{62.0f, 26.0f};
constexpr float PRICE_FONT = 18.0f;
constexpr Vector2 CHECK_AT{0.0f, 23.0f};
constexpr Vector2 CHECK_SIZE{56.0f, 56.0f};
// Partly transparent, alpha 150 of 255 or about 59 percent, so the bought card still shows
// through.
constexpr Color BOUGHT_WASH = Color::FromRgb(0xFF, 0xF4, 0xDC, 150);

constexpr float LIST_Y = -110.0f;
constexpr float LIST_WIDTH = CellBreadLevelUpLayout::ROW_WIDTH;

// No sprite is set: the callers here either choose one at once or keep the image for the popup to
// fill.
Image* Picture(GameObject* parent, const char* name, Vector2 at, Vector2 size) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchoredPosition(at);
    object->rectTransform()->SetSizeDelta(size);
    auto* image = object->AddComponent<Image>();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

// The bought look over a card: a pale wash and the check over its window.
GameObject* AddDone(GameObject* slot) {
    GameObject* done = GameObject::CreateUI("Done", slot);
    done->rectTransform()->Stretch();
    auto* wash = done->AddComponent<Image>();
    wash->SetColor(BOUGHT_WASH);
    // The wash does not block taps, so a press on a bought card still reaches the slot's button
    // and the popup's handler.
    wash->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*Picture(done, "Check", CHECK_AT, CHECK_SIZE), "icon_check",
                             Color::Clear());
    done->SetActive(false);
    return done;
}

void AddSlot(GameObject* shop, PopupBreadLevelup* popup, int idx) {
    // The video slot differs in its face, its handler and its missing price: m_ItemCost is not
    // assigned for this index, so code that writes prices has to skip it.
    const bool video = idx == DailyCardShop::VIDEO_SLOT;
    const auto i = static_cast<size_t>(idx);
    GameObject* slot = GameObject::CreateUI(
        video ? std::string("BuyItemWithAds") : fmt::format("BuyItem{}", idx), shop);
    // Centres three slots on the shop: index 0 lies at -124, 1 at 0 and 2 at 124. Another number
    // of slots would need a different offset.
    slot->rectTransform()->SetAnchoredPosition({CARD_STEP * static_cast<float>(idx - 1), 0.0f});
    slot->rectTransform()->SetSizeDelta(SLOT_SIZE);
    auto* face = slot->AddComponent<Image>();
    PopupLayout::SetSpriteOr(*face, video ? "card_slot_video" : "bread_card", Color::Clear());
    auto* button = slot->AddComponent<platform::Button>();
    button->SetTargetGraphic(face);
    if (video) {
        popup->m_VideoSlot = slot;
        button->onClick.AddListener([popup] { popup->OnBuyItemWithAds(); });
    } else {
        // The index is captured by value, because the parameter is gone when the click comes.
        button->onClick.AddListener([popup, idx] { popup->OnBuyItem(idx); });
    }
    popup->m_Icons[i] = Picture(slot, "Icon", SLOT_PICTURE_AT, SLOT_PICTURE_SIZE);
    popup->m_ItemCnts[i] = PopupLayout::AddLine(slot, "ItemCnt", Style::Brown, SLOT_COUNT_AT,
                                                SLOT_COUNT_SIZE, SLOT_COUNT_FONT);
    if (!video) {
        PopupLayout::SetSpriteOr(*Picture(slot, "Coin", PRICE_ICON_AT, PRICE_ICON_SIZE),
                                 "icon_coin_small", Color::Clear());
        popup->m_ItemCost[i] =
            PopupLayout::AddLine(slot, "ItemCost", Style::Brown, PRICE_AT, PRICE_SIZE, PRICE_FONT);
    }
    popup->m_Done[i] = AddDone(slot);
}

void AddInfoRow(GameObject* card, PopupBreadLevelup* popup) {
    popup->m_Timer =
        PopupLayout::AddLine(card, "Timer", Style::Brown, TIMER_AT, TIMER_SIZE, TIMER_FONT);
    PopupLayout::SetSpriteOr(*Picture(card, "CoinIcon", COIN_ICON_AT, COIN_ICON_SIZE),
                             "icon_coin_small", Color::Clear());
    popup->m_Coins =
        PopupLayout::AddLine(card, "Coins", Style::Brown, COINS_AT, COINS_SIZE, COINS_FONT);
    // Left-aligned, so the amount begins right beside the coin icon however many digits it has.
    popup->m_Coins->SetAlignment(platform::Text::Alignment::MiddleLeft);
}

void AddList(GameObject* card, PopupBreadLevelup* popup) {
    platform::ScrollRect* scroll = platform::ScrollRect::Create("TableList", card);
    auto* rect = scroll->rectTransform();
    rect->SetAnchoredPosition({0.0f, LIST_Y});
    rect->SetSizeDelta({LIST_WIDTH, PopupBreadLevelup::SCROLL_HEIGHT});
    // Half a row, 68, so two wheel steps move the list by one whole row.
    scroll->SetWheelStep(CellBreadLevelUpLayout::ROW_HEIGHT / 2.0f);
    popup->m_Scroll = rect;
    auto* list = scroll->gameObject().AddComponent<platform::RecyclingList>();
    // The first function makes a row and ties it to this popup; the second is given a row and an
    // index. A reused row may have shown another bread before, so onUpdateItem must refresh
    // everything that depends on the index.
    list->Setup(
        CellBreadLevelUpLayout::ROW_HEIGHT,
        [popup](GameObject& content) {
            return &CellBreadLevelUpLayout::Build(content, popup)->gameObject();
        },
        [](GameObject& row, int index) {
            // A row without the cell component is passed over and not dereferenced.
            if (auto* cell = row.GetComponent<CellBreadLevelUp>())
                cell->onUpdateItem(index);
        });
    // The rows are counted in when the screen opens, once the player record is loaded.
    popup->m_TableList = list;
}

}  // namespace

PopupBreadLevelup* PopupBreadLevelupLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupBreadLevelup");
    auto* popup = object->AddComponent<PopupBreadLevelup>();
    for (int idx = 0; idx < PopupBreadLevelup::BREADS; ++idx) {
        // The zero is part of the pattern: index 0 gives char_01_base. The scheme holds for single
        // digits, as a tenth bread would ask for char_010_base.
        const std::string name = fmt::format("char_0{}_base", idx + 1);
        popup->m_BreadImgs[static_cast<size_t>(idx)] = platform::SpriteLibrary::Get(name);
        // The small icon reuses the sprite of the large picture, so the two arrays hold the same
        // sprite at the same index.
        popup->m_BreadIcons[static_cast<size_t>(idx)] =
            popup->m_BreadImgs[static_cast<size_t>(idx)];
    }
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    // Done after AddCard so that this position holds. The card's top edge then lies at 370, which
    // leaves 30 below the top of an 800-high screen.
    card->rectTransform()->SetAnchoredPosition({0.0f, CARD_Y});
    popup->m_Title = PopupLayout::AddTitle(card);
    AddInfoRow(card, popup);

    GameObject* shop = GameObject::CreateUI("DailyShop", card);
    shop->rectTransform()->SetAnchoredPosition({0.0f, SHOP_Y});
    // Wide enough for three steps of 124, or 372. With a height of 150 around 206 the shop tops
    // out at 281, just under the info row, which begins at 284.
    shop->rectTransform()->SetSizeDelta({CARD_STEP * 3.0f, SLOT_SIZE.y});
    popup->m_DailyShop = shop;
    for (int idx = 0; idx < PopupBreadLevelup::SLOTS; ++idx)
        AddSlot(shop, popup, idx);

    AddList(card, popup);
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
