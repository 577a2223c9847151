/*
 * Tests how PopupManager registers its child popups, stacks them, shows and hides them, and how it
 * answers failed lookups. LayerTest runs on the full layer, whose popups have animators, while the
 * other tests build small layers by hand for rules that the full one cannot show. The calls are
 * static and go through PopupManager::singleton, so a manager has to be built before a popup can
 * open. Hiding has two stages: the stack changes at once, but an animated popup stays visible
 * until time is stepped past its hide delay.
 */
#include "metagame/popup_manager.h"

#include <gtest/gtest.h>

#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_confirm.h"
#include "metagame/popup_tutorial.h"
#include "platform/core/game_object.h"
#include "platform/ui/animator.h"
#include "popup_test_support.h"

namespace MetaGame {
namespace {

using metagame_test::SFX_CLOSE;
using metagame_test::SFX_OPEN;
using metagame_test::SoundScene;
using metagame_test::StepSeconds;
using platform::GameObject;
using platform::LogType;
using Names = std::vector<std::string>;

// The layer as the game builds it: alert, confirmation and tutorial, each with an animator.
struct LayerTest : ::testing::Test {
    // Comes before manager so that it is constructed first and still exists while the members
    // after it are destroyed.
    SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
};

// A manager over hand-made children, for registration rules and popups without animators.
PopupManager* BuildBareManager() {
    GameObject* root = GameObject::CreateUI("Layer");
    // The underscore is deliberate input for the name rule: the object is Popup_Alert, the class
    // PopupAlert. It gets no animator, unlike the confirmation.
    GameObject* alert = GameObject::CreateUI("Popup_Alert", root);
    alert->AddComponent<PopupAlert>();
    GameObject::CreateUI("Decoration", root);
    GameObject* confirm = GameObject::CreateUI("PopupConfirm", root);
    confirm->AddComponent<PopupConfirm>();
    confirm->AddComponent<platform::Animator>();
    alert->SetActive(false);
    confirm->SetActive(false);
    return root->AddComponent<PopupManager>();
}

// A null popup counts as not visible, and so does an active one under an inactive parent.
bool Visible(const Popup* popup) {
    return popup != nullptr && popup->gameObject().activeInHierarchy();
}

TEST(PopupManagerRegistration, ChildrenInOrderNamedWithoutUnderscores) {
    SoundScene scene;
    PopupManager* manager = BuildBareManager();
    EXPECT_EQ(PopupManager::singleton, manager);
    // The names and the popups are parallel lists. The skipped decoration leaves no gap, so the
    // confirmation has index 1 although it is the third child.
    EXPECT_EQ(manager->m_PopupNameList, (Names{"PopupAlert", "PopupConfirm"}));
    ASSERT_EQ(manager->m_PopupList.size(), 2u);
    EXPECT_EQ(manager->m_PopupList[0]->gameObject().name(), "Popup_Alert");
    EXPECT_EQ(manager->m_PopupList[0]->m_Animator, nullptr);
    EXPECT_EQ(manager->m_PopupList[1]->m_Animator,
              manager->m_PopupList[1]->gameObject().GetComponent<platform::Animator>());
    EXPECT_TRUE(scene.log.Has(
        LogType::Warning, "PopupManager: the child 'Decoration' holds no popup and is skipped"));
    // Found through the name without underscores, without being shown.
    auto* alert = PopupManager::GetPopup<PopupAlert>();
    EXPECT_EQ(alert, manager->m_PopupList[0]);
    EXPECT_FALSE(Visible(alert));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    EXPECT_TRUE(scene.TakeEffects().empty());
}

TEST_F(LayerTest, TheLayerRegistersItsPopupsHidden) {
    // This is the full list in child order, so a popup that is added, removed or moved in the
    // layer has to be changed here too.
    EXPECT_EQ(manager->m_PopupNameList,
              (Names{"PopupAlert", "PopupConfirm", "PopupTutorial", "PopupStageFail",
                     "PopupItemShop", "PopupItemBuy", "PopupCashShop", "PopupRewardAlert",
                     "PopupPause", "PopupOption", "PopupLanguage", "PopupStageClear", "PopupGift",
                     "PopupBreadLevelup", "PopupLevelUp", "PopupCollection", "PopupCollectBread"}));
    for (Popup* popup : manager->m_PopupList) {
        SCOPED_TRACE(popup->gameObject().name());
        EXPECT_FALSE(Visible(popup));
        // An assertion and not an expectation, because the next lines use the animator.
        ASSERT_NE(popup->m_Animator, nullptr);
        EXPECT_TRUE(popup->m_Animator->HasState(PopupManager::STATE_SHOW));
        EXPECT_TRUE(popup->m_Animator->HasState(PopupManager::STATE_HIDE));
        EXPECT_NE(popup->m_Title, nullptr);
        // The options are switches and buttons only, and the bread screen's card shop and
        // list fill its card; every other popup has a body text.
        const std::string& name = popup->gameObject().name();
        if (name != "PopupOption" && name != "PopupBreadLevelup") {
            EXPECT_NE(popup->m_Contents, nullptr);
        }
    }
}

TEST_F(LayerTest, ShowingTheSamePopupTwiceLeavesOneEntry) {
    // The alert is already on top at the second call, so no entry is added, but the opening sound
    // plays again.
    auto* first = PopupManager::ShowPopup<PopupAlert>();
    auto* second = PopupManager::ShowPopup<PopupAlert>();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(Visible(first));
    EXPECT_EQ(PopupManager::GetPopupCount(), 1);
    EXPECT_EQ(PopupManager::GetCurrentPopup(), first);
    EXPECT_EQ(scene.TakeEffects(), (Names{SFX_OPEN, SFX_OPEN}));
}

TEST_F(LayerTest, APopupOpenLowerInTheStackIsPushedAgainAndDrawnInFront) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    auto* confirm = PopupManager::ShowPopup<PopupConfirm>();
    // The popup shown last has the higher sibling index and is therefore drawn over the other.
    EXPECT_GT(confirm->gameObject().siblingIndex(), alert->gameObject().siblingIndex());
    EXPECT_EQ(PopupManager::ShowPopup<PopupAlert>(), alert);
    // The check for a repeat looks at the top entry alone, so one popup can be on the stack twice
    // while there is just one object for it.
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupAlert", "PopupConfirm", "PopupAlert"}));
    EXPECT_GT(alert->gameObject().siblingIndex(), confirm->gameObject().siblingIndex());
    EXPECT_EQ(PopupManager::GetCurrentPopup(), alert);
    // The dump published under this name lists the stack from bottom to top, repeats included.
    const auto* dump = platform::AutomationRegistry::FindDump("popups");
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ((*dump)(), nlohmann::json({"PopupAlert", "PopupConfirm", "PopupAlert"}));

