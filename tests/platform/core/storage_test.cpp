#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("morvale-storage-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Folders::SetPersistentDataPath(dir.string());
        Prefs::Load();
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
        Log::SetEchoToStderr(true);
    }
    fs::path dir;
};

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

TEST_F(StorageTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFiles) {
    std::string path = (dir / "file.txt").string();
    ASSERT_TRUE(AtomicFile::Write(path, "first"));
    ASSERT_TRUE(AtomicFile::Write(path, "second, longer content"));
    EXPECT_EQ(AtomicFile::Read(path).value(), "second, longer content");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir))
        ++entries;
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
    for (auto& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST_F(StorageTest, PrefsAreTypedAndSurviveARestart) {
    Prefs::SetInt("AppCommon.Language", 2);
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("name", "빵집");
    EXPECT_EQ(Prefs::GetInt("volume", -1), -1) << "a float read as int answers the default";
    EXPECT_EQ(Prefs::GetString("missing", "def"), "def");
    ASSERT_TRUE(Prefs::Save());

    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("AppCommon.Language"), 2);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("name"), "빵집");
    EXPECT_TRUE(Prefs::HasKey("name"));
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
    ASSERT_TRUE(Prefs::Save());
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(StorageTest, DamagedPrefsFileIsKeptAsideAndDefaultsUsed) {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{ not json";
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("AppCommon.Language", 7), 7);
    EXPECT_EQ(AtomicFile::Read((dir / "prefs.json.bad").string()).value(), "{ not json");
}

TEST_F(StorageTest, FoldersFollowFlagThenEnvironmentThenXdg) {
    ::setenv("MORVALE_DATA_DIR", (dir / "env-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    ::unsetenv("MORVALE_CACHE_DIR");
    Folders::Configure("", "");
    EXPECT_EQ(Folders::PersistentDataPath(), (dir / "env-data").string());
    EXPECT_EQ(Folders::TemporaryCachePath(), (dir / "xdg-cache" / "morvale").string());
    Folders::Configure((dir / "flag").string(), "");
    EXPECT_EQ(Folders::PersistentDataPath(), (dir / "flag").string());
    EXPECT_TRUE(fs::is_directory(dir / "flag"));
    ::unsetenv("MORVALE_DATA_DIR");
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace platform
