/*
 * Keeps one rail piece's renderers in step with its record and state. Set takes a record and loads
 * its face, State then decides which images are visible and starts the arm loop, and Clean drops
 * the record again. Set with a record leaves the state untouched, so starting the arms is left to
 * State(Idle). Sprites come from Engine::GetSprite, and the item side is one static flag that the
 * pieces share.
 */
#include "ingame/bread.h"

#include <fmt/format.h>

#include "ingame/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/sprite_renderer.h"

namespace InGame {
namespace {

void Show(platform::SpriteRenderer* renderer, bool show) {
    if (renderer != nullptr)
        renderer->SetEnabled(show);
}

void SetOrder(platform::SpriteRenderer* renderer, int order) {
    if (renderer != nullptr)
        renderer->SetSortingOrder(order);
}

void SetSprite(platform::SpriteRenderer* renderer, std::string_view name) {
    if (renderer != nullptr)
        renderer->SetSprite(Engine::GetSprite(name));
}

// EItem::None gives nullptr, which ShowItem takes as the order to hide both item sides.
const char* ItemSpriteName(EItem item) {
    switch (item) {
        case EItem::TimeExtention:
            return "item_1";
        case EItem::SameFood:
            return "item_2";
        case EItem::Boomb:
            return "item_3";
        case EItem::Coin:
            return "coin";
        case EItem::None:
            break;
    }
    return nullptr;
}

}  // namespace

void Bread::HideAllImage() {
    for (auto* r : {m_Base, m_No, m_Arm, m_ItemBalloonL, m_ItemBalloonR, m_ItemL, m_ItemR, m_FxR})
        Show(r, false);
}

void Bread::ShowItem(EItem item) {
    const char* name = ItemSpriteName(item);
    if (name == nullptr) {
        for (auto* r : {m_ItemL, m_ItemBalloonL, m_ItemR, m_ItemBalloonR})
            Show(r, false);
        return;
    }
    // Flipped only when an item is shown, so pieces without one do not disturb the alternation.
    // After ResetItemSide() the first item goes left and the second right.
    _itemLeft = !_itemLeft;
    Show(m_ItemL, _itemLeft);
    Show(m_ItemBalloonL, _itemLeft);
    Show(m_ItemR, !_itemLeft);
    Show(m_ItemBalloonR, !_itemLeft);
    SetSprite(_itemLeft ? m_ItemL : m_ItemR, name);
}

void Bread::Set(DataPtr inData) {
    _data = std::move(inData);
    if (!_data) {
        HideAllImage();
        _state = EState::None;
        return;
    }
    ShowItem(_data->item);
    const int typeNumber = static_cast<int>(_data->type);
    SetSprite(m_Base, fmt::format("char_0{0}_base", typeNumber));
    SetSprite(m_No, fmt::format("char_0{0}_nomatch", typeNumber));
    m_BreadArm.clear();
    for (int k = 1; k <= ARM_FRAMES_MAX; ++k) {
        // Frames without a sprite are skipped, so the list can be shorter than six or empty. Type
        // 3 asks for "char_03_arm_1" up to "char_03_arm_6".
        if (auto sprite = Engine::GetSprite(fmt::format("char_0{0}_arm_{1}", typeNumber, k)))
            m_BreadArm.push_back(std::move(sprite));
    }
    if (m_Arm != nullptr)
        m_Arm->SetSprite(m_BreadArm.empty() ? nullptr : m_BreadArm.front());
    Show(m_Base, true);
    Show(m_Arm, true);
    Show(m_No, false);
    Show(m_FxR, false);
}

void Bread::State(EState value) {
    _state = value;
    // Without a record only the stored state changes; the images and the object's active flag stay
    // as they are.
    if (!_data)
        return;
    switch (value) {
        case EState::None:
            HideAllImage();
            gameObject().SetActive(false);
            break;
        case EState::Idle:
            Show(m_Base, true);
            Show(m_Arm, true);
            Show(m_No, false);
            gameObject().SetActive(true);
            StartRoutine(Co_Idle(), "Co_Idle");
            break;
        case EState::Fail:
            HideAllImage();
            // The record is shared with its giver, so the item is gone there too, and a later
            // return to Idle does not restore it.
            _data->item = EItem::None;
            Show(m_No, true);
            break;
        case EState::Success:
            HideAllImage();
            break;
    }
}

void Bread::ResetOrder(int order) {
    // A piece fills the seven layers from base - 1 to base + 5, hence the step of 7: order 0 takes
    // 69 to 75, order 1 takes 62 to 68, and neighbours never share a layer.
    const int base = 70 - 7 * order;
    SetOrder(m_Base, base);
    SetOrder(m_Arm, base - 1);
    SetOrder(m_No, base + 3);
    SetOrder(m_FxR, base + 3);
    SetOrder(m_ItemBalloonL, base + 4);
    SetOrder(m_ItemBalloonR, base + 4);
    SetOrder(m_ItemL, base + 5);
    SetOrder(m_ItemR, base + 5);
}

void Bread::Clean() {
    HideAllImage();
    _data.reset();
    _state = EState::None;
}

platform::Routine Bread::Co_Idle() {
    // Starting at -1 makes the first step land on frame 0.
    int index = -1;
    while (_state == EState::Idle) {
        // A type without arm frames just stands; the modulo below needs at least one.
        if (!m_BreadArm.empty()) {
            const int count = static_cast<int>(m_BreadArm.size());
            for (int tries = 0; tries < count; ++tries) {
                index = (index + 1) % count;
                if (m_BreadArm[static_cast<size_t>(index)])
                    break;
            }
            if (m_Arm != nullptr)
                m_Arm->SetSprite(m_BreadArm[static_cast<size_t>(index)]);
        }
        // Fever is read again on each pass, so a change of pace, or of state, shows once the
        // current wait has ended.
        co_await platform::WaitForSeconds(Engine::IsFever ? IDLE_INTERVAL_FEVER : IDLE_INTERVAL);
    }
}

}  // namespace InGame
