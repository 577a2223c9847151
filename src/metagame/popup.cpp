#include "metagame/popup.h"

#include <utility>

#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"

namespace MetaGame {

void Popup::OnClose() {
    PopupManager::HidePopup();
    RunOnce(event_close);
}

void Popup::HideSelf() {
    _pendingHide = {};
    gameObject().SetActive(false);
}

void Popup::RunOnce(EVENT_BTN& callback) {
    EVENT_BTN run = std::exchange(callback, nullptr);
    if (run)
        run();
}

void Popup::Hide(float delay) {
    platform::GameObject& object = gameObject();
    // Open twice in the stack and already closed from the upper entry: nothing left to hide.
    if (!object.activeSelf())
        return;
    // Without an animator, or where no routine can run (the layer is switched off), at once.
    if (m_Animator == nullptr || !object.activeInHierarchy()) {
        CancelPendingHide();
        object.SetActive(false);
        return;
    }
    m_Animator->Play(PopupManager::STATE_HIDE);
    SetTakesInput(false);
    CancelPendingHide();
    _pendingHide = DelayCall([this] { HideSelf(); }, delay);
}

void Popup::SetTakesInput(bool takesInput) {
    auto* group = gameObject().GetComponent<platform::CanvasGroup>();
    if (group == nullptr) {
        if (takesInput)
            return;
        group = gameObject().AddComponent<platform::CanvasGroup>();
    }
    group->SetInteractable(takesInput);
}

void Popup::CancelPendingHide() {
    StopRoutine(std::exchange(_pendingHide, {}));
}

}  // namespace MetaGame
