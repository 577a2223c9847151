/*
 * Runs text scripts against a headless application and checks what they cause: taps, wheel turns,
 * typed text, ad answers, simulated time, screenshots and the JSON dump. The fixture creates the
 * application with a driver on top and hands over a startup callback, which builds the scene once
 * a script gets the app going. Listeners in the scene and the call `Test.Add` change
 * `scene.presses`, and scripts read it back as `play.presses` through the registered dump. Tests
 * that need other window or ad options replace the application and the driver, while the counter
 * and the registrations stay with the fixture.
 */
#include "platform/automation/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/automation_registry.h"
#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/host/application.h"
#include "platform/services/ads/house_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A small scene: a counter label, a button that counts, a second button hidden under a
// cover, two objects that share a name, and a list of 20 rows of 50 in a viewport 200 high.
struct TestScene {
    // Sources add different amounts, so the sum tells which of them fired: PlayBtn adds 1,
    // CornerBtn 10, and in the text field test a submit adds 100 and a cancel 1000. There 1100
    // means one submit and one cancel.
    int presses = 0;

    void Build() {
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        Button* play = AddButton(root, "PlayBtn", {0, 0});
        play->onClick.AddListener([this] { ++presses; });
        AddButton(root, "HiddenBtn", {0, -200});
        // Created after HiddenBtn, so it lies on top of it and takes the tap. Measured from the
        // centers it spans -350 to -50 vertically, and PlayBtn spans -44 to 44, so PlayBtn stays
        // free. A taller cover or button would make the PlayBtn taps fail as covered.
        GameObject* cover = GameObject::CreateUI("Cover", root);
        cover->rectTransform()->SetAnchoredPosition({0, -200});
        cover->rectTransform()->SetSizeDelta({300, 300});
        cover->AddComponent<Image>();
        GameObject::CreateUI("Twin", root);
        GameObject::CreateUI("Twin", root);
        // On a canvas that follows the window's edges, so its place depends on the window.
        GameObject* edge = GameObject::CreateUI("Edge");
        edge->AddComponent<Canvas>()->SetExpandToScreen(true);
        GameObject* corner = &AddButton(edge, "CornerBtn", {-70, -54})->gameObject();
        // Both anchors sit on one corner of the canvas, so the size stays 120 by 88 and the offset
        // (-70, -54) counts from that corner. The button therefore moves with the window size,
        // unlike those placed from the middle.
        corner->rectTransform()->SetAnchors({1, 1}, {1, 1});
        corner->GetComponent<Button>()->onClick.AddListener([this] { presses += 10; });
        GameObject* label = GameObject::CreateUI("ScoreText", root);
        label->rectTransform()->SetAnchoredPosition({0, 250});
        label->AddComponent<Text>()->SetText("score");
        ScrollRect* list = ScrollRect::Create("List", root);
        list->rectTransform()->SetAnchoredPosition({-170, 250});
        list->rectTransform()->SetSizeDelta({120, 200});
        auto* rows = list->gameObject().AddComponent<RecyclingList>();
        rows->Setup(
            50,
            [made = 0](GameObject& content) mutable {
                // The number counts rows as they are made, not the data row they show. `made`
                // belongs to the lambda, hence `mutable`, and a scene built again starts again at
                // Row0.
                GameObject* row = GameObject::CreateUI("Row" + std::to_string(made++), &content);
                row->AddComponent<Image>();
                return row;
            },
            nullptr);
        rows->SetRowCount(20);
    }

    static Button* AddButton(GameObject* parent, const char* name, Vector2 position) {
        GameObject* object = GameObject::CreateUI(name, parent);
        object->rectTransform()->SetAnchoredPosition(position);
        object->rectTransform()->SetSizeDelta({120, 88});
        auto* image = object->AddComponent<Image>();
        auto* button = object->AddComponent<Button>();
        // AddComponent returns the image, so the button can be given the graphic on its own object
        // as its target.
        button->SetTargetGraphic(image);
        return button;
    }
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state left by an earlier test goes first, before the application is built on it.
        platform::ResetRegistry::ResetAll();
        // The process id keeps test processes running side by side out of each other's directory.
        // A directory left under the same id is removed, so the run starts without old data.
        dir = fs::temp_directory_path() / ("morvale-driver-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        app = std::make_unique<Application>(options);
        // A failure here ends SetUp and skips the test body, but TearDown still runs. It copes
        // with that, since resetting an empty pointer does nothing.
        ASSERT_TRUE(app->Init());
        // The scene is not built yet at this point. A test can still replace the callback before
        // its first Run, as the text field test does.
        app->SetStartup([this] { scene.Build(); });
        AutomationRegistry::Clear();
        AutomationRegistry::RegisterDump("play", [this] {
            return nlohmann::json{{"presses", scene.presses}};
        });
        // The returned string is the error message, and an empty one means success. `call
        // Test.Add` without an argument thus fails the script with "wants one number".
        AutomationRegistry::RegisterCall("Test.Add", [this](const std::vector<std::string>& args) {
            if (args.size() != 1)
                return std::string("wants one number");
            scene.presses += std::stoi(args[0]);
            return std::string();
        });
        driver = std::make_unique<Driver>(*app, out);
    }
    void TearDown() override {
        // The driver was built on `*app`, so it goes before the application. The registered
        // lambdas hold `this`, so they are cleared while the fixture still exists.
        driver.reset();
        app.reset();
        AutomationRegistry::Clear();
        fs::remove_all(dir);
    }

