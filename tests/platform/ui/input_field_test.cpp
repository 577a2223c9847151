/*
 * Drives a text field through hand-made frames and checks its text, caret, composition, keyboard
 * focus and on-screen parts. A test queues text events and key presses, lets EventSystem::Process
 * hand them to the field that has the keyboard, and then reads the field and the fake backend.
 * TextInput, Input, the focused field and the scene are shared state outside the fixture, so the
 * fixture installs the backend before it makes a field and clears the scene before it removes the
 * backend. The drawing tests add a headless renderer, because caret positions and scrolling need
 * measured text.
 */
#include "platform/ui/input_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/text_input_backend.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/scene_drawer.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeCanvas;

// Stands in for the window: counts what the field asks of the platform, holds a clipboard.
struct FakeBackend : TextInputBackend {
    // Counters run for a whole test and are not reset between steps, so an expected value covers
    // all calls since the fixture was built.
    int starts = 0, stops = 0, cancels = 0;
    TextInputArea area;
    std::string clipboard;

    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    void SetArea(const TextInputArea& a) override { area = a; }
    void CancelComposition() override { ++cancels; }
    std::string ClipboardText() override { return clipboard; }
};

// One frame's input: a text event or a key press.
struct Step {
    // A helper below fills one of the two. A Step with neither, written Step{}, is a frame without
    // input, which lets the field notice a change in its surroundings.
    std::optional<TextInputEvent> event;
    std::optional<Key> key;
};

Step Commit(std::string text) {
    return {TextInputEvent{TextInputEvent::Kind::Commit, std::move(text)}, {}};
}
Step Compose(std::string text) {
    return {TextInputEvent{TextInputEvent::Kind::Compose, std::move(text)}, {}};
}
// Editing keys such as Left, Backspace and Paste arrive as text events in the same queue as
// commits, while the Key overload goes through Input like a game key. That difference decides
// which of them the screen could also see.
Step Press(TextEdit edit) {
    return {TextInputEvent{TextInputEvent::Kind::Edit, {}, -1, edit}, {}};
}
Step Press(Key key) {
    return {{}, key};
}

struct InputFieldTest : ::testing::Test, ui_test::UiFixture {
    // The backend has to be in place before a field can ask for the keyboard, or the counters
    // would miss that call.
    InputFieldTest() {
        TextInput::SetBackend(&backend);
        canvas = MakeCanvas("Canvas");
        field = InputField::Create("Name", canvas);
    }
    // This body runs before the member backend is destroyed. Resetting the scene first means that
    // a field which still has the keyboard lets go of it while the backend pointer is valid; only
    // then is the pointer taken away.
    ~InputFieldTest() {
        Scene::Reset();
        TextInput::SetBackend(nullptr);
    }

    // The frame's input goes through the event system as the frame loop hands it over.
    void Feed(const Step& step) {
        // Both queues start clean, so a step sees its own input and nothing from the step before.
        Input::BeginFrame();
        TextInput::BeginFrame();
        if (step.event)
            TextInput::Add(*step.event);
        // Press and release fall in the same frame, so no key stays held into the next step. The
        // press still counts as down for this frame, which is what the GetKeyDown checks after a
        // Feed rely on.
        if (step.key) {
            Input::PressKey(*step.key);
            Input::ReleaseKey(*step.key);
        }
        EventSystem::Process();
        // Text events are closed off here so that frames stepped later do not meet them again.
        // Input gets no such second call, because tests ask after Feed whether the key was left
        // for the screen.
        TextInput::BeginFrame();
    }
    void Feed(const std::vector<Step>& steps) {
        for (const Step& step : steps)
            Feed(step);
    }
    // What the player sees: the text with a running composition inserted at the caret, whereas
    // text() leaves the composition out.
    std::string Shown() const { return field->textComponent()->text(); }

    FakeBackend backend;
    // The scene owns both objects; the fixture keeps plain pointers and deletes neither.
    GameObject* canvas = nullptr;
    InputField* field = nullptr;
};

using E = TextEdit;

