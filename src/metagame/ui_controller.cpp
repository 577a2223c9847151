/*
 * Runs the lobby's title screen: it pulses the play button, writes the captions, the best score
 * and the upgrade badge, and swaps the title with the round's canvas. ShowTitle cleans up the
 * round, restarts the title music and ends in Refresh, which rewrites the texts and sets the daily
 * bonus to claimable or counting down. The static methods act through the singleton that Awake
 * claims. Awake also registers the calls by which automation scripts open the title, start a round
 * and equip items.
 */
#include "metagame/ui_controller.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "app/mv_sound_manager.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "ingame/round_automation.h"
#include "ingame/ui_controller.h"
#include "metagame/layout/lobby_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "metagame/top_hud.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/event_system.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/bread_level.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetActive;
using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

// The item shop's choice for the next round, for scripts: the items named are equipped and
// the others taken off; no count is spent.
std::string EquipFromScript(const std::vector<std::string>& args) {
    if (args.empty())
        return "wants item numbers: 1 bomb, 2 same food, 3 shield";
    // Collected first and written only once every argument has passed, so a bad one leaves the
    // equipment as it was. Arguments 1 and 3 equip those two and take item 2 off; a repeated
    // number changes nothing.
    std::array<bool, 3> chosen{};
    for (const std::string& arg : args) {
        if (arg != "1" && arg != "2" && arg != "3")
            return "'" + arg + "' is not an item number (1, 2 or 3)";
        // The test above lets through only "1" to "3", so the index is 0 to 2.
        chosen[static_cast<size_t>(arg[0] - '1')] = true;
    }
    MVUser::Item1_Equip = chosen[0];
    MVUser::Item2_Equip = chosen[1];
    MVUser::Item3_Equip = chosen[2];
    return std::string();
}

}  // namespace

UIController::~UIController() {
    singleton.Release(this);
}

void UIController::Awake() {
    singleton.Claim(this);
    RegisterScriptCalls();
}

void UIController::OnEnable() {
    MVUser::Init();
    singleton.Claim(this);
    SetActive(m_Title, true);
    StartRoutine(Co_PulsePlayButton(), "Co_PulsePlayButton");
    SetActive(m_IngameCanvas, false);
    StartRoutine(Co_RankingSummary(), "Co_RankingSummary");
}

platform::Routine UIController::Co_PulsePlayButton() {
    float p = 0.0f;
    while (true) {
        if (m_PlayBtn != nullptr) {
            // The factor turns degrees into radians, so the sine covers half a turn while p goes
            // from 0 to 1: the scale rises from 1 to PULSE_SCALE at p 0.5 and falls back, one beat
            // a second.
            const float k = std::sin(p * 180.0f * 0.017453292f);
            m_PlayBtn->transform().SetLocalScale(1.0f + (PULSE_SCALE - 1.0f) * k);
        }
        p += platform::Time::DeltaTime();
        // Dropping the remainder does not show, since the sine is about 0 at both ends.
        if (p > 1.0f)
            p = 0.0f;
        co_await platform::NextFrame();
    }
}

// The keyboard's way to the play button: a press only where a tap would reach it.
void UIController::Update(float /*deltaTime*/) {
    const bool pressed = platform::Input::GetKeyDown(platform::Key::Enter) ||
                         platform::Input::GetKeyDown(platform::Key::Space);
    // With a popup open, the keys must not start a round behind it.
    if (pressed && m_PlayBtn != nullptr && PopupManager::GetPopupCount() == 0)
        if (platform::EventSystem::Click(*m_PlayBtn)) {
            // Consumed only when the click landed, so that the same press is not acted on twice,
            // while a press that reached nothing is left for others.
            platform::Input::Consume(platform::Key::Enter);
            platform::Input::Consume(platform::Key::Space);
        }
}

void UIController::ShowTitle() {
    if (singleton == nullptr)
        return;
    InGame::Engine::Clean();
    InGame::UIController::Clean();
    // Pitch and volume go back to normal before the title music starts, so it does not play with
    // values set earlier.
    App::SoundManager::SetBgmPitch(1.0f);
    App::SoundManager::SetBgmVolume(1.0f);
    App::SoundManager::PlayBGM(MVSoundManager::BGM_title);
    // A time of 0 sets no timed hide and cancels one still pending.
    TopHud::Show(0.0f);
    SetActive(singleton->m_Title, true);
    SetActive(singleton->m_IngameCanvas, false);
    Refresh();
}

