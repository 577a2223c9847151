#include "rankings/popup_ranking_name.h"

#include "platform/services/cloud_limits.h"
#include "platform/ui/input_field.h"
#include "player/ext/extension_method.h"

namespace Rankings {

void PopupRankingName::OnEnable() {
    if (m_NameInput == nullptr)
        return;
    // The server refuses longer names, so the field stops there rather than the write failing.
    m_NameInput->SetCharacterLimit(platform::CloudLimits::MAX_NAME_LENGTH);
    m_NameInput->SetPlaceholder(VelkUtil::ExtensionMethod::Locale(KEY_PLACEHOLDER));
    StartRoutine(Co_Focus(), ROUTINE_FOCUS);
}

platform::Routine PopupRankingName::Co_Focus() {
    co_await platform::NextFrame();
    if (m_NameInput != nullptr)
        m_NameInput->Focus();
}

}  // namespace Rankings
