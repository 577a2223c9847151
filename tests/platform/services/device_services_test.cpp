/*
 * Exercises the URL handler, clipboard, share sheet, analytics journal, reminders and desktop
 * notifier against a temporary data folder, with the clock pinned to 10:00 on 5 March 2026.
 * Requests are recorded rather than carried out, and the tests read those records back. The
 * services are reached through static calls and hold state between them, so the fixture resets
 * them before and after each test. The reminder tests imitate a restart with
 * LocalNotifications::Reset, after which the schedule has to come from its file; it must have been
 * polled or flushed before that.
 */
#include "platform/services/device_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/rejected_file.h"
#include "platform/core/reset_registry.h"
#include "platform/core/temp_folder.h"
#include "platform/services/analytics.h"
#include "platform/services/clipboard.h"
#include "platform/services/desktop_notifier.h"
#include "platform/services/local_notifications.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_handler.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::milliseconds;

// A data folder of its own, a pinned clock and services that only record.
struct ServicesTest : ::testing::Test {
    // The folder member is built before this body runs, although it is declared further down, so
    // its path can be used here. The space in the name makes the URL test go through percent
    // escaping.
    ServicesTest() {
        ResetRegistry::ResetAll();
        Folders::SetPersistentDataPath(folder.Sub("data with space"));
        Clock::Set(*Clock::ParseIso("2026-03-05 10:00:00"));
    }
    // The pinned time is shared by the whole process and would carry over into later tests if it
    // were not released.
    ~ServicesTest() override {
        ResetRegistry::ResetAll();
        Clock::UseSystemClock();
    }
    // An unreadable file comes back as empty text, which the JSON parse in the callers rejects by
    // throwing, so the test still fails.
    static std::string Read(const std::string& path) { return AtomicFile::Read(path).value_or(""); }

    testing::TempFolder folder{"services"};
};

TEST_F(ServicesTest, OnlyEscapedMailHttpsAndTheDataFolderReachTheUrlHandler) {
    const std::string dataFolder = UrlHandler::DataFolderUrl();
    // Searching backwards from position 0 can match nowhere but at the start, which makes this a
    // prefix check.
    EXPECT_EQ(dataFolder.rfind("file:///", 0), 0u);
    EXPECT_NE(dataFolder.find("data%20with%20space/"), std::string::npos) << dataFolder;
    const struct {
        std::string url;
        bool allowed;
        const char* why;
    } cases[] = {
        {"mailto:help@morvale.example?subject=a%20b&body=c", true, "an escaped mail"},
        {"https://morvale.example/store", true, "the store page"},
        {dataFolder, true, "the data folder"},
        {"mailto:", false, "no address"},
        {"https://", false, "no host"},
        {"http://morvale.example/", false, "not https"},
        {"file:///etc/passwd", false, "another file"},
        {dataFolder + "save", false, "a file inside the data folder"},
        {"javascript:alert(1)", false, "a script"},
        {"--help", false, "an option of the handler"},
        {"mailto:a@b?subject=a b", false, "a raw space"},
        {"mailto:a@b?body=\n", false, "a raw line break"},
        {"mailto:a@b?body=\xEC\x9C\xA0", false, "raw UTF-8"},
        {"MAILTO:a@b", false, "the schemes are written in lower case"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(UrlHandler::IsAllowed(c.url), c.allowed);
        // Open must return the same verdict as IsAllowed, even though an allowed URL is merely
        // recorded here.
        EXPECT_EQ(UrlHandler::Open(c.url), c.allowed);
    }
    // Three of the cases above are allowed: the mail, the store page and the data folder.
    ASSERT_EQ(UrlHandler::Requests().size(), 3u) << "a refused URL is not recorded as opened";
    for (const auto& request : UrlHandler::Requests())
        EXPECT_FALSE(request.opened) << "the services only record until a window is live";
    // The argument filters the records by how the URL begins, and one of the three is a mail.
    EXPECT_EQ(UrlHandler::ToJson("mailto:").size(), 1u);
}

TEST_F(ServicesTest, SharesGoToTheClipboardAndAFileOpensItsFolder) {
    ShareSheet::ShareText("week 12 ranking\nhttps://morvale.example/store", "com.kakao.talk");
    EXPECT_EQ(Clipboard::LastText(), "week 12 ranking\nhttps://morvale.example/store");
    const std::string picture = Folders::PersistentDataPath() + "/share.png";
    ShareSheet::ShareFile("Come sort bread", picture, "com.kakao.talk");
    // A shared file replaces the earlier text on the clipboard with its path; the message survives
    // in the share record alone.
    EXPECT_EQ(Clipboard::LastText(), picture);
    // One request after two shares: sharing text opens nothing, and sharing a file opens the data
    // folder rather than the file, since the URL handler refuses files inside it.
    ASSERT_EQ(UrlHandler::Requests().size(), 1u);
    EXPECT_EQ(UrlHandler::Requests()[0].url, UrlHandler::DataFolderUrl());
    const nlohmann::json shares = ShareSheet::ToJson();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0]["kind"], "text");
    EXPECT_EQ(shares[0]["target"], "com.kakao.talk");
    EXPECT_EQ(shares[1]["kind"], "file");
    EXPECT_EQ(shares[1]["path"], picture);
    EXPECT_EQ(shares[1]["text"], "Come sort bread");
}

