/*
 * Builds and runs the rewarded video as a tree of widgets driven by one clock, `elapsed_`. Build
 * lays out the tree and stores pointers to the parts that move; each Update advances the clock,
 * checks for an ending, then lets ShowCountdown and Animate derive every changing value from it.
 * Finish marks the reward as earned and Close takes the player down, each running its callback.
 * Finishing does not close the player unless the script says Watched, so it normally goes on
 * animating until the X is pressed.
 */
#include "platform/services/ads/video_player.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/time.h"
#include "platform/services/ads/ad_widgets.h"
#include "platform/services/ads/promotion.h"
#include "platform/services/ads/promotion_catalog.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

constexpr Vector2 SCREEN_SIZE{480.0f, 800.0f};
constexpr Vector2 TAG_CENTRE{-190.0f, 362.0f};
constexpr Vector2 TAG_SIZE{46.0f, 26.0f};
constexpr Vector2 TIMER_CENTRE{112.0f, 362.0f};
constexpr float TIMER_SIZE = 60.0f;
constexpr Vector2 CLOSE_CENTRE{188.0f, 362.0f};
constexpr Vector2 CAPTION_CENTRE{0.0f, 298.0f};
constexpr Vector2 CAPTION_SIZE{420.0f, 36.0f};
constexpr Vector2 STAGE_CENTRE{0.0f, 100.0f};
constexpr Vector2 STAGE_SIZE{440.0f, 300.0f};
constexpr float RAYS_SIZE = 250.0f;
constexpr float CAST_SIZE = 124.0f;
constexpr float CAST_SPACING = 132.0f;
constexpr float CAST_Y = -52.0f;
// Peak of a hop above CAST_Y, reached halfway through HOP_SECONDS.
constexpr float HOP_HEIGHT = 46.0f;
// Each character hops for this long, one after the other.
constexpr float HOP_SECONDS = 0.45f;
constexpr float ARM_FRAMES_PER_SECOND = 8.0f;
constexpr float RAYS_DEGREES_PER_SECOND = 30.0f;
constexpr int COINS = 5;
constexpr float COIN_SIZE = 34.0f;
// A coin starts at COIN_TOP and drops by COIN_FALL, from 105 to -60, in COIN_SECONDS, then starts
// again at the top.
constexpr float COIN_TOP = 105.0f;
constexpr float COIN_FALL = 165.0f;
constexpr float COIN_SECONDS = 1.6f;
constexpr Vector2 TITLE_CENTRE{0.0f, -100.0f};
constexpr Vector2 TITLE_SIZE{440.0f, 50.0f};
constexpr Vector2 LINE_CENTRE{0.0f, -166.0f};
constexpr Vector2 LINE_SIZE{420.0f, 72.0f};
// The round's clock gauge, its bar drawn from 10 % to 90 % of the width.
constexpr Vector2 PROGRESS_CENTRE{0.0f, -272.0f};
constexpr Vector2 PROGRESS_SIZE{340.0f, 52.0f};
constexpr float GAUGE_EMPTY = 0.1f;
constexpr float GAUGE_SPAN = 0.8f;
constexpr float CHECK_SIZE = 34.0f;

// Replaces the first "{0}", three characters long, with the number: "{0} s" and 12 give "12 s". A
// caption without the mark is returned unchanged.
std::string FillSeconds(const std::string& caption, int seconds) {
    std::string out = caption;
    const auto at = out.find("{0}");
    if (at != std::string::npos)
        out.replace(at, 3, std::to_string(seconds));
    return out;
}

// The trough and the bar have the same size, and only the bar is filled. The caller keeps the
// returned bar so that ShowCountdown can set its fill.
Image* BuildProgress(GameObject* screen) {
    GameObject* progress = AdWidgets::Box("Progress", screen, PROGRESS_CENTRE, PROGRESS_SIZE);
    auto* trough = progress->AddComponent<Image>();
    trough->SetRaycastTarget(false);
    AdWidgets::SetSpriteOr(*trough, "time_gauge_bg", AdWidgets::BROWN);
    Image* bar =
        AdWidgets::Picture("Bar", progress, "time_gauge", {0, 0}, PROGRESS_SIZE, AdWidgets::MINT);
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    return bar;
}

// Hands back the ring and the label through its reference parameters. The check mark is not handed
// back: Build finds it later by the path "Timer/Earned", so those two names must match that
// lookup.
void BuildTimer(GameObject* screen, Image*& ring, Text*& label) {
    GameObject* timer = AdWidgets::Box("Timer", screen, TIMER_CENTRE, {TIMER_SIZE, TIMER_SIZE});
    auto* plate = timer->AddComponent<Image>();
    plate->SetRaycastTarget(false);
    AdWidgets::SetSpriteOr(*plate, "ad_timer", AdWidgets::BROWN);
    ring = AdWidgets::Picture("Ring", timer, "ad_timer_ring", {0, 0}, {TIMER_SIZE, TIMER_SIZE},
                              AdWidgets::GOLD);
    ring->SetType(Image::Type::Filled);
    ring->SetFillMethod(Image::FillMethod::Radial360);
    label = AdWidgets::Label("Seconds", timer, {0, 1}, {40, 34}, 26.0f, Color::White());
    // Shown in place of the seconds once the reward is earned.
    AdWidgets::Picture("Earned", timer, "icon_check", {0, 0}, {CHECK_SIZE, CHECK_SIZE},
                       AdWidgets::MINT)
        ->gameObject()
        .SetActive(false);
}

}  // namespace

