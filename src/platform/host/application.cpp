/*
 * Brings the platform up, runs its frames and takes it down again, either in a window or headless
 * on an off-screen surface. Init must succeed before frames run. Each Frame clears the last
 * frame's input, gathers SDL events and then queued input, and only then lets the UI, main-thread
 * work, routines and updates see it; destroyed objects go after that, and drawing comes last.
 * RunWindowed repeats this at a steady pace until running_ drops. Shutdown runs its steps once,
 * whether the loop or the destructor gets there first.
 */
#include "platform/host/application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/text_input_backend.h"
#include "platform/core/time.h"
#include "platform/host/window_renderer.h"
#include "platform/render/renderer.h"
#include "platform/services/ads/ad_settings.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/clipboard.h"
#include "platform/services/desktop_notifier.h"
#include "platform/services/device_services.h"
#include "platform/services/local_notifications.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scene_drawer.h"

namespace platform {
namespace {

Application* current = nullptr;

// The previous run's log is kept beside the new one, for a bug report after a crash.
void OpenLogFile() {
    namespace fs = std::filesystem;
    std::string path = Folders::TemporaryCachePath() + "/morvale.log";
    std::error_code ec;
    // One earlier log is kept, as the rename replaces a .1 already there. Errors land in ec
    // instead of being thrown, so a failed rename doesn't stop the start.
    if (fs::exists(path, ec))
        fs::rename(path, path + ".1", ec);
    if (!Log::OpenFile(path))
        Log::Warning(fmt::format("Could not open the log file {}", path));
}

// Several physical keys may share one game key; a key outside the list gives nullopt and is
// ignored by PumpEvents.
std::optional<Key> KeyFor(const SDL_Keysym& sym) {
    switch (sym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_F11:
            return Key::FullScreen;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        default:
            return std::nullopt;
    }
}

// While a text field has the keyboard, these keys edit it instead of reaching the game.
std::optional<TextEdit> EditFor(const SDL_Keysym& sym) {
    const bool ctrl = (sym.mod & KMOD_CTRL) != 0;
    const bool shift = (sym.mod & KMOD_SHIFT) != 0;
    switch (sym.sym) {
        case SDLK_BACKSPACE:
            return TextEdit::Backspace;
        case SDLK_DELETE:
            return TextEdit::Delete;
        case SDLK_LEFT:
            return TextEdit::Left;
        case SDLK_RIGHT:
            return TextEdit::Right;
        case SDLK_HOME:
            return TextEdit::Home;
        case SDLK_END:
            return TextEdit::End;
        case SDLK_v:
            // Without Ctrl the V is an ordinary letter and arrives as SDL_TEXTINPUT instead.
            return ctrl ? std::optional(TextEdit::Paste) : std::nullopt;
        case SDLK_INSERT:
            return shift ? std::optional(TextEdit::Paste) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// True when the key went to the field being typed into. A space is typed, so it is no key of
// the game's either; held keys repeat as they do in any text box.
bool TakeTextKey(const SDL_KeyboardEvent& key) {
    if (!TextInput::active())
        return false;
    if (auto edit = EditFor(key.keysym)) {
        TextInput::Add({TextInputEvent::Kind::Edit, {}, -1, *edit});
        return true;
    }
    // Escape and Enter are no edits, so they still reach the game while a field is active.
    return key.keysym.sym == SDLK_SPACE;
}

void TakeTextEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_TEXTINPUT:
            TextInput::Add({TextInputEvent::Kind::Commit, e.text.text});
            break;
        case SDL_TEXTEDITING:
            TextInput::Add({TextInputEvent::Kind::Compose, e.edit.text, e.edit.start});
            break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
        case SDL_TEXTEDITING_EXT:
            // SDL sends this form for long compositions once the hint in InitWindow asks for it.
            // The text is copied into the event's string before it is freed below.
            TextInput::Add({TextInputEvent::Kind::Compose,
                            e.editExt.text != nullptr ? e.editExt.text : "", e.editExt.start});
            // The receiver owns the text of this event, unlike the fixed buffer inside
            // SDL_TEXTEDITING.
            SDL_free(e.editExt.text);
            break;
#endif
        default:
            break;
    }
}

// The window's text input over SDL; headless, only the clipboard answers.
class SdlTextInput : public TextInputBackend {
public:
    // Keeps a reference to the renderer and a plain window pointer, so both must outlive this
    // object; the destructor of Application resets it before either.
    SdlTextInput(SDL_Window* window, Renderer& renderer) : window_(window), renderer_(renderer) {
        // SDL starts with text input on; it belongs only to a focused field.
        if (window_ != nullptr)
            SDL_StopTextInput();
    }

