/*
 * Draws the coin counter and animates its changes. Refresh compares the current amount with the
 * last one recorded and either writes it at once or starts a routine that counts over to it. Show
 * and Hide share isShow with that routine, which turns the counter off at its end if a hide came
 * while it ran. ShowCoinGetFx is separate: it flies up to five coin images to an end point and
 * leaves the amount alone. Awake binds Refresh, Show and ShowCoinGetFx to TopHudEntry, through
 * which other code can reach them.
 */
#include "metagame/top_hud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/sound_manager.h"
#include "ingame/play_data.h"
#include "metagame/popup_cash_shop.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/ui/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "player/top_hud_entry.h"

namespace MetaGame {
namespace {

using InGame::PlayData;

constexpr platform::Color BROWN{0.2784314f, 0.18039216f, 0.105882354f, 1.0f};
constexpr float ROUND_CASH_OUTLINE = 2.0f;
constexpr platform::Color GAIN{1.0f, 0.5764706f, 0.12941177f, 1.0f};
constexpr platform::Color LOSS{1.0f, 0.0f, 0.0f, 1.0f};
// A loss leaves the amount downward; a gain runs the same path back up into it, because
// the counter sits at the screen's top edge and a mark rising above it would leave the
// screen.
constexpr platform::Vector2 MARK_AT_AMOUNT{20.0f, 5.0f};
constexpr platform::Vector2 MARK_BELOW{20.0f, -45.0f};

float Clamp01(float p) {
    return std::clamp(p, 0.0f, 1.0f);
}

platform::Image* CoinImage(platform::Transform* coin) {
    return coin != nullptr ? coin->gameObject().GetComponent<platform::Image>() : nullptr;
}

// The initializer is there for its side effect, enrolling ResetStatics; the variable itself is not
// read.
[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "TopHud", &TopHud::ResetStatics);

}  // namespace

TopHud::~TopHud() {
    // Only the instance that holds the singleton unbinds, so destroying a second one leaves the
    // hooks in place. The test has to come before Release gives the singleton up.
    if (singleton == this) {
        TopHudEntry::Refresh.Unbind(&Refresh);
        TopHudEntry::Show.Unbind(&Show);
        TopHudEntry::ShowCoinGetFx.Unbind(&ShowCoinGetFx);
    }
    singleton.Release(this);
}

void TopHud::Awake() {
    singleton.Claim(this);
    TopHudEntry::Refresh.Bind(&Refresh);
    TopHudEntry::Show.Bind(&Show);
    TopHudEntry::ShowCoinGetFx.Bind(&ShowCoinGetFx);
}

// Nothing refreshes the counter before the first coin change, so it shows the amount with
// the look of its screen from the first frame; the previous values stay unset, so that first
// refresh still writes without a mark.
void TopHud::Start() {
    SetCashText(Current());
    ApplyLook(PlayData::IsPlaying);
}

void TopHud::ResetStatics() {
    isShow = true;
    HasDisplayCutout = [] { return false; };
}

int TopHud::Current() {
    return PlayData::IsPlaying ? PlayData::getCash : MVUser::Cash();
}

void TopHud::SetCashText(int amount) {
    if (m_Cash != nullptr)
        m_Cash->SetText(VelkUtil::NumberFormat::Grouped(amount));
}

void TopHud::Refresh(bool skipIncreaseFx) {
    if (singleton == nullptr)
        return;
    TopHud& hud = *singleton;
    const bool inRound = PlayData::IsPlaying;
    const int current = Current();
    // Lobby and round amounts are remembered apart, so moving between them is no gain or loss:
    // with 500 coins in the lobby and 0 at the round's start, the 0 is compared with the last
    // round amount, not with 500.
    int& previous = inRound ? hud.prvCashGame : hud.prvCash;
    if (isShow) {
        if (skipIncreaseFx || previous == NOTHING_SHOWN || previous == current)
            hud.SetCashText(current);
        else
            hud.StartRoutine(hud.Co_ShowChangeFx(previous, current, std::abs(previous - current),
                                                 previous < current));
    }
    // Recorded even while hidden, so the change is not replayed later, and before the effect ends,
    // so a second change starts from the first one's target: 100 to 150, then 150 to 170.
    previous = current;
    hud.ApplyLook(inRound);
}

void TopHud::ApplyLook(bool inRound) {
    if (m_BG != nullptr)
        m_BG->SetEnabled(!inRound);
    if (m_Cash != nullptr) {
        m_Cash->SetColor(inRound ? platform::Color::White() : BROWN);
        // White over the round's light wallpaper needs its brown edge to be read.
        m_Cash->SetOutlineColor(BROWN);
        m_Cash->SetOutlineWidth(inRound ? ROUND_CASH_OUTLINE : 0.0f);
    }
    if (m_plus != nullptr)
        m_plus->SetActive(!inRound);
}

// Several may run at once; they write the same labels and the later one wins each frame.
platform::Routine TopHud::Co_ShowChangeFx(int start, int target, int change, bool increase) {
    if (increase && !PlayData::IsPlaying && m_BG != nullptr)
        m_BG->SetEnabled(true);
    const platform::Vector2 from = increase ? MARK_BELOW : MARK_AT_AMOUNT;
    const platform::Vector2 to = increase ? MARK_AT_AMOUNT : MARK_BELOW;
    if (m_Fx != nullptr) {
        m_Fx->SetText(
            fmt::format("{}{}", increase ? '+' : '-', VelkUtil::NumberFormat::Grouped(change)));
        m_Fx->SetColor(increase ? GAIN : LOSS);
        m_Fx->SetEnabled(true);
    }
    float p = 0.0f;
    // At FX_SPEED 2 the count takes about half a second of game time. The loop can end with the
    // last drawn value just short of the target; the SetCashText after it writes the exact amount.
    while (p <= 1.0f) {
        const float t = Clamp01(p);
        if (m_Fx != nullptr && m_Fx->rectTransform() != nullptr)
            m_Fx->rectTransform()->SetAnchoredPosition(
                {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        // Floor takes the lower number in both directions: halfway from 100 to 105, and from 105
        // to 100, the label reads 102.
        SetCashText(static_cast<int>(
            std::floor(static_cast<double>(start) + static_cast<double>(target - start) * t)));
        p += FX_SPEED * platform::Time::DeltaTime();
        co_await platform::NextFrame();
    }
    if (increase)
        co_await platform::NextFrame();
    if (m_Fx != nullptr)
        m_Fx->SetEnabled(false);
    // Read again instead of using `target`, because the coins may have changed while the count
    // ran.
    SetCashText(Current());
    // Carries out a hide that HideHud put off while the mark was showing.
    if (!isShow && m_Obj != nullptr)
        m_Obj->SetActive(false);
}

void TopHud::Show(float time) {
    isShow = true;
    if (singleton == nullptr)
        return;
    TopHud& hud = *singleton;
    hud.SetCashText(Current());
    if (hud.m_Obj != nullptr) {
        hud.m_Obj->SetActive(true);
        const float y =
            static_cast<float>(hud.m_HudPivotY) - (HasDisplayCutout() ? CUTOUT_DROP : 0);
        if (auto* rect = hud.m_Obj->rectTransform())
            rect->SetAnchoredPosition({HUD_X, y});
    }
    // A hide still pending from an earlier call would cut this one short: Show(3) followed by
    // Show(0) stays up until Hide.
    hud.StopRoutine(hud._hideCall);
    hud._hideCall = {};
    if (time > 0.0f)
        hud._hideCall = hud.DelayCall([&hud] { hud.HideHud(); }, time);
}

void TopHud::Hide() {
    // Without a counter in the scene only the flag is cleared, and refreshes of a later counter
    // skip writing the amount until Show sets it again.
    if (singleton != nullptr)
        singleton->HideHud();
    else
        isShow = false;
}

// A running effect hides the counter when it ends, so its count is not cut short.
void TopHud::HideHud() {
    isShow = false;
    if ((m_Fx == nullptr || !m_Fx->enabled()) && m_Obj != nullptr)
        m_Obj->SetActive(false);
}

void TopHud::OnBuyCash() {
    if (PlayData::IsPlaying)
        return;
    App::SoundManager::PlayFX_BTN();
    PopupManager::ShowPopup<PopupCashShop>();
}

void TopHud::ShowCoinGetFx(platform::Vector3 startPos, int cnt) {
    if (singleton == nullptr)
        return;
    TopHud& hud = *singleton;
    const platform::Vector2 start = platform::Camera::Main().Project(startPos);
    // At most COIN_IMAGES coins fly, however large `cnt` is. They all start together and the
    // stagger lengthens each flight: with `cnt` 3 they take 0.3, 0.4 and 0.5 seconds.
    for (int i = 0; i < cnt && i < COIN_IMAGES; ++i) {
        platform::Transform* coin = hud.m_ConGetFxObjs[static_cast<size_t>(i)];
        if (coin == nullptr)
            continue;
        if (platform::Image* image = CoinImage(coin))
            image->SetEnabled(true);
        const platform::Vector3 from{start.x, start.y, 0.0f};
        coin->SetPosition(from);
        hud.StartRoutine(hud.Co_FlyCoin(static_cast<size_t>(i), from,
                                        COIN_FLY_SECONDS + COIN_FLY_STAGGER * static_cast<float>(i),
                                        cnt));
    }
}

// Quadratic ease-in for the move, sine ease-in for the shrink: the coins speed up as they go.
platform::Routine TopHud::Co_FlyCoin(size_t index, platform::Vector3 from, float duration,
                                     int cnt) {
    platform::Transform* coin = m_ConGetFxObjs[index];
    float elapsed = 0.0f;
    while (true) {
        // Read anew each frame, so the coins follow the end point if it moves.
        const platform::Vector3 to =
            mFxEndPivot != nullptr ? mFxEndPivot->position() : platform::Vector3{};
        const float t = Clamp01(elapsed / duration);
        // Halfway in time, at t 0.5, a coin has covered a quarter of the way and its scale has
        // gone from 2 to about 1.71.
        const float move = t * t;
        const float shrink = 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
        coin->SetPosition({from.x + (to.x - from.x) * move, from.y + (to.y - from.y) * move,
                           from.z + (to.z - from.z) * move});
        coin->SetLocalScale(COIN_FLY_SCALE + (1.0f - COIN_FLY_SCALE) * shrink);
        // Tested after the coin is placed, so the last pass, at t 1, puts it exactly on the end
        // point at scale 1.
        if (t >= 1.0f)
            break;
        co_await platform::NextFrame();
        elapsed += platform::Time::DeltaTime();
    }
    // The highest index has the longest flight, so that coin clears the images of the whole group;
    // coins that land earlier stay drawn at the end point until then.
    if (static_cast<int>(index) == std::min(cnt, COIN_IMAGES) - 1) {
        for (int i = 0; i < cnt && i < COIN_IMAGES; ++i) {
            if (platform::Image* image = CoinImage(m_ConGetFxObjs[static_cast<size_t>(i)]))
                image->SetEnabled(false);
        }
    }
}

}  // namespace MetaGame
