#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/input.h"
#include "platform/core/text_input.h"
#include "platform/host/options.h"

struct SDL_Window;

namespace platform {

class Renderer;
class AudioDevice;
class TextInputBackend;

// The program's frame loop over one of two backends: a window (SDL video, a real audio
// device) or headless (an off-screen surface, no audio device). Each frame: input, the
// main-thread queue, routines and delayed calls, Update, end-of-frame destruction, layout
// and drawing.
class Application {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    // False (logged) when the backend could not start.
    bool Init();
    // The game's start-up, run by Start() once.
    void SetStartup(std::function<void()> startup) { startup_ = std::move(startup); }
    void Start();
    bool started() const { return started_; }

    // Windowed: frames at most 60 per second until Quit or the window closes.
    int RunWindowed();
    // One frame of `elapsed` seconds of real time (the driver passes FRAME_SECONDS).
    void Frame(double elapsed);
    void Quit() { running_ = false; }
    // Run once when the program ends (window closed, quit, end of a script): the place to
    // flush what must not be lost. Preferences are saved after them.
    void AddQuitListener(std::function<void()> listener);
    void Shutdown();
    bool running() const { return running_; }

    // Input for the next frame, as the automation driver feeds it.
    void QueueKey(Key key);
    void QueuePointer(const PointerEvent& event);
    void QueueWheel(const WheelEvent& event);
    void QueueFocus(bool hasFocus);
    // What the window's text input would give the focused field: committed text, an input
    // method's composition (empty ends it) and editing keys.
    void QueueText(std::string text);
    void QueueComposition(std::string text);
    void QueueEdit(TextEdit edit);

    // Headless frames skip drawing (layout and hit tests do not need it); a capture draws
    // the current frame first. Benchmarks of drawing switch it on.
    void SetDrawHeadless(bool draw) { drawHeadless_ = draw; }
    bool Capture(const std::string& pngPath);
    void SetFullScreen(bool fullscreen);
    void SetClearColor(Color color) { clear_ = color; }

    const Options& options() const { return options_; }
    Renderer& renderer() { return *renderer_; }
    // The null backend when headless or when no audio device opened.
    AudioDevice& audio() { return *audio_; }

private:
    bool InitWindow();
    bool InitHeadless();
    void PumpEvents();
    void Draw();
    void ApplyQueuedInput();
    void QueueTextEvent(TextInputEvent event);

    Options options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<TextInputBackend> textInput_;
    std::function<void()> startup_;
    std::vector<std::function<void()>> quitListeners_;
    bool shutDown_ = false;
    bool started_ = false;
    bool running_ = true;
    bool fullscreen_ = false;
    bool drawHeadless_ = false;
    Color clear_ = Color::FromRgb(0x47, 0x2E, 0x1B);

    struct QueuedInput {
        enum class Kind { Key, Pointer, Focus, Wheel, Text } kind;
        Key key = Key::Back;
        PointerEvent pointer;
        bool focus = true;
        WheelEvent wheel{};
        TextInputEvent text{};
    };
    std::deque<QueuedInput> queued_;
};

}  // namespace platform