    // Each call reads a new script but keeps the same driver and application, so state carries
    // over between calls within a test. The driver answers 0 when the whole script passed.
    bool Run(const std::string& script) {
        std::istringstream in(script);
        return driver->Run(in) == 0;
    }

    fs::path dir;
    TestScene scene;
    std::ostringstream out;
    std::unique_ptr<Application> app;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverTest, ATapReachesTheButtonAndTheDumpShowsIt) {
    EXPECT_TRUE(
        Run("start\n"
            "tap PlayBtn   # a comment\n"
            "tap Canvas/PlayBtn\n"
            "expect play.presses == 2\n"
            "call Test.Add 3\n"
            "expect play.presses > 4\n"
            "expect objects.ScoreText.text == score\n"
            "expect objects.PlayBtn.kind == Button\n"
            "expect popups == []\n"
            "dump -\n"))
        << driver->error();
    // The parse throws on anything besides one JSON document, so this also shows that the commands
    // before `dump -` wrote nothing to `out`.
    auto dump = nlohmann::json::parse(out.str());
    for (const char* key : {"play", "user", "popups", "language", "sound", "ads", "objects",
                            "prefs", "analytics", "log"}) {
        EXPECT_TRUE(dump.contains(key)) << key;
    }
    // Two taps, once by bare name and once by path, give 2, and `Test.Add 3` makes it 5.
    EXPECT_EQ(dump["play"]["presses"], 5);
}

TEST_F(DriverTest, ATapOnAWideWindowFindsAnEdgeButtonBeforeAnythingWasDrawn) {
    // Both are emptied before the new application is made. Assigning straight to `app` would
    // construct the second one while the first was still alive. The registrations from SetUp stay,
    // so `play.presses` still answers.
    driver.reset();
    app.reset();
    Options options;
    options.headless = true;
    options.width = 1280;
    options.height = 720;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    app = std::make_unique<Application>(options);
    ASSERT_TRUE(app->Init());
    app->SetStartup([this] { scene.Build(); });
    driver = std::make_unique<Driver>(*app, out);
    // Exactly 10 means that CornerBtn took the tap once and PlayBtn, which adds 1, took none.
    EXPECT_TRUE(Run("start\nwait 1\ntap CornerBtn\nexpect play.presses == 10\n"))
        << driver->error();
}

// A run after one on a wide window: its first tap lands where this window shows the button.
TEST_F(DriverTest, ANewRunIsLaidOutForItsOwnWindow) {
    for (int width : {1280, 480}) {
        SCOPED_TRACE(width);
        driver.reset();
        app.reset();
        Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.width = width;
        options.height = 800;
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->Init());
        app->SetStartup([this] { scene.Build(); });
        driver = std::make_unique<Driver>(*app, out);
        // The counter belongs to the fixture and outlives the application. Without this the second
        // round would read 2.
        scene.presses = 0;
        // There is no `start` line, so the tap is the very first command and has to bring the
        // application up by itself.
        EXPECT_TRUE(Run("tap PlayBtn\nexpect play.presses == 1\n")) << driver->error();
        // Removes this round's objects before the next round builds its own. Otherwise PlayBtn
        // could name two active objects, which a tap refuses.
        Scene::Reset();
    }
}

