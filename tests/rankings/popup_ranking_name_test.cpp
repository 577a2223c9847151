/*
 * Drives the lobby's way to the leaderboard for players with and without a name.
 * UIController::ShowLeaderBoard opens PopupRankingName when MVUser has no name, and
 * PopupLeaderBoard otherwise. Typing and keys go through the platform's input state and the event
 * system, so the focused field and the popup receive them as in a running frame. Leaving the
 * prompt stores the name or raises an alert, and in neither case opens the board. The fixture has
 * to bind the ranking's entry points and end its loading state before a test starts, and undo both
 * afterwards.
 */
#include "rankings/popup_ranking_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "metagame/popup_manager.h"
#include "metagame/ui_controller.h"
#include "platform/core/input.h"
#include "platform/core/text_input.h"
#include "platform/services/cloud_limits.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "ranking_screens_support.h"
#include "rankings/popup_leader_board.h"

namespace Rankings {
namespace {

using MetaGame::PopupManager;
using MetaGame::UIController;
using platform::InputField;
using platform::Key;
using platform::TextInput;
using platform::TextInputEvent;

class RankingNameTest : public ranking_test::RankingScreensFixture {
protected:
    // The leaderboard has been read, as the lobby's button finds it after the start-up.
    RankingNameTest() {
        // ShowLeaderBoard reaches the ranking through these entry points. The loading flag is
        // cleared by hand because no start-up load runs here to do it.
        RankingManager::BindEntryPoints();
        RankingManager::isLoading = false;
    }
    ~RankingNameTest() override {
        // The text input and the ranking are static state that outlives the fixture, so both are
        // reset for the next test.
        TextInput::Reset();
        RankingManager::ResetStatics();
    }

