// Sorting the front piece, matches and misses, the shield and the round items.
#include "app/mv_sound_manager.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/sprite_renderer.h"
#include "player/mv_user.h"
#include "player/top_hud_entry.h"

namespace InGame {
namespace {

constexpr float SLIDE_MULT = 10.0f;
// Used for pieces whose item acts on completion, such as a bomb or a coin; plain and time pieces
// use SLIDE_MULT.
constexpr float SLIDE_MULT_ITEM = 100.0f;
constexpr float BOMB_FREEZE = 1.0f;
constexpr int COIN_ITEM_VALUE = 5;
constexpr int COIN_FLY_COUNT = 5;
constexpr float COIN_REFRESH_DELAY = 0.5f;
constexpr float SAME_FOOD_LIFT = 50.0f;

float Now() {
    return static_cast<float>(platform::Time::RealtimeSinceStartup());
}

}  // namespace

void Engine::OnLeft() {
    if (singleton != nullptr)
        singleton->GetFood(false);
}

void Engine::OnRight() {
    if (singleton != nullptr)
        singleton->GetFood(true);
}

// Three outcomes are tried in order: a match, a miss absorbed by the shield, and a plain miss that
// breaks the combo and the fever count.
void Engine::GetFood(bool isRight) {
    // Taps wait for the intro: until its tenth shift the front slot is empty and would miss.
    if (PlayData::IsPause || !PlayData::IsPlaying || _introRunning)
        return;
    int idx = 0;
    if (platform::Image* target = CheckFood(isRight, idx)) {
        MatchFood(target, isRight, idx, false);
        return;
    }
    // The shield is spent by one wrong tap and returns before the resets, so combo, fever count
    // and clock keep their values. Taps stay blocked until the shield effect calls back.
    if (MVUser::Item3_Equip) {
        MVUser::Item3_Equip = false;
        PlayData::IsPause = true;
        UIController::ShowShieldFx([] { PlayData::IsPause = false; });
        return;
    }
    ResetCombo();
    ResetFeverCount();
    _timeCounter = 0.0f;
}

// Takes the first entry on the side equal to the front piece's type. An entry with no image also
// gives null, which callers treat as no match.
platform::Image* Engine::CheckFood(bool isRight, int& idx) {
    idx = 0;
    if (m_BreadRail == nullptr || m_BreadRail->m_Breads.empty())
        return nullptr;
    const EBread type = m_BreadRail->m_Breads.front()->type();
    if (type == EBread::None)
        return nullptr;
    const auto& side = isRight ? _right : _left;
    for (size_t j = 0; j < side.size(); ++j) {
        if (side[j] == type) {
            idx = static_cast<int>(j);
            return GetMathT(isRight, idx);
        }
    }
    return nullptr;
}

platform::Image* Engine::GetMathT(bool isRight, int idx) {
    if (idx < 0 || idx >= SIDE_IMAGES)
        return nullptr;
    return (isRight ? m_RightBread : m_LeftBread)[static_cast<size_t>(idx)];
}

// Expects a target from CheckFood, which returns null for an empty rail; that is why the front
// piece is read here without another check. Called with null it does nothing, so AutoMatch need
// not test its result.
void Engine::MatchFood(platform::Image* target, bool isRight, int idx, bool byItem) {
    if (target == nullptr || m_BreadRail == nullptr)
        return;
    App::SoundManager::PlayFX(MVSoundManager::SFX_match);
    const Bread* front = m_BreadRail->m_Breads.front();
    // Item and type are taken before the slide starts, while the matched piece is still at the
    // front.
    _item = front->item();
    const EBread type = front->type();
    // Matches made by a bomb skip combo, fever count, score and collection, but still slide the
    // rail and can count towards the level in CompleteMatch.
    if (!byItem) {
        IncreaseCombo();
        IncreaseFeverCount();
        IncreaseScore(_breadScore[static_cast<size_t>(type)]);
        UpdateCollectCount(type);
    }
    ShowMatchFx(isRight, target, type, idx);
    // Holds off taps until CompleteMatch clears it. AutoMatch does not look at this flag, which is
    // how a bomb's matches can overtake a slide.
    PlayData::IsPause = true;
    const bool quick = _item == EItem::None || _item == EItem::TimeExtention;
    // Bomb matches that overtake a slide lose their level count, so the batch a level-up
    // brings can come too late; an empty front would make the next tap a miss.
    if (m_BreadRail->QueueSize() == 0)
        InitFoodRail(false);
    m_BreadRail->Shift([this, type] { CompleteMatch(type); }, quick ? SLIDE_MULT : SLIDE_MULT_ITEM);
}

// Runs only for a slide that finished; one a bomb match overtook is lost with its count.
void Engine::CompleteMatch(EBread type) {
    // Cleared before the item is applied, so an item that needs taps blocked does it through
    // TouchBtn.
    PlayData::IsPause = false;
    ApplyItem(_item, type);
    // With LEVELUP_CONT at 50, the 49th finished slide changes nothing and the 50th adds a type.
    _collectCounter += 1;
    if (_collectCounter % LEVELUP_CONT == 0)
        IncreaseBreadType();
}

// Returns true when the piece carried an item, false for None.
bool Engine::ApplyItem(EItem applyItem, EBread inType) {
    switch (applyItem) {
        case EItem::TimeExtention:
            App::SoundManager::PlayFX(MVSoundManager::SFX_item_get);
            UIController::ShowTimeBindFX(TIME_FX_VALUE);
            _timeBindTime = TIME_FX_VALUE;
            PlayData::itemCount_1 += 1;
            return true;
        case EItem::SameFood:
            StartRoutine(Co_SameFood(inType), "Co_SameFood");
            PlayData::itemCount_2 += 1;
            return true;
        case EItem::Boomb:
            // A bomb hit during another bomb's run restarts the run and does not add a second one.
            // The new routine also takes over turning the buttons back on, which the stopped one
            // no longer does.
            StopRoutine("Co_Boom");
            StartRoutine(Co_Boom(), "Co_Boom");
            PlayData::itemCount_3 += 1;
            return true;
        case EItem::Coin:
            App::SoundManager::PlayFX(MVSoundManager::SFX_get_coin);
            // Only the flying coins need a front piece to start from; the cash is added either
            // way.
            if (m_BreadRail != nullptr && !m_BreadRail->m_Breads.empty())
                MetaGame::TopHudEntry::ShowCoinGetFx(
                    m_BreadRail->m_Breads.front()->transform().position(), COIN_FLY_COUNT);
            PlayData::getCash += COIN_ITEM_VALUE;
            DelayCall([] { MetaGame::TopHudEntry::Refresh(false); }, COIN_REFRESH_DELAY);
            return true;
        case EItem::None:
            break;
    }
    return false;
}

// Turns every piece on the rail into the matched type, one slot per step, with a small lift
// running along the row. Buttons stay off until the last slot is done.
platform::Routine Engine::Co_SameFood(EBread inType) {
    m_BreadRail->ResetTransform();
    UIController::TouchBtn(false);
    // A copy, because the routine sleeps between slots and has to keep walking the same pieces in
    // the same order.
    const std::vector<Bread*> slots = m_BreadRail->m_Breads;
    for (size_t i = 0; i < slots.size(); ++i) {
        const float z = Rail::SLOT_DEPTH * static_cast<float>(i);
        slots[i]->transform().SetLocalPosition({0.0f, SAME_FOOD_LIFT, z});
        if (i > 0) {
            // Lowers the slot raised in the previous step. At i = 1, slot 0 returns to height 0
            // and depth 0 while slot 1 stands at height 50 and one SLOT_DEPTH.
            slots[i - 1]->transform().SetLocalPosition({0.0f, 0.0f, z - Rail::SLOT_DEPTH});
            if (slots[i - 1]->m_FxR != nullptr)
                slots[i - 1]->m_FxR->SetEnabled(false);
        }
        // The new data carries no item, so items waiting on the visible pieces are lost.
        slots[i]->Set(std::make_shared<Bread::Data>(Bread::Data{inType, EItem::None}));
        if (slots[i]->m_FxR != nullptr)
            slots[i]->m_FxR->SetEnabled(true);
        App::SoundManager::PlayFX(MVSoundManager::SFX_switch);
        co_await platform::WaitForSeconds(SAME_FX_INTERVAL);
    }
    // The loop lowers only the slot before the current one, so the last slot is still raised here.
    m_BreadRail->ResetTransform();
    prvMatchTime = Now();
    UIController::TouchBtn(true);
}

platform::Routine Engine::Co_Boom() {
    UIController::TouchBtn(false);
    // Replaces the stored time and does not add to it. Its 1.0 covers the run below, seven steps
    // of 0.1 s or about 0.7 s.
    _timeBindTime = BOMB_FREEZE;
    for (int i = 0; i < BOOMB_FX_COUNT; ++i) {
        AutoMatch(false);
        App::SoundManager::PlayFX(MVSoundManager::SFX_boom);
        co_await platform::WaitForSeconds(BOOMB_FX_INTERVAL);
    }
    prvMatchTime = Now();
    UIController::TouchBtn(true);
}

// Tries the left side first and the right only if the left has no match. With isTest true the
// match scores like a tap; a bomb passes false.
void Engine::AutoMatch(bool isTest) {
    int idx = 0;
    bool isRight = false;
    platform::Image* target = CheckFood(false, idx);
    if (target == nullptr) {
        target = CheckFood(true, idx);
        isRight = true;
    }
    MatchFood(target, isRight, idx, !isTest);
}

}  // namespace InGame
