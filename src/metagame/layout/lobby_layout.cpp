/*
 * Builds the lobby screen and, separately, the canvas that carries the round's screen.
 * LobbyLayout::Build creates the UIController first and passes it by reference through the
 * helpers, which store widgets in its fields, register captions with it and bind buttons to its
 * handlers. The lobby object stays inactive until that is done and is then activated, so the
 * controller wakes with its fields in place. The canvas expands to the screen while the title
 * lives in a fixed column, and only the backdrop's side strips reach outside that column.
 */
#include "metagame/layout/lobby_layout.h"

#include <fmt/format.h>

#include <functional>
#include <string>

#include "ingame/layout/round_layout.h"
#include "metagame/label_fit.h"
#include "metagame/layout/loading_layout.h"
#include "metagame/loading.h"
#include "metagame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Vector2;

constexpr Color BROWN = Color::FromRgb(0x47, 0x2E, 0x1B);
constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);

// The game column: everything the player touches stays inside the 480 x 800 portrait area,
// whatever the window's shape; only the bakery continues into the margins.
constexpr Vector2 COLUMN{480.0f, 800.0f};
// Twelve strips of 80 add 960 on each side, so column and strips together cover a width of 2400.
constexpr float BACKDROP_STRIP_WIDTH = 80.0f;
constexpr int BACKDROP_STRIPS = 12;

// Where the backdrop was drawn for them (tools/sprites/SPRITES.md), as centres.
constexpr Vector2 LOGO{0.0f, 229.0f};
constexpr Vector2 BEST_PANEL{0.0f, 94.0f};
constexpr Vector2 BEST_TEXT{25.0f, 3.0f};
constexpr Vector2 BEST_TEXT_SIZE{226.0f, 52.0f};
constexpr Vector2 BEST_BALLOON{-135.0f, 138.0f};
constexpr Vector2 RANK_PANEL{0.0f, -4.0f};
constexpr Vector2 RANK_TEXT{35.0f, 18.0f};
constexpr Vector2 RANK_TIME{35.0f, -12.0f};
constexpr Vector2 RANK_TEXT_SIZE{266.0f, 30.0f};
constexpr Vector2 PLAY{0.0f, -126.0f};
constexpr Vector2 PLAY_SIZE{260.0f, 120.0f};
constexpr Vector2 PLAY_CAPTION{45.0f, 8.0f};
constexpr Vector2 PLAY_CAPTION_SIZE{126.0f, 62.0f};
// The play button spans -130 to 130. The bonus button fits exactly between it and the column's
// left edge, from -240 to -130, and the bread button spans 138 to 226. Widening one of them means
// moving its neighbours.
constexpr Vector2 DAILY_BONUS{-185.0f, -117.0f};
constexpr Vector2 DAILY_BONUS_SIZE{110.0f, 110.0f};
constexpr Vector2 DAILY_BONUS_LABEL{0.0f, -61.0f};
constexpr Vector2 BREAD{182.0f, -126.0f};
constexpr Vector2 BADGE{34.0f, 34.0f};
constexpr Vector2 BADGE_SIZE{40.0f, 40.0f};
constexpr Vector2 ICON_BUTTON{88.0f, 88.0f};
// With buttons of 88 x 88, the two top buttons reach up to 394 and right to 234, just inside the
// column's limits of 400 and 240.
constexpr Vector2 HELP{100.0f, 350.0f};
constexpr Vector2 SETTING{190.0f, 350.0f};
constexpr float COUNTER_Y = -244.0f;
// Four buttons at -180, -60, 60 and 180. The outer edges lie at 224, inside the column's half
// width of 240, and the gaps between buttons are 32.
constexpr float COUNTER_FIRST_X = -180.0f;
constexpr float COUNTER_STEP = 120.0f;

