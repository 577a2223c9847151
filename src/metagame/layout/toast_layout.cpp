/*
 * Builds the toast as three nested objects: a layer with the canvas and the Toast component, a
 * panel with the band and its canvas group, and the text line. The layer is left active while the
 * panel starts switched off, so the component can keep running and switch on only the panel. The
 * component gets pointers to the panel, its group and the label, all of which lie below its own
 * object.
 */
#include "metagame/layout/toast_layout.h"

#include "metagame/label_fit.h"
#include "metagame/toast.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::Vector2;

constexpr Vector2 PANEL_AT{0.0f, -250.0f};
constexpr Vector2 PANEL_SIZE{400.0f, 64.0f};
constexpr Vector2 LABEL_SIZE{370.0f, 48.0f};
constexpr float FONT = 22.0f;
constexpr float MIN_FONT = 13.0f;
constexpr Color BAND = Color::FromRgb(0x47, 0x2E, 0x1B, 225);

}  // namespace

Toast* ToastLayout::Build(platform::GameObject* parent) {
    platform::GameObject* layer = platform::GameObject::CreateUI("ToastLayer", parent);
    layer->rectTransform()->Stretch();
    layer->AddComponent<platform::Canvas>()->SetSortingOrder(SORTING_ORDER);
    auto* toast = layer->AddComponent<Toast>();

    platform::GameObject* panel = platform::GameObject::CreateUI("Panel", layer);
    panel->SetActive(false);
    panel->rectTransform()->SetAnchoredPosition(PANEL_AT);
    panel->rectTransform()->SetSizeDelta(PANEL_SIZE);
    auto* band = panel->AddComponent<platform::Image>();
    band->SetColor(BAND);
    // Neither the band, the group nor the label catches raycasts, so a toast does not take taps
    // meant for the buttons under it.
    band->SetRaycastTarget(false);
    toast->m_Group = panel->AddComponent<platform::CanvasGroup>();
    toast->m_Group->SetBlocksRaycasts(false);
    toast->m_Panel = panel;

    platform::GameObject* line = platform::GameObject::CreateUI("Label", panel);
    line->rectTransform()->SetSizeDelta(LABEL_SIZE);
    auto* label = line->AddComponent<platform::Text>();
    label->SetFontSize(FONT);
    label->SetColor(Color::White());
    label->SetBold(true);
    label->SetWrap(false);
    label->SetRaycastTarget(false);
    // A line that does not wrap has to shrink instead: the fit gets 22 as its upper and 13 as its
    // lower font size. The 370 wide line leaves 15 units of band on each side.
    auto* fit = line->AddComponent<LabelFit>();
    fit->maxFontSize = FONT;
    fit->minFontSize = MIN_FONT;
    toast->m_Label = label;
    return toast;
}

}  // namespace MetaGame
