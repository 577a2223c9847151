// A dirty record reaches the disk where the program may end without a screen closing.
#include "player/user_autosave.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/host/application.h"
#include "player/mv_user.h"
#include "user_test_support.h"

namespace {

using user_test::UserFixture;

class UserAutosaveTest : public ::testing::Test, public UserFixture {
protected:
    void SetUp() override {
        MVUser::Init();
        platform::GameObject::Create("Root")->AddComponent<UserAutosave>();
    }
};

TEST_F(UserAutosaveTest, LosingFocusSavesADirtyRecord) {
    MVUser::Cash(40);
    // Gaining focus is tried while the record is dirty, so the save seen afterwards can only come
    // from losing it.
    platform::Scene::Current().BroadcastFocus(true);
    EXPECT_TRUE(MVUser::IsDirty()) << "gaining focus saves nothing";
    platform::Scene::Current().BroadcastFocus(false);
    EXPECT_FALSE(MVUser::IsDirty());
    EXPECT_EQ(RecordOnDisk()->cash, 40);
}

TEST_F(UserAutosaveTest, LosingFocusLeavesACleanRecordsFileAlone) {
    // Nothing has changed since Init, so the record is clean. With the file removed first, any
    // file found afterwards would have been written by the focus loss.
    std::filesystem::remove(SavePath());
    platform::Scene::Current().BroadcastFocus(false);
    EXPECT_FALSE(SaveFileExists());
}

// This test needs an Application to shut down, so it builds its parts itself. The fixture is
// declared first and is therefore destroyed after the application.
TEST(UserAutosaveQuit, QuittingTheProgramSavesADirtyRecord) {
    UserFixture fixture;
    platform::Application app(platform::Options{});
    MVUser::Init();
    platform::GameObject::Create("Root")->AddComponent<UserAutosave>();
    MVUser::Item3(6);
    // Window closed, quit confirmation, end of a script: all end here.
    app.Shutdown();
    EXPECT_FALSE(MVUser::IsDirty());
    EXPECT_EQ(fixture.RecordOnDisk()->item3, 6);
}

}  // namespace