platform::RectTransform* Place(GameObject* object, Vector2 position, Vector2 size) {
    auto* rect = object->rectTransform();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// The size is set after the decoration is created, so the size given here is the one that holds.
Image* Picture(const char* name, GameObject* parent, const char* sprite, Vector2 position,
               Vector2 size) {
    Image* image = Image::CreateDecoration(name, parent, sprite, position);
    image->rectTransform()->SetSizeDelta(size);
    image->SetPreserveAspect(true);
    return image;
}

// The text stays on one line and LabelFit shrinks it to the given size when a translation is too
// long, down to 55 percent of the asked font: 40 may drop to 22, and 20 to 11. No backdrop is set
// on the fitter, so the font is what gives way.
platform::Text* Label(const char* name, GameObject* parent, Vector2 position, Vector2 size,
                      float font, Color color) {
    GameObject* object = GameObject::CreateUI(name, parent);
    Place(object, position, size);
    auto* label = object->AddComponent<platform::Text>();
    label->SetFontSize(font);
    label->SetBold(true);
    label->SetWrap(false);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    auto* fit = object->AddComponent<LabelFit>();
    fit->maxFontSize = font;
    fit->minFontSize = font * 0.55f;
    return label;
}

// A caption the lobby writes in the current language at every refresh.
platform::Text* Caption(UIController& lobby, const char* name, GameObject* parent, Vector2 position,
                        Vector2 size, float font, const char* key) {
    platform::Text* label = Label(name, parent, position, size, font, CREAM);
    label->SetOutlineColor(BROWN);
    label->SetOutlineWidth(3.0f);
    // No text is set here. The label stays empty until the lobby goes through m_Captions, so a
    // caption left out of that list would never get its words.
    lobby.m_Captions.emplace_back(label, key);
    return label;
}

GameObject* ImageButton(const char* name, GameObject* parent, const char* sprite, Vector2 position,
                        Vector2 size, std::function<void()> onClick) {
    Image* image = Picture(name, parent, sprite, position, size);
    // The image is both the look and the touch area of the button, so it must take raycasts,
    // unlike the plain pictures.
    image->SetRaycastTarget(true);
    auto* button = image->gameObject().AddComponent<platform::Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(std::move(onClick));
    return &image->gameObject();
}

void BuildBackdrop(GameObject* title) {
    Image* picture = Picture("Backdrop", title, "bg_lobby", {}, COLUMN);
    // The picture has to fill the column to its edges, where the side strips begin; keeping the
    // aspect could leave a gap there.
    picture->SetPreserveAspect(false);
    const platform::SpritePtr strip = platform::SpriteLibrary::Get("bg_lobby_side");
    for (int k = 0; k < BACKDROP_STRIPS; ++k) {
        // Centre of strip k, counted outwards from the column's edge at 240: strip 0 is centred at
        // 280 and covers 240 to 320, strip 11 is centred at 1160 and ends at 1200. The inner loop
        // mirrors it to the left.
        const float x = COLUMN.x / 2.0f + BACKDROP_STRIP_WIDTH * (static_cast<float>(k) + 0.5f);
        for (float side : {-1.0f, 1.0f}) {
            // The formatted name is a temporary that lives until this statement ends, so the
            // pointer from c_str() must not be kept beyond the call.
            Image* image =
                Picture(fmt::format("Side{}_{}", side < 0 ? "L" : "R", k).c_str(), title,
                        "bg_lobby_side", {side * x, 0.0f}, {BACKDROP_STRIP_WIDTH, COLUMN.y});
            image->SetSprite(strip);
            image->SetPreserveAspect(false);
        }
    }
}

void BuildScorePanels(GameObject* title, UIController& lobby) {
    GameObject* best =
        &Picture("BestPanel", title, "best_panel", BEST_PANEL, {320, 76})->gameObject();
    lobby.m_TitleText = Label("TitleText", best, BEST_TEXT, BEST_TEXT_SIZE, 34.0f, BROWN);
    Image* balloon = Picture("BestLevel", title, "balloon_best", BEST_BALLOON, {130, 60});
    // The caption below is a child of the balloon, so hiding m_BestLevel takes both away.
    lobby.m_BestLevel = &balloon->gameObject();
    platform::Text* best_caption =
        Label("BestCaption", lobby.m_BestLevel, {-6, 5}, {90, 34}, 24.0f, BROWN);
    // Registered by hand because this caption is plain brown without the outline that Caption
    // adds, yet still has to follow the language.
    lobby.m_Captions.emplace_back(best_caption, "UI_BEST");

    GameObject* rank =
        &Picture("RankPanel", title, "rank_panel", RANK_PANEL, {380, 100})->gameObject();
    // The two lines are 30 high and centred 30 apart, at 18 and -12, so their boxes meet at 3
    // without overlapping.
    lobby.m_Ranking = Label("Ranking", rank, RANK_TEXT, RANK_TEXT_SIZE, 26.0f, BROWN);
    lobby.m_RankingTime = Label("RankingTime", rank, RANK_TIME, RANK_TEXT_SIZE, 20.0f, BROWN);
}

void BuildPlayRow(GameObject* title, UIController& lobby) {
    // The handlers capture the controller by reference. It sits on the lobby object above these
    // buttons, so it has to live as long as they do. The field must also be set before the
    // caption, which is created as a child of the button.
    lobby.m_PlayBtn =
        ImageButton("PlayBtn", title, "btn_play", PLAY, PLAY_SIZE, [&lobby] { lobby.OnPlay(); });
    Caption(lobby, "PlayCaption", lobby.m_PlayBtn, PLAY_CAPTION, PLAY_CAPTION_SIZE, 40.0f,
            "UI_PLAY");

    GameObject* bonus = ImageButton("ClickDailyBonus", title, "btn_daily_active", DAILY_BONUS,
                                    DAILY_BONUS_SIZE, [&lobby] { lobby.OnClickDailyBonus(); });
    // The button's own image is the hit area; its two looks lie on it.
    bonus->GetComponent<Image>()->SetColor(Color::Clear());
    // The two looks have the same place and size and neither is hidden here; the controller holds
    // both to show the one that applies.
    lobby.m_DailyBonusActive =
        &Picture("DailyBonusActive", bonus, "btn_daily_active", {}, DAILY_BONUS_SIZE)->gameObject();
    lobby.m_DailyBonusCounting =
        &Picture("DailyBonusCounting", bonus, "btn_daily_counting", {}, DAILY_BONUS_SIZE)
             ->gameObject();
    lobby.m_DailyBonusLabel =
        Label("DailyBonusLabel", bonus, DAILY_BONUS_LABEL, {116, 28}, 20.0f, CREAM);
    lobby.m_DailyBonusLabel->SetOutlineColor(BROWN);
    lobby.m_DailyBonusLabel->SetOutlineWidth(3.0f);

    GameObject* bread = ImageButton("BreadLevelUP", title, "btn_icon_bread", BREAD, ICON_BUTTON,
                                    [&lobby] { lobby.OnBreadLevelUP(); });
    lobby.m_LevelUpMark =
        &Picture("LevelUpMark", bread, "badge_count", BADGE, BADGE_SIZE)->gameObject();
    lobby.m_LevelUpCnt =
        Label("LevelUpCnt", lobby.m_LevelUpMark, {0, 1}, {34, 30}, 20.0f, Color::White());
    // Starts hidden together with its number, which is a child of the mark, until the controller
    // shows it.
    lobby.m_LevelUpMark->SetActive(false);
}

// The four buttons standing on the shop counter.
void BuildCounter(GameObject* title, UIController& lobby) {
    // Holding the handler as a member pointer lets one loop build buttons that differ in name,
    // sprite and action alone.
    struct Entry {
        const char* name;
        const char* sprite;
        void (UIController::*handler)();
    };
    const Entry entries[] = {
        {"Leaderboard", "btn_icon_leaderboard", &UIController::OnLeaderBoard},
        {"Collection", "btn_icon_collection", &UIController::OnCollection},
        {"Ranking", "btn_icon_fame", &UIController::OnRanking},
        {"Achivement", "btn_icon_achievement", &UIController::OnAchivement},
    };
    GameObject* counter = GameObject::CreateUI("Counter", title);
    Place(counter, {0, COUNTER_Y}, {COLUMN.x, ICON_BUTTON.y});
    float x = COUNTER_FIRST_X;
    for (const Entry& entry : entries) {
        // Copied so that the lambda holds the pointer by value: the table is local to this
        // function and is gone by the time a button is pressed.
        auto handler = entry.handler;
        ImageButton(entry.name, counter, entry.sprite, {x, 0}, ICON_BUTTON,
                    [&lobby, handler] { (lobby.*handler)(); });
        x += COUNTER_STEP;
    }
    // Found by the name given in the table above; renaming that entry without changing this string
    // would break the lookup.
    lobby.m_Leaderboard = counter->FindChild("Leaderboard");
}

GameObject* BuildTitle(GameObject* column, UIController& lobby) {
    GameObject* title = GameObject::CreateUI("Title", column);
    // Takes the size of the column, so the positions of everything in the title are measured from
    // the middle of the 480 x 800 area.
    title->rectTransform()->Stretch();
    // With the title, so that the round's screen shows instead while the title is away.
    BuildBackdrop(title);
    Picture("Logo", title, "logo", LOGO, {400, 170});
    BuildScorePanels(title, lobby);
    BuildPlayRow(title, lobby);
    BuildCounter(title, lobby);
    ImageButton("Help", title, "btn_icon_help", HELP, ICON_BUTTON, [&lobby] { lobby.OnHelp(); });
    ImageButton("Setting", title, "btn_icon_setting", SETTING, ICON_BUTTON,
                [&lobby] { lobby.OnSetting(); });
    return title;
}

}  // namespace