VideoPlayer* VideoPlayer::Build(GameObject* stageRoot, const Promotion& promotion,
                                const PromotionCatalog& catalog, const std::string& languageTag,
                                double seconds, std::optional<VideoEnd> scripted,
                                Callbacks callbacks) {
    GameObject* root = AdWidgets::Fill("HouseAdVideo", stageRoot);
    // Opaque and a raycast target: the game neither shows nor takes a tap while it plays.
    root->AddComponent<Image>()->SetColor(AdWidgets::NIGHT);
    auto* player = root->AddComponent<VideoPlayer>();
    player->callbacks_ = std::move(callbacks);
    player->scripted_ = scripted;
    // A negative length counts as zero, and a video of zero length ends at its first Update.
    player->seconds_ = std::max(seconds, 0.0);
    player->languageTag_ = languageTag;
    player->countdownCaption_ = catalog.Caption("reward_in", languageTag);
    player->earnedCaption_ = catalog.Caption("reward_earned", languageTag);

    GameObject* screen = AdWidgets::Box("Screen", root, {0, 0}, SCREEN_SIZE);
    AdWidgets::Picture("Tag", screen, "ad_tag", TAG_CENTRE, TAG_SIZE, AdWidgets::GOLD);
    BuildTimer(screen, player->ring_, player->secondsLabel_);
    // Capturing the raw pointer works because the button belongs to the player's own tree, and
    // Close destroys that whole tree.
    AdWidgets::CloseButton(screen, CLOSE_CENTRE, [player] { player->Close(); });
    player->caption_ =
        AdWidgets::Label("Caption", screen, CAPTION_CENTRE, CAPTION_SIZE, 22.0f, AdWidgets::CREAM);

    Image* stage =
        AdWidgets::Picture("Stage", screen, "ad_stage", STAGE_CENTRE, STAGE_SIZE, AdWidgets::DOUGH);
    player->rays_ = &AdWidgets::Picture("Rays", &stage->gameObject(), "light_rays", {0, 20},
                                        {RAYS_SIZE, RAYS_SIZE}, Color::Clear())
                         ->gameObject();
    for (int i = 0; i < COINS; ++i) {
        Image* coin = AdWidgets::Picture("Coin" + std::to_string(i), &stage->gameObject(), "coin",
                                         {0, COIN_TOP}, {COIN_SIZE, COIN_SIZE}, AdWidgets::GOLD);
        player->coins_.push_back(&coin->gameObject());
    }
    const int count = static_cast<int>(promotion.cast.size());
    for (int i = 0; i < count; ++i) {
        // Centres the row on the stage whatever its size: three characters stand at -132, 0 and
        // 132, two at -66 and 66.
        const float x = (static_cast<float>(i) - (count - 1) / 2.0f) * CAST_SPACING;
        player->cast_.push_back(
            AdWidgets::Character("Cast" + std::to_string(i), &stage->gameObject(),
                                 promotion.cast[static_cast<size_t>(i)], {x, CAST_Y}, CAST_SIZE));
    }

    AdWidgets::Label("Title", screen, TITLE_CENTRE, TITLE_SIZE, 34.0f, Color::White())
        ->SetText(promotion.title.For(languageTag));
    Text* line =
        AdWidgets::Label("Line", screen, LINE_CENTRE, LINE_SIZE, 21.0f, AdWidgets::CREAM, true);
    line->SetBold(false);
    line->SetOutlineWidth(0.0f);
    line->SetText(promotion.line.For(languageTag));

    player->progress_ = BuildProgress(screen);
    player->earned_ = screen->FindChild("Timer/Earned");
    // Sets the first frame before any Update has run. Both calls use the stored widget pointers,
    // so they must come after everything above is built.
    player->ShowCountdown();
    player->Animate();
    return player;
}

double VideoPlayer::secondsLeft() const {
    // The clock keeps running after the end for the animation, so the difference is held at zero.
    return std::max(seconds_ - elapsed_, 0.0);
}

