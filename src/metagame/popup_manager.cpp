/*
 * Keeps the register of popups and the stack of open names, and moves popups between shown and
 * hidden. ShowPopup goes through Find and Open, while HidePopup pops the top name and lets that
 * popup fade out. Names are turned back into popups by Find at each use, so a lookup succeeds only
 * after RegisterChildren has run, which Awake sees to.
 */
#include "metagame/popup_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/sound_manager.h"
#include "metagame/popup_entry_binding.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"

namespace MetaGame {
namespace {

// A child named "Popup_Level_Up" is registered as "PopupLevelUp".
std::string RegistrationName(std::string name) {
    std::erase(name, '_');
    return name;
}

}  // namespace

PopupManager::~PopupManager() {
    // Has to come before Release, after which this instance could no longer be recognised as the
    // current one. A manager that does not hold the singleton leaves the binding alone.
    if (singleton == this)
        PopupEntryBinding::Unbind();
    singleton.Release(this);
}

void PopupManager::Awake() {
    singleton.Claim(this);
    PopupEntryBinding::Bind();
    RegisterChildren();
    // The lambda captures nothing and PopupStack copes with a missing manager, so the dump gives
    // an empty list once this one is gone.
    platform::AutomationRegistry::RegisterDump("popups",
                                               [] { return nlohmann::json(PopupStack()); });
}

void PopupManager::Update(float /*deltaTime*/) {
    if (!platform::Input::GetKeyDown(platform::Key::Enter) &&
        !platform::Input::GetKeyDown(platform::Key::Space))
        return;
    Popup* popup = GetCurrentPopup();
    platform::GameObject* button = popup != nullptr ? popup->SubmitButton() : nullptr;
    // The keys are consumed only when the click took effect, and both of them, so that one press
    // is not also handled elsewhere.
    if (button != nullptr && platform::EventSystem::Click(*button)) {
        platform::Input::Consume(platform::Key::Enter);
        platform::Input::Consume(platform::Key::Space);
    }
}

void PopupManager::RegisterChildren() {
    if (!m_PopupList.empty())
        return;
    m_PopupNameList.clear();
    for (platform::GameObject* child : gameObject().children()) {
        auto* popup = child->GetComponent<Popup>();
        if (popup == nullptr) {
            platform::Log::Warning(fmt::format(
                "PopupManager: the child '{}' holds no popup and is skipped", child->name()));
            // Skipped before either list grows, which keeps a popup and its name at the same
            // index, as Find requires.
            continue;
        }
        popup->m_Animator = child->GetComponent<platform::Animator>();
        m_PopupList.push_back(popup);
        m_PopupNameList.push_back(RegistrationName(child->name()));
    }
}

void PopupManager::PlayOpenSound() {
    App::SoundManager::PlayFX(App::SoundManager::SFX_popup_open);
}

Popup* PopupManager::Find(std::string_view name) {
    if (singleton != nullptr) {
        const auto& names = singleton->m_PopupNameList;
        auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end())
            return singleton->m_PopupList[static_cast<size_t>(it - names.begin())];
    }
    platform::Log::Error(name);
    return nullptr;
}

void PopupManager::LogWrongClass(std::string_view name) {
    platform::Log::Error(fmt::format("{} is registered with a popup of another class", name));
}

void PopupManager::Open(Popup& popup, std::string_view name) {
    platform::GameObject& object = popup.gameObject();
    object.SetActive(true);
    object.SetAsLastSibling();
    // The manager exists here: ShowPopup calls Open only with a popup that Find took from it.
    auto& stack = singleton->_popupStack;
    // Showing the popup already on top adds no second entry, so one HidePopup still closes it.
    if (stack.empty() || stack.back() != name)
        stack.emplace_back(name);
    if (popup.m_Animator != nullptr) {
        popup.m_Animator->Stop();
        popup.m_Animator->Play(STATE_SHOW);
    }
    // Closed less than HIDE_DELAY ago: it must not vanish under the new opener.
    popup.CancelPendingHide();
    popup.SetTakesInput(true);
}

void PopupManager::HidePopup() {
    App::SoundManager::PlayFX(App::SoundManager::SFX_popup_close);
    if (singleton == nullptr || singleton->_popupStack.empty())
        return;
    // The name is moved out first because the entry is gone before Find needs it. The stack
    // shrinks at once, so GetCurrentPopup already gives the popup beneath during the fade.
    std::string name = std::move(singleton->_popupStack.back());
    singleton->_popupStack.pop_back();
    if (Popup* popup = Find(name))
        popup->Hide(HIDE_DELAY);
}

Popup* PopupManager::GetCurrentPopup() {
    if (singleton == nullptr || singleton->_popupStack.empty())
        return nullptr;
    return Find(singleton->_popupStack.back());
}

int PopupManager::GetPopupCount() {
    return singleton != nullptr ? static_cast<int>(singleton->_popupStack.size()) : 0;
}

std::vector<std::string> PopupManager::PopupStack() {
    return singleton != nullptr ? singleton->_popupStack : std::vector<std::string>{};
}

}  // namespace MetaGame
