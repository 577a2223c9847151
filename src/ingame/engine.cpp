/*
 * Runs a round from PlayGame to the game-end callback. InitStage resets the counters, deals the
 * first bread types to the two sides and starts the timer routine, which waits for the ready
 * count, plays the intro and then drains the clock. When time runs out, Co_Fail plays the fail
 * sequence and either offers more time or ends the round, and an accepted offer restarts the timer
 * without the intro. The static entry points act on `singleton`, while round state is split
 * between the engine's own fields and PlayData.
 */
#include "ingame/engine.h"

#include <fmt/format.h>

#include "app/mv_sound_manager.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/sprite_animator.h"
#include "ingame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/sprite_renderer.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "player/top_hud_entry.h"
#include "static_data/bread_level.h"

namespace InGame {
namespace {

using platform::null_safe::SetActive;

constexpr int INTRO_SHIFTS = 10;
constexpr float INTRO_MOVE_MULT = 30.0f;
constexpr float FAIL_STEP_SECONDS = 0.03f;
constexpr float FAIL_HOLD_SECONDS = 0.5f;
constexpr float SIDE_PANEL_WIDTH = 167.0f;
constexpr float SIDE_PANEL_ROW = 150.0f;
constexpr float SIDE_PANEL_MARGIN = 40.0f;
constexpr float LIGHT_TURN_SPEED = 50.0f;

// The one place the round reads the player's bread levels.
int PlayerBreadLevel(int bread) {
    return MVUser::BreadLV(bread);
}

// A level without a row scores as the nearest lower level that has one, so a table that
// lags behind a new top level still pays; with no row at all the type scores nothing.
int ScoreOfLevel(int level) {
    const auto row = Server::Static::BreadLevel::GetAtOrBelow(level);
    // Warns for a substituted row as well as for none: with rows up to 10, level 12 logs the
    // warning and scores as level 10.
    if (row == nullptr || row->id != level)
        platform::Log::Warning(fmt::format("No BreadLevel row : {}", level));
    return row != nullptr ? row->score : 0;
}

// Both values are static and outlive an engine, so a game reset has to clear them here.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "Engine", [] {
        Engine::IsFever = false;
        Bread::ResetItemSide();
    });

}  // namespace

Engine::~Engine() {
    singleton.Release(this);
}

void Engine::Awake() {
    singleton.Claim(this);
}

void Engine::PlayGame(CALLBACK_VOID onGameEnd) {
    // With no engine there is no round, and onGameEnd is dropped without being called.
    if (singleton == nullptr)
        return;
    singleton->_callbackGameEnd = std::move(onGameEnd);
    singleton->InitStage();
}

void Engine::InitStage() {
    _collectCounter = 0;
    isShowTimeOut = false;
    PlayData::Reset();
    UIController::Clean();
    PrepareBreadFX();
    CleanRound();
    SetStageLevel(INIT_LEVEL);
    // The timer routine divides by _limitTime and loops on _timeCounter, so both are set before
    // StartTimer.
    ResetTimer(TIME_LIMIT);
    // Shown before the timer starts, because Co_StartTimer waits on IsCounting() first.
    UIController::ShowReadyCount();
    StartTimer(false);
    ResetCombo();
    ResetFeverCount();
    UIController::RefreshScore();
    _breadScore[0] = 0;
    // Scores are looked up once per round, indexed by EBread number; slot 0 belongs to
    // EBread::None and pays nothing.
    for (int k = 1; k <= 8; ++k)
        _breadScore[static_cast<size_t>(k)] = ScoreOfLevel(PlayerBreadLevel(k));
    // The coin HUD shows the round's coins while playing; let it switch to them now.
    PlayData::IsPlaying = true;
    PlayData::getCash = 0;
    MetaGame::TopHudEntry::Refresh(true);
    // Back to false, since Co_StartTimer holds the clock until IsPlaying turns true.
    PlayData::IsPlaying = false;
}

void Engine::Clean() {
    if (singleton != nullptr)
        singleton->CleanRound();
}

