/*
 * Eases scale and position through a component placed on the object that moves. ScaleTo and MoveTo
 * both go through Start, which finds or adds that component and arms one of its two tracks. Update
 * steps the tracks, and Step writes the new value and finishes a track that has reached its end.
 * The tracks are independent, so one object can scale and move at once.
 */
#include "platform/ui/tween.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

using Curve = tweeny::tween<float, float, float>;

Curve MakeCurve(Vector3 from, Vector3 to, Ease ease) {
    // The length of 1000 is only nominal, since curves are driven by fractions; the real duration
    // is kept in the track.
    auto curve = tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(1000);
    switch (ease) {
        case Ease::Linear:
            return curve.via(tweeny::easing::linear);
        case Ease::QuadIn:
            return curve.via(tweeny::easing::quadraticIn);
        case Ease::QuadOut:
            return curve.via(tweeny::easing::quadraticOut);
        case Ease::SineIn:
            return curve.via(tweeny::easing::sinusoidalIn);
        case Ease::SineOut:
            return curve.via(tweeny::easing::sinusoidalOut);
        case Ease::BackOut:
            return curve.via(tweeny::easing::backOut);
    }
    return curve;
}

Vector3 Read(const Transform& target, bool scale) {
    return scale ? target.localScale() : target.localPosition();
}

void Write(Transform& target, bool scale, Vector3 value) {
    scale ? target.SetLocalScale(value) : target.SetLocalPosition(value);
}

}  // namespace

struct Tween::Track {
    Curve curve;
    float seconds = 0.0f;
    Done done;
    bool running = false;
};

Tween::Tween() : scale_(std::make_unique<Track>()), position_(std::make_unique<Track>()) {}
// Defined here because destroying the unique_ptr members needs the complete Track type, which the
// header only declares.
Tween::~Tween() = default;

void Tween::ScaleTo(Transform& target, Vector3 to, float seconds, Ease ease, Done done) {
    Start(target, Property::Scale, to, seconds, ease, std::move(done));
}

void Tween::MoveTo(Transform& target, Vector3 localTo, float seconds, Ease ease, Done done) {
    Start(target, Property::Position, localTo, seconds, ease, std::move(done));
}

// Borrows OnDisable to reset both tracks; the component stays on the object for the next tween.
void Tween::Kill(Transform& target) {
    if (auto* tween = target.gameObject().GetComponent<Tween>())
        tween->OnDisable();
}

float Tween::Apply(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The three channels run alike from 0 to 1, so the first one is the answer. BackOut goes above
    // 1 before it settles there.
    return MakeCurve({0, 0, 0}, {1, 1, 1}, ease).peek(t)[0];
}

bool Tween::IsRunning() const {
    return scale_->running || position_->running;
}

void Tween::Start(Transform& target, Property property, Vector3 to, float seconds, Ease ease,
                  Done done) {
    GameObject& object = target.gameObject();
    auto* tween = object.GetComponent<Tween>();
    if (tween == nullptr)
        tween = object.AddComponent<Tween>();
    Track& track = tween->TrackOf(property);
    // The old tween is stopped before the early return below as well, so it cannot overwrite a
    // value set at once.
    track.running = false;
    track.done = nullptr;
    const bool scale = property == Property::Scale;
    // Nothing to wait for, or nothing would ever step it: the end at once.
    if (seconds <= 0.0f || !tween->isActiveAndEnabled()) {
        Write(target, scale, to);
        if (done)
            done();
        return;
    }
    // The curve starts from the present value, so a tween replaced half-way goes on without a
    // jump.
    track.curve = MakeCurve(Read(target, scale), to, ease);
    track.seconds = seconds;
    track.done = std::move(done);
    track.running = true;
}

Tween::Track& Tween::TrackOf(Property property) {
    return property == Property::Scale ? *scale_ : *position_;
}

void Tween::Update(float deltaTime) {
    Step(*scale_, deltaTime);
    Step(*position_, deltaTime);
}

void Tween::Step(Track& track, float deltaTime) {
    if (!track.running)
        return;
    // The step is a fraction of the whole: 0.1 s of a 0.5 s tween advances it by 0.2.
    const auto& values = track.curve.step(deltaTime / track.seconds);
    Write(transform(), &track == scale_.get(), {values[0], values[1], values[2]});
    if (track.curve.progress() < 1.0f)
        return;
    // The track is cleared and its callback moved out before the call, so a callback may start
    // another tween of this property without it being wiped afterwards.
    track.running = false;
    if (Done done = std::exchange(track.done, nullptr))
        done();
}

void Tween::OnDisable() {
    for (Track* track : {scale_.get(), position_.get()}) {
        track->running = false;
        track->done = nullptr;
    }
}

}  // namespace platform