    void Start() override {
        if (window_ != nullptr)
            SDL_StartTextInput();
    }
    void Stop() override {
        if (window_ != nullptr)
            SDL_StopTextInput();
    }
    void SetArea(const TextInputArea& area) override {
        if (window_ == nullptr)
            return;
        // Window points, where the output may have more pixels than points.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Points per pixel: an 800-point window with 1600 output pixels gives 0.5, so a field at x
        // 300 goes to SDL as 150. The max keeps a zero output size from dividing.
        const double sx = static_cast<double>(ww) / std::max(1, renderer_.outputWidth());
        const double sy = static_cast<double>(wh) / std::max(1, renderer_.outputHeight());
        SDL_Rect rect{static_cast<int>(area.x * sx), static_cast<int>(area.y * sy),
                      static_cast<int>(area.width * sx), static_cast<int>(area.height * sy)};
        SDL_SetTextInputRect(&rect);
    }
    void CancelComposition() override {
        if (window_ != nullptr)
            SDL_ClearComposition();
    }
    std::string ClipboardText() override { return Clipboard::Text(); }

private:
    SDL_Window* window_;
    Renderer& renderer_;
};

}  // namespace

Application::Application(Options options) : options_(std::move(options)) {
    current = this;
}

Application::~Application() {
    // Services stop before their scene goes, even for a program that never called Shutdown.
    Shutdown();
    // Destroy hooks run here, while the renderer and the audio device still exist.
    Scene::Reset();
    // TextInput holds a plain pointer, so the registration has to go before the object does.
    // Another backend registered since then stays in place.
    if (TextInput::backend() == textInput_.get())
        TextInput::SetBackend(nullptr);
    textInput_.reset();
    Renderer::SetCurrent(nullptr);
    // The renderer goes before the window it draws to.
    renderer_.reset();
    audio_.reset();
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
    Log::CloseFile();
    // A newer Application may have taken the slot in its constructor; it then keeps it.
    if (current == this)
        current = nullptr;
}

Application* Application::Current() {
    return current;
}

bool Application::Init() {
    // The folders come first because the log's path is built from them.
    Folders::Configure(options_.dataDir, options_.cacheDir);
    OpenLogFile();
    Prefs::Load();
    if (options_.seed)
        Random::InitState(*options_.seed);
    // A run starts the provider afresh: no answers a script forced in an earlier run.
    HouseAds::Reset();
    AdSettings ads = AdSettings::FromEnvironment({});
    // The option has the last word over whatever the environment said about ads being enabled.
    ads.enabled = options_.ads;
    HouseAds::Configure(ads);
    Time::Reset();
    // Headless runs are simulated: the wall clock moves with simulated time from here.
    if (options_.headless)
        Clock::Set(Clock::SystemNow());
    IMG_Init(IMG_INIT_PNG);
    // On failure the steps below are skipped and their members stay null, which the destructor
    // allows for.
    bool ok = options_.headless ? InitHeadless() : InitWindow();
    if (!ok)
        return false;
    renderer_->SetFixedSpriteDensity(options_.spriteScale);
    Renderer::SetCurrent(renderer_.get());
    // Laid out for this window from the first frame, not for an earlier run's, and sprites
    // decoded ahead of it come at the density it needs.
    CanvasScaler::SetCurrent(renderer_->outputWidth(), renderer_->outputHeight());
    renderer_->SetPixelScale(CanvasScaler::Current().scale());
    audio_ = AudioDevice::Create(options_.headless);
    // Needs the window and renderer made above; in a headless run window_ is null and only the
    // clipboard call does anything.
    textInput_ = std::make_unique<SdlTextInput>(window_, *renderer_);
    TextInput::SetBackend(textInput_.get());
    // Only a player's window reaches the clipboard, the browser and the notifications.
    DeviceServices::SetLive(!options_.headless);
    return true;
}

bool Application::InitWindow() {
    // Zero leaves high-density output on, so the output may have more pixels than the window has
    // points. That is why pointer positions and the text area are converted. Hints are set before
    // SDL starts so that they count from the beginning.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // A long composition (Japanese, Chinese) would be cut at 32 bytes otherwise.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(fmt::format("Could not start the video system: {}", SDL_GetError()));
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Morvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (window_ == nullptr) {
        Log::Error(fmt::format("Could not open the window: {}", SDL_GetError()));
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 240, 400);
    // No vsync: the frame loop paces itself to 60 frames a second, and waiting for the
    // display's blank as well could halve the rate whenever the two schedules drift apart.
    SDL_Renderer* native = WindowRenderer::Create(window_);
    if (native == nullptr) {
        Log::Error(fmt::format("Could not create a renderer: {}", SDL_GetError()));
        return false;
    }
    // The null is the surface: only a headless renderer draws to one.
    renderer_ = std::make_unique<Renderer>(native, nullptr);
    if (options_.fullscreen)
        SetFullScreen(true);
    return true;
}

bool Application::InitHeadless() {
    // Only the event system is started, so a headless run needs no display.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        Log::Error(fmt::format("Could not start SDL: {}", SDL_GetError()));
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* native = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (native == nullptr) {
        Log::Error(fmt::format("Could not create the off-screen renderer: {}", SDL_GetError()));
        // No Renderer has been given the surface yet, so it is freed here.
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        return false;
    }
    renderer_ = std::make_unique<Renderer>(native, surface);
    return true;
}

void Application::Start() {
    if (started_)
        return;
    // Set before the call, so a startup function that calls Start again does not run twice.
    started_ = true;
    if (startup_)
        startup_();
}

void Application::SetFullScreen(bool fullscreen) {
    // Headless there is no window to switch, and fullscreen_ stays as it was.
    if (window_ == nullptr)
        return;
    fullscreen_ = fullscreen;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The Queue calls only store input; it takes effect in the next Frame, through ApplyQueuedInput.
void Application::QueueKey(Key key) {
    queued_.push_back({QueuedInput::Kind::Key, key, {}, true});
}

void Application::QueuePointer(const PointerEvent& event) {
    // Key::Back is a filler here and in the calls below, since ApplyQueuedInput reads only the
    // field that belongs to the kind.
    queued_.push_back({QueuedInput::Kind::Pointer, Key::Back, event, true});
}

void Application::QueueWheel(const WheelEvent& event) {
    queued_.push_back({QueuedInput::Kind::Wheel, Key::Back, {}, true, event});
}

void Application::QueueFocus(bool hasFocus) {
    queued_.push_back({QueuedInput::Kind::Focus, Key::Back, {}, hasFocus});
}

void Application::QueueText(std::string text) {
    QueueTextEvent({TextInputEvent::Kind::Commit, std::move(text)});
}

void Application::QueueComposition(std::string text) {
    // The cursor keeps its default of -1, the end of the composition.
    QueueTextEvent({TextInputEvent::Kind::Compose, std::move(text)});
}

void Application::QueueEdit(TextEdit edit) {
    QueueTextEvent({TextInputEvent::Kind::Edit, {}, -1, edit});
}

void Application::QueueTextEvent(TextInputEvent event) {
    queued_.push_back({QueuedInput::Kind::Text, Key::Back, {}, true, {}, std::move(event)});
}

void Application::ApplyQueuedInput() {
    while (!queued_.empty()) {
        // Taken out before it is handled, because a focus hook may queue more input. The loop runs
        // until the queue is empty, so such input is still applied in this frame.
        QueuedInput in = queued_.front();
        queued_.pop_front();
        switch (in.kind) {
            case QueuedInput::Kind::Key:
                // A queued key is a tap: pressed and released within the same frame.
                Input::PressKey(in.key);
                Input::ReleaseKey(in.key);
                break;
            case QueuedInput::Kind::Pointer:
                Input::AddPointerEvent(in.pointer);
                break;
            case QueuedInput::Kind::Focus:
                Scene::Current().BroadcastFocus(in.focus);
                break;
            case QueuedInput::Kind::Wheel:
                Input::AddWheelEvent(in.wheel);
                break;
            case QueuedInput::Kind::Text:
                TextInput::Add(std::move(in.text));
                break;
        }
    }
}

void Application::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                // Only ends the loop in RunWindowed; the current frame still runs to its end, and
                // Shutdown follows.
                running_ = false;
                break;
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING:
#if SDL_VERSION_ATLEAST(2, 0, 22)
            case SDL_TEXTEDITING_EXT:
#endif
                TakeTextEvent(e);
                break;
            case SDL_KEYDOWN:
                // A focused text field has first claim on the key, held repeats included.
                if (TakeTextKey(e.key))
                    break;
                // The game sees one press per key held down, however long SDL repeats it. Without
                // this check a held F11 would keep toggling full screen.
                if (auto key = KeyFor(e.key.keysym); key && e.key.repeat == 0) {
                    if (*key == Key::FullScreen)
                        SetFullScreen(!fullscreen_);
                    Input::PressKey(*key);
                }
                break;
            case SDL_KEYUP:
                // Not filtered by text input, so a key already held when a field takes the
                // keyboard is still released for the game.
                if (auto key = KeyFor(e.key.keysym))
                    Input::ReleaseKey(*key);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // Only the left button counts as a pointer.
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT)
                    break;
                // Moves without the left button held are dropped, so a Move event is always part
                // of a drag.
                if (e.type == SDL_MOUSEMOTION && (e.motion.state & SDL_BUTTON_LMASK) == 0)
                    break;
                // Mouse coordinates are in window points; the renderer draws in pixels.
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                // Pixels per point, the inverse of the factor in SdlTextInput::SetArea: with 1600
                // pixels across 800 points, a click at 150 lands at pixel 300.
                float sx = static_cast<float>(renderer_->outputWidth()) / ww;
                float sy = static_cast<float>(renderer_->outputHeight()) / wh;
                int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                PointerPhase phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down
                                     : e.type == SDL_MOUSEBUTTONUP ? PointerPhase::Up
                                                                   : PointerPhase::Move;
                Input::AddPointerEvent({phase, {mx * sx, my * sy}, 0});
                break;
            }
            case SDL_MOUSEWHEEL: {
                // The wheel carries no position: it turns under the mouse.
                int mx = 0, my = 0, ww = 1, wh = 1;
                SDL_GetMouseState(&mx, &my);
                SDL_GetWindowSize(window_, &ww, &wh);
                // With reversed scrolling SDL reports the opposite sign; the factor turns it back,
                // so the same sign means the same direction on every system.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                // Multiplied as integers and divided as floats, so a position between whole pixels
                // keeps its fraction.
                Input::AddWheelEvent({{static_cast<float>(mx * renderer_->outputWidth()) / ww,
                                       static_cast<float>(my * renderer_->outputHeight()) / wh},
                                      e.wheel.preciseY * flip});
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    Scene::Current().BroadcastFocus(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    Scene::Current().BroadcastFocus(false);
                } else {
                    // Exposed, resized, restored: what was on screen may be gone.
                    renderer_->InvalidateShown();
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The device lost its contents, so the last picture can't be taken as still shown.
                renderer_->InvalidateShown();
                break;
            default:
                break;
        }
    }
}