TEST_F(InputFieldTest, EditsByGraphemeClusterWithinTheLimit) {
    // Man, joiner, woman, joiner, girl: one cluster on screen, yet it counts as 5 towards a
    // character limit.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 5 code points
    const std::string hanJamo = "\u1112\u1161\u11AB";  // 한 as three conjoining jamo
    struct Case {
        const char* why;
        // Counted in code points; 0 means no limit.
        int limit;
        std::string clipboard;
        std::vector<Step> steps;
        std::string text;
        // A caret is counted in code points too but rests on cluster boundaries, so after one flag
        // it is 2, not 1.
        int caret;  // code points
        std::string composition;
        std::string shown;
    };
    // Two rows worth tracing. Pasting d, e with an accent, and f after "abc" with limit 5: d makes
    // 4, the accented e needs 2 and would make 6, so the cut falls before it and f is dropped as
    // well, though it alone would fit. Typing U+1100 in front of U+1161 would leave the caret at
    // 1, inside the new syllable, so it moves to 2 and the bar lands after the syllable, giving 3.
    const Case cases[] = {
        {"typing inserts at the caret",
         0,
         "",
         {Commit("ab"), Press(E::Left), Commit("X")},
         "aXb",
         2,
         "",
         "aXb"},
        {"home and end",
         0,
         "",
         {Commit("abc"), Press(E::Home), Commit("1"), Press(E::End), Commit("2")},
         "1abc2",
         5,
         "",
         "1abc2"},
        {"backspace erases a Hangul syllable",
         0,
         "",
         {Commit("한국"), Press(E::Backspace)},
         "한",
         1,
         "",
         "한"},
        {"backspace erases a syllable of conjoining jamo whole",
         0,
         "",
         {Commit("가" + hanJamo), Press(E::Backspace)},
         "가",
         1,
         "",
         "가"},
        {"delete erases a letter with its combining marks",
         0,
         "",
         {Commit("e\u0301\u0323x"), Press(E::Home), Press(E::Delete)},
         "x",
         0,
         "",
         "x"},
        {"left steps over a combining mark",
         0,
         "",
         {Commit("ae\u0301"), Press(E::Left), Commit("|")},
         "a|e\u0301",
         2,
         "",
         "a|e\u0301"},
        {"backspace erases an emoji joined by ZWJ whole",
         0,
         "",
         {Commit("a" + family), Press(E::Backspace)},
         "a",
         1,
         "",
         "a"},
        {"backspace erases one flag of two",
         0,
         "",
         {Commit("\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5"), Press(E::Backspace)},
         "\U0001F1F0\U0001F1F7",
         2,
         "",
         "\U0001F1F0\U0001F1F7"},
        {"a jamo typed before a vowel joins it, and the caret stands after the syllable",
         0,
         "",
         {Commit("\u1161"), Press(E::Home), Commit("\u1100"), Commit("|")},
         "\u1100\u1161|",
         3,
         "",
         "\u1100\u1161|"},
        {"nothing to erase at either end",
         0,
         "",
         {Commit("ab"), Press(E::Delete), Press(E::Home), Press(E::Backspace)},
         "ab",
         0,
         "",
         "ab"},
        {"the limit counts code points, not bytes",
         3,
         "",
         {Commit("한국어요")},
         "한국어",
         3,
         "",
         "한국어"},
        {"a paste past the limit is cut at a cluster boundary",
         5,
         "de\u0301f",
         {Commit("abc"), Press(E::Paste)},
         "abcd",
         4,
         "",
         "abcd"},
        {"an emoji that does not fit is left out whole",
         4,
         "",
         {Commit("ab"), Commit(family)},
         "ab",
         2,
         "",
         "ab"},
        {"a paste loses its line breaks",
         0,
         "Kim\r\nLee\n",
         {Press(E::Paste)},
         "KimLee",
         6,
         "",
         "KimLee"},
        {"tabs become spaces and controls go", 0, "", {Commit("a\tb\x01")}, "a b", 3, "", "a b"},
        {"a composition shows at the caret until it is committed",
         0,
         "",
         {Commit("ab"), Press(E::Left), Compose("ㅎ"), Compose("하"), Compose("한")},
         "ab",
         1,
         "한",
         "a한b"},
        {"the commit replaces the composition",
         0,
         "",
         {Commit("ab"), Press(E::Left), Compose("한"), Commit("한")},
         "a한b",
         2,
         "",
         "a한b"},
        {"a composition that ends empty leaves the text alone",
         0,
         "",
         {Commit("a"), Compose("ㅎ"), Compose("")},
         "a",
         1,
         "",
         "a"},
        {"editing keys belong to the input method while it composes",
         0,
         "",
         {Commit("ab"), Compose("하"), Press(E::Backspace), Press(E::Home), Press(E::Paste)},
         "ab",
         2,
         "하",
         "ab하"},
        {"a committed composition never breaks the limit",
         3,
         "",
         {Commit("ab"), Compose("한국"), Commit("한국")},
         "ab한",
         3,
         "",
         "ab한"},
        {"escape abandons the composition",
         0,
         "",
         {Commit("a"), Compose("한"), Press(Key::Back)},
         "a",
         1,
         "",
         "a"},
    };
    // One field serves all rows. The text is emptied before the new limit is set, and Blur at the
    // end drops a composition that the row left open, so no row inherits anything from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        field->SetText("");
        field->SetCharacterLimit(c.limit);
        backend.clipboard = c.clipboard;
        field->Focus();
        Feed(c.steps);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->caretPosition(), c.caret);
        EXPECT_EQ(field->composition(), c.composition);
        EXPECT_EQ(Shown(), c.shown);
        field->Blur();
    }
}

