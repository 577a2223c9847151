/*
 * Shows the last round's level in up to three sprite digits and takes a screenshot on request.
 * Enabling the popup resets what a screenshot changes and lays out the digits; OnOk starts the
 * capture routine.
 */
#include "rankings/popup_best_record.h"

#include <string>

#include "app/app_common.h"
#include "app/sound_manager.h"
#include "ingame/play_data.h"
#include "ingame/sprite_import.h"
#include "platform/core/folders.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/host/application.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "player/ext/extension_method.h"

namespace Rankings {
namespace {

using platform::null_safe::SetActive;

}  // namespace

void PopupBestRecord::OnEnable() {
    SetActive(m_ShareTitle, false);
    SetActive(m_Close, true);
    SetLevel(InGame::PlayData::currentLevel);
}

void PopupBestRecord::SetLevel(int level) {
    const std::array<int, DIGITS> digits{level / 100, (level / 10) % 10, level % 10};
    // Tests the level and not the digit, so the zero of 105 stays visible. Level 57 hides the
    // hundreds, puts 5 at x 10 and 7 at x 30, and starts the row at 44.
    const std::array<bool, DIGITS> shown{level >= 100, level > 9, true};
    float x = DIGIT_WIDTH / 2.0f;
    for (size_t i = 0; i < m_Num.size(); ++i) {
        platform::Image* image = m_Num[i];
        if (image == nullptr)
            continue;
        image->gameObject().SetActive(shown[i]);
        const std::string name =
            VelkUtil::ExtensionMethod::Fill(DIGIT_SPRITE, {std::to_string(digits[i])});
        if (m_SpImport != nullptr)
            image->SetSprite(m_SpImport->GetSprite(name));
        // Hidden digits take no room, as in a row that packs what it shows.
        if (shown[i]) {
            image->gameObject().rectTransform()->SetAnchoredPosition({x, 0.0f});
            x += DIGIT_WIDTH;
        }
    }
    if (m_NumT == nullptr)
        return;
    const float at = shown[0] ? ROW_AT_HUNDREDS : shown[1] ? ROW_AT_TENS : ROW_AT_ONES;
    m_NumT->SetAnchoredPosition({at, 0.0f});
}

void PopupBestRecord::OnOk() {
    App::SoundManager::PlayFX_BTN();
    // A second tap restarts the shot, so two routines do not switch the title and X against each
    // other.
    StopRoutine(ROUTINE_SHOT);
    StartRoutine(Co_Shot(), ROUTINE_SHOT);
}

platform::Routine PopupBestRecord::Co_Shot() {
    SetActive(m_ShareTitle, true);
    SetActive(m_Close, false);
    // Gives the changed title and X a frame to be drawn before the capture.
    co_await platform::NextFrame();
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    if (platform::Application* app = platform::Application::Current())
        app->Capture(App::AppCommon::SharePicturePath());
    // The screenshot's look is held for two more frames after the capture call.
    co_await platform::NextFrame();
    co_await platform::NextFrame();
    SetActive(m_ShareTitle, false);
    SetActive(m_Close, true);
}

}  // namespace Rankings
