/*
 * Feeds piece records into a fixed row of slots and slides the row forward one step at a time. Set
 * queues records and SetBread hands them to free slots. Shift rotates the row, refills the
 * recycled piece from the same queue and starts Co_Move, which animates the step and then reports
 * back.
 */
#include "ingame/rail.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/sprite_renderer.h"

namespace InGame {
namespace {

platform::Vector3 RestPosition(int slot) {
    return {0.0f, 0.0f, Rail::SLOT_DEPTH * static_cast<float>(slot)};
}

}  // namespace

// `init` empties only the queue: pieces already on slots stay, because SetBread skips every piece
// whose state is not None.
void Rail::Set(const std::vector<Bread::DataPtr>& dataList, bool init) {
    if (init)
        _breadStack.clear();
    for (const auto& data : dataList)
        _breadStack.push_back(data);
    SetBread();
}

void Rail::SetBread() {
    for (Bread* bread : m_Breads) {
        if (bread->State() != Bread::EState::None)
            continue;
        if (!_breadStack.empty()) {
            Bread::DataPtr data = std::move(_breadStack.back());
            _breadStack.pop_back();
            bread->Set(std::move(data));
            bread->State(Bread::EState::Idle);
        } else {
            bread->Set(nullptr);
        }
    }
    ResetTransform();
}

void Rail::ResetTransform() {
    for (int i = 0; i < static_cast<int>(m_Breads.size()); ++i) {
        Bread* bread = m_Breads[static_cast<size_t>(i)];
        if (bread->m_FxR != nullptr)
            bread->m_FxR->SetEnabled(false);
        bread->transform().SetLocalPosition(RestPosition(i));
        bread->ResetOrder(i);
    }
}

void Rail::Shift(CALLBACK_VOID callback, float moveTimeMult) {
    if (m_Breads.empty())
        return;
    _moveTimeMult = moveTimeMult;
    // Snapping to rest comes before the rotation, because the recycled piece is placed relative to
    // the last piece's position.
    ResetTransform();
    StopRoutine(_moveRoutine);
    _moveRoutine = {};

    Bread* recycled = m_Breads.front();
    for (size_t i = 0; i + 1 < m_Breads.size(); ++i)
        m_Breads[i] = m_Breads[i + 1];
    m_Breads.back() = recycled;

    if (!_breadStack.empty()) {
        Bread::DataPtr data = std::move(_breadStack.back());
        _breadStack.pop_back();
        recycled->Set(std::move(data));
        recycled->State(Bread::EState::Idle);
    } else {
        recycled->Set(nullptr);
    }

    // With three slots A B C, the row is now B C A: C still rests at z 200, so A starts at 300 and
    // slides to 200.
    const int last = static_cast<int>(m_Breads.size()) - 1;
    const platform::Vector3 behind =
        last > 0 ? m_Breads[static_cast<size_t>(last - 1)]->transform().localPosition()
                 : RestPosition(-1);
    recycled->transform().SetLocalPosition(behind + platform::Vector3{0.0f, 0.0f, SLOT_DEPTH});
    recycled->ResetOrder(10);

    _moveRoutine = StartRoutine(Co_Move(std::move(callback)), "Co_Move");
}

// Each piece moves from the slot behind to its own, taking about 1 / _moveTimeMult seconds. The
// closing ResetTransform removes any remainder before the callback runs.
platform::Routine Rail::Co_Move(CALLBACK_VOID callback) {
    float p = 0.0f;
    while (p <= 1.0f) {
        for (int i = 0; i < static_cast<int>(m_Breads.size()); ++i) {
            m_Breads[static_cast<size_t>(i)]->transform().SetLocalPosition(
                platform::Vector3::Lerp(RestPosition(i + 1), RestPosition(i), p));
        }
        p += platform::Time::DeltaTime() * _moveTimeMult;
        co_await platform::NextFrame();
    }
    ResetTransform();
    if (callback)
        callback();
}

}  // namespace InGame