// The line break goes first, which leaves "abcd" at exactly 4 code points; the joined emoji needs
// 3 more and is left out whole. Lowering the limit later cuts text that is already there, from 3
// syllables to 2, and the caret comes back to the new end.
TEST_F(InputFieldTest, TextSetInCodeIsCleanedAndCutLikeTyping) {
    field->SetCharacterLimit(4);
    field->SetText("ab\ncd\U0001F468\u200D\U0001F469");
    EXPECT_EQ(field->text(), "abcd");
    field->SetCharacterLimit(0);
    field->SetText("한국어");
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "한국");
    EXPECT_EQ(field->caretPosition(), 2);
}

// As a popup's layout builds it: under a parent that is not shown yet.
TEST_F(InputFieldTest, AFieldMadeUnderAHiddenParentCanBeSetUpAtOnce) {
    // The parent is switched off before the field is created, so everything up to SetActive(true)
    // runs on a field that has not yet been active in the scene. Its child components must exist
    // by then, and the settings must survive until it is shown.
    GameObject* popup = MakeCanvas("Popup");
    popup->SetActive(false);
    InputField* hidden = InputField::Create("Hidden", popup);
    ASSERT_NE(hidden->textComponent(), nullptr);
    hidden->textComponent()->SetFontSize(20);
    hidden->SetPlaceholder("Your name");
    hidden->SetCharacterLimit(3);
    hidden->SetText("abcd");
    popup->SetActive(true);
    testing::StepFrame();
    EXPECT_EQ(hidden->text(), "abc");
    // The placeholder's object is switched off while there is text and on again when the text is
    // empty, even when the text is set from code.
    EXPECT_FALSE(hidden->placeholderComponent()->gameObject().activeSelf());
    hidden->SetText("");
    EXPECT_EQ(hidden->placeholderComponent()->text(), "Your name");
    EXPECT_TRUE(hidden->placeholderComponent()->gameObject().activeSelf());
}

// Of all these steps two are reported: typing "a" after "set" gives "seta", and Backspace with the
// caret moved left of that "a" erases the "t" and gives "sea". SetText, a composition that comes
// to nothing, and a caret move leave the text as the player had it, or are not the player's doing.
TEST_F(InputFieldTest, ValueChangesAreReportedForThePlayersEditsOnly) {
    std::vector<std::string> seen;
    field->onValueChanged = [&](const std::string& text) { seen.push_back(text); };
    field->SetText("set");
    field->Focus();
    Feed({Commit("a"), Compose("ㅎ"), Compose(""), Press(E::Left), Press(E::Backspace)});
    EXPECT_EQ(seen, (std::vector<std::string>{"seta", "sea"}));
}