    // Closing the upper entry hides the alert although its name is still lower down; the
    // later close of that entry finds nothing left to hide.
    PopupManager::HidePopup();
    StepSeconds(0.5);
    EXPECT_FALSE(Visible(alert));
    EXPECT_TRUE(Visible(confirm));
    // Two closes with no time between them: the first takes the confirmation, the second the lower
    // alert entry, whose object is already hidden.
    PopupManager::HidePopup();
    PopupManager::HidePopup();
    StepSeconds(0.5);
    EXPECT_FALSE(Visible(confirm));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    // Closing the hidden alert must not leave a message that starts with Routine in the log.
    for (const std::string& line : scene.log.Messages())
        EXPECT_FALSE(line.starts_with("Routine")) << line;
}

TEST_F(LayerTest, AClosedPopupStaysForTheHideAnimationThenGoes) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    StepSeconds(0.5);
    scene.TakeEffects();
    PopupManager::HidePopup();
    EXPECT_EQ(scene.TakeEffects(), Names{SFX_CLOSE});
    // The count and the current popup change with the call, so code that asks for the top popup
    // does not see one that is fading out.
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    EXPECT_EQ(PopupManager::GetCurrentPopup(), nullptr);
    EXPECT_EQ(alert->m_Animator->currentState(), PopupManager::STATE_HIDE);
    // Together with the next step this brackets the delay: the popup is still there after 0.25 s
    // and gone after 0.35 s.
    StepSeconds(0.25);
    EXPECT_TRUE(Visible(alert)) << "still fading out";
    StepSeconds(0.1);
    EXPECT_FALSE(Visible(alert));
}

