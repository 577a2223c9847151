/*
 * Connects the round to the automation driver. Register installs a call that answers the time-up
 * offer and a dump that gathers PlayData, HUD and Engine state into one JSON object.
 * PlayFromScript starts a round whose end callback raises a counter, and the dump exposes that
 * counter as `roundEnds`, so a script can tell when its round is over.
 */
#include "ingame/round_automation.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/fast_button.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/ui_controller.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"

namespace InGame {
namespace {

// Initialising this constant is what registers the reset, so it has to stay although nothing reads
// its value.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "RoundAutomation",
                                 [] { RoundAutomation::ResetStatics(); });

nlohmann::json Types(const std::vector<EBread>& types) {
    nlohmann::json list = nlohmann::json::array();
    for (EBread type : types)
        list.push_back(static_cast<int>(type));
    return list;
}

// What a finger finds of the sorting buttons: away (hidden), off (shown, switched off) or on.
const char* SortButtons() {
    // The left button stands for both, since UIController parks, slides in and switches the two
    // together.
    const UIController* hud = UIController::singleton;
    const FastButton* button = hud != nullptr ? hud->m_LeftBtn : nullptr;
    if (button == nullptr || !button->gameObject().activeInHierarchy())
        return "away";
    return button->enabled() ? "on" : "off";
}

// Works without an engine too: the clock reads 0, the intro counts as not running and both sides
// are empty lists.
nlohmann::json PlayDump() {
    nlohmann::json play = {
        {"IsPlaying", PlayData::IsPlaying},
        {"IsPause", PlayData::IsPause},
        {"currentLevel", PlayData::currentLevel},
        {"score", PlayData::score},
        {"max_combo", PlayData::max_combo},
        {"combo", PlayData::combo},
        {"playtime", PlayData::playtime},
        {"getCash", PlayData::getCash},
        {"collectCount_1", PlayData::collectCount_1},
        {"collectCount_2", PlayData::collectCount_2},
        {"collectCount_3", PlayData::collectCount_3},
        {"collectCount_4", PlayData::collectCount_4},
        {"collectCount_5", PlayData::collectCount_5},
        {"collectCount_6", PlayData::collectCount_6},
        {"collectCount_7", PlayData::collectCount_7},
        {"collectCount_8", PlayData::collectCount_8},
        {"itemCount_1", PlayData::itemCount_1},
        {"itemCount_2", PlayData::itemCount_2},
        {"itemCount_3", PlayData::itemCount_3},
        {"isCounting", UIController::IsCounting()},
        {"offerOpen", UIController::IsOfferOpen()},
        {"sortButtons", SortButtons()},
        {"roundEnds", RoundAutomation::RoundEnds()},
    };
    const Engine* engine = Engine::singleton;
    play["timeLeft"] = engine != nullptr ? engine->timeCounter() : 0.0f;
    play["introRunning"] = engine != nullptr && engine->introRunning();
    // The checks run left to right, so front() is reached only on a rail that has slots. Without a
    // front piece, type and item are both written as 0.
    const Bread* front = engine != nullptr && engine->m_BreadRail != nullptr &&
                                 !engine->m_BreadRail->m_Breads.empty()
                             ? engine->m_BreadRail->m_Breads.front()
                             : nullptr;
    play["front"] = {{"type", front != nullptr ? static_cast<int>(front->type()) : 0},
                     {"item", front != nullptr ? static_cast<int>(front->item()) : 0}};
    play["left"] = engine != nullptr ? Types(engine->left()) : nlohmann::json::array();
    play["right"] = engine != nullptr ? Types(engine->right()) : nlohmann::json::array();
    return play;
}

}  // namespace

// True means only that the start was handed to Engine::PlayGame; the end shows later as a higher
// RoundEnds().
bool RoundAutomation::PlayFromScript() {
    if (Engine::singleton == nullptr)
        return false;
    Engine::PlayGame([] {
        ++_roundEnds;
        platform::Log::Info(fmt::format("Round ended : score {}", PlayData::score));
    });
    return true;
}

void RoundAutomation::Register() {
    using platform::AutomationRegistry;
    // The argument must be exactly "true" or "false", so "True" is refused with a message. An
    // accepted call returns an empty string, even if no offer was waiting for an answer.
    AutomationRegistry::RegisterCall("InGame.UIController.OnFailCallback", [](const auto& args) {
        if (args.size() != 1 || (args[0] != "true" && args[0] != "false"))
            return std::string("wants true or false");
        UIController::OnFailCallback(args[0] == "true");
        return std::string();
    });
    // The lambda builds the object when it is called, so each dump shows the values of that
    // moment.
    AutomationRegistry::RegisterDump("play", [] { return PlayDump(); });
}

}  // namespace InGame