void VideoPlayer::Update(float /*deltaTime*/) {
    if (closed_)
        return;
    // Unscaled time is used in place of the parameter, so the video plays on at normal speed while
    // the game's time scale is slowed or zero.
    elapsed_ += Time::UnscaledDeltaTime();
    if (!finished_) {
        // Tested before the normal end, so a long frame that jumps past both marks still closes
        // without a reward. A 10 second video closes this way at 5 seconds.
        if (scripted_ == VideoEnd::ClosedEarly && elapsed_ >= seconds_ / 2.0) {
            Close();
            return;
        }
        if (elapsed_ >= seconds_) {
            Finish();
            // Finish closes the player itself when the script is Watched, and there is then
            // nothing left to draw.
            if (closed_)
                return;
        }
    }
    ShowCountdown();
    Animate();
}

void VideoPlayer::Finish() {
    // Set before the callbacks run, so that a Close from here on reports a finished video.
    finished_ = true;
    earned_->SetActive(true);
    // Runs a local copy, so the function stays alive even if the callback calls Detach and clears
    // `callbacks_`.
    if (std::function<void()> run = callbacks_.onFinished)
        run();
    if (scripted_ == VideoEnd::Watched)
        Close();
}

void VideoPlayer::Close() {
    if (closed_)
        return;
    // Set first, so a second Close, even one made from inside the callback, returns at once.
    closed_ = true;
    // The lines below still read `callbacks_` and `finished_`, so they depend on this component
    // outliving the Destroy call.
    GameObject::Destroy(&gameObject());
    if (std::function<void(bool)> run = std::exchange(callbacks_.onClosed, nullptr))
        run(finished_);
}

void VideoPlayer::ShowCountdown() {
    const double left = secondsLeft();
    // Rounds up, so 4.2 seconds left shows 5 and the label stays at 1 until the time is really
    // over.
    const int whole = static_cast<int>(std::ceil(left));
    // The share of time left: the ring empties with it while the bar fills. With 7.5 of 30 seconds
    // left it is 0.25, and the bar stands at 0.1 + 0.8 * 0.75 = 0.7. A zero length gives 0 and
    // avoids the division.
    const float share = seconds_ > 0.0 ? static_cast<float>(left / seconds_) : 0.0f;
    ring_->SetFillAmount(share);
    progress_->SetFillAmount(GAUGE_EMPTY + GAUGE_SPAN * (1.0f - share));
    secondsLabel_->SetText(finished_ ? "" : std::to_string(whole));
    caption_->SetText(finished_ ? earnedCaption_ : FillSeconds(countdownCaption_, whole));
    caption_->SetColor(finished_ ? AdWidgets::GOLD : AdWidgets::CREAM);
}

void VideoPlayer::Animate() {
    const float t = static_cast<float>(elapsed_);
    rays_->transform().SetLocalRotation(-t * RAYS_DEGREES_PER_SECOND);
    const int count = static_cast<int>(cast_.size());
    for (int i = 0; i < count; ++i) {
        // One after the other across the stage; all together once the reward is earned.
        const float cycle = HOP_SECONDS * static_cast<float>(std::max(count, 1));
        // Each character starts one hop later than the one before and rests for the remainder of
        // the cycle. With three, the cycle is 1.35 s; at t = 0.6 the second is 0.15 s into its hop
        // and about 40 units up, while the others stand. The first moments give negative values
        // for later characters, which the next step wraps into the cycle.
        float local = std::fmod(t - HOP_SECONDS * static_cast<float>(i), cycle);
        if (local < 0.0f)
            local += cycle;
        if (finished_)
            local = std::fmod(t, HOP_SECONDS);
        const float lift =
            local < HOP_SECONDS ? std::sin(local / HOP_SECONDS * PI) * HOP_HEIGHT : 0.0f;
        RectTransform* rect = cast_[static_cast<size_t>(i)]->rectTransform();
        // Only the height changes; x stays where Build placed the character.
        rect->SetAnchoredPosition({rect->anchoredPosition().x, CAST_Y + lift});
        AdWidgets::SetArmFrame(*cast_[static_cast<size_t>(i)],
                               static_cast<int>(t * ARM_FRAMES_PER_SECOND) + i);
    }
    for (int i = 0; i < COINS; ++i) {
        // The coins share one fall but are a fifth of it apart, so they are spread over the height
        // from the start. At t = 0 coin 2 has phase 0.4, which puts it at 105 - 66 = 39, turned by
        // 144 degrees.
        const float phase = std::fmod(t / COIN_SECONDS + static_cast<float>(i) / COINS, 1.0f);
        // Columns 80 apart from -160 to 160, each coin swaying up to 10 to either side.
        const float x = (static_cast<float>(i) - (COINS - 1) / 2.0f) * 80.0f +
                        std::sin(phase * 2.0f * PI + static_cast<float>(i)) * 10.0f;
        GameObject* coin = coins_[static_cast<size_t>(i)];
        coin->rectTransform()->SetAnchoredPosition({x, COIN_TOP - phase * COIN_FALL});
        coin->transform().SetLocalRotation(phase * 360.0f);
    }
}

}  // namespace platform
