/*
 * Keeps the on/off switch, the field's area and the frame's events as static state, and passes
 * changes on to the registered backend. The state is recorded even with no backend, so one that
 * arrives later can be brought up to date. Start, Stop and SetArea return early when nothing
 * changes.
 */
#include "platform/core/text_input.h"

#include "platform/core/reset_registry.h"
#include "platform/core/text_input_backend.h"

namespace platform {
namespace {

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "TextInput", &TextInput::Reset);

}  // namespace

void TextInput::Start() {
    if (active_)
        return;
    active_ = true;
    if (backend_ != nullptr)
        backend_->Start();
}

void TextInput::Stop() {
    if (!active_)
        return;
    active_ = false;
    if (backend_ != nullptr)
        backend_->Stop();
}

void TextInput::SetArea(const TextInputArea& area) {
    if (area == area_)
        return;
    area_ = area;
    if (backend_ != nullptr)
        backend_->SetArea(area);
}

void TextInput::CancelComposition() {
    if (backend_ != nullptr)
        backend_->CancelComposition();
}

std::string TextInput::ClipboardText() {
    return backend_ != nullptr ? backend_->ClipboardText() : std::string();
}

void TextInput::SetBackend(TextInputBackend* backend) {
    backend_ = backend;
    // A new backend starts in the state the field left.
    if (backend_ != nullptr && active_) {
        backend_->Start();
        backend_->SetArea(area_);
    }
}

void TextInput::Reset() {
    // Goes through Stop rather than clearing the flag, so the backend switches its input off too.
    Stop();
    events_.clear();
    area_ = {};
}

}  // namespace platform
