#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class GameObject;
class PromotionCatalog;
struct Promotion;

// A full-window promotion over the game: the dimmer, a cream card with the AD mark, the
// promotion's stage with its cast, its title and text, a green button and the close X. As an
// interstitial it says the promotion's line; as a banner's landing page, its page text. Either
// button closes it: `onClose` runs once.
class PromoCard : public Component {
public:
    enum class Kind { Interstitial, LandingPage };

    static PromoCard* Build(GameObject* stageRoot, Kind kind, const Promotion& promotion,
                            const PromotionCatalog& catalog, const std::string& languageTag,
                            std::function<void()> onClose);

    Kind kind() const { return kind_; }
    // As the close button: the card goes and `onClose` runs.
    void Close();
    // Its ad went first: closing only removes the card.
    void Detach() { onClose_ = nullptr; }

protected:
    void Update(float deltaTime) override;

private:
    Kind kind_ = Kind::Interstitial;
    std::function<void()> onClose_;
    std::vector<GameObject*> cast_;
    GameObject* rays_ = nullptr;
    float time_ = 0.0f;
    bool closed_ = false;
};

}  // namespace platform
