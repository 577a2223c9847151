/*
 * Assembles the popup layer in a fixed order: the canvas, the popups of this module, those the
 * caller adds through a callback, the toast, and finally the manager that is returned. The
 * builders' own return values are dropped, because the manager finds the popups as children of the
 * layer.
 */
#include "metagame/layout/popup_layer_layout.h"

#include "metagame/layout/popup_alert_layout.h"
#include "metagame/layout/popup_bread_levelup_layout.h"
#include "metagame/layout/popup_cash_shop_layout.h"
#include "metagame/layout/popup_collect_bread_layout.h"
#include "metagame/layout/popup_collection_layout.h"
#include "metagame/layout/popup_confirm_layout.h"
#include "metagame/layout/popup_gift_layout.h"
#include "metagame/layout/popup_item_buy_layout.h"
#include "metagame/layout/popup_item_shop_layout.h"
#include "metagame/layout/popup_language_layout.h"
#include "metagame/layout/popup_level_up_layout.h"
#include "metagame/layout/popup_option_layout.h"
#include "metagame/layout/popup_pause_layout.h"
#include "metagame/layout/popup_reward_alert_layout.h"
#include "metagame/layout/popup_stage_clear_layout.h"
#include "metagame/layout/popup_stage_fail_layout.h"
#include "metagame/layout/popup_tutorial_layout.h"
#include "metagame/layout/toast_layout.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas.h"

namespace MetaGame {

PopupManager* PopupLayerLayout::Build(platform::GameObject* parent, const MorePopups& more) {
    platform::GameObject* layer = platform::GameObject::CreateUI("PopupLayer", parent);
    layer->rectTransform()->Stretch();
    auto* canvas = layer->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    // The dimmer covers the window's margins too.
    canvas->SetExpandToScreen(true);

    // The order of these calls is the order of the layer's children, and later children are drawn
    // over earlier ones.
    PopupAlertLayout::Build(layer);
    PopupConfirmLayout::Build(layer);
    PopupTutorialLayout::Build(layer);
    PopupStageFailLayout::Build(layer);
    PopupItemShopLayout::Build(layer);
    PopupItemBuyLayout::Build(layer);
    PopupCashShopLayout::Build(layer);
    PopupRewardAlertLayout::Build(layer);
    PopupPauseLayout::Build(layer);
    PopupOptionLayout::Build(layer);
    PopupLanguageLayout::Build(layer);
    PopupStageClearLayout::Build(layer);
    PopupGiftLayout::Build(layer);
    PopupBreadLevelupLayout::Build(layer);
    PopupLevelUpLayout::Build(layer);
    PopupCollectionLayout::Build(layer);
    PopupCollectBreadLayout::Build(layer);
    // An empty function is the default and calling one would throw, hence the test. The callback
    // has to add its popups to the layer before it returns, since the manager is created just
    // below.
    if (more)
        more(*layer);
    // Goes under the parent, not the layer, so the toast is not one of the children the manager
    // registers.
    ToastLayout::Build(parent);

    // Last, so that it registers every popup above when it wakes.
    return layer->AddComponent<PopupManager>();
}

}  // namespace MetaGame
