#include "platform/host/application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "platform/services/clipboard.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t CLEAR = 0x102030;

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest()
        : dir_(fs::temp_directory_path() / ("morvale-app-" + std::to_string(::getpid()))) {
        Log::SetEchoToStderr(false);
        Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    }
    ~ApplicationTest() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        Log::SetEchoToStderr(true);
    }

    Options HeadlessOptions() const {
        Options options;
        options.headless = true;
        options.dataDir = (dir_ / "data").string();
        options.cacheDir = (dir_ / "cache").string();
        return options;
    }
    std::string ShotPath(int run) const {
        return (dir_ / ("shot" + std::to_string(run) + ".png")).string();
    }

    // Pixels of the PNG at `path` that are not the clear colour.
    static int PaintedPixels(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded == nullptr)
            return -1;
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        int painted = 0;
        for (int y = 0; y < shot->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch);
            for (int x = 0; x < shot->w; ++x)
                painted += (row[x] & 0xFFFFFFu) != CLEAR;
        }
        SDL_FreeSurface(shot);
        return painted;
    }

private:
    fs::path dir_;
};

// Each application draws its sprites from its own renderer, so the second one in a process
// shows them as the first did rather than drawing textures that died with the first.
TEST_F(ApplicationTest, ASecondApplicationInTheProcessDrawsItsSprites) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the first application" : "the second application");
        Application app(HeadlessOptions());
        ASSERT_TRUE(app.Init());
        app.SetClearColor(Color::FromRgb(0x10, 0x20, 0x30));
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        ASSERT_NE(Image::CreateDecoration("Backdrop", root, "bg_ingame")->sprite(), nullptr);
        ASSERT_TRUE(app.Capture(ShotPath(run)));
        EXPECT_GT(PaintedPixels(ShotPath(run)), 480 * 800 / 2);
        EXPECT_GT(app.renderer().lastFrameStats().draws, 0);
        EXPECT_EQ(app.renderer().lastFrameStats().failures, 0);
    }
}

SDL_Event TextEvent(Uint32 type, const char* text) {
    SDL_Event e{};
    e.type = type;
    // The text and edit events hold their text in the same place.
    SDL_strlcpy(type == SDL_TEXTINPUT ? e.text.text : e.edit.text, text, sizeof e.text.text);
    e.edit.start = -1;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    return Key(SDL_KEYDOWN, key, mod);
}

// A window (SDL's dummy video driver, which needs no display) typed into: its text input is on
// only while a field has the keyboard, and while it is, the editing keys edit the field
// instead of reaching the game as keys.
TEST_F(ApplicationTest, TheWindowsTextInputAndEditingKeysReachTheFocusedField) {
    ResetRegistry::ResetAll();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    Options options = HeadlessOptions();
    options.headless = false;
    {
        Application app(options);
        ASSERT_TRUE(app.Init());
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        InputField* field = InputField::Create("Name", root);
        const auto frame = [&](std::initializer_list<SDL_Event> events) {
            for (SDL_Event e : events)
                SDL_PushEvent(&e);
            app.Frame(Application::FRAME_SECONDS);
        };

        EXPECT_FALSE(SDL_IsTextInputActive()) << "the input method sleeps until a field asks";
        frame({TextEvent(SDL_TEXTINPUT, "x")});
        EXPECT_EQ(field->text(), "");

        field->Focus();
        EXPECT_TRUE(SDL_IsTextInputActive());
        frame({TextEvent(SDL_TEXTINPUT, "한"), TextEvent(SDL_TEXTEDITING, "구")});
        EXPECT_EQ(field->text(), "한");
        EXPECT_EQ(field->composition(), "구");
        frame({TextEvent(SDL_TEXTEDITING, ""), TextEvent(SDL_TEXTINPUT, "국")});
        EXPECT_EQ(field->text(), "한국");

        frame({KeyDown(SDLK_BACKSPACE)});
        EXPECT_EQ(field->text(), "한");
        EXPECT_FALSE(Input::GetKeyDown(Key::Back)) << "Backspace erases; it does not go back";
        frame({KeyDown(SDLK_SPACE), KeyDown(SDLK_LEFT)});
        EXPECT_FALSE(Input::GetKeyDown(Key::Space));
        EXPECT_FALSE(Input::GetKeyDown(Key::Left));
        Clipboard::SetText("Kim\nLee");
        frame({KeyDown(SDLK_v, KMOD_LCTRL), KeyDown(SDLK_END), KeyDown(SDLK_INSERT, KMOD_LSHIFT)});
        EXPECT_EQ(field->text(), "KimLee한KimLee");
        frame({KeyDown(SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE)});
        EXPECT_TRUE(Input::GetKeyDown(Key::Back)) << "with no one listening, Escape goes back";

        field->Blur();
        EXPECT_FALSE(SDL_IsTextInputActive());
        frame({KeyDown(SDLK_BACKSPACE)});
        EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    }
    ::unsetenv("SDL_VIDEODRIVER");
    ResetRegistry::ResetAll();
}

// A program that ends without calling Shutdown (a benchmark, an early return) still ends its
// services: its quit listeners run once, with its scene still standing.
TEST_F(ApplicationTest, EndingWithoutShutdownStillRunsTheQuitListenersOnce) {
    int calls = 0;
    bool sceneStood = false;
    {
        Application app(HeadlessOptions());
        ASSERT_TRUE(app.Init());
        GameObject::Create("Service");
        app.AddQuitListener([&] {
            ++calls;
            sceneStood = GameObject::Find("Service") != nullptr;
        });
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sceneStood);

    {
        Application app(HeadlessOptions());
        ASSERT_TRUE(app.Init());
        app.AddQuitListener([&] { ++calls; });
        app.Shutdown();
    }
    EXPECT_EQ(calls, 2) << "a shut-down application does not shut down again";
}

}  // namespace
}  // namespace platform