TEST_F(DriverTest, FailuresStopTheRunAndSayWhy) {
    struct Case {
        const char* script;
        const char* reason;  // a piece of the message
    };
    // Each row fails for one reason: a value that differs, a name that is unknown, shared or
    // covered, a bad argument, or typing without a focused field. 2026-02-30 has the right form
    // but is no real date, so the clock command must check the calendar too.
    const Case cases[] = {
        {"expect play.presses == 1\n", "it is 0"},
        {"tap PlayButton\n", "close: PlayBtn"},
        {"tap Twin\n", "names 2 active objects"},
        {"tap HiddenBtn\n", "covered by 'Canvas/Cover'"},
        {"call Nope.Nothing\n", "no entry point 'Nope.Nothing'"},
        {"call Test.Add\n", "wants one number"},
        {"clock 2026-02-30 10:00:00\n", "clock wants"},
        {"jump\n", "unknown command 'jump'"},
        {"expect play.presses < many\n", "must be numbers"},
        {"scroll List many\n", "wants wheel notches"},
        {"scroll PlayBtn -1\n", "would scroll nothing"},
        {"scroll HiddenBtn -1\n", "nothing: 'Canvas/Cover' is on top"},
        {"ad maybe\n", "ad wants fill, nofill, reward or close"},
        {"key tab\n", "unknown key 'tab'"},
        {"text Kim\n", "text: no text field has the keyboard"},
        {"compose 하\n", "compose: no text field has the keyboard"},
    };
    // All rows share one driver and application. `error()` must therefore speak of the latest run,
    // and one failure must not spoil the next row. No row presses a button, so the count stays 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(Run(std::string("start\n") + c.script));
        EXPECT_NE(driver->error().find(c.reason), std::string::npos) << driver->error();
    }
}

// The wheel turns over the named object and scrolls the list it is in; the dump reads the
// list's position, 1 at the top.
TEST_F(DriverTest, ScrollTurnsTheWheelOverAList) {
    // As a run in another window size leaves it, before this run has drawn a frame.
    CanvasScaler::SetCurrent(1000, 500);
    // Twenty rows of 50 make 1000, and the viewport shows 200, which leaves 800 to scroll. Two
    // notches down move the position from 1 to 0.85, that is 120 units or 60 a notch. One notch up
    // adds 60 / 800 = 0.075 and gives 0.925. A hundred notches up would overshoot and must stop at
    // 1. Row3 lies inside the list, so the wheel over it moves the same list.
    EXPECT_TRUE(
        Run("start\n"
            "expect objects.List.scroll == 1\n"
            "scroll List -2\n"
            "expect objects.List.scroll == 0.85\n"
            "scroll List/Content/Row3 1\n"
            "expect objects.List.scroll == 0.925\n"
            "scroll List 100\n"
            "expect objects.List.scroll == 1\n"))
        << driver->error();
}

// fill and nofill hold until changed, reward and close wait for the next video; the dump
// shows the provider's state with what the game's ads layer keeps under "game".
TEST_F(DriverTest, AdAnswersReachTheHouseProviderAndItsStateIsDumped) {
    AutomationRegistry::RegisterDump("ads", [] { return nlohmann::json{{"loaded", true}}; });
    EXPECT_TRUE(
        Run("start\n"
            "expect ads.enabled == true\n"
            "expect ads.fill == rate\n"
            "expect ads.nextVideo == player\n"
            "ad nofill\nad reward\n"
            "expect ads.fill == nofill\n"
            "expect ads.nextVideo == reward\n"
            "ad fill\nad close\n"
            "expect ads.fill == fill\n"
            "expect ads.nextVideo == close\n"
            "expect ads.game.loaded == true\n"
            "expect ads.banner.state == none\n"))
        << driver->error();
    // The later command of each pair replaced the earlier one. No video ran in the script, so the
    // `close` answer is still waiting. Reading the provider directly shows that the dump did not
    // just echo the commands.
    EXPECT_EQ(HouseAds::fillOverride(), true);
    EXPECT_EQ(HouseAds::nextVideoEnd(), VideoEnd::ClosedEarly);
}

TEST_F(DriverTest, TheAdsFlagReachesTheProvider) {
    driver.reset();
    app.reset();
    Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    // The ad answers test leaves this option alone and reads `ads.enabled` as true, so false here
    // can come only from the flag.
    options.ads = false;
    app = std::make_unique<Application>(options);
    ASSERT_TRUE(app->Init());
    app->SetStartup([this] { scene.Build(); });
    driver = std::make_unique<Driver>(*app, out);
    EXPECT_TRUE(Run("start\nexpect ads.enabled == false\n")) << driver->error();
}

TEST_F(DriverTest, SimulatedTimeMovesEveryClock) {
    EXPECT_TRUE(
        Run("clock 2026-12-19 23:59:50\n"
            "seed 5\n"
            "wait 15\n"))
        << driver->error();
    // Ten seconds reach midnight and five more pass it, so the date moves on as well. The 15
    // seconds run as 900 frames of 1/60 second, and a frame counted for starting up would make it
    // 901. The realtime check allows a small error because those steps are summed as floating
    // point.
    EXPECT_EQ(Clock::FormatIso(Clock::Now()), "2026-12-20 00:00:05");
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 15.0, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 900);
}