TEST_F(ServicesTest, TheAnalyticsJournalRotatesWhenFullAndTheDumpKeepsTheLatest) {
    const std::string path = Analytics::FilePath();
    {
        std::ofstream full(path);
        // Fills the journal to exactly its limit, so the very next event has to move it aside.
        full << std::string(Analytics::MAX_FILE_BYTES, 'x');
    }
    Analytics::LogEvent("after_rotation");
    EXPECT_EQ(fs::file_size(path + ".1"), Analytics::MAX_FILE_BYTES) << "the old journal kept";
    EXPECT_LT(fs::file_size(path), 200u) << "a fresh journal with the one new line";
    // With the rotation event this makes EVENTS_KEPT + 6 events, so the six oldest fall out:
    // after_rotation and event_0 to event_4. That leaves event_5 in front and event_(EVENTS_KEPT +
    // 4) at the back.
    for (size_t i = 0; i < Analytics::EVENTS_KEPT + 5; ++i)
        Analytics::LogEvent("event_" + std::to_string(i));
    ASSERT_EQ(Analytics::Events().size(), Analytics::EVENTS_KEPT);
    EXPECT_EQ(Analytics::Events().front().name, "event_5");
    EXPECT_EQ(Analytics::ToJson().back()["name"],
              "event_" + std::to_string(Analytics::EVENTS_KEPT + 4));
}

TEST_F(ServicesTest, RemindersAreKeptInTheirFileAndOneDueWhileRunningIsShown) {
    // Dividing one duration by another gives a plain number, here 7,200,000 milliseconds for two
    // hours.
    LocalNotifications::Schedule(1, hours(2) / milliseconds(1), "Fresh bread", "Come back");
    LocalNotifications::Schedule(2, hours(26) / milliseconds(1), "Fresh bread", "Come back");
    // Id 2 is used again, which replaces its time and texts. Fifty hours after 10:00 on 5 March is
    // 12:00 on 7 March, the time expected in the file.
    LocalNotifications::Schedule(2, hours(50) / milliseconds(1), "Moved", "Later");
    EXPECT_FALSE(AtomicFile::Exists(LocalNotifications::FilePath())) << "written at the frame";
    LocalNotifications::Poll();
    const auto file = nlohmann::json::parse(Read(LocalNotifications::FilePath()));
    ASSERT_EQ(file["reminders"].size(), 2u) << "a second schedule of an id moves it";
    EXPECT_EQ(file["reminders"][1]["at"], "2026-03-07 12:00:00");
    EXPECT_EQ(file["reminders"][1]["title"], "Moved");

    // One second past the first reminder's time of 12:00, and two days short of the second one's.
    Clock::Set(*Clock::ParseIso("2026-03-05 12:00:01"));
    LocalNotifications::Poll();
    ASSERT_EQ(LocalNotifications::Due().size(), 1u);
    EXPECT_EQ(LocalNotifications::Due()[0].id, 1);
    EXPECT_EQ(LocalNotifications::Due()[0].shownBy, "log") << "no session bus in a test";
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    const nlohmann::json dump = LocalNotifications::ToJson();
    EXPECT_EQ(dump["due"][0]["id"], 1);
    EXPECT_EQ(dump["scheduled"][0]["id"], 2);

    // The next run reads the schedule back.
    LocalNotifications::Reset();
    // Reset has emptied the memory, so this one reminder, id 2, can only come from the file. Id 1
    // was shown and must not return.
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    LocalNotifications::Cancel(2);
    // Flush writes the change at once, without waiting for a Poll.
    LocalNotifications::Flush();
    EXPECT_EQ(nlohmann::json::parse(Read(LocalNotifications::FilePath()))["reminders"].size(), 0u);
}

