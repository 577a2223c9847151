/*
 * Plays a line-based script against the running game. Run reads the lines and Execute dispatches
 * each command. Input commands find their object by name, queue events on the application and then
 * run frames, so the effect is there before the next line. Expect and the dump command both read
 * one JSON snapshot built by Dump. An error is stored by Fail and travels up as false, and the
 * first one ends the script.
 */
#include "platform/automation/driver.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/automation/automation_registry.h"
#include "platform/automation/object_names.h"
#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/text_input.h"
#include "platform/host/application.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/video_end.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_state.h"

namespace platform {
namespace {

// Splits on any run of whitespace; a blank line gives an empty list.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// The rest of the line after `count` words, for values that may contain spaces.
std::string RestAfter(std::string_view line, int count) {
    // Each turn skips the blanks and then one word. For "scroll Big List 2" and a count of 1, the
    // result is "Big List 2". Blanks at the end are kept, so callers trim them where they matter.
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string_view::npos)
            return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string_view::npos ? std::string() : std::string(line.substr(pos));
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12abc" and an empty text are refused, not read in part.
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

nlohmann::json ParseValue(std::string_view text) {
    // Text that is valid JSON keeps its type, so 3 is a number and true a boolean. Anything else
    // becomes a plain string, which lets scripts write words without quotes.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded())
        return json;
    return std::string(text);
}

std::string Show(const nlohmann::json& value) {
    return value.is_null() ? "nothing" : value.dump();
}

bool Equal(const nlohmann::json& actual, const nlohmann::json& expected, std::string_view raw) {
    if (actual.is_number() && expected.is_number()) {
        // The tolerance absorbs float rounding: 0.30001 equals 0.3, but 0.301 does not.
        return std::fabs(actual.get<double>() - expected.get<double>()) <= 1e-4;
    }
    // A script's 12 parses as a number, while the state may hold the string "12"; comparing with
    // the raw text lets the two match.
    if (actual.is_string() && !expected.is_string())
        return actual.get<std::string>() == raw;
    return actual == expected;
}

// Means a substring for strings, an equal element for arrays and a key for objects. Numbers,
// booleans and null contain nothing.
bool Contains(const nlohmann::json& actual, const nlohmann::json& expected, std::string_view raw) {
    if (actual.is_string()) {
        // The raw text stands in for a value that parsed as something else, so searching for 12
        // finds it in "Level 12".
        std::string needle = expected.is_string() ? expected.get<std::string>() : std::string(raw);
        return actual.get<std::string>().find(needle) != std::string::npos;
    }
    if (actual.is_array()) {
        for (const auto& item : actual) {
            if (Equal(item, expected, raw))
                return true;
        }
        return false;
    }
    if (actual.is_object()) {
        return actual.contains(expected.is_string() ? expected.get<std::string>()
                                                    : std::string(raw));
    }
    return false;
}

// Dump asks for providers under these keys only; one registered under another name is not called.
const char* const DUMP_KEYS[] = {"play",  "user",      "popups", "language",  "sound",
                                 "ads",   "share",     "mail",   "reminders", "objects",
                                 "prefs", "analytics", "log",    "ranking"};

nlohmann::json EmptyFor(std::string_view key) {
    // Keeps the dump's shape the same when no provider is registered, so a script finds an empty
    // list, text or object instead of a missing key.
    if (key == "popups" || key == "analytics" || key == "log" || key == "share" || key == "mail")
        return nlohmann::json::array();
    if (key == "language")
        return "";
    return nlohmann::json::object();
}

}  // namespace

Driver::Driver(Application& app, std::ostream& out) : app_(app), out_(out) {
    logSubscription_ = Log::Subscribe([this](const LogLine& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
        // Drops the oldest line once the limit is passed, so a long run does not grow the log
        // without bound.
        if (log_.size() > LOG_LINES_KEPT)
            log_.pop_front();
    });
}

Driver::~Driver() {
    // The subscribed callback captures this, so it has to be removed before the members it uses
    // are destroyed.
    Log::Unsubscribe(logSubscription_);
}

// Returns false every time, so that callers can report and leave in one statement. The line prefix
// appears only once Run has begun counting.
bool Driver::Fail(std::string message) {
    error_ = lineNumber_ > 0 ? fmt::format("line {}: {}", lineNumber_, message) : message;
    return false;
}

void Driver::EnsureStarted() {
    if (!app_.started())
        app_.Start();
}

void Driver::Frames(int count) {
    EnsureStarted();
    // Stops early when the script has quit or the application has ended. A count of 0 still starts
    // the game.
    for (int i = 0; i < count && !quit_ && app_.running(); ++i) {
        // Simulated time does not run ahead of the network: a cloud request started in one
        // frame has ended (within its own timeouts) before the next, so a script's frames
        // are the same however fast the server answers.
        CloudClient::WaitIdle(CLOUD_WAIT);
        app_.Frame(Application::FRAME_SECONDS);
    }
}

GameObject* Driver::ResolveOne(std::string_view name) {
    auto found = ObjectNames::Resolve(name);
    // Exactly one match is accepted; an ambiguous name fails like an unknown one, so a script
    // never acts on an arbitrary object.
    if (found.size() == 1)
        return found.front();
    Fail(ObjectNames::ExplainMiss(name, found));
    return nullptr;
}

std::optional<Vector2> Driver::CentreOf(std::string_view name, GameObject*& target) {
    EnsureStarted();
    target = ResolveOne(name);
    if (target == nullptr)
        return std::nullopt;
    RectTransform* rect = target->rectTransform();
    if (rect == nullptr) {
        Fail(fmt::format("'{}' is not a UI element and cannot be pointed at", name));
        return std::nullopt;
    }
    // Headless frames draw nothing, so the canvases may not be laid out for this screen yet.
    EventSystem::LayOut();
    // Corners 0 and 2 are taken as opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    auto corners = rect->WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

bool Driver::Scroll(std::string_view name, float notches) {
    GameObject* target = nullptr;
    const auto centre = CentreOf(name, target);
    if (!centre)
        return false;
    // The wheel scrolls the view under the pointer: the named object's own, or the one it is
    // part of. Anything else there means a player's wheel would miss it.
    GameObject* view = EventSystem::ScrollTargetAt(*centre);
    bool reaches = false;
    // Climbs from the named object: it counts when it is the scroll view itself or lies inside it.
    for (const GameObject* p = target; p != nullptr && !reaches; p = p->parent())
        reaches = p == view;
    // Climbs the other way, for a name that refers to a parent of the scroll view.
    for (const GameObject* p = view; p != nullptr && !reaches; p = p->parent())
        reaches = p == target;
    if (view == nullptr || !reaches) {
        // Looked up only for the message, to tell an object in the way from an empty spot.
        GameObject* hit = EventSystem::Raycast(*centre);
        return Fail(fmt::format("the wheel over '{}' would scroll {}", target->path(),
                                view != nullptr  ? "'" + view->path() + "'"
                                : hit != nullptr ? "nothing: '" + hit->path() + "' is on top"
                                                 : std::string("nothing")));
    }
    // Layout works in canvas units while queued input is in pixels, hence the conversion.
    app_.QueueWheel({CanvasScaler::Current().CanvasToPixel(*centre), notches});
    Frames(1);
    return true;
}

bool Driver::Tap(std::string_view name, bool down, bool up) {
    GameObject* target = nullptr;
    const auto found = CentreOf(name, target);
    if (!found)
        return false;
    const Vector2 centre = *found;
    // The press goes through the real hit test, so a covered or disabled button fails here
    // as it would for a player.
    if (!EventSystem::TapWouldReach(*target, centre)) {
        GameObject* hit = EventSystem::Raycast(centre);
        return Fail(fmt::format("a tap on '{}' would not reach it: {}", target->path(),
                                hit != nullptr ? "it is covered by '" + hit->path() + "'"
                                               : std::string("nothing there takes input")));
    }
    Vector2 pixel = CanvasScaler::Current().CanvasToPixel(centre);
    if (down)
        app_.QueuePointer({PointerPhase::Down, pixel, 0});
    if (up)
        app_.QueuePointer({PointerPhase::Up, pixel, 0});
    // A full tap also runs the frame after the press, where buttons that fire a frame
    // late deliver their click.
    Frames(down && up ? 2 : 1);
    return true;
}

// Builds the whole snapshot anew at each call by running the registered providers, so its cost
// grows with the scene.
nlohmann::json Driver::Dump() const {
    nlohmann::json dump = nlohmann::json::object();
    for (const char* key : DUMP_KEYS) {
        const auto* provider = AutomationRegistry::FindDump(key);
        dump[key] = provider != nullptr ? (*provider)() : EmptyFor(key);
    }
    // The provider's own state; what the game's ads layer keeps sits under "game".
    nlohmann::json game = std::move(dump["ads"]);
    dump["ads"] = HouseAds::Snapshot();
    // With nothing from the game the "game" key is left out, so its absence means there was no
    // such state.
    if (!game.empty())
        dump["ads"]["game"] = std::move(game);
    nlohmann::json objects = nlohmann::json::object();
    for (GameObject* object : Scene::Current().ActiveObjects()) {
        std::string key = object->path();
        // Objects may share a path. The first keeps it plain, the second becomes "path#2" and the
        // third "path#3", so none overwrites another.
        for (int n = 2; objects.contains(key); ++n)
            key = fmt::format("{}#{}", object->path(), n);
        objects[key] = UiState::Describe(*object);
    }
    // Replaces whatever the loop over the keys put here; "prefs" and "log" are replaced in the
    // same way.
    dump["objects"] = std::move(objects);
    dump["prefs"] = Prefs::ToJson();
    dump["cloud"] = CloudClient::Snapshot();
    nlohmann::json log = nlohmann::json::array();
    {
        // Guards against the log callback, which appends to the same list under this lock.
        std::lock_guard lock(logMutex_);
        for (const auto& line : log_)
            log.push_back({{"type", Log::TypeName(line.type)}, {"message", line.message}});
    }
    dump["log"] = std::move(log);
    return dump;
}

// Follows a dotted path through a fresh dump. A path that leads nowhere gives null without an
// error, so it compares equal to null; only an object name that does not resolve to one object
// sets the error.
nlohmann::json Driver::Lookup(std::string_view path, std::string& error) const {
    nlohmann::json dump = Dump();
    const nlohmann::json* node = &dump;
    std::vector<std::string> segments;
    std::string segment;
    std::istringstream in{std::string(path)};
    while (std::getline(in, segment, '.'))
        segments.push_back(segment);
    for (size_t i = 0; i < segments.size(); ++i) {
        std::string key = segments[i];
        // The part after "objects" is an object name as the tap command takes it, and it is turned
        // into the full path under which the dump files the object.
        if (i == 1 && segments[0] == "objects") {
            auto found = ObjectNames::Resolve(key);
            if (found.size() != 1) {
                error = ObjectNames::ExplainMiss(key, found);
                return nullptr;
            }
            key = found.front()->path();
        } else if (node->is_object()) {
            // Keys may hold dots themselves ("AppCommon.Language"): take the longest run of
            // segments that names a member.
            for (size_t j = segments.size(); j > i + 1; --j) {
                // For "prefs.AppCommon.Language" at i = 1, the first try joins segments 1 and 2.
                // If no longer run is a member, the key stays the single segment.
                std::string joined = segments[i];
                for (size_t k = i + 1; k < j; ++k)
                    joined += "." + segments[k];
                if (node->contains(joined)) {
                    key = joined;
                    // Moves to the last segment used; the loop's own increment then steps past it.
                    i = j - 1;
                    break;
                }
            }
        }
        if (node->is_object() && node->contains(key)) {
            node = &(*node)[key];
        } else if (node->is_array() && ParseNumber(key) && *ParseNumber(key) >= 0 &&
                   *ParseNumber(key) < static_cast<double>(node->size())) {
            // The range was checked above, so the index is valid. "log.0.message" reads the oldest
            // line still kept.
            node = &(*node)[static_cast<size_t>(*ParseNumber(key))];
        } else {
            return nullptr;
        }
    }
    // Returns a copy, since node points into the local dump.
    return *node;
}

bool Driver::Expect(std::string_view path, std::string_view op, std::string_view raw) {
    std::string lookupError;
    nlohmann::json actual = Lookup(path, lookupError);
    if (!lookupError.empty())
        return Fail(fmt::format("expect {}: {}", path, lookupError));
    nlohmann::json expected = ParseValue(raw);
    bool ok = false;
    if (op == "==") {
        ok = Equal(actual, expected, raw);
    } else if (op == "!=") {
        // Also true for a path that does not exist, unless it is compared with null.
        ok = !Equal(actual, expected, raw);
    } else if (op == "<" || op == ">") {
        if (!actual.is_number() || !expected.is_number()) {
            return Fail(fmt::format("expect {} {} {}: both sides must be numbers (it is {})", path,
                                    op, raw, Show(actual)));
        }
        double a = actual.get<double>(), e = expected.get<double>();
        // Ordering has no tolerance, unlike ==: 1.00005 passes both "== 1" and "> 1".
        ok = op == "<" ? a < e : a > e;
    } else if (op == "contains") {
        ok = Contains(actual, expected, raw);
    } else {
        return Fail(fmt::format("unknown comparison '{}' (use ==, !=, <, >, contains)", op));
    }
    if (!ok)
        return Fail(fmt::format("expect {} {} {}: it is {}", path, op, raw, Show(actual)));
    return true;
}

bool Driver::PressKey(std::string_view name) {
    // While a field is typed into, the editing keys edit it, as the window's keyboard does.
    static const std::map<std::string, TextEdit, std::less<>> edits = {
        {"backspace", TextEdit::Backspace}, {"delete", TextEdit::Delete}, {"left", TextEdit::Left},
        {"right", TextEdit::Right},         {"home", TextEdit::Home},     {"end", TextEdit::End},
        {"paste", TextEdit::Paste}};
    static const std::map<std::string, Key, std::less<>> keys = {
        {"escape", Key::Back}, {"back", Key::Back},   {"backspace", Key::Back}, {"left", Key::Left},
        {"right", Key::Right}, {"enter", Key::Enter}, {"space", Key::Space}};
    // Backspace, left and right are in both tables; whether a text field is active decides which
    // meaning is used.
    const auto edit = edits.find(name);
    const auto key = keys.find(name);
    if (edit == edits.end() && key == keys.end())
        return Fail(
            fmt::format("unknown key '{}' (escape, left, right, enter, space, backspace, "
                        "delete, home, end, paste)",
                        name));
    // Started before the checks below, because the game may open a text field as it starts.
    EnsureStarted();
    // Space is no editing key, so in a field it has to arrive as typed text.
    if (TextInput::active() && name == "space") {
        app_.QueueText(" ");
    } else if (TextInput::active() && edit != edits.end()) {
        app_.QueueEdit(edit->second);
    } else if (key != keys.end()) {
        app_.QueueKey(key->second);
    }
    Frames(1);
    return true;
}

bool Driver::Type(bool commit, std::string_view rawLine) {
    // The rest of the line, comment signs and all; a JSON string gives spaces at its ends.
    std::string text = RestAfter(rawLine, 1);
    // Trailing blanks go before the quote test, so blanks inside a JSON string survive: "hi " in
    // quotes keeps its last space.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // A lone quote sign is too short to be a JSON string and is typed as it stands.
    if (text.size() >= 2 && text.front() == '"') {
        const auto quoted = nlohmann::json::parse(text, nullptr, false);
        if (!quoted.is_string())
            return Fail(fmt::format("'{}' is not a well-formed JSON string", text));
        text = quoted.get<std::string>();
    }
    // Only typed text must be non-empty; an empty composition is passed on.
    if (commit && text.empty())
        return Fail("'text' needs the text to type");
    EnsureStarted();
    if (!TextInput::active())
        return Fail(fmt::format("{}: no text field has the keyboard (tap one first)",
                                commit ? "text" : "compose"));
    if (commit)
        app_.QueueText(std::move(text));
    else
        app_.QueueComposition(std::move(text));
    Frames(1);
    return true;
}

bool Driver::Execute(std::string_view rawLine) {
    // Without a '#', find gives npos and the whole line is kept. Type gets rawLine instead, since
    // typed text may contain that sign.
    std::string_view line = rawLine.substr(0, rawLine.find('#'));
    auto words = SplitWords(line);
    if (words.empty())
        return true;
    const std::string& command = words[0];
    auto need = [&](size_t count) {
        // The command itself is one of the words, hence the extra one. Surplus words are not an
        // error.
        if (words.size() >= count + 1)
            return true;
        Fail(fmt::format("'{}' needs {} argument{}", command, count, count == 1 ? "" : "s"));
        return false;
    };

    if (command == "clock") {
        if (!need(2))
            return false;
        // The date and the time arrive as two words and are joined again for the parser.
        auto when = Clock::ParseIso(words[1] + " " + words[2]);
        if (!when)
            return Fail(
                fmt::format("clock wants YYYY-MM-DD HH:MM:SS, not '{} {}'", words[1], words[2]));
        Clock::Set(*when);
    } else if (command == "seed") {
        if (!need(1))
            return false;
        auto n = ParseNumber(words[1]);
        if (!n || *n < 0)
            return Fail(fmt::format("seed wants a number, not '{}'", words[1]));
        Random::InitState(static_cast<std::uint32_t>(*n));
    } else if (command == "data") {
        if (!need(1))
            return false;
        if (app_.started())
            return Fail("'data' must come before the game starts");
        Folders::SetPersistentDataPath(words[1]);
        Prefs::Load();
    } else if (command == "start") {
        EnsureStarted();
    } else if (command == "wait") {
        if (!need(1))
            return false;
        auto seconds = ParseNumber(words[1]);
        if (!seconds || *seconds < 0)
            return Fail(fmt::format("wait wants seconds, not '{}'", words[1]));
        // Rounds up to whole frames: with frames of 0.02 s, 0.05 s is 2.5 and gives 3. The small
        // subtraction keeps a quotient like 3.0000000001 from becoming 4.
        Frames(static_cast<int>(std::ceil(*seconds / Application::FRAME_SECONDS - 1e-6)));
    } else if (command == "frames") {
        if (!need(1))
            return false;
        auto n = ParseNumber(words[1]);
        if (!n || *n < 0)
            return Fail(fmt::format("frames wants a count, not '{}'", words[1]));
        // A fraction is dropped, so 2.9 runs 2 frames.
        Frames(static_cast<int>(*n));
    } else if (command == "tap" || command == "press" || command == "release") {
        if (!need(1))
            return false;
        // Object names may contain spaces, so the name is everything after the command, less the
        // blanks left before a comment.
        std::string name = RestAfter(line, 1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        // A tap sends both phases, a press only the down and a release only the up, which lets a
        // script run frames in between.
        return Tap(name, command != "release", command != "press");
    } else if (command == "scroll") {
        if (!need(2))
            return false;
        auto notches = ParseNumber(words.back());
        if (!notches)
            return Fail(fmt::format("scroll wants wheel notches, not '{}'", words.back()));
        std::string name = RestAfter(line, 1);
        // Cuts at the last occurrence, so a name may contain the same digits: "List 2 2" leaves
        // "List 2" after trimming.
        name = name.substr(0, name.rfind(words.back()));
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        return Scroll(name, static_cast<float>(*notches));
    } else if (command == "key") {
        if (!need(1))
            return false;
        return PressKey(words[1]);
    } else if (command == "text" || command == "compose") {
        return Type(command == "text", rawLine);
    } else if (command == "focus") {
        if (!need(1))
            return false;
        if (words[1] != "lost" && words[1] != "gained")
            return Fail("focus wants 'lost' or 'gained'");
        EnsureStarted();
        app_.QueueFocus(words[1] == "gained");
        Frames(1);
    } else if (command == "ad") {
        if (!need(1))
            return false;
        if (words[1] == "fill" || words[1] == "nofill") {
            // The ad commands only set what later ad requests will meet; they neither start the
            // game nor run a frame.
            HouseAds::SetFillOverride(words[1] == "fill");
        } else if (words[1] == "reward" || words[1] == "close") {
            HouseAds::SetNextVideoEnd(words[1] == "reward" ? VideoEnd::Watched
                                                           : VideoEnd::ClosedEarly);
        } else {
            return Fail("ad wants fill, nofill, reward or close");
        }
    } else if (command == "expect") {
        if (!need(3))
            return false;
        // The expected value is the rest of the line, so it may contain spaces.
        return Expect(words[1], words[2], RestAfter(line, 3));
    } else if (command == "call") {
        if (!need(1))
            return false;
        const auto* call = AutomationRegistry::FindCall(words[1]);
        if (call == nullptr) {
            return Fail(fmt::format("no entry point '{}' is registered ({})", words[1],
                                    fmt::join(AutomationRegistry::CallNames(), ", ")));
        }
        EnsureStarted();
        // Passes the words after the entry point's name. They were split at blanks, so no single
        // argument can contain one.
        std::string callError = (*call)({words.begin() + 2, words.end()});
        if (!callError.empty())
            return Fail(fmt::format("call {}: {}", words[1], callError));
    } else if (command == "dump") {
        if (!need(1))
            return false;
        // Does not start the game, so a dump as the first command shows the state before the
        // start.
        std::string text = Dump().dump();
        if (words[1] == "-") {
            // Ends with a flush, so a program reading the output gets the dump at once.
            out_ << text << std::endl;
        } else if (!AtomicFile::Write(words[1], text + "\n")) {
            return Fail(fmt::format("could not write the dump to {}", words[1]));
        }
    } else if (command == "screenshot") {
        if (!need(1))
            return false;
        if (!app_.Capture(words[1]))
            return Fail(fmt::format("could not capture to {}", words[1]));
    } else if (command == "quit") {
        // Only sets the flag; Run checks it before reading the next line.
        quit_ = true;
    } else {
        return Fail(fmt::format("unknown command '{}'", command));
    }
    return true;
}

// Returns 1 at the first failing command and 0 when the input ends, the script quits or the
// application stops by itself.
int Driver::Run(std::istream& in) {
    std::string line;
    lineNumber_ = 0;
    while (!quit_ && std::getline(in, line)) {
        ++lineNumber_;
        if (!Execute(line)) {
            // Pushes out earlier dumps before the error is logged.
            out_.flush();
            Log::Error(fmt::format("script stopped: {}", error_));
            return 1;
        }
        if (!app_.running())
            break;
    }
    return 0;
}

}  // namespace platform
