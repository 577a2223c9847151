#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ingame/e_bread.h"
#include "ingame/e_item.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"

namespace platform {
class SpriteRenderer;
}

namespace InGame {

// One slot's piece on the rail: its record, its face and its idle arm animation.
class Bread : public platform::Component {
public:
    // Shared, not copied: the fail state takes the item off the very record the queue gave.
    struct Data {
        EBread type = EBread::None;
        EItem item = EItem::None;
    };
    using DataPtr = std::shared_ptr<Data>;

    enum class EState : std::int32_t { None = 0, Idle = 1, Fail = 2, Success = 3 };

    static constexpr float IDLE_INTERVAL = 0.25f;
    static constexpr float IDLE_INTERVAL_FEVER = 0.05f;
    static constexpr int ARM_FRAMES_MAX = 6;

    platform::SpriteRenderer* m_Base = nullptr;
    platform::SpriteRenderer* m_No = nullptr;
    platform::SpriteRenderer* m_Arm = nullptr;
    platform::SpriteRenderer* m_ItemBalloonL = nullptr;
    platform::SpriteRenderer* m_ItemL = nullptr;
    platform::SpriteRenderer* m_ItemBalloonR = nullptr;
    platform::SpriteRenderer* m_ItemR = nullptr;
    platform::SpriteRenderer* m_FxR = nullptr;
    std::vector<platform::SpritePtr> m_BreadArm;

    EBread type() const { return _data ? _data->type : EBread::None; }
    EItem item() const { return _data ? _data->item : EItem::None; }
    const DataPtr& data() const { return _data; }

    EState State() const { return _state; }
    void State(EState value);

    void Set(DataPtr inData);
    void ResetOrder(int order);
    void Clean();
    void HideAllImage();

    // Which side the next item balloon takes; shared by every piece so neighbours alternate.
    static bool ItemLeft() { return _itemLeft; }
    static void ResetItemSide() { _itemLeft = false; }

private:
    platform::Routine Co_Idle();
    void ShowItem(EItem item);

    static inline bool _itemLeft = false;
    EState _state = EState::None;
    DataPtr _data;
};

}  // namespace InGame
