#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/services/ads/video_end.h"

namespace platform {

class GameObject;
class Image;
class PromotionCatalog;
class Text;
struct Promotion;

// The rewarded "video": a short animated promotion over the whole window (the cast hopping on
// its stage under turning rays, falling coins), a countdown ring with the seconds left, a
// progress bar and the close X. Played to its end it runs `onFinished` once and says the reward is
// earned; the X closes it at any time (`onClosed` with whether it had finished). A script may
// decide the end instead of the player: closed halfway, or closed as soon as it has finished.
class VideoPlayer : public Component {
public:
    struct Callbacks {
        std::function<void()> onFinished;
        std::function<void(bool finished)> onClosed;
    };

    static VideoPlayer* Build(GameObject* stageRoot, const Promotion& promotion,
                              const PromotionCatalog& catalog, const std::string& languageTag,
                              double seconds, std::optional<VideoEnd> scripted,
                              Callbacks callbacks);

    double secondsLeft() const;
    bool finished() const { return finished_; }
    // As the close button.
    void Close();
    // Its ad went first: nothing is reported any more.
    void Detach() { callbacks_ = {}; }

protected:
    void Update(float deltaTime) override;

private:
    void Finish();
    void Animate();
    void ShowCountdown();

    Callbacks callbacks_;
    std::optional<VideoEnd> scripted_;
    double seconds_ = 0.0;
    double elapsed_ = 0.0;
    bool finished_ = false;
    bool closed_ = false;
    std::string languageTag_;
    std::string countdownCaption_;
    std::string earnedCaption_;
    std::vector<GameObject*> cast_;
    std::vector<GameObject*> coins_;
    GameObject* rays_ = nullptr;
    Image* ring_ = nullptr;
    Image* progress_ = nullptr;
    Text* secondsLabel_ = nullptr;
    Text* caption_ = nullptr;
    GameObject* earned_ = nullptr;
};

}  // namespace platform