void Engine::CleanRound() {
    IsFever = false;
    PlayData::IsPlaying = false;
    StopRoutine("Co_StartTimer");
    // The routine just stopped can no longer clear this flag itself, as happens when a round is
    // cleaned during the intro.
    _introRunning = false;
    SetActive(m_LeftBg, false);
    SetActive(m_RightBg, false);
    SetActive(m_Light, false);
    if (m_Fx_Fail != nullptr && m_Fx_Fail->m_Renderer != nullptr)
        m_Fx_Fail->m_Renderer->SetEnabled(false);
    if (m_BreadRail != nullptr) {
        for (Bread* bread : m_BreadRail->m_Breads)
            bread->Clean();
    }
}

// Level 1 must come first: it shuffles the types and resets _typeCounter, from which later levels
// go on dealing. Each later call adds at most one type, and the sides and the rail are refreshed
// even when none joins.
void Engine::SetStageLevel(int level) {
    PlayData::currentLevel = level;
    UIController::RefreshText();
    if (level == 1) {
        _typeListMade = true;
        for (int i = 0; i < static_cast<int>(_currentTypeList.size()); ++i)
            _currentTypeList[static_cast<size_t>(i)] = i + 1;
        VelkUtil::ExtensionMethod::ShuffleIntArray(this, _currentTypeList);
        _typeCounter = 0;
        _left.clear();
        _right.clear();
        _left.push_back(static_cast<EBread>(_currentTypeList[static_cast<size_t>(_typeCounter++)]));
        _right.push_back(
            static_cast<EBread>(_currentTypeList[static_cast<size_t>(_typeCounter++)]));
    } else if (_typeCounter < static_cast<int>(_currentTypeList.size()) - 1) {
        // Equal sides send the new type left, otherwise it goes right, so the counts grow 1/1,
        // 2/1, 2/2, 3/2.
        auto& side = _left.size() == _right.size() ? _left : _right;
        side.push_back(static_cast<EBread>(_currentTypeList[static_cast<size_t>(_typeCounter++)]));
    }
    ShowSides(level == 1);
    InitFoodRail(level == 1);
}

// A type that joins rests at the match pop's end scale; one already shown may be popping.
void Engine::ShowSides(bool newRound) {
    auto show = [this, newRound](const std::array<platform::Image*, SIDE_IMAGES>& images,
                                 const std::vector<EBread>& types) {
        for (size_t i = 0; i < images.size(); ++i) {
            platform::Image* image = images[i];
            if (image == nullptr)
                continue;
            // Images past the end of the type list are switched off, which also clears those left
            // over from an earlier round.
            const bool used = i < types.size();
            if (used && (newRound || !image->enabled()))
                image->transform().SetLocalScale(SIDE_REST_SCALE);
            image->SetEnabled(used);
            if (!used || m_UIBread == nullptr)
                continue;
            image->SetSprite(
                m_UIBread->GetSprite(fmt::format("char_0{0}_base", static_cast<int>(types[i]))));
            if (image->sprite())
                image->SetNativeSize();
        }
    };
    show(m_LeftBread, _left);
    show(m_RightBread, _right);
    // The panel grows with its rows: one type gives a height of 1 * 150 + 40 = 190, two give 340.
    auto size = [](platform::Image* panel, size_t count) {
        if (panel != nullptr && panel->rectTransform() != nullptr)
            panel->rectTransform()->SetSizeDelta(
                {SIDE_PANEL_WIDTH, static_cast<float>(count) * SIDE_PANEL_ROW + SIDE_PANEL_MARGIN});
    };
    size(m_LeftBg, _left.size());
    size(m_RightBg, _right.size());
}

void Engine::IncreaseBreadType() {
    SetStageLevel(PlayData::currentLevel + 1);
}

// Setting both values makes the ratio start at 1, whatever the length. The pitch is reset because
// the warning phase may have raised or lowered it.
void Engine::ResetTimer(float time) {
    App::SoundManager::SetBgmPitch(1.0f);
    _timeCounter = _limitTime = time;
}

void Engine::StartTimer(bool isContinue) {
    // A timer still running would drain the same _timeCounter alongside the new one.
    StopRoutine("Co_StartTimer");
    StartRoutine(Co_StartTimer(isContinue), "Co_StartTimer");
}

