/*
 * Opens the tutorial popup and compares its labels with the locale table, covering the language in
 * force at opening, the items the rules mention and the moments at which the texts are written.
 * The fixture loads the shipped table, and the shell's language decides which column is expected.
 * A popup has to become inactive before another opening takes up a new language, so the order of
 * closing, stepping frames and switching language matters in these tests.
 */
#include "metagame/popup_tutorial.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_common.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "popup_test_support.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace MetaGame {
namespace {

using App::ELanguage;
using metagame_test::StepSeconds;

struct TutorialTest : ::testing::Test {
    TutorialTest() {
        Statics::ServerStatic::Reset();
        auto table = platform::Resources::LoadText("text/statics/locale1");
        EXPECT_TRUE(table.has_value());
        Statics::ServerStatic::Parse<Statics::Locale>(table.value_or("[]"));
    }
    // The shell still exists here, since members are destroyed after this body, so it can take the
    // language back to English.
    ~TutorialTest() override {
        shell->SetLanguage(ELanguage::En);
        Statics::ServerStatic::Reset();
    }

    // Declared first so that the resource root and the clean scene are ready before the popup
    // layer, the shell and the table loading that depend on them.
    metagame_test::SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
    App::AppCommon* shell = platform::GameObject::Create("Shell")->AddComponent<App::AppCommon>();
};

TEST_F(TutorialTest, EachOpeningShowsTheTextsOfTheCurrentLanguage) {
    struct Case {
        ELanguage language;
        const char* title;
        const char* ok;
    };
    const Case cases[] = {
        {ELanguage::En, "HOW TO PLAY", "OK"},      {ELanguage::Ko, "게임 방법", "확인"},
        {ELanguage::De, "SO WIRD GESPIELT", "OK"}, {ELanguage::Th, "วิธีเล่น", "ตกลง"},
        {ELanguage::Ja, "遊び方", "OK"},           {ELanguage::Fr, "COMMENT JOUER", "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(App::AppCommon::LanguageName(c.language));
        shell->SetLanguage(c.language);
        auto* tutorial = PopupManager::ShowPopup<PopupTutorial>();
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->m_Title->text(), c.title);
        EXPECT_EQ(tutorial->m_Contents->text(),
                  Statics::Locale::Get(PopupTutorial::KEY_CONTENTS, c.language));
        // Without this check, a lookup that gave back the key for a missing text would satisfy the
        // comparison above on both sides.
        EXPECT_NE(tutorial->m_Contents->text(), PopupTutorial::KEY_CONTENTS);
        EXPECT_EQ(tutorial->m_Label_BtnOK->text(), c.ok);
        tutorial->OnOk();
        StepSeconds(0.5);
        // Stops the test if the popup is still active, since the next case would then see the
        // texts of this language.
        ASSERT_FALSE(tutorial->gameObject().activeSelf());
    }
}

TEST_F(TutorialTest, TheRulesNameTheItemsARoundBringsAndNotTheClock) {
    // Coins ride on the rail, the rainbow star and the bomb come with their shop items and
    // the shield is equipped; no batch of the rail ever places the clock.
    const char* const met[] = {"UI_ITEM_COIN", "UI_ITEM_SAME_FOOD", "UI_ITEM_BOMB",
                               "UI_ITEM_SHIELD"};
    // Walks the languages by number from 1 up to and including Id, so a value placed after Id
    // would not be visited.
    for (int i = 1; i <= static_cast<int>(ELanguage::Id); ++i) {
        const auto language = static_cast<ELanguage>(i);
        SCOPED_TRACE(App::AppCommon::LanguageName(language));
        const std::string rules = Statics::Locale::Get(PopupTutorial::KEY_CONTENTS, language);
        for (const char* item : met)
            EXPECT_NE(rules.find(Statics::Locale::Get(item, language)), std::string::npos) << item;
        // A plain substring search: the item's shipped name must not occur anywhere in the rules
        // of that language.
        EXPECT_EQ(rules.find(Statics::Locale::Get("UI_ITEM_TIME", language)), std::string::npos)
            << "the rules describe the clock";
    }
}

TEST_F(TutorialTest, AReopeningThatNeverWentAwayKeepsItsTexts) {
    shell->SetLanguage(ELanguage::En);
    auto* tutorial = PopupManager::ShowPopup<PopupTutorial>();
    tutorial->OnClose();
    // Six frames, too short for the popup to finish closing; the other tests wait thirty. The
    // reopening therefore meets a popup that is still active and keeps its English title although
    // the language is now Korean.
    StepSeconds(0.1);
    shell->SetLanguage(ELanguage::Ko);
    PopupManager::ShowPopup<PopupTutorial>();
    EXPECT_EQ(tutorial->m_Title->text(), "HOW TO PLAY");
}

TEST_F(TutorialTest, TheOpenerOverridesWhatTheTutorialSetsItself) {
    shell->SetLanguage(ELanguage::En);
    auto* tutorial = PopupManager::ShowPopup<PopupTutorial>();
    // Set after ShowPopup has returned. Reading it again thirty frames later shows that the popup
    // does not write its own title over it in a later frame.
    tutorial->m_Title->SetText("Help");
    StepSeconds(0.5);
    EXPECT_EQ(tutorial->m_Title->text(), "Help");
}

}  // namespace
}  // namespace MetaGame