void UIController::Refresh() {
    if (singleton == nullptr)
        return;
    UIController& lobby = *singleton;
    lobby.RefreshCaptions();
    lobby.RefreshText();
    lobby.RefreshBalloon();
    // Passing false lets a coin change since the last refresh play its count and mark.
    TopHud::Refresh(false);
    if (IsDailyBonusAvailable())
        lobby.SetDailyBonusActive();
    else
        lobby.StartBonusCountdown();
}

void UIController::RefreshCaptions() {
    for (const auto& [label, key] : m_Captions)
        SetText(label, ExtensionMethod::Locale(key));
}

void UIController::RefreshText() {
    SetText(m_TitleText, VelkUtil::NumberFormat::Grouped(MVUser::BestScore()));
    const int upgradable = UpgradableBreads();
    SetActive(m_LevelUpMark, upgradable > 0);
    if (upgradable > 0)
        SetText(m_LevelUpCnt, std::to_string(upgradable));
}

// Counts breads, not levels: one with pieces for several levels adds 1. A bread at level 3 with 20
// pieces counts if the row for level 4 asks for 20 or fewer.
int UIController::UpgradableBreads() {
    int count = 0;
    // Breads are numbered from 1 here, while the shop record numbers them from 0.
    for (int bread = 1; bread <= 8; ++bread) {
        const int level = MVUser::BreadLV(bread);
        if (level >= MAX_BREAD_LEVEL)
            continue;
        const auto next = Server::Static::BreadLevel::Get(level + 1);
        // A level without a row in the table counts as not upgradable.
        if (next != nullptr && MVUser::BreadCnt(bread) >= next->piece)
            ++count;
    }
    return count;
}

void UIController::RefreshBalloon() {
    SetActive(m_BestLevel, MVUser::BestScore() > 0);
    SetActive(m_Leaderboard, true);
}

void UIController::ShowLoading() {
    if (singleton != nullptr)
        SetActive(singleton->m_Loading, true);
}

void UIController::HideLoading() {
    if (singleton != nullptr)
        SetActive(singleton->m_Loading, false);
}

void UIController::ShowIngame() {
    if (singleton == nullptr)
        return;
    // Built once and kept: ShowTitle hides the canvas without clearing the pointer, so later
    // rounds reuse it.
    if (singleton->m_IngameCanvas == nullptr)
        singleton->m_IngameCanvas = LobbyLayout::BuildIngameCanvas();
    SetActive(singleton->m_Title, false);
    SetActive(singleton->m_IngameCanvas, true);
}

void UIController::ShowMessage(const std::string& text, const std::string& label,
                               CALLBACK_VOID ok) {
    // Without an alert the message is dropped and `ok` is never called.
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    if (alert == nullptr)
        return;
    // The alert keeps what its last opener left; a message has a title and a close of its own.
    SetText(alert->m_Title, ExtensionMethod::LocaleUpper(KEY_MESSAGE_TITLE));
    SetText(alert->m_Contents, text);
    SetText(alert->m_Label_BtnOK, label);
    // Both handlers are overwritten, or a button could run what an earlier message had set.
    alert->event_ok = std::move(ok);
    alert->event_close = nullptr;
}

// Each call returns an empty string on success and otherwise the reason. The two that need the
// lobby test IsReady themselves, because ShowTitle and ShowIngame return silently without one and
// the script would take that for success.
void UIController::RegisterScriptCalls() {
    using platform::AutomationRegistry;
    AutomationRegistry::RegisterCall("MetaGame.UIController.ShowTitle",
                                     [](const std::vector<std::string>& args) {
                                         if (!args.empty())
                                             return std::string("takes no arguments");
                                         if (!IsReady())
                                             return std::string("the lobby is not set up");
                                         ShowTitle();
                                         return std::string();
                                     });
    // A round without the item shop, for scripts and tests; it ends into a count, not the
    // stage clear.
    AutomationRegistry::RegisterCall("InGame.Engine.PlayGame",
                                     [](const std::vector<std::string>& args) {
                                         if (!args.empty())
                                             return std::string("takes no arguments");
                                         if (!IsReady())
                                             return std::string("the lobby is not set up");
                                         ShowIngame();
                                         TopHud::Show(0.0f);
                                         // If this fails, the round's screen stays up; ShowTitle
                                         // brings the title back.
                                         if (!InGame::RoundAutomation::PlayFromScript())
                                             return std::string("the round could not be built");
                                         return std::string();
                                     });
    AutomationRegistry::RegisterCall("MVUser.Equip", EquipFromScript);
}

}  // namespace MetaGame