platform::Routine Engine::Co_StartTimer(bool isContinue) {
    if (!isContinue) {
        while (UIController::IsCounting())
            co_await platform::NextFrame();
        if (PlayData::currentLevel == 1 && m_BreadRail != nullptr) {
            _introRunning = true;
            for (int i = 0; i < INTRO_SHIFTS; ++i) {
                // Shared, not a local: a round cleaned mid-intro ends this routine while the
                // slide may still call back.
                auto wait = std::make_shared<bool>(true);
                m_BreadRail->Shift([wait] { *wait = false; }, INTRO_MOVE_MULT);
                // Each shift has to report back before the next begins, so the ten never overlap.
                while (*wait)
                    co_await platform::NextFrame();
            }
            _introRunning = false;
        }
        while (!PlayData::IsPlaying)
            co_await platform::NextFrame();
    }
    SetActive(m_LeftBg, true);
    SetActive(m_RightBg, true);
    SetActive(m_Light, true);
    float warn_p = 0.0f;
    PlayData::IsPause = false;
    while (_timeCounter > 0.0f) {
        // A pause skips the whole step but still yields each frame, so the clock, the play time
        // and the blink all stand still.
        if (!PlayData::IsPause) {
            const float dt = platform::Time::DeltaTime();
            // Bind time is used up first and holds the clock meanwhile; playtime below counts on
            // regardless.
            if (_timeBindTime > 0.0f)
                _timeBindTime -= dt;
            else
                _timeCounter -= dt;
            PlayData::playtime += dt;
            const float ratio = _timeCounter / _limitTime;
            UIController::SetWarn(ratio < WARN_RATIO, platform::Color::White());
            if (ratio < WARN_RATIO) {
                App::SoundManager::SetBgmPitch(WARN_PITCH);
                warn_p += 2.0f * dt;
                if (warn_p > 2.0f)
                    warn_p = 0.0f;
                // Folds warn_p, which runs from 0 to 2 in one second, into a rise and fall: 0.5
                // gives 0.5, 1 gives 1 and 1.5 gives 0.5 again. The warning thus fades out and
                // back once a second.
                const float t = warn_p <= 1.0f ? warn_p : 2.0f - warn_p;
                UIController::SetWarn(
                    true, platform::Color::Lerp(platform::Color::White(), {1, 1, 1, 0}, t));
            } else {
                UIController::SetWarn(false, {1, 1, 1, 0});
                warn_p = 0.0f;
            }
            UIController::SetTimeProgress(ratio);
            if (m_Light != nullptr) {
                auto& light = m_Light->transform();
                light.SetLocalRotation(light.localRotation() + LIGHT_TURN_SPEED * dt);
            }
        }
        co_await platform::NextFrame();
    }
    PlayData::IsPlaying = false;
    ShowFail();
}

// Resetting the fever count also leaves fever mode, which puts the normal music back before
// Co_Fail lowers the volume.
void Engine::ShowFail() {
    ResetFeverCount();
    ResetCombo();
    StartRoutine(Co_Fail(), "Co_Fail");
}

platform::Routine Engine::Co_Fail() {
    App::SoundManager::SetBgmVolume(0.2f);
    App::SoundManager::PlayFX(MVSoundManager::SFX_fail);
    if (m_Fx_Fail != nullptr) {
        if (m_Fx_Fail->m_Renderer != nullptr)
            m_Fx_Fail->m_Renderer->SetEnabled(true);
        m_Fx_Fail->Play(false);
    }
    if (m_BreadRail != nullptr) {
        // A copy: the list must not change under the walk, and a shift would reorder it.
        const std::vector<Bread*> slots = m_BreadRail->m_Breads;
        for (Bread* bread : slots) {
            if (bread->State() == Bread::EState::Idle)
                bread->State(Bread::EState::Fail);
            // The wait also runs for slots that were not idle, so the sweep takes 0.03 s per slot:
            // ten slots need 0.3 s.
            co_await platform::WaitForSeconds(FAIL_STEP_SECONDS);
        }
    }
    // Longer than the 0.25 s idle interval, so the pieces' old arm loops have seen the Fail state
    // and ended before an extension can set them idle again.
    co_await platform::WaitForSeconds(FAIL_HOLD_SECONDS);
    App::SoundManager::SetBgmVolume(0.5f);
    if (m_Fx_Fail != nullptr && m_Fx_Fail->m_Renderer != nullptr)
        m_Fx_Fail->m_Renderer->SetEnabled(false);
    UIController::Clean();
    // The extension is offered once per round: the first time-out sets the flag, the second ends
    // the round, and only InitStage clears it.
    if (isShowTimeOut) {
        EndRound();
        co_return;
    }
    isShowTimeOut = true;
    UIController::ShowTimeUp([this](bool isExtended) { OnTimeUpResult(isExtended); });
}

