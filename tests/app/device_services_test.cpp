/*
 * Tests what the shell hands to device services: the support mail's URL, the local reminders, the
 * predefined analytics events and the stored review answer. The fixture builds a shell that is
 * never started, gives it small locale and system tables, and lets a test add the user id or the
 * backend state by hand. A test then calls the shell and reads the result back from the service's
 * own record of requests, schedules or events. The clock and the prefs are shared by the whole
 * process, so the fixture's destructor puts them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "app/root/morvale.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/core/temp_folder.h"
#include "platform/services/analytics.h"
#include "platform/services/local_notifications.h"
#include "platform/services/url_handler.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"
#include "static_data/systems.h"

namespace App {
namespace {

using platform::Clock;
namespace chrono = std::chrono;

constexpr const char* LOCALE = R"([
  {"id": 1, "key": "EMAIL_SUBJECT", "en": "[Morvale] Support request", "ko": "[Morvale] 문의하기"},
  {"id": 2, "key": "EMAIL_BODY", "en": "Hello! Tell us here:", "ko": "안녕하세요!"},
  {"id": 3, "key": "LOCAL_NOTIFICATION_TITLE", "en": "Fresh bread!", "ko": "갓 구운 빵!"},
  {"id": 4, "key": "LOCAL_NOTIFICATION_BODY", "en": "Come sort.", "ko": "오세요."}
])";

constexpr const char* SYSTEMS = R"([
  {"id": 5, "key": "MARKET_URL_AOS", "value": "https://morvale.example/store"},
  {"id": 13, "key": "HELP_TO", "value": "support@morvale.example"}
])";

// The shell with what the cloud backend would have given it.
class TestShell : public Morvale {
public:
    // The start-up does not run here, so the shell registers itself as the instance; the static
    // calls of AppCommon need one to find the backend state set by BackendUp.
    TestShell() { _instance.Claim(this); }
    void SignIn(std::string uid) { _cloudUid = std::move(uid); }
    void BackendUp() { dependencyStatus_ = DependencyStatus::Available; }
};

struct DeviceTest : ::testing::Test, platform::testing::SceneFixture {
    // The temporary folder is a member and so already exists when this body runs. Prefs are loaded
    // after the path is set, and the tables are parsed before a test can ask the shell for a text.
    DeviceTest() {
        platform::Folders::SetPersistentDataPath(folder.Sub("data"));
        platform::Prefs::Load();
        Statics::ServerStatic::Parse<Statics::Locale>(LOCALE);
        Statics::ServerStatic::Parse<Statics::Systems>(SYSTEMS);
        // Not started: the start-up's steps are not what these tests look at.
        shell = platform::GameObject::Create("Root")->AddComponent<TestShell>();
        // Set by hand since no start-up picks a language; the expected texts in these tests are
        // the "en" column.
        shell->SetLanguage(ELanguage::En);
    }
    ~DeviceTest() override {
        // Runs while the folder member still exists, because members are destroyed after the
        // destructor's body. A fixed clock left behind would also reach later tests.
        platform::Prefs::DeleteAll();
        Clock::UseSystemClock();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& event : platform::Analytics::Events())
            names.push_back(event.name);
        return names;
    }

    platform::testing::TempFolder folder{"device"};
    TestShell* shell = nullptr;
};

// Percent-decoding, to see that escaping gives the text back.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%5B" is decoded to 0x5B, '[', while a '%' with
        // fewer than two characters after it is copied as it stands. The step of 2 below, together
        // with the loop's own, passes all three characters.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Besides the exact output, each text must survive the round trip through Unescape. Text beyond
// ASCII is escaped byte by byte from its UTF-8 form, so one Korean syllable becomes three escapes.
TEST(EscapeUrl, SpacesAreTwentyAndEverythingReservedIsEncoded) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"[Morvale] Support request", "%5BMorvale%5D%20Support%20request"},
        {"a+b", "a%2Bb"},  // a plus of the text is not a space
        {"line\nbreak", "line%0Abreak"},
        {"유저", "%EC%9C%A0%EC%A0%80"},
        {"safe-_.~AZaz09", "safe-_.~AZaz09"},
        {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AppCommon::EscapeURL(c.text), c.escaped);
        EXPECT_EQ(Unescape(AppCommon::EscapeURL(c.text)), c.text);
    }
}

TEST_F(DeviceTest, TheSupportMailEscapesItsSubjectBodyAndUserInfo) {
    EXPECT_EQ(shell->SupportMailUrl(),
              "mailto:support@morvale.example?subject=%5BMorvale%5D%20Support%20request"
              "&body=Hello%21%20Tell%20us%20here%3A")
        << "without a user id the body is the escaped text alone";
    // The id carries a space, a line break and "&body=", which would split the URL if it were
    // inserted without escaping.
    shell->SignIn("uid with space&body=x\n");
    const std::string url = shell->SupportMailUrl();
    // Six is the length of "&body=", so the rest of the URL is the escaped body.
    const std::string body = url.substr(url.find("&body=") + 6);
    EXPECT_EQ(Unescape(body),
              "\n\n\n유저 정보 : uid with space&body=x\n\n\n\nHello! Tell us here:");
    // The search starts one past the first match, so a hit here would be a second body field. The
    // id's own "&body=" appears as "%26body%3D" and is not found.
    EXPECT_EQ(url.find("&body=", url.find("&body=") + 1), std::string::npos)
        << "the user id cannot add a field to the URL";
    EXPECT_TRUE(platform::UrlHandler::IsAllowed(url)) << url;
    shell->SendEmail();
    ASSERT_EQ(platform::UrlHandler::Requests().size(), 1u);
    EXPECT_EQ(platform::UrlHandler::Requests()[0].url, url);
}

TEST_F(DeviceTest, RemindersAreScheduledAtNoonFromTomorrowAfterTheOldOnesAreCancelled) {
    const struct {
        // From 23:59 to the next day's noon is 12 h 1 min; from 00:01 it is 35 h 59 min. The
        // second case shows that noon of the same day is passed over even when it is still ahead.
        const char* now;
        chrono::minutes first;
    } cases[] = {
        {"2026-03-05 23:59:00", chrono::hours(12) + chrono::minutes(1)},
        {"2026-03-05 00:01:00", chrono::hours(35) + chrono::minutes(59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        platform::LocalNotifications::Reset();
        Clock::Set(*Clock::ParseIso(c.now));
        // Id 10 lies in the range the shell cancels though it schedules no new reminder under it;
        // id 11 lies outside. Nine new reminders and the kept one make the ten expected below.
        platform::LocalNotifications::Schedule(10, 5000, "old", "old");
        platform::LocalNotifications::Schedule(11, 5000, "another game's", "kept");
        shell->SetLocalNotification();
        const auto scheduled = platform::LocalNotifications::Scheduled();
        ASSERT_EQ(scheduled.size(), 10u) << "1 to 9, and 11 which is not ours";
        const platform::LocalTime now = Clock::Now();
        EXPECT_EQ(scheduled[0].fireTime - now, c.first);
        const platform::LocalTime noon = scheduled[0].fireTime;
        // Days after the first reminder, by id: 1 to 7 fall on consecutive days, 8 comes 9 days
        // after the first and 9 comes 16 days after it. The index id - 1 relies on the list being
        // in ascending order of id.
        const int days[] = {0, 1, 2, 3, 4, 5, 6, 9, 16};
        for (int id = 1; id <= 9; ++id) {
            EXPECT_EQ(scheduled[static_cast<size_t>(id - 1)].id, id);
            EXPECT_EQ(scheduled[static_cast<size_t>(id - 1)].fireTime - noon,
                      chrono::days(days[id - 1]));
            EXPECT_EQ(scheduled[static_cast<size_t>(id - 1)].title, "Fresh bread!");
        }
        EXPECT_EQ(scheduled[9].id, 11);
    }
}

TEST_F(DeviceTest, TheShellsPredefinedEventsWaitForTheBackend) {
    // The same seven calls run before and after the backend comes up. TutorialBegin with a number
    // sends "level_up" with that level, not a second "tutorial_begin".
    auto logAll = [] {
        AppCommon::Analytics_SpendVirtualCurrency("CASH", 30);
        AppCommon::Analytics_Login();
        AppCommon::Analytics_SignUp("GOOGLE");
        AppCommon::Analytics_TutorialBegin();
        AppCommon::Analytics_TutorialComplete();
        AppCommon::Analytics_TutorialBegin(4);
        AppCommon::Analytics_EarnVirtualCurrency("CASH", 50);
    };
    logAll();
    EXPECT_TRUE(Names().empty()) << "dropped while the backend is unavailable";
    shell->BackendUp();
    logAll();
    // Seven names, not fourteen: the calls made before the backend was up were discarded, not
    // queued for later.
    EXPECT_EQ(Names(), (std::vector<std::string>{"spend_virtual_currency", "login", "sign_up",
                                                 "tutorial_begin", "tutorial_complete", "level_up",
                                                 "earn_virtual_currency"}));
    const auto& events = platform::Analytics::Events();
    // Comparing the dumped text checks the parameter names and also the types: the amount is a
    // number, not a quoted string.
    EXPECT_EQ(events[0].params.dump(), R"({"item_name":"CASH","value":30})");
    EXPECT_EQ(events[1].params.dump(), R"({"method":"GUEST"})");
    EXPECT_EQ(events[2].params.dump(), R"({"method":"GOOGLE"})");
    EXPECT_EQ(events[3].params.dump(), "{}");
    EXPECT_EQ(events[5].params.dump(), R"({"level":4})");
}

TEST_F(DeviceTest, TheReviewAnswerIsKeptPerVersion) {
    EXPECT_FALSE(AppCommon::IsReviewAsk());
    AppCommon::IsReviewAsk(true);
    EXPECT_TRUE(AppCommon::IsReviewAsk());
    // The version is part of the key, so an answer given in one version is not found by another,
    // which starts out as not asked.
    EXPECT_EQ(platform::Prefs::GetInt("IsReviewAsk" + AppCommon::AppVersion()), 1);
    EXPECT_FALSE(AppCommon::AppVersion().empty());
    EXPECT_EQ(AppCommon::PushEnable(), 1) << "on unless switched off";
}

}  // namespace
}  // namespace App
