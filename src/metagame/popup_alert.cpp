#include "metagame/popup_alert.h"

#include "metagame/popup_manager.h"

namespace MetaGame {

void PopupAlert::OnOk() {
    PopupManager::HidePopup();
    RunOnce(event_ok);
}

}  // namespace MetaGame
