#pragma once

#include <functional>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/vector3.h"

namespace platform {

class Transform;

enum class Ease { Linear, QuadIn, QuadOut, SineIn, SineOut, BackOut };

// Eases a transform's local scale or local position to a target on scaled frame time, then
// runs its completion callback once. The tween lives on the object it moves, so it ends with
// that object: switched off, the object keeps the values it has reached and the callback is
// dropped. A new tween of the same property replaces the running one without its callback.
class Tween : public Component {
public:
    using Done = std::function<void()>;

    static void ScaleTo(Transform& target, Vector3 to, float seconds, Ease ease = Ease::QuadOut,
                        Done done = {});
    static void MoveTo(Transform& target, Vector3 localTo, float seconds, Ease ease = Ease::QuadOut,
                       Done done = {});
    // The running tweens of `target` stop where they are, without their callbacks.
    static void Kill(Transform& target);

    // t in [0, 1] eased as the tweens ease it.
    static float Apply(Ease ease, float t);
    bool IsRunning() const;

    Tween();
    ~Tween() override;

protected:
    void Update(float deltaTime) override;
    void OnDisable() override;

private:
    enum class Property { Scale, Position };
    struct Track;

    static void Start(Transform& target, Property property, Vector3 to, float seconds, Ease ease,
                      Done done);
    Track& TrackOf(Property property);
    void Step(Track& track, float deltaTime);

    std::unique_ptr<Track> scale_;
    std::unique_ptr<Track> position_;
};

}  // namespace platform