TEST_F(InputFieldTest, OneFieldAtATimeHasTheKeyboard) {
    InputField* other = InputField::Create("Other", canvas);
    // Moved 200 units down so that the two fields do not overlap: a tap at y 400 hits the first
    // and one at y 200 the second.
    other->rectTransform()->SetAnchoredPosition({0, -200});
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_FALSE(TextInput::active());

    ui_test::Tap({240, 400});
    EXPECT_TRUE(field->focused());
    EXPECT_TRUE(TextInput::active());
    Feed(Commit("x"));

    ui_test::Tap({240, 200});
    EXPECT_EQ(InputField::Focused(), other);
    Feed(Commit("y"));
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(other->text(), "y");
    // Focus passed straight from one field to the other, and the keyboard is still on afterwards.
    EXPECT_TRUE(TextInput::active());

    // Hiding the focused field gives the keyboard up and its composition with it.
    Feed(Compose("ㅎ"));
    other->gameObject().SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_FALSE(TextInput::active());
    EXPECT_EQ(other->composition(), "");
    // The count covers the whole test, so it also shows that the earlier change of field, with no
    // composition open, cancelled nothing.
    EXPECT_EQ(backend.cancels, 1);
    Feed(Commit("z"));
    EXPECT_EQ(field->text(), "x");

    other->Focus();
    EXPECT_EQ(InputField::Focused(), nullptr) << "an inactive field cannot take the keyboard";
    field->Focus();
    // The focused field is destroyed without a Blur. The static focus must not go on pointing at
    // it, or the next text event would reach a dead object.
    GameObject::Destroy(&field->gameObject());
    testing::StepFrame();
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_FALSE(TextInput::active());
}

TEST_F(InputFieldTest, AResetLeavesNoFieldWithTheKeyboard) {
    field->Focus();
    // The event is queued and never processed, so the reset itself has to clear it along with the
    // focus and the reported area.
    TextInput::Add({TextInputEvent::Kind::Commit, "left over"});
    ResetRegistry::ResetAll();
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_FALSE(TextInput::active());
    EXPECT_TRUE(TextInput::Events().empty());
    EXPECT_EQ(TextInput::area(), TextInputArea{});
}

