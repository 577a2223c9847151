/*
 * Shows the tutorial popup once for each language and checks that the rules text, as rendered,
 * stays inside its label's rectangle. Each pass sets the language, shows the popup, measures the
 * label and sends escape before the next language is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app_common.h"
#include "game_scenario.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_tutorial.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/text.h"

namespace {

class TutorialScenario : public scenario::GameScenario {};

TEST_F(TutorialScenario, TheRulesFitTheirBoxInEveryLanguage) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // Both ends are included, so a language placed after Id is left out until this bound moves.
    for (int i = 1; i <= static_cast<int>(App::ELanguage::Id); ++i) {
        const std::string name = App::AppCommon::LanguageName(static_cast<App::ELanguage>(i));
        SCOPED_TRACE(name);
        ASSERT_TRUE(Run("call App.AppCommon.SetLanguage " + name +
                        "\ncall MetaGame.PopupTutorial.Show\nwait 0.6\n"))
            << driver->error();
        const platform::Text* rules =
            MetaGame::PopupManager::GetPopup<MetaGame::PopupTutorial>()->m_Contents;
        // The label shrinks its font until the rules fit, down to a floor it then keeps.
        const auto box = rules->rectTransform()->size();
        const auto used = rules->RenderedSize();
        // Half a unit over still passes: a box 300 wide accepts text up to 300.5.
        EXPECT_LE(used.x, box.x + 0.5f);
        EXPECT_LE(used.y, box.y + 0.5f) << "at font size " << rules->fontSize();
        ASSERT_TRUE(Run("key escape\nwait 0.6\n")) << driver->error();
    }
}

}  // namespace