TEST_F(ServicesTest, AReminderDueWhileTheGameWasClosedIsDroppedNotShown) {
    LocalNotifications::Schedule(1, hours(1) / milliseconds(1), "a", "b");
    LocalNotifications::Schedule(2, hours(30) / milliseconds(1), "a", "b");
    LocalNotifications::Flush();
    LocalNotifications::Reset();
    // The clock moves after the reset and before the schedule is asked for again, as if the game
    // had been closed meanwhile. Reminder 1 was due at 11:00 and has passed; reminder 2, due at
    // 16:00 the next day, remains.
    Clock::Set(*Clock::ParseIso("2026-03-05 20:00:00"));
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    LocalNotifications::Poll();
    EXPECT_TRUE(LocalNotifications::Due().empty());
}

TEST_F(ServicesTest, ADamagedScheduleIsKeptAsideAndStartsEmpty) {
    const struct {
        const char* bytes;
        const char* why;
    } cases[] = {
        {"{not json", "not JSON"},
        {"[1, 2]", "not an object"},
        {R"({"reminders": [{"id": 1}]})", "a reminder without a time"},
        {R"({"reminders": [{"id": "one", "at": "2026-03-06 12:00:00"}]})", "an id that is text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Forgets the schedule of the previous case, so that the damaged bytes written next are
        // really loaded.
        LocalNotifications::Reset();
        ASSERT_TRUE(AtomicFile::Write(LocalNotifications::FilePath(), c.bytes));
        // Copies set aside by earlier cases stay in the folder, so the check compares with this
        // count instead of expecting one.
        const size_t copies = RejectedFile::Copies(LocalNotifications::FilePath()).size();
        EXPECT_TRUE(LocalNotifications::Scheduled().empty());
        EXPECT_EQ(RejectedFile::Copies(LocalNotifications::FilePath()).size(), copies + 1);
        // A schedule that was rejected must still accept and store new reminders.
        LocalNotifications::Schedule(3, 1000, "a", "b");
        LocalNotifications::Flush();
        EXPECT_EQ(nlohmann::json::parse(Read(LocalNotifications::FilePath()))["reminders"].size(),
                  1u);
    }
}

TEST_F(ServicesTest, WithoutALiveSessionBusNothingReachesTheBus) {
    EXPECT_FALSE(DesktopNotifier::HasSessionBus());
    EXPECT_FALSE(DesktopNotifier::Show("title", "body"));
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string because the pointer from getenv may stop being valid once the variable
    // is changed.
    const std::string saved = address != nullptr ? address : "";
    DeviceServices::SetLive(true);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A failed EXPECT carries on, where an ASSERT would return before the variable is put back.
    EXPECT_FALSE(DesktopNotifier::HasSessionBus()) << "a live run without a bus only logs";
    if (address != nullptr)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
}  // namespace platform