UIController* LobbyLayout::Build(GameObject* parent) {
    GameObject* lobby = GameObject::CreateUI("Lobby", parent);
    // Woken only once its fields are filled.
    lobby->SetActive(false);
    lobby->rectTransform()->Stretch();
    auto* canvas = lobby->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    canvas->SetExpandToScreen(true);

    auto* controller = lobby->AddComponent<UIController>();
    GameObject* column = GameObject::CreateUI("Column", lobby);
    Place(column, {}, COLUMN);
    // Fills most of the controller's fields on the way, so it has to run before the lobby is
    // activated below.
    controller->m_Title = BuildTitle(column, *controller);
    // The overlay is a scene root of its own and not a child of the lobby, so deactivating the
    // lobby does not hide it.
    controller->m_Loading = &LoadingLayout::Build()->gameObject();
    lobby->SetActive(true);
    return controller;
}

// Here the root is switched off after its content is built, not before as in Build, so the round's
// components are added while it is active. The caller has to activate the canvas to show the
// round.
GameObject* LobbyLayout::BuildIngameCanvas() {
    GameObject* canvasRoot = GameObject::CreateUI("IngameCanvas");
    auto* canvas = canvasRoot->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(INGAME_CANVAS_ORDER);
    canvas->SetExpandToScreen(true);
    InGame::RoundLayout::Build(canvasRoot);
    canvasRoot->SetActive(false);
    return canvasRoot;
}

}  // namespace MetaGame