TEST_F(LayerTest, ReopeningWithinTheHideDelayKeepsThePopupAndReplaysItsShow) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    StepSeconds(0.5);
    PopupManager::HidePopup();
    // Stops inside the hide delay, so a hide is still pending when the popup is shown again.
    StepSeconds(0.1);
    EXPECT_EQ(alert->m_Animator->currentState(), PopupManager::STATE_HIDE);
    EXPECT_EQ(PopupManager::ShowPopup<PopupAlert>(), alert);
    EXPECT_EQ(alert->m_Animator->currentState(), PopupManager::STATE_SHOW);
    // A time of 0 shows that the animation starts anew and does not carry on from an earlier
    // showing.
    EXPECT_EQ(alert->m_Animator->stateTime(), 0.0f);
    EXPECT_TRUE(alert->m_Animator->isPlaying());
    // Runs well past the moment at which the first close would have hidden the popup, so a pending
    // hide that was not called off would be caught.
    StepSeconds(1.0);
    EXPECT_TRUE(Visible(alert));
    EXPECT_EQ(PopupManager::GetPopupCount(), 1);
    // The card settled at full size and opacity.
    EXPECT_FLOAT_EQ(alert->gameObject().FindChild("Card")->transform().localScale().x, 1.0f);
}

TEST(PopupManagerHide, APopupWithoutAnimatorDisappearsAtOnce) {
    SoundScene scene;
    BuildBareManager();
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(Visible(alert));
    PopupManager::HidePopup();
    // No time is stepped before this check: with no animation to wait for, the popup must be
    // hidden within the call.
    EXPECT_FALSE(Visible(alert));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

TEST(PopupManagerHide, OnAnEmptyStackOnlyTheSoundPlays) {
    SoundScene scene;
    PopupManager* manager = BuildBareManager();
    PopupManager::HidePopup();
    // The sound does not depend on there being something to close.
    EXPECT_EQ(scene.TakeEffects(), Names{SFX_CLOSE});
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    for (Popup* popup : manager->m_PopupList)
        EXPECT_FALSE(Visible(popup));
}

TEST(PopupManagerFailure, AnUnregisteredTypeLogsItsBareNameAndChangesNothing) {
    SoundScene scene;
    BuildBareManager();
    // Puts one valid popup on the stack, so the test can see that the failed calls leave it there.
    PopupManager::ShowPopup<PopupConfirm>();
    scene.TakeEffects();
    // Drops the warning about the decoration, which would otherwise be among the messages compared
    // below.
    scene.log.Clear();
    EXPECT_EQ(PopupManager::ShowPopup<PopupTutorial>(), nullptr);
    EXPECT_EQ(PopupManager::GetPopup<PopupTutorial>(), nullptr);
    // Showing and getting each log the missing type once, hence the same name twice.
    EXPECT_EQ(scene.log.Messages(), (Names{"PopupTutorial", "PopupTutorial"}));
    EXPECT_EQ(scene.log.Count(LogType::Error), 2);
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupConfirm"});
    EXPECT_EQ(scene.TakeEffects(), Names{SFX_OPEN}) << "the open sound plays first";
}

TEST(PopupManagerFailure, AChildOfTheWrongClassIsRefused) {
    SoundScene scene;
    GameObject* root = GameObject::CreateUI("Layer");
    GameObject* child = GameObject::CreateUI("PopupConfirm", root);
    // The object's name matches the requested type but its component is another class, so a lookup
    // by name alone would hand back a wrong pointer.
    child->AddComponent<PopupAlert>();
    child->SetActive(false);
    root->AddComponent<PopupManager>();
    EXPECT_EQ(PopupManager::ShowPopup<PopupConfirm>(), nullptr);
    // The refusal comes before anything is shown: the child stays inactive and no entry is added.
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    EXPECT_EQ(scene.log.Count(LogType::Error), 1);
}

TEST(PopupManagerFailure, WithoutAManagerNothingOpens) {
    SoundScene scene;
    // The static calls have to cope with a null singleton: the queries give 0 and null, showing
    // logs an error, and both sounds still play.
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    EXPECT_EQ(PopupManager::GetCurrentPopup(), nullptr);
    EXPECT_EQ(PopupManager::ShowPopup<PopupAlert>(), nullptr);
    PopupManager::HidePopup();
    EXPECT_TRUE(scene.log.Has(LogType::Error, "PopupAlert"));
    EXPECT_EQ(scene.TakeEffects(), (Names{SFX_OPEN, SFX_CLOSE}));
}

TEST(PopupManagerLifecycle, TheSingletonGoesWithItsObject) {
    SoundScene scene;
    PopupManager* manager = BuildBareManager();
    ASSERT_EQ(PopupManager::singleton, manager);
    GameObject::Destroy(&manager->gameObject());
    // A frame is stepped before the check, because a destroyed object may last until the end of
    // the frame.
    platform::testing::StepFrame();
    EXPECT_EQ(PopupManager::singleton, nullptr);
    // With the manager gone the count is 0 again, so callers need not check the singleton first.
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

}  // namespace
}  // namespace MetaGame