// The script types as a player would: a tap focuses the field, the input method composes in
// it and commits, editing keys edit it, Enter and Escape reach the field's listeners only.
TEST_F(DriverTest, TextAndComposeTypeIntoTheFocusedField) {
    // Filled in by the startup callback, which runs inside Run, so it is null until then. The
    // callback replaces the one from SetUp and must call Build itself, before it looks up the
    // Canvas that Build makes.
    InputField* field = nullptr;
    app->SetStartup([&] {
        scene.Build();
        field = InputField::Create("Name", GameObject::Find("Canvas"));
        field->rectTransform()->SetAnchoredPosition({0, 120});
        // The limit counts characters, not bytes: 한 is one character but three bytes in UTF-8.
        field->SetCharacterLimit(8);
        field->onSubmit.AddListener([this] { scene.presses += 100; });
        field->onCancel.AddListener([this] { scene.presses += 1000; });
    });
    const std::string png = (dir / "compose.png").string();
    ASSERT_TRUE(
        Run("start\n"
            "key backspace                 # the back key while nothing is typed into\n"
            "tap Name\n"
            "expect objects.Name.focused == true\n"
            "compose ㅎ\n"
            "compose 한\n"
            "expect objects.Name.composition == 한\n"
            "expect objects.Name/Viewport/Text.text == 한\n"
            "text 한\n"
            "compose 구\n"
            "compose 국\n"
            "screenshot " +
            png +
            "\n"
            "key escape                    # drops the composition, keeps the popup\n"
            "expect objects.Name.composition == \"\"\n"
            "expect play.presses == 0\n"
            "text 국\n"
            "key space\n"
            "text #1 Kim\n"
            "expect objects.Name.caret == 8\n"
            "key home\n"
            "key delete\n"
            "key end\n"
            "key backspace\n"
            "key left\n"
            "compose\n"
            "text \"  \"\n"
            "key enter\n"
            "expect play.presses == 100\n"
            "key escape\n"
            "expect play.presses == 1100\n"))
        << driver->error();
    // The commits give "한국 ", then "#1 Kim" is cut at the eighth character, leaving "한국 #1 Ki"
    // with the caret at 8. Home and Delete remove 한, End and Backspace remove "i". Left puts the
    // caret before "K", where the two quoted spaces go in, making three in a row. The hash in "#1"
    // is typed, whereas "# " after a command starts a comment.
    EXPECT_EQ(field->text(), "국 #1   K");
    const auto bytes = AtomicFile::Read(png);
    ASSERT_TRUE(bytes.has_value());
    // A PNG file starts with one byte that is not text, followed by the letters PNG, so the
    // comparison skips the first byte.
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    // MORVALE_KEEP_SHOT=FILE keeps the field with 국 being composed, to look at.
    if (const char* keep = std::getenv("MORVALE_KEEP_SHOT"))
        fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

TEST_F(DriverTest, ScreenshotWritesAPng) {
    std::string png = (dir / "shot.png").string();
    // A failed script ends the test here, since there would be no picture worth reading.
    ASSERT_TRUE(Run("start\nframes 2\nscreenshot " + png + "\n")) << driver->error();
    auto bytes = AtomicFile::Read(png);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
}

TEST_F(DriverTest, DumpsTheLatestLinesWhileWorkerThreadsLog) {
    ASSERT_TRUE(Run("start\n")) << driver->error();
    // The switch is global and 600 lines follow, so it is turned back on once the workers are
    // done.
    Log::SetEchoToStderr(false);
    constexpr int THREADS = 3, LINES = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        // `t` is copied because the loop goes on changing it. `finished` is shared by reference
        // and atomic, as the main thread reads it while workers raise it.
        workers.emplace_back([t, &finished] {
            for (int i = 0; i < LINES; ++i)
                Log::Info("worker " + std::to_string(t) + "-" + std::to_string(i));
            ++finished;
        });
    }
    // Dumps are taken while lines are still arriving, so reading the log must cope with writers on
    // other threads. The joins come before `finished` goes out of scope.
    while (finished < THREADS)
        driver->Dump();
    for (std::thread& worker : workers)
        worker.join();
    Log::SetEchoToStderr(true);

    std::set<std::string> kept;
    // Kept in a named variable, because a loop over the "log" member of a temporary dump could
    // outlive the object it refers to.
    nlohmann::json dump = driver->Dump();
    for (const auto& line : dump["log"])
        kept.insert(line["message"].get<std::string>());
    // Each worker line is unique, so the set loses nothing unless the dump repeats a line. A full
    // set of worker lines means that the ones logged at startup were pushed out.
    EXPECT_EQ(kept.size(), Driver::LOG_LINES_KEPT);
    for (const std::string& message : kept)
        EXPECT_TRUE(message.starts_with("worker ")) << message;
}

}  // namespace
}  // namespace platform
