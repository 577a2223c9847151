/*
 * Builds the banner and fits it to a placement. Build makes the root, which carries the
 * background, the strip and the button, with a rim and a plate holding the art and texts as its
 * children. It leaves the root unplaced, so Place must follow, and again whenever the placement or
 * scale changes. A click runs Tap, which calls the handler given to Build.
 */
#include "platform/services/ads/banner_strip.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/services/ads/ad_widgets.h"
#include "platform/services/ads/promotion.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr float W = BannerPlacement::WIDTH;
constexpr float H = BannerPlacement::HEIGHT;
// The plate's parts, as the sprite leaves room for them.
constexpr Vector2 ICON_CENTRE{-132.0f, 1.0f};
constexpr float ICON_SIZE = 46.0f;
constexpr Vector2 TITLE_CENTRE{2.0f, 8.0f};
constexpr Vector2 TITLE_SIZE{196.0f, 22.0f};
constexpr Vector2 LINE_CENTRE{2.0f, -11.0f};
constexpr Vector2 LINE_SIZE{196.0f, 16.0f};
constexpr Vector2 TAG_CENTRE{128.0f, 11.0f};
constexpr Vector2 TAG_SIZE{34.0f, 19.0f};
constexpr float RIM = 3.0f;

}  // namespace

BannerStrip* BannerStrip::Build(GameObject* stageRoot, const Promotion& promotion,
                                const std::string& languageTag, std::function<void()> onTap) {
    GameObject* root = GameObject::CreateUI("HouseAdBanner", stageRoot);
    // Under whatever full-screen ad is up.
    root->SetAsFirstSibling();
    auto* band = root->AddComponent<Image>();
    band->SetColor(AdWidgets::CREAM);
    auto* strip = root->AddComponent<BannerStrip>();
    strip->onTap_ = std::move(onTap);
    auto* button = root->AddComponent<Button>();
    // The raw pointer holds because the strip and the button sit on the same object.
    button->onClick.AddListener([strip] { strip->Tap(); });

    // The band's brown rim on the game's side.
    GameObject* rim = GameObject::CreateUI("Rim", root);
    rim->AddComponent<Image>()->SetColor(AdWidgets::BROWN);
    // The rim and the plate take no pointer, so a tap on them is left to the root's button.
    rim->GetComponent<Image>()->SetRaycastTarget(false);
    strip->rim_ = rim;
    GameObject* plate = AdWidgets::Box("Plate", root, {0, 0}, {W, H});
    auto* art = plate->AddComponent<Image>();
    art->SetRaycastTarget(false);
    AdWidgets::SetSpriteOr(*art, "ad_banner", AdWidgets::DOUGH);
    button->SetTargetGraphic(art);
    // A promotion without a cast still gets an icon, from the first character.
    const std::string cast = promotion.cast.empty() ? "char_01" : promotion.cast.front();
    AdWidgets::Picture("Icon", plate, cast + "_base", ICON_CENTRE, {ICON_SIZE, ICON_SIZE},
                       AdWidgets::DOUGH);
    AdWidgets::Label("Title", plate, TITLE_CENTRE, TITLE_SIZE, 18.0f, AdWidgets::BROWN)
        ->SetText(promotion.title.For(languageTag));
    Text* line =
        AdWidgets::Label("Line", plate, LINE_CENTRE, LINE_SIZE, 12.0f, AdWidgets::CHOCOLATE);
    // Label made this bold and, as chocolate is not brown, outlined it; both are undone for the
    // small second line.
    line->SetBold(false);
    line->SetOutlineWidth(0.0f);
    line->SetText(promotion.line.For(languageTag));
    AdWidgets::Picture("Tag", plate, "ad_tag", TAG_CENTRE, TAG_SIZE, AdWidgets::GOLD);
    strip->plate_ = plate;
    return strip;
}

// May be called repeatedly and in either mode: both branches set the anchors, pivot, size, band
// colour, plate scale and rim visibility, so nothing remains from the other mode.
void BannerStrip::Place(const BannerPlacement& placement, const CanvasScaler& scaler) {
    mode_ = placement.mode;
    RectTransform* rect = rectTransform();
    const bool top = placement.position == AdPosition::Top;
    const float edge = top ? 1.0f : 0.0f;
    auto* band = gameObject().GetComponent<Image>();
    if (placement.mode == BannerPlacement::Mode::Band) {
        const int pixels = top ? placement.reserved.top : placement.reserved.bottom;
        // The reserved band is in output pixels and the canvas in reference units: 75 pixels at a
        // scale of 1.5 make 50 units. Dividing by the scale keeps the strip exactly as tall as the
        // band after rounding.
        const float height = static_cast<float>(pixels) / scaler.scale();
        rect->SetAnchors({0.0f, edge}, {1.0f, edge});
        rect->SetPivot({0.5f, edge});
        rect->SetSizeDelta({0.0f, height});
        rect->SetAnchoredPosition({0.0f, 0.0f});
        band->SetColor(AdWidgets::CREAM);
        // The plate is laid out for a height of 50, so it is scaled with the band; one of 25 units
        // halves it.
        plate_->transform().SetLocalScale(height / H);
        rim_->SetActive(true);
        RectTransform* rim = rim_->rectTransform();
        // The edge opposite the docked one: a top band has `edge` 1, which puts the rim at 0, its
        // bottom.
        rim->SetAnchors({0.0f, 1.0f - edge}, {1.0f, 1.0f - edge});
        rim->SetPivot({0.5f, 1.0f - edge});
        rim->SetSizeDelta({0.0f, RIM * height / H});
        rim->SetAnchoredPosition({0.0f, 0.0f});
        return;
    }
    // In the right-hand margin, centred across it.
    const float margin = (scaler.VisibleRect().width - CanvasScaler::REFERENCE_WIDTH) / 2.0f;
    // Anchored to the window's right edge but with a centred pivot, so the offset below places the
    // strip's middle. With 1200 units visible the margin is 360 and the middle lies 180 in from
    // the edge.
    rect->SetAnchors({1.0f, edge}, {1.0f, edge});
    rect->SetPivot({0.5f, edge});
    rect->SetSizeDelta({W, H});
    // Points into the window: down from the top edge, up from the bottom one.
    const float gap = top ? -BannerPlacement::MARGIN_GAP : BannerPlacement::MARGIN_GAP;
    rect->SetAnchoredPosition({-margin / 2.0f, gap});
    // Only the plate shows in a margin. The clear image stays on the root with the button.
    band->SetColor(Color::Clear());
    plate_->transform().SetLocalScale(1.0f);
    rim_->SetActive(false);
}

void BannerStrip::Tap() {
    // A copy: the handler may destroy this strip.
    if (std::function<void()> tap = onTap_)
        tap();
}

}  // namespace platform
