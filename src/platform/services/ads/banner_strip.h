#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/services/ads/banner_placement.h"

namespace platform {

class GameObject;
struct Promotion;

// The banner on the stage: the 320 x 50 plate with a character of the promotion, its title and
// the AD mark. In a band it spans the window's width and the plate grows with the band; in a
// margin the plate alone shows, at its reference size. A tap on it runs `onTap`.
class BannerStrip : public Component {
public:
    static BannerStrip* Build(GameObject* stageRoot, const Promotion& promotion,
                              const std::string& languageTag, std::function<void()> onTap);

    // Lays the strip out for `placement` on the scaler's window.
    void Place(const BannerPlacement& placement, const CanvasScaler& scaler);
    // The banner went first: a tap does nothing any more.
    void Detach() { onTap_ = nullptr; }
    BannerPlacement::Mode mode() const { return mode_; }

private:
    void Tap();

    GameObject* plate_ = nullptr;
    GameObject* rim_ = nullptr;
    std::function<void()> onTap_;
    BannerPlacement::Mode mode_ = BannerPlacement::Mode::Band;
};

}  // namespace platform
