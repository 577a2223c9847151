#pragma once

#include <functional>
#include <vector>

#include "ingame/bread.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

class SpriteImport;

namespace InGame {

// The conveyor: a fixed row of slots fed from a last-in first-out queue of piece records.
// Slot 0 is the front piece; slot i rests at z = 100 × i so the rail recedes in depth.
class Rail : public platform::Component {
public:
    using CALLBACK_VOID = std::function<void()>;

    static constexpr float SLOT_DEPTH = 100.0f;

    SpriteImport* m_SpriteImport = nullptr;
    std::vector<Bread*> m_Breads;

    // Pushes `dataList` in index order (empty entries too), so its last entry comes out
    // first; `init` discards the queue first. Then fills the empty slots.
    void Set(const std::vector<Bread::DataPtr>& dataList, bool init);
    // Recycles the front slot to the back with the next record and slides all one step. A
    // slide still running is snapped to rest and its callback is dropped.
    void Shift(CALLBACK_VOID callback, float moveTimeMult);
    void ResetTransform();

    int QueueSize() const { return static_cast<int>(_breadStack.size()); }
    // The queue bottom first: the last entry comes out next.
    const std::vector<Bread::DataPtr>& Queued() const { return _breadStack; }
    bool IsSliding() const { return IsRunning(_moveRoutine); }

private:
    void SetBread();
    platform::Routine Co_Move(CALLBACK_VOID callback);

    std::vector<Bread::DataPtr> _breadStack;
    int tmp = 0;
    float _moveTimeMult = 1.0f;
    platform::RoutineHandle _moveRoutine;
};

}  // namespace InGame
