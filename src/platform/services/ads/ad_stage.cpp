/*
 * Creates the root object and canvas the ads are drawn on, and ties them to the provider: each
 * Update calls HouseAds::Tick, and destruction reports this stage to HouseAds::StageGone.
 */
#include "platform/services/ads/ad_stage.h"

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/services/ads/house_ads.h"
#include "platform/ui/canvas.h"

namespace platform {

AdStage* AdStage::Build() {
    GameObject* root = GameObject::CreateUI("HouseAds");
    root->rectTransform()->Stretch();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(SORTING_ORDER);
    canvas->SetExpandToScreen(true);
    canvas->SetCoverWindow(true);
    return root->AddComponent<AdStage>();
}

// Destroys the view's whole object, not just the component; null is ignored.
void AdStage::Remove(Component* view) {
    if (view != nullptr)
        GameObject::Destroy(&view->gameObject());
}

void AdStage::Update(float /*deltaTime*/) {
    HouseAds::Tick();
}

void AdStage::OnDestroy() {
    HouseAds::StageGone(this);
}

}  // namespace platform
