/*
 * Checks what reaches the disk and what survives when something goes wrong: atomic writes and
 * commits, the preferences file, copies of damaged files, and the choice of data and cache
 * folders. The fixture gives each test its own data folder, and Prefs and Folders keep static
 * state that points into it. Tests therefore put files there by hand and call Prefs::Load again to
 * play a new start of the program. Many cases make an operation fail on purpose, then check that
 * the old content is intact and no temporary file remains.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/log_capture.h"
#include "platform/core/prefs.h"
#include "platform/core/rejected_file.h"
#include "platform/core/reset_registry.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        // The process id and the test name together keep parallel processes, and tests within one
        // process, apart.
        dir = fs::temp_directory_path() /
              ("morvale-storage-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Folders::SetPersistentDataPath(dir.string());
        // Must come after the path is set, because the preferences file lies in that folder. With
        // the folder just removed, it also clears values left by the previous test.
        Prefs::Load();
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        // Entries cannot be removed from a read-only folder, so the mode is restored first.
        fs::remove_all(dir);
        Log::SetEchoToStderr(true);
    }
    fs::path dir;
};

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// The names in `folder` that start with `prefix`, sorted.
std::vector<std::string> NamesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
            names.push_back(name);
    }
    // A directory iterator gives no particular order, and callers compare by index.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads with a plain stream, so the check does not lean on the code under test. A file that cannot
// be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ways a file can be there and still not read, for root too: not a regular file, or a read
// that fails with an I/O error (/proc/self/mem has nothing mapped at offset 0).
struct Unreadable {
    const char* why;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*make)(const fs::path& path);
};
constexpr Unreadable kUnreadable[] = {
    {"a folder in its place", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
    {"a pipe in its place", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
    {"an I/O error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }},
};

TEST_F(StorageTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
    std::string path = (dir / "file.txt").string();
    ASSERT_TRUE(AtomicFile::Write(path, "first"));
    ASSERT_TRUE(AtomicFile::Write(path, "second, longer content"));
    EXPECT_EQ(AtomicFile::Read(path).value(), "second, longer content");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir))
        ++entries;
    // Just file.txt: a leftover temporary file would make it 2.
    EXPECT_EQ(entries, 1);
}

TEST_F(StorageTest, FailedWriteKeepsTheOldFileWhole) {
    std::string path = (dir / "file.txt").string();
    ASSERT_TRUE(AtomicFile::Write(path, "precious"));
    // A read-only folder stops the temporary file; a folder where the file should be
    // stops the rename. Root ignores permissions, so only the second runs there.
    if (!RunningAsRoot()) {
        ::chmod(dir.c_str(), 0555);
        EXPECT_FALSE(AtomicFile::Write(path, "lost"));
        ::chmod(dir.c_str(), 0755);
        EXPECT_EQ(AtomicFile::Read(path).value(), "precious");
    }
    std::string blocked = (dir / "blocked").string();
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_FALSE(AtomicFile::Write(blocked, "lost"));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(AtomicFile::Read(path).value(), "precious");
    // Temporary names contain ".tmp-", so this shows that the failed writes cleaned up after
    // themselves.
    for (auto& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

// A library writes the temporary file itself; committing it, flushed or not, replaces the
// old file whole, and a commit that cannot finish keeps the old file and no temporary one.
TEST_F(StorageTest, CommitReplacesWholeOrKeepsTheOldFile) {
    using Flush = AtomicFile::Flush;
    for (Flush flush : {Flush::ToDisk, Flush::Skip}) {
        SCOPED_TRACE(flush == Flush::ToDisk ? "flushed" : "not flushed");
        const std::string path = (dir / "shot.png").string();
        // Writes "old" again in the second pass, so that pass cannot succeed on the content the
        // first one left.
        ASSERT_TRUE(AtomicFile::Write(path, "old"));
        std::string temp = AtomicFile::TempPathFor(path);
        ASSERT_TRUE(AtomicFile::Write(temp, "new picture"));
        EXPECT_TRUE(AtomicFile::Commit(temp, path, flush));
        EXPECT_EQ(AtomicFile::Read(path).value(), "new picture");
        EXPECT_FALSE(AtomicFile::Exists(temp));

        // This temporary file was never written, so the commit has nothing to move and must leave
        // the target alone.
        EXPECT_FALSE(AtomicFile::Commit(AtomicFile::TempPathFor(path), path, flush));
        const std::string blocked = (dir / "blocked").string();
        fs::create_directories(fs::path(blocked) / "inside");
        temp = AtomicFile::TempPathFor(blocked);
        ASSERT_TRUE(AtomicFile::Write(temp, "lost"));
        EXPECT_FALSE(AtomicFile::Commit(temp, blocked, flush));
        EXPECT_TRUE(fs::is_directory(blocked));
        EXPECT_EQ(AtomicFile::Read(path).value(), "new picture");
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
        // The next pass checks its first commit without a blocked target in the folder, then makes
        // one afresh.
        fs::remove_all(blocked);
    }
}

TEST_F(StorageTest, PrefsAreTypedAndSurviveARestart) {
    Prefs::SetInt("AppCommon.Language", 2);
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("name", "빵집");
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1) << "a float read as int answers the default";
    EXPECT_EQ(Prefs::GetString("missing", "def"), "def");
    ASSERT_TRUE(Prefs::Save());

    // Loading again replaces the values in memory, so what follows can only come from the file.
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("AppCommon.Language"), 2);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("name"), "빵집");
    EXPECT_TRUE(Prefs::HasKey("name"));
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
    ASSERT_TRUE(Prefs::Save());
    // A deletion must reach the file too, otherwise the key would come back here.
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(StorageTest, ReadTellsAMissingFileFromOneThatCannotBeRead) {
    using Status = AtomicFile::ReadResult::Status;
    const fs::path path = dir / "file.txt";
    EXPECT_EQ(AtomicFile::ReadWhole(path.string()).status, Status::Missing);
    ASSERT_TRUE(AtomicFile::Write(path.string(), "content"));
    const auto read = AtomicFile::ReadWhole(path.string());
    EXPECT_EQ(read.status, Status::Read);
    EXPECT_EQ(read.bytes, "content");
    for (const auto& way : kUnreadable) {
        SCOPED_TRACE(way.why);
        // Clears the regular file or the previous obstacle, since making the next one needs the
        // name free.
        fs::remove_all(path);
        way.make(path);
        const auto result = AtomicFile::ReadWhole(path.string());
        EXPECT_EQ(result.status, Status::Unreadable);
        EXPECT_FALSE(result.error.empty());
        EXPECT_FALSE(AtomicFile::Read(path.string()).has_value());
    }
}

TEST_F(StorageTest, PrefsFileThatCannotBeReadIsNeverWrittenOverDuringTheRun) {
    for (const auto& way : kUnreadable) {
        SCOPED_TRACE(way.why);
        fs::remove_all(dir);
        fs::create_directories(dir);
        way.make(Prefs::FilePath());
        // Created anew for each case, so a message from an earlier case cannot satisfy the check
        // below.
        testing::LogCapture log;
        Prefs::Load();
        EXPECT_EQ(Prefs::GetInt("AppCommon.Language", 7), 7);
        EXPECT_TRUE(log.Contains("cannot be read"));
        // The value may change in memory, but Save must refuse, because writing would replace
        // content that was never read.
        Prefs::SetInt("AppCommon.Language", 2);
        EXPECT_FALSE(Prefs::Save());
        // symlink_status does not follow the link, so the third case is judged as a link and not
        // by its target. Had Save replaced the obstacle, a regular file would be here.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(Prefs::FilePath())))
            << "what is there stays";
        // The trailing dot matches names such as "prefs.json.bad-..." and "prefs.json.tmp-...", so
        // neither a set-aside copy nor a temporary file may exist.
        EXPECT_TRUE(NamesStartingWith(dir, "prefs.json.").empty());

        // A later run reads the file again once it can.
        fs::remove_all(Prefs::FilePath());
        std::ofstream(Prefs::FilePath()) << R"({"AppCommon.Language":{"int":3}})";
        // A successful load lifts the refusal along with the old values.
        Prefs::Load();
        EXPECT_EQ(Prefs::GetInt("AppCommon.Language"), 3);
    }
}

TEST_F(StorageTest, PrefsNumbersOutOfRangeForTheirTypeAreLeftOutAndLogged) {
    fs::create_directories(dir);
    // An int runs from -2147483648 to 2147483647, so "edge" just fits, "small" is one below, and
    // "big" is far above. A float reaches about 3.4e38, so "wide" fits and "huge" does not.
    std::ofstream(dir / "prefs.json") << R"({"big": {"int": 5000000000}, )"
                                      << R"("small": {"int": -2147483649}, )"
                                      << R"("huge": {"float": 1e300}, )"
                                      << R"("edge": {"int": -2147483648}, )"
                                      << R"("wide": {"float": -3.0e38}, "kept": {"int": 3}})";
    testing::LogCapture log;
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("big"));
    EXPECT_FALSE(Prefs::HasKey("small"));
    EXPECT_FALSE(Prefs::HasKey("huge"));
    EXPECT_EQ(Prefs::GetInt("edge"), -2147483648);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("wide"), -3.0e38f);
    EXPECT_EQ(Prefs::GetInt("kept"), 3);
    ASSERT_EQ(log.Count(LogType::Warning), 1) << "one line for the file";
    // The names come sorted, although the file lists "small" before "huge".
    EXPECT_TRUE(log.Contains("big, huge, small"));
}

TEST_F(StorageTest, EveryDamagedPrefsFileIsKeptAsItsOwnCopyAndTheNewestFiveStay) {
    fs::create_directories(dir);
    // One damaged file a second, the last two within the same second.
    std::vector<std::string> texts;
    for (int k = 0; k < 7; ++k) {
        // Gives the seconds 0, 1, 2, 3, 4, 5, 5, so the last two copies compete for the same name.
        Clock::Set(Clock::FromCivil(2026, 12, 16, 10, 0, std::min(k, 5)));
        texts.push_back("{ damaged " + std::to_string(k));
        std::ofstream(dir / "prefs.json", std::ios::trunc) << texts.back();
        Prefs::Load();
    }
    // Done before the first ASSERT, which could leave the test and keep the clock fixed for later
    // ones.
    Clock::UseSystemClock();
    const auto names = NamesStartingWith(dir, "prefs.json.bad");
    ASSERT_EQ(names.size(), 5u);
    // Seven copies are made and five stay, so the files for k = 0 and 1 are gone and the oldest
    // left is from second 2. The second file from second 5 gets the suffix ".2" instead of
    // overwriting the first.
    EXPECT_EQ(names[0], "prefs.json.bad-20261216-100002");
    EXPECT_EQ(names[3], "prefs.json.bad-20261216-100005");
    EXPECT_EQ(names[4], "prefs.json.bad-20261216-100005.2");
    const auto copies = RejectedFile::Copies(Prefs::FilePath());
    ASSERT_EQ(copies.size(), 5u);
    for (size_t k = 0; k < copies.size(); ++k) {
        SCOPED_TRACE(copies[k]);
        // copies[0] holds the text of k = 2, hence the shift.
        EXPECT_EQ(ReadText(copies[k]), texts[k + 2]) << "oldest first, the first two dropped";
    }
}

TEST_F(StorageTest, StartUpDeletesTemporaryFilesOfInterruptedWritesOnly) {
    const fs::path data = dir / "data";
    const fs::path cache = dir / "cache";
    fs::create_directories(data);
    fs::create_directories(cache);
    // Age tells a leftover of an earlier run from a write in progress, so the entries not marked
    // old keep their fresh time.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Entry {
        fs::path path;
        bool old;
        bool swept;
    };
    // The swept names end in ".tmp-" and six letters or digits, or in ".tmp-" and two numbers.
    // Five or eight characters do not match, nor does a name with nothing before ".tmp-".
    const Entry entries[] = {
        {data / "dQBzAGUAcgBfAGQAYQB0AGEA.tmp-AbC123", true, true},
        {data / "prefs.json.tmp-x9Y8z7", true, true},
        {cache / "shot.png.tmp-4242-7", true, true},
        {data / "prefs.json.tmp-Qw3rTy", false, false},  // may be a write of this run
        {data / "notes.tmp-AbC12", true, false},         // not a name of ours
        {data / "notes.tmp-AbC12345", true, false},
        {data / ".tmp-AbC123", true, false},
        {data / "prefs.json", true, false},
    };
    for (const auto& e : entries) {
        std::ofstream(e.path) << "half";
        if (e.old)
            fs::last_write_time(e.path, longAgo);
    }
    // Its name and age both fit, so it survives only because it is a folder and not a file.
    fs::create_directories(data / "folder.tmp-AbC123");
    fs::last_write_time(data / "folder.tmp-AbC123", longAgo);

    testing::LogCapture log;
    // The sweep happens inside this call and covers both folders.
    Folders::Configure(data.string(), cache.string());
    for (const auto& e : entries) {
        SCOPED_TRACE(e.path.string());
        // The file must exist exactly when it is not marked as swept.
        EXPECT_NE(fs::exists(e.path), e.swept);
    }
    EXPECT_TRUE(fs::is_directory(data / "folder.tmp-AbC123"));
    // One line for each of the three swept entries.
    EXPECT_EQ(log.StartingWith("Removed ").size(), 3u);
}

TEST_F(StorageTest, DamagedPrefsFileIsKeptAsideAndDefaultsUsed) {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{ not json";
    Prefs::Load();
    // The caller's default comes back, since nothing in the damaged file was taken over.
    EXPECT_EQ(Prefs::GetInt("AppCommon.Language", 7), 7);
    const auto copies = RejectedFile::Copies(Prefs::FilePath());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(AtomicFile::Read(copies[0]).value(), "{ not json");
}

TEST_F(StorageTest, FoldersFollowFlagThenEnvironmentThenXdg) {
    ::setenv("MORVALE_DATA_DIR", (dir / "env-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    ::unsetenv("MORVALE_CACHE_DIR");
    // With both arguments empty the environment decides. MORVALE_DATA_DIR is used as it stands,
    // while XDG_CACHE_HOME is shared between programs and gets "morvale" appended.
    Folders::Configure("", "");
    EXPECT_EQ(Folders::PersistentDataPath(), (dir / "env-data").string());
    EXPECT_EQ(Folders::TemporaryCachePath(), (dir / "xdg-cache" / "morvale").string());
    // The variable is still set here, so this shows that the argument wins over it.
    Folders::Configure((dir / "flag").string(), "");
    EXPECT_EQ(Folders::PersistentDataPath(), (dir / "flag").string());
    // Configure also creates the folder; the test never does.
    EXPECT_TRUE(fs::is_directory(dir / "flag"));
    ::unsetenv("MORVALE_DATA_DIR");
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace platform
