/*
 * Builds and animates the card used both as an interstitial and as a banner's landing page. Build
 * lays out the whole tree under one full-window root and keeps the rays and the cast for Update to
 * move. Both buttons lead to Close, which destroys the root and then runs the owner's callback
 * once.
 */
#include "platform/services/ads/promo_card.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/services/ads/ad_widgets.h"
#include "platform/services/ads/promotion.h"
#include "platform/services/ads/promotion_catalog.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr Vector2 CARD_SIZE{420.0f, 620.0f};
constexpr Vector2 TAG_CENTRE{-160.0f, 268.0f};
constexpr Vector2 TAG_SIZE{46.0f, 26.0f};
constexpr Vector2 CLOSE_CENTRE{176.0f, 276.0f};
constexpr Vector2 STAGE_CENTRE{0.0f, 104.0f};
constexpr Vector2 STAGE_SIZE{360.0f, 246.0f};
constexpr float RAYS_SIZE = 230.0f;
constexpr float CAST_SIZE = 104.0f;
// Leaves 4 units between neighbours of size 104. Three characters take 320 of the stage's 360
// width; four would take 428.
constexpr float CAST_SPACING = 108.0f;
constexpr float CAST_Y = -34.0f;
constexpr Vector2 TITLE_CENTRE{0.0f, -62.0f};
constexpr Vector2 TITLE_SIZE{360.0f, 44.0f};
constexpr Vector2 TEXT_CENTRE{0.0f, -136.0f};
constexpr Vector2 TEXT_SIZE{350.0f, 92.0f};
constexpr Vector2 BUTTON_CENTRE{0.0f, -236.0f};
constexpr Vector2 BUTTON_SIZE{260.0f, 88.0f};
// A slow turn of the rays and a gentle bob of the cast, each in turn.
constexpr float RAYS_DEGREES_PER_SECOND = 12.0f;
constexpr float BOB_HEIGHT = 6.0f;
constexpr float BOB_PER_SECOND = 1.2f;

}  // namespace

PromoCard* PromoCard::Build(GameObject* stageRoot, Kind kind, const Promotion& promotion,
                            const PromotionCatalog& catalog, const std::string& languageTag,
                            std::function<void()> onClose) {
    // The kind changes only the root's name, the body text and the button's caption; the layout is
    // the same for both.
    const bool landing = kind == Kind::LandingPage;
    GameObject* root =
        AdWidgets::Fill(landing ? "HouseAdLanding" : "HouseAdInterstitial", stageRoot);
    // The dimmer takes every tap that misses the card.
    root->AddComponent<Image>()->SetColor(AdWidgets::DIM);
    // Sits on the root, the object that Close destroys, and not on the inner frame.
    auto* card = root->AddComponent<PromoCard>();
    card->kind_ = kind;
    card->onClose_ = std::move(onClose);

    GameObject* frame = AdWidgets::Box("Card", root, {0, 0}, CARD_SIZE);
    auto* face = frame->AddComponent<Image>();
    face->SetType(Image::Type::Sliced);
    AdWidgets::SetSpriteOr(*face, "popup_frame", AdWidgets::CREAM);
    AdWidgets::Picture("Tag", frame, "ad_tag", TAG_CENTRE, TAG_SIZE, AdWidgets::GOLD);

    Image* stage =
        AdWidgets::Picture("Stage", frame, "ad_stage", STAGE_CENTRE, STAGE_SIZE, AdWidgets::DOUGH);
    Image* rays = AdWidgets::Picture("Rays", &stage->gameObject(), "reward_rays", {0, 10},
                                     {RAYS_SIZE, RAYS_SIZE}, Color::Clear());
    card->rays_ = &rays->gameObject();
    const int count = static_cast<int>(promotion.cast.size());
    for (int i = 0; i < count; ++i) {
        // Centres the row whatever its length: three characters stand at -108, 0 and 108, two at
        // -54 and 54. An empty cast adds none.
        const float x = (static_cast<float>(i) - (count - 1) / 2.0f) * CAST_SPACING;
        card->cast_.push_back(AdWidgets::Character("Cast" + std::to_string(i), &stage->gameObject(),
                                                   promotion.cast[static_cast<size_t>(i)],
                                                   {x, CAST_Y}, CAST_SIZE));
    }

    AdWidgets::Label("Title", frame, TITLE_CENTRE, TITLE_SIZE, 30.0f, AdWidgets::BROWN)
        ->SetText(promotion.title.For(languageTag));
    Text* text =
        AdWidgets::Label("Text", frame, TEXT_CENTRE, TEXT_SIZE, 21.0f, AdWidgets::CHOCOLATE, true);
    text->SetBold(false);
    text->SetOutlineWidth(0.0f);
    text->SetLineSpacing(1.1f);
    text->SetText((landing ? promotion.page : promotion.line).For(languageTag));

    // Shared by the large button and the corner one, so "play" on an interstitial also just closes
    // the card.
    auto close = [card] { card->Close(); };
    AdWidgets::Pill("Go", frame, BUTTON_CENTRE, BUTTON_SIZE,
                    catalog.Caption(landing ? "back" : "play", languageTag), close);
    AdWidgets::CloseButton(frame, CLOSE_CENTRE, close);
    return card;
}

void PromoCard::Close() {
    // A second tap, on either button, must not run the callback again.
    if (closed_)
        return;
    closed_ = true;
    // onClose_ is still read after this call, so the step relies on Destroy not freeing this
    // component before Close returns.
    GameObject::Destroy(&gameObject());
    // Moved into a local first, so the callable stays alive while it runs, even if the owner is
    // destroyed by its own handlers.
    if (std::function<void()> run = std::exchange(onClose_, nullptr))
        run();
}

void PromoCard::Update(float deltaTime) {
    time_ += deltaTime;
    // At 12 degrees a second a full turn takes 30 seconds.
    if (rays_ != nullptr)
        rays_->transform().SetLocalRotation(time_ * RAYS_DEGREES_PER_SECOND);
    for (size_t i = 0; i < cast_.size(); ++i) {
        // Each character runs a third of a bob behind the one before it, so the fourth moves in
        // step with the first. A bob lasts 1 / 1.2, about 0.83 seconds.
        const float phase = time_ * BOB_PER_SECOND - static_cast<float>(i) / 3.0f;
        // The absolute value keeps the lift between 0 and 6, so the cast hops up from its base
        // line and never dips below it. At time 0 the second character is already up by about 5.2.
        const float lift = std::abs(std::sin(phase * std::numbers::pi_v<float>)) * BOB_HEIGHT;
        RectTransform* rect = cast_[i]->rectTransform();
        // The height is set from CAST_Y each time and not added to the last one, so it can't
        // drift; x keeps the place Build gave it.
        rect->SetAnchoredPosition({rect->anchoredPosition().x, CAST_Y + lift});
    }
}

}  // namespace platform