void Application::Frame(double elapsed) {
    Time::BeginFrame(elapsed);
    Input::BeginFrame();
    // Must come before the two input sources below, since it clears the list they fill.
    TextInput::BeginFrame();
    if (window_ != nullptr)
        PumpEvents();
    ApplyQueuedInput();
    // Runs after all input is in, so a click or key acts in the frame it arrived.
    EventSystem::Process();
    MainThreadQueue::Drain();
    Scene& scene = Scene::Current();
    scene.RunRoutines();
    // The scaled and capped step: after a stall of 3 s at scale 1, updates still get 0.1.
    scene.RunUpdate(Time::DeltaTime());
    // After routines and updates, so an object destroyed by either stays valid until both passes
    // are over.
    scene.FlushDestroyed();
    LocalNotifications::Poll();
    if (window_ != nullptr || drawHeadless_)
        Draw();
}

void Application::Draw() {
    SceneDrawer::Draw(*renderer_, clear_);
    renderer_->Present();
}

int Application::RunWindowed() {
    using clock = std::chrono::steady_clock;
    const auto frameBudget =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(FRAME_SECONDS));
    Start();
    // Read after Start, so time spent in the startup function does not count as the first frame's
    // elapsed time.
    auto previous = clock::now();
    auto nextFrame = previous;
    while (running_) {
        // A minimised or hidden window draws nothing; a few frames a second keep routines
        // and the event queue alive without spending the CPU.
        if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
            // Each such frame takes at least 0.1 s, the most Time lets through, so game time falls
            // slightly behind the wall clock meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        auto now = clock::now();
        // Wall time between the starts of two frames, the sleep included.
        Frame(std::chrono::duration<double>(now - previous).count());
        previous = now;
        // Sleep to the next frame slot rather than spin; a late frame resets the schedule.
        nextFrame += frameBudget;
        // After a 50 ms frame the schedule would be about 33 ms behind at 60 frames a second.
        // Without the reset, the following frames would run without sleeping until they caught up.
        if (nextFrame < clock::now())
            nextFrame = clock::now();
        std::this_thread::sleep_until(nextFrame);
    }
    // The destructor calls this again, but finds shutDown_ set and returns.
    Shutdown();
    return 0;
}

// Listeners run in the order they were added. One must not add another while Shutdown walks the
// list, since growing the vector would invalidate the loop.
void Application::AddQuitListener(std::function<void()> listener) {
    quitListeners_.push_back(std::move(listener));
}

void Application::Shutdown() {
    if (shutDown_)
        return;
    // Set before the listeners run, so one that calls Shutdown itself does not start it over.
    shutDown_ = true;
    running_ = false;
    // Before the save below, so preferences a listener changes are still included in it.
    for (auto& listener : quitListeners_)
        listener();
    Prefs::Save();
    LocalNotifications::Flush();
    DesktopNotifier::Shutdown();
}

// Otherwise every Frame has drawn already, and no extra drawing is done before the capture. Init
// must have made the renderer.
bool Application::Capture(const std::string& pngPath) {
    // A headless run draws only when someone looks.
    if (window_ == nullptr && !drawHeadless_)
        Draw();
    return renderer_->Capture(pngPath);
}

}  // namespace platform