    // One frame of the player's typing as the frame loop hands it to the event system.
    static void Feed(std::optional<TextInputEvent> event, std::optional<Key> key = {}) {
        // Both inputs begin a new frame before anything is added, since what is added belongs to
        // the frame that Process then handles.
        platform::Input::BeginFrame();
        TextInput::BeginFrame();
        if (event)
            TextInput::Add(*event);
        if (key) {
            // Press and release fall in the same frame, so one call is a complete key stroke and
            // no key stays down for the next one.
            platform::Input::PressKey(*key);
            platform::Input::ReleaseKey(*key);
        }
        platform::EventSystem::Process();
        // Moves on to a fresh frame at once, so that this frame's input is over when the test goes
        // on.
        TextInput::BeginFrame();
        platform::Input::BeginFrame();
    }
    static void Type(std::string text) { Feed(TextInputEvent{TextInputEvent::Kind::Commit, text}); }
    static PopupRankingName* Prompt() { return PopupManager::GetPopup<PopupRankingName>(); }
    // The prompt as the lobby's button opens it, a frame on.
    static void Ask() {
        UIController::ShowLeaderBoard();
        platform::testing::StepFrame();
    }
};

TEST_F(RankingNameTest, ANamelessPlayerIsAskedWithTheFieldReadyForTyping) {
    Ask();
    ASSERT_EQ(PopupManager::GetCurrentPopup(), Prompt());
    // The board's popup exists but is inactive, so its absence is checked by activity and not by a
    // null pointer.
    EXPECT_FALSE(PopupManager::GetPopup<PopupLeaderBoard>()->gameObject().activeSelf());
    InputField* field = Prompt()->m_NameInput;
    EXPECT_TRUE(field->focused());
    EXPECT_TRUE(TextInput::active());
    EXPECT_EQ(field->placeholder(), "이름을 입력하세요");
    EXPECT_EQ(Text(Prompt()->m_Title), "랭킹 이름");

    // The server's bound, counted in code points: Hangul syllables are three bytes each.
    Type(std::string(40, 'a'));
    // 40 letters are typed in one commit, and the field keeps the part that fits instead of
    // refusing the whole commit.
    EXPECT_EQ(field->text(), std::string(platform::CloudLimits::MAX_NAME_LENGTH, 'a'));
    field->SetText("");
    std::string hangul;
    for (int i = 0; i < 40; ++i)
        hangul += "빵";
    Type(hangul);
    // The same limit holds for Hangul, which gives three times as many bytes. A limit counted in
    // bytes would keep only a third of these syllables.
    EXPECT_EQ(field->text().size(), 3u * platform::CloudLimits::MAX_NAME_LENGTH);
}

TEST_F(RankingNameTest, OkAndCloseStoreTheTypedNameAndAnEmptyOneIsExplained) {
    enum class Leave { OkButton, CloseButton, Enter, Escape };
    struct Row {
        const char* name;
        const char* typed;
        Leave leave;
        bool stored;
    };
    const Row rows[] = {
        {"OK with a name", "빵순이", Leave::OkButton, true},
        {"the X with a name", "Baker", Leave::CloseButton, true},
        {"Enter is OK", "빵순이", Leave::Enter, true},
        {"Escape is the X", "Baker", Leave::Escape, true},
        {"OK with nothing typed", "", Leave::OkButton, false},
        {"the X with nothing typed", "", Leave::CloseButton, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MVUser::UserName("");
        // Changing the cash leaves something unsaved in the record, so the IsDirty check below
        // proves a save even in the rows where no name is stored.
        MVUser::Cash(MVUser::Cash() + 1);
        Ask();
        ASSERT_EQ(PopupManager::GetCurrentPopup(), Prompt());
        // Cleared first, so that the field holds just what this row types.
        Prompt()->m_NameInput->SetText("");
        Type(row.typed);
        switch (row.leave) {
            case Leave::OkButton:
                Prompt()->OnOk();
                break;
            case Leave::CloseButton:
                Prompt()->OnClose();
                break;
            case Leave::Enter:
                // The two key rows go through the event system instead of calling OnOk or OnClose,
                // and so also test that Enter and Back reach the prompt.
                Feed({}, Key::Enter);
                break;
            case Leave::Escape:
                Feed({}, Key::Back);
                break;
        }
        if (row.stored)
            EXPECT_EQ(MVUser::UserName(), row.typed);
        else
            EXPECT_TRUE(VelkUtil::ExtensionMethod::IsNullOrEmpty(MVUser::UserName()));
        EXPECT_FALSE(MVUser::IsDirty()) << "the record is saved either way";
        EXPECT_FALSE(PopupManager::GetPopup<PopupLeaderBoard>()->gameObject().activeSelf())
            << "the player presses the button again";
        auto* alert = PopupManager::GetPopup<MetaGame::PopupAlert>();
        // The alert must be on top exactly when no name was stored: a stored name that also raised
        // it would fail here too.
        EXPECT_EQ(PopupManager::GetCurrentPopup() == alert, !row.stored);
        if (!row.stored) {
            EXPECT_EQ(Text(alert->m_Title), "알림");
            EXPECT_EQ(Text(alert->m_Contents), "기록을 확인하려면 이름을 입력해 주세요.");
            EXPECT_EQ(Text(alert->m_Label_BtnOK), "확인");
        }
        // Empties the stack, alert and prompt alike, and lets half a second pass so that the next
        // row starts without a popup.
        while (PopupManager::GetPopupCount() > 0)
            PopupManager::HidePopup();
        metagame_test::StepSeconds(0.5);
        EXPECT_FALSE(TextInput::active()) << "a hidden prompt gives the keyboard up";
    }
}

TEST_F(RankingNameTest, ANamedPlayerGoesStraightToTheLeaderboard) {
    MVUser::UserName("Baker");
    UIController::ShowLeaderBoard();
    // The prompt was never shown on this path: the board is current right after the call, without
    // a frame in between.
    EXPECT_EQ(PopupManager::GetCurrentPopup(), PopupManager::GetPopup<PopupLeaderBoard>());
    EXPECT_FALSE(Prompt()->gameObject().activeSelf());
}

}  // namespace
}  // namespace Rankings
