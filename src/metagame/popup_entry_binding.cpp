/*
 * Connects the hooks of PopupManagerEntry to the popups, so that callers can count, show and close
 * them without including their classes. Bind installs the functions and Unbind names the same ones
 * again, so a hook added to one list needs its line in the other. The show functions hand back the
 * popup as a plain Component, and the two dialogs with texts give null when the manager shows
 * none.
 */
#include "metagame/popup_entry_binding.h"

#include <utility>

#include "app/popup_manager_entry.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_confirm.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_pause.h"
#include "metagame/popup_stage_fail.h"
#include "metagame/toast.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetText;

platform::Component* GetCurrentPopup() {
    return PopupManager::GetCurrentPopup();
}

void CloseCurrentPopup() {
    // OnClose is virtual, so a popup can still refuse: the gift popup shows a note instead while
    // no box is picked.
    if (Popup* popup = PopupManager::GetCurrentPopup())
        popup->OnClose();
}

platform::Component* ShowConfirm(const DialogTexts& texts, std::function<void()> onLeft,
                                 std::function<void()> onRight) {
    auto* popup = PopupManager::ShowPopup<PopupConfirm>();
    if (popup == nullptr)
        return nullptr;
    SetText(popup->m_Title, texts.title);
    SetText(popup->m_Contents, texts.contents);
    SetText(popup->m_Label_BtnLeft, texts.left);
    SetText(popup->m_Label_BtnRight, texts.right);
    // PopupConfirm's buttons do not close the dialog, so without a left callback the close is
    // supplied here. The lambda is stored in the very popup it points to.
    if (onLeft)
        popup->event_left = std::move(onLeft);
    else
        popup->event_left = [popup] { popup->OnClose(); };
    // Assigned without a test, so an empty function also replaces whatever callback was there.
    popup->event_right = std::move(onRight);
    return popup;
}

platform::Component* ShowAlert(const DialogTexts& texts, std::function<void()> onOk,
                               std::function<void()> onClose) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    if (alert == nullptr)
        return nullptr;
    // The alert has one button, labelled with texts.left; texts.right is not used.
    alert->SetTexts(texts.title, texts.contents, texts.left);
    alert->event_ok = std::move(onOk);
    alert->event_close = std::move(onClose);
    return alert;
}

platform::Component* ShowStageFail() {
    return PopupManager::ShowPopup<PopupStageFail>();
}

platform::Component* ShowPause() {
    return PopupManager::ShowPopup<PopupPause>();
}

}  // namespace

void PopupEntryBinding::Bind() {
    PopupManagerEntry::GetPopupCount.Bind(&PopupManager::GetPopupCount);
    PopupManagerEntry::GetCurrentPopup.Bind(&GetCurrentPopup);
    PopupManagerEntry::HidePopup.Bind(&PopupManager::HidePopup);
    PopupManagerEntry::CloseCurrentPopup.Bind(&CloseCurrentPopup);
    PopupManagerEntry::ShowConfirm.Bind(&ShowConfirm);
    PopupManagerEntry::ShowAlert.Bind(&ShowAlert);
    PopupManagerEntry::ShowStageFail.Bind(&ShowStageFail);
    PopupManagerEntry::ShowPause.Bind(&ShowPause);
    PopupManagerEntry::ShowToast.Bind(&Toast::Show);
}

void PopupEntryBinding::Unbind() {
    PopupManagerEntry::GetPopupCount.Unbind(&PopupManager::GetPopupCount);
    PopupManagerEntry::GetCurrentPopup.Unbind(&GetCurrentPopup);
    PopupManagerEntry::HidePopup.Unbind(&PopupManager::HidePopup);
    PopupManagerEntry::CloseCurrentPopup.Unbind(&CloseCurrentPopup);
    PopupManagerEntry::ShowConfirm.Unbind(&ShowConfirm);
    PopupManagerEntry::ShowAlert.Unbind(&ShowAlert);
    PopupManagerEntry::ShowStageFail.Unbind(&ShowStageFail);
    PopupManagerEntry::ShowPause.Unbind(&ShowPause);
    PopupManagerEntry::ShowToast.Unbind(&Toast::Show);
}

}  // namespace MetaGame