void Engine::OnTimeUpResult(bool isExtended) {
    platform::Log::Warning(fmt::format("ShowTimeUp {}", isExtended ? "True" : "False"));
    if (!isExtended) {
        EndRound();
        return;
    }
    App::SoundManager::SetBgmVolume(1.0f);
    App::SoundManager::SetBgmPitch(1.0f);
    if (m_BreadRail != nullptr) {
        for (Bread* bread : m_BreadRail->m_Breads) {
            // Empty slots stay hidden. Revived pieces come back without their items, which the
            // Fail state removed from the records.
            if (bread->State() != Bread::EState::None)
                bread->State(Bread::EState::Idle);
        }
    }
    // Co_StartTimer(true) skips the wait for IsPlaying, so it is set here. The clock is refilled
    // before the start too, as the routine would otherwise find it at zero and fail again at once.
    PlayData::IsPlaying = true;
    ResetTimer(CONTINUE_TIME);
    UIController::ShowReadyCount();
    StartTimer(true);
}

void Engine::EndRound() {
    UIController::Clean();
    CleanRound();
    // Taken out and cleared before the call, because the callback may start a new round through
    // PlayGame; clearing afterwards would erase that round's callback.
    CALLBACK_VOID callback = std::move(_callbackGameEnd);
    _callbackGameEnd = nullptr;
    if (callback)
        callback();
}

void Engine::IncreaseScore(int score) {
    PlayData::score += score;
    UIController::RefreshScore();
}

void Engine::UpdateCollectCount(EBread bread_type) {
    // A type for which CollectCount gives no counter is passed over.
    if (std::int32_t* counter = PlayData::CollectCount(static_cast<int>(bread_type)))
        *counter += 1;
}

void Engine::IncreaseCombo() {
    PlayData::combo += 1;
    // ResetCombo leaves max_combo alone, so the best run survives a broken combo.
    if (PlayData::combo > PlayData::max_combo)
        PlayData::max_combo = PlayData::combo;
    UIController::SetCombo(PlayData::combo);
}

void Engine::ResetCombo() {
    PlayData::combo = 0;
    UIController::SetCombo(0);
}

// Counts matches that follow the previous one within FEVER_LIMIT_SEC. A slower match ends combo
// and fever and only opens a new window, so it does not count towards FEVER_COUNT itself.
void Engine::IncreaseFeverCount() {
    const auto now = static_cast<float>(platform::Time::RealtimeSinceStartup());
    if (now - prvMatchTime < FEVER_LIMIT_SEC) {
        feverCount += 1;
        if (feverCount >= FEVER_COUNT)
            SetFeverMode(true);
    } else {
        ResetCombo();
        ResetFeverCount();
    }
    // Stored last, because ResetFeverCount above sets it to zero.
    prvMatchTime = now;
}

void Engine::ResetFeverCount() {
    feverCount = 0;
    prvMatchTime = 0.0f;
    SetFeverMode(false);
}

void Engine::SetFeverMode(bool isFever) {
    IsFever = isFever;
    UIController::SetFeverUI(isFever);
    // Safe to repeat on each further fever match: PlayBGM returns early when the id is already the
    // current one, so the music does not start over.
    App::SoundManager::PlayBGM(isFever ? MVSoundManager::BGM_fever : MVSoundManager::BGM_play);
}

// Gives nullptr while there is no engine, rail or sprite source. Bread::Set relies on an empty
// result to leave out missing arm frames.
platform::SpritePtr Engine::GetSprite(std::string_view spName) {
    if (singleton == nullptr || singleton->m_BreadRail == nullptr ||
        singleton->m_BreadRail->m_SpriteImport == nullptr)
        return nullptr;
    return singleton->m_BreadRail->m_SpriteImport->GetSprite(spName);
}

}  // namespace InGame