TEST_F(InputFieldTest, EnterAndEscapeGoToTheFieldAndNoFurther) {
    struct Case {
        const char* why;
        // Whether the field has the keyboard, whether onSubmit and onCancel have listeners, and
        // whether a composition is open when the key comes.
        bool focus, listen, composing;
        Key key;
        int submits, cancels;
        bool passesOn;  // the key is still down for the screen's own Update
    };
    const Case cases[] = {
        {"enter submits", true, true, false, Key::Enter, 1, 0, false},
        {"escape cancels", true, true, false, Key::Back, 0, 1, false},
        {"no one listens: enter is the screen's", true, false, false, Key::Enter, 0, 0, true},
        {"no one listens: escape is the screen's", true, false, false, Key::Back, 0, 0, true},
        {"enter finishes nothing while composing", true, true, true, Key::Enter, 0, 0, false},
        {"escape drops the composition only", true, true, true, Key::Back, 0, 0, false},
        {"a space is typed, not a press of OK", true, true, false, Key::Space, 0, 0, false},
        {"an unfocused field takes no keys", false, true, false, Key::Enter, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int submits = 0, cancels = 0;
        // The lambdas hold references to counters that live for one pass of the loop, so the
        // previous pass's listeners must be gone before the field can call them again.
        field->onSubmit.RemoveAllListeners();
        field->onCancel.RemoveAllListeners();
        if (c.listen) {
            field->onSubmit.AddListener([&] { ++submits; });
            field->onCancel.AddListener([&] { ++cancels; });
        }
        if (c.focus)
            field->Focus();
        if (c.composing)
            Feed(Compose("한"));
        Feed(Press(c.key));
        EXPECT_EQ(submits, c.submits);
        EXPECT_EQ(cancels, c.cancels);
        // A key that the field uses is taken out of Input during Process. One that it has no use
        // for, because nobody listens or it is not focused, must still read as down here.
        EXPECT_EQ(Input::GetKeyDown(c.key), c.passesOn);
        // Enter leaves the composition as it was, since the input method decides when to commit;
        // Escape empties it.
        EXPECT_EQ(field->composition(), c.composing && c.key == Key::Enter ? "한" : "");
        field->Blur();
    }
}

// Some windows send the key that ends a composition in the same frame as the commit or the
// cancel it causes, before or after it.
TEST_F(InputFieldTest, TheKeyThatEndsACompositionStaysTheInputMethods) {
    struct Case {
        const char* why;
        Key key;
        // Events that arrive in the same frame as the key, in this order.
        std::vector<TextInputEvent> events;
        std::string text;
    };
    const Case cases[] = {
        {"enter commits", Key::Enter, {{TextInputEvent::Kind::Commit, "한"}}, "a한"},
        {"escape cancels", Key::Back, {{TextInputEvent::Kind::Compose, ""}}, "a"},
        {"enter composes and commits at once",
         Key::Enter,
         {{TextInputEvent::Kind::Compose, "か"}, {TextInputEvent::Kind::Commit, "か"}},
         "aか"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int submits = 0, cancels = 0;
        field->onSubmit.AddListener([&] { ++submits; });
        field->onCancel.AddListener([&] { ++cancels; });
        field->SetText("a");
        field->Focus();
        // Rows with one event end a composition that was already open a frame earlier. The row
        // with two opens and ends it within the key's own frame, so the field cannot rely on the
        // state left by the last frame alone.
        if (c.events.size() == 1)
            Feed(Compose("ㅎ"));
        // The frame is built by hand instead of with Feed, which takes one event at most and would
        // also release the key before the checks.
        Input::BeginFrame();
        TextInput::BeginFrame();
        Input::PressKey(c.key);
        for (const TextInputEvent& event : c.events)
            TextInput::Add(event);
        EventSystem::Process();
        EXPECT_EQ(submits, 0);
        EXPECT_EQ(cancels, 0);
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << "the screen does not see it either";
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->composition(), "");
        Input::ReleaseKey(c.key);
        field->onSubmit.RemoveAllListeners();
        field->onCancel.RemoveAllListeners();
        field->Blur();
    }
    // The next press is the field's again.
    int submits = 0;
    // Shows that holding the key back was limited to the frame in which the composition ended: a
    // plain Enter afterwards submits once.
    field->onSubmit.AddListener([&] { ++submits; });
    field->Focus();
    Feed(Press(Key::Enter));
    EXPECT_EQ(submits, 1);
}

// The window hands a long commit over in pieces of a few bytes each, which may split a cluster.
TEST_F(InputFieldTest, ACommitInPiecesIsCutAtTheLimitAsAWhole) {
    // Joined, these make one cluster of 3 code points. After "a" with limit 3 there is room for 2,
    // so the first piece, man and joiner, would fit if it were cut alone and half a couple would
    // stay behind. The commits of one frame therefore have to be joined before the limit is
    // applied.
    const std::string man = "\U0001F468", woman = "\U0001F469", zwj = "\u200D";
    field->SetCharacterLimit(3);
    field->Focus();
    Feed(Commit("a"));
    TextInput::BeginFrame();
    TextInput::Add({TextInputEvent::Kind::Commit, man + zwj});
    TextInput::Add({TextInputEvent::Kind::Commit, woman});
    EventSystem::Process();
    EXPECT_EQ(field->text(), "a") << "the couple does not fit and is left out whole";
    // Joining does not cost text that fits: "b" and "c" in one frame bring the field to exactly 3.
    TextInput::BeginFrame();
    TextInput::Add({TextInputEvent::Kind::Commit, "b"});
    TextInput::Add({TextInputEvent::Kind::Commit, "c"});
    EventSystem::Process();
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, AFieldUnderAClosingDialogTakesNoInput) {
    field->Focus();
    // The group sits on the canvas, above the field, so the field has to heed its ancestors and
    // not just its own state.
    canvas->AddComponent<CanvasGroup>()->SetInteractable(false);
    Feed(Commit("a"));
    EXPECT_EQ(field->text(), "");
}

// While its dialog plays its closing animation the window's keys are the game's again: the
// back key must not be taken for an erase that nobody reads.
TEST_F(InputFieldTest, AFieldUnderAClosingDialogLetsTheKeyboardGoUntilItReopens) {
    auto* group = canvas->AddComponent<CanvasGroup>();
    field->Focus();
    Feed(Compose("ㅎ"));
    group->SetInteractable(false);
    // Nothing tells the field that the group changed, as far as the test goes; a frame without
    // input is enough for it to let the keyboard go and drop the composition.
    Feed(Step{});
    EXPECT_FALSE(TextInput::active());
    EXPECT_EQ(field->composition(), "");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(backend.cancels, 1);
    EXPECT_EQ(backend.stops, 1);

    group->SetInteractable(true);
    Feed(Step{});
    EXPECT_TRUE(field->focused()) << "reopened, it is typed into again without a click";
    EXPECT_TRUE(TextInput::active());
    // One start for Focus and one for the reopening, with the single stop in between.
    EXPECT_EQ(backend.starts, 2);
    Feed(Commit("a"));
    EXPECT_EQ(field->text(), "a");
}

TEST_F(InputFieldTest, TheCaretBlinksAndShowsAgainAtEachEdit) {
    // Blinking switches the caret's Image on and off, so the test asks the component and not its
    // object.
    const auto caretShows = [&] {
        return field->gameObject().FindChild("Viewport/Caret")->GetComponent<Image>()->enabled();
    };
    testing::StepFrame();
    EXPECT_FALSE(caretShows()) << "no caret without the keyboard";
    field->Focus();
    testing::StepFrame();
    EXPECT_TRUE(caretShows());
    // With the frame stepped before it this makes 34 frames at 60 a second, by which time the
    // first visible phase is over.
    testing::StepFrames(33);  // 0.57 s
    EXPECT_FALSE(caretShows());
    Feed(Commit("a"));
    testing::StepFrame();
    EXPECT_TRUE(caretShows());
    // Together with the frame above, 26 frames or about 0.43 s have passed since the edit. The
    // caret is still visible, so the edit restarted the phase.
    testing::StepFrames(25);
    EXPECT_TRUE(caretShows());
}

// With a renderer the field measures its text: the caret follows it, a long line scrolls, and
// the composition is underlined where it stands.
struct InputFieldDrawTest : InputFieldTest {
    // The renderer member is initialised before this body runs, so resizing and focusing already
    // take place with text measurement available.
    InputFieldDrawTest() {
        field->rectTransform()->SetSizeDelta({240, 60});  // its text runs 212 wide from x 134
        field->Focus();
    }
    // Canvas-space left and right of one of the field's parts.
    std::pair<float, float> Span(const char* part) const {
        // Corners 0 and 2 are diagonally opposite, lower left and upper right, so their x values
        // are the two sides.
        const auto corners = field->gameObject().FindChild(part)->rectTransform()->WorldCorners();
        return {corners[0].x, corners[2].x};
    }
    ui_test::Headless headless{480, 800};
};

TEST_F(InputFieldDrawTest, TheCaretStaysInViewAsALongLineScrolls) {
    const auto [left, right] = Span("Viewport");
    Feed(Commit("Mia"));
    // Kept as the reference: after the long text has been erased again, the caret must return to
    // exactly this x.
    const float afterShort = Span("Viewport/Caret").first;
    EXPECT_GT(afterShort, left + 20);
    EXPECT_LT(afterShort, left + 80);

    Feed(Commit(" "));
    EXPECT_GT(Span("Viewport/Caret").first, afterShort + 3) << "a typed space moves the caret";
    Feed(Commit("and the long name of the whole bakery"));
    const auto caret = Span("Viewport/Caret");
    EXPECT_GE(caret.first, left);
    EXPECT_LE(caret.second, right + 0.5f);
    // The text object itself is moved left inside the viewport, so its left edge measures how far
    // the line has scrolled.
    EXPECT_LT(Span("Viewport/Text").first, left - 100) << "the start scrolled out of view";

    Feed(Press(E::Home));
    EXPECT_FLOAT_EQ(Span("Viewport/Text").first, left);
    EXPECT_FLOAT_EQ(Span("Viewport/Caret").first, left);

    // Erasing from the end pulls the text back rather than leaving the field blank.
    Feed(Press(E::End));
    // The single space and the 37 characters typed after it make 38, which leaves "Mia".
    for (int i = 0; i < 38; ++i)
        Feed(Press(E::Backspace));
    EXPECT_EQ(field->text(), "Mia");
    EXPECT_FLOAT_EQ(Span("Viewport/Caret").first, afterShort);
    EXPECT_FLOAT_EQ(Span("Viewport/Text").first, left);
}

TEST_F(InputFieldDrawTest, TheCompositionIsUnderlinedBeforeTheCaret) {
    Feed({Commit("김"), Compose("하")});
    const auto mark = Span("Viewport/Composition");
    const float caret = Span("Viewport/Caret").first;
    EXPECT_GT(mark.first, Span("Viewport").first + 10) << "it starts after the committed text";
    EXPECT_GT(mark.second - mark.first, 15);
    EXPECT_NEAR(caret, mark.second, 1);

    // Drawn: ink under the composition, along the mark's row.
    SceneDrawer::Draw(headless.renderer(), Color::White());
    // The probe is halfway along the mark and 1 unit above its lower edge; the canvas y axis
    // points up.
    const Vector2 under{(mark.first + mark.second) / 2, field->gameObject()
                                                                .FindChild("Viewport/Composition")
                                                                ->rectTransform()
                                                                ->WorldCorners()[0]
                                                                .y +
                                                            1};
    EXPECT_NE(headless.PixelAtCanvas(under), 0xFFFFFFu);

    Feed(Commit("한"));
    EXPECT_EQ(field->gameObject().FindChild("Viewport/Composition")->activeSelf(), false);
}

TEST_F(InputFieldDrawTest, AClickPutsTheCaretAtTheNearestClusterBoundary) {
    field->SetText("가나다");
    // SetText leaves the caret at the end, so its x after three syllables is the boundary between
    // the third and fourth of the longer text below.
    const float third = Span("Viewport/Caret").first;
    field->SetText("가나다라마바");
    const float start = Span("Viewport/Text").first;
    // Taps 4 units to either side of that boundary both give 3, so the nearest boundary wins, not
    // the syllable that was hit. The first tap gives 0, and the last, near the right end of the
    // 212 wide view, gives 6. The first element spells out std::pair so that the list's type can
    // be deduced.
    for (auto [x, caret] :
         {std::pair{start + 1, 0}, {third - 4, 3}, {third + 4, 3}, {start + 205, 6}}) {
        SCOPED_TRACE(x - start);
        ui_test::Tap({x, 400});
        EXPECT_EQ(field->caretPosition(), caret);
    }
}

TEST_F(InputFieldDrawTest, TheCandidateWindowIsAskedToOpenByTheField) {
    // The area is reported in the course of a frame, so one has to pass after the constructor's
    // Focus. Its corner follows from the centre: 240 - 120 = 120 and 400 - 30 = 370.
    testing::StepFrame();
    // 240 x 60 at the centre of a 480 x 800 output at scale 1.
    EXPECT_EQ(backend.area, (TextInputArea{120, 370, 240, 60}));
}

}  // namespace
}  // namespace platform
