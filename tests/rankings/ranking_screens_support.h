#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_manager.h"
#include "metagame/shop_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "player/player_folders.h"
#include "rankings/layout/ranking_popups_layout.h"
#include "rankings/ranking_manager.h"
#include "rankings/ranking_screens.h"
#include "server/lib/cloud_server.h"
#include "server/lib/storage.h"
#include "server/lib/week_publisher.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace ranking_test {

using RankingUser = Rankings::RankingManager::RankingUser;

// The ranking's screens as the lobby opens them: the shipped texts in Korean, a record of
// its own in a fresh data folder, the player signed in as "me" and the wall clock at
// Wednesday 01/06/2027 10:00:00. A test that downloads starts a server on 127.0.0.1.
class RankingScreensFixture : public ::testing::Test {
protected:
    RankingScreensFixture() {
        SetClock(2027, 1, 6);
        LoadLocale();
        root->SetLanguage(App::ELanguage::Ko);
        App::AppCommon::SetCLOUD_UID("me");
        Rankings::RankingScreens::BindEntryPoints();
    }
    ~RankingScreensFixture() override {
        platform::CloudClient::Reset();
        server.reset();
        Statics::ServerStatic::Reset();
    }

    static void LoadLocale() {
        Statics::ServerStatic::Reset();
        auto table = platform::Resources::LoadText("text/statics/locale1");
        ASSERT_TRUE(table.has_value());
        Statics::ServerStatic::Parse<Statics::Locale>(*table);
    }
    static void SetClock(int y, int mo, int d, int h = 10) {
        platform::Clock::Set(platform::Clock::FromCivil(y, mo, d, h, 0, 0));
    }
    static std::string Text(const platform::Text* label) { return label ? label->text() : "-"; }
    static RankingUser Entry(std::string id, std::string name, int score) {
        RankingUser entry;
        entry.id = std::move(id);
        entry.displayName = std::move(name);
        entry.score = score;
        return entry;
    }
    std::filesystem::path DataDir() const { return folders_.DataDir(); }
    std::filesystem::path Base() const { return folders_.base(); }

    // A server on 127.0.0.1 whose clock is the game's, and the client pointed at it.
    void StartServer() {
        cloudserver::CloudServer::Options options;
        options.dataDir = (Base() / "server").string();
        options.clock = [] {
            return std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    platform::Clock::Now().time_since_epoch()));
        };
        server = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        platform::CloudSettings settings;
        settings.mode = platform::CloudSettings::Mode::Remote;
        settings.url = server->RootUrl();
        settings.dataDir = DataDir().string();
        platform::CloudClient::Configure(settings);
        std::atomic<bool> checked = false;
        platform::CloudClient::CheckDependencies([&checked](bool) { checked = true; });
        for (int i = 0; i < 500 && !checked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(platform::CloudClient::RootUrl(), server->RootUrl());
    }
    // A past week published as the operator's publish-week does it: the players' scores go
    // to the week's list and its top entries are published, ranked, keyed by user id.
    void Publish(const std::string& week, const std::vector<RankingUser>& entries) {
        for (const RankingUser& entry : entries)
            ASSERT_EQ(
                server->storage().Put(cloudserver::DbPath({"ranking", week, entry.id}),
                                      {{"displayName", entry.displayName}, {"score", entry.score}}),
                cloudserver::Storage::WriteStatus::Ok);
        std::string error;
        const auto now = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                platform::Clock::Now().time_since_epoch()));
        ASSERT_EQ(cloudserver::WeekPublisher::Publish(server->storage(), week,
                                                      cloudserver::WeekPublisher::TOP, now, error),
                  static_cast<long>(entries.size()))
            << error;
    }
    // The requests the client has sent so far.
    static int Sent() { return platform::CloudClient::Snapshot()["sent"].get<int>(); }
    // Every answer in, handed to the main thread and run there, and a frame.
    static void Settle() {
        ASSERT_TRUE(platform::CloudClient::WaitIdle(std::chrono::seconds(5)));
        platform::MainThreadQueue::Drain();
        platform::testing::StepFrame();
    }

    metagame_test::SoundScene scene;
    MetaGame::PopupManager* manager =
        MetaGame::PopupLayerLayout::Build(nullptr, Rankings::RankingPopupsLayout::Build);
    shop_test::TestRoot* root =
        platform::GameObject::Create("Morvale")->AddComponent<shop_test::TestRoot>();
    std::unique_ptr<cloudserver::CloudServer> server;

private:
    user_test::PlayerFolders folders_{"rankings"};
};

}  // namespace ranking_test
