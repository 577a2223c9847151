#include "metagame/ui_controller.h"

#include <gtest/gtest.h>

#include "app/app_common.h"
#include "metagame/layout/lobby_layout.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/layout/top_hud_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "popup_test_support.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace MetaGame {
namespace {

using App::ELanguage;

constexpr const char* TABLE = R"([
  {"id": 1, "key": "MAIN_TITLE", "en": "Morvale", "ko": "모르발레", "ja": "モルヴァーレ",
   "de": "Morvale", "fr": "Morvale", "es": "Morvale", "th": "Morvale", "id_": "Morvale",
   "zh_simp": "Morvale", "zh_trad": "Morvale"}
])";

struct LobbyTest : ::testing::Test {
    LobbyTest() {
        Statics::ServerStatic::Reset();
        Statics::ServerStatic::Parse<Statics::Locale>(TABLE);
        shell->SetLanguage(ELanguage::En);
    }
    ~LobbyTest() override { Statics::ServerStatic::Reset(); }

    metagame_test::SoundScene scene;
    UIController* lobby = LobbyLayout::Build(nullptr);
    App::AppCommon* shell = platform::GameObject::Create("Shell")->AddComponent<App::AppCommon>();

    std::string Call(std::vector<std::string> args = {}) {
        const auto* call =
            platform::AutomationRegistry::FindCall("MetaGame.UIController.ShowTitle");
        return call != nullptr ? (*call)(args) : "not registered";
    }
};

TEST_F(LobbyTest, WakesWithTheTitleScreenUnderAHiddenOverlay) {
    EXPECT_EQ(UIController::singleton, lobby);
    EXPECT_TRUE(UIController::IsReady());
    ASSERT_NE(lobby->m_Title, nullptr);
    ASSERT_NE(lobby->m_Loading, nullptr);
    EXPECT_TRUE(lobby->m_Title->activeInHierarchy());
    EXPECT_FALSE(lobby->m_Loading->activeInHierarchy());
}

// The overlay covers the whole window, over the lobby, the coin counter and the popups, and
// takes every tap while it is up.
TEST_F(LobbyTest, LoadingCoversEverythingAndTakesEveryTap) {
    TopHudLayout::Build(nullptr);
    PopupLayerLayout::Build(nullptr);
    int oks = 0;
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    alert->event_ok = [&] { ++oks; };
    metagame_test::StepSeconds(0.5);
    auto okCentre = [&] {
        return metagame_test::CentreOf(*alert->gameObject().FindChild("Card/Ok"));
    };
    auto underOverlay = [&](const platform::GameObject* hit) {
        for (; hit != nullptr; hit = hit->parent()) {
            if (hit == lobby->m_Loading)
                return true;
        }
        return false;
    };
    const struct { int width, height; } screens[] = {{480, 800}, {1280, 720}, {720, 1600}};
    UIController::ShowLoading();
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        platform::CanvasScaler::SetCurrent(s.width, s.height);
        const auto& scaler = platform::CanvasScaler::Current();
        for (int y = 0; y <= 10; ++y) {
            for (int x = 0; x <= 10; ++x) {
                const platform::Vector2 pixel{(s.width - 1) * x / 10.0f,
                                              (s.height - 1) * y / 10.0f};
                const platform::Vector2 point = scaler.PixelToCanvas(pixel);
                EXPECT_TRUE(underOverlay(platform::EventSystem::Raycast(point)))
                    << "at pixel " << pixel.x << ", " << pixel.y;
                EXPECT_EQ(platform::EventSystem::HandlerObjectAt(point), nullptr);
            }
        }
        EXPECT_TRUE(underOverlay(platform::EventSystem::Raycast(okCentre())));
    }
    platform::CanvasScaler::SetCurrent(480, 800);
    metagame_test::TapAt(okCentre());
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(PopupManager::GetPopupCount(), 1);

    UIController::HideLoading();
    metagame_test::TapAt(okCentre());
    EXPECT_EQ(oks, 1);
}

TEST_F(LobbyTest, LoadingComesAndGoes) {
    UIController::ShowLoading();
    EXPECT_TRUE(lobby->m_Loading->activeInHierarchy());
    UIController::ShowLoading();
    EXPECT_TRUE(lobby->m_Loading->activeInHierarchy());
    UIController::HideLoading();
    EXPECT_FALSE(lobby->m_Loading->activeInHierarchy());
    EXPECT_TRUE(lobby->m_Title->activeInHierarchy());
}

TEST_F(LobbyTest, ShowTitleShowsTheNamePlaysTheLobbyMusicAndAnswersTheDriver) {
    lobby->m_Title->SetActive(false);
    EXPECT_EQ(Call(), "");
    EXPECT_TRUE(lobby->m_Title->activeInHierarchy());
    EXPECT_EQ(lobby->m_GameName->text(), "Morvale");
    auto music = scene.device->Snapshot().music;
    EXPECT_EQ(music.clip, "WalkingInThePark");
    EXPECT_FLOAT_EQ(music.volume, 1.0f);
    EXPECT_FLOAT_EQ(music.pitch, 1.0f);
    EXPECT_EQ(Call({"now"}), "takes no arguments");
}

TEST_F(LobbyTest, RefreshFollowsTheLanguage) {
    UIController::ShowTitle();
    shell->SetLanguage(ELanguage::Ko);
    EXPECT_EQ(lobby->m_GameName->text(), "Morvale") << "only a refresh changes it";
    UIController::Refresh();
    EXPECT_EQ(lobby->m_GameName->text(), "모르발레");
}

TEST_F(LobbyTest, WithoutTheLobbyEverythingIsQuiet) {
    platform::GameObject::Destroy(&lobby->gameObject());
    platform::testing::StepFrame();
    EXPECT_FALSE(UIController::IsReady());
    UIController::ShowTitle();
    UIController::Refresh();
    UIController::ShowLoading();
    UIController::HideLoading();
    EXPECT_EQ(Call(), "the lobby is not set up");
}

}  // namespace
}  // namespace MetaGame
