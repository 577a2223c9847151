#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/rect_transform.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"
#include "platform/text/grapheme_breaks.h"
#include "platform/text/text_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr Color INK = Color::FromRgb(0x47, 0x2E, 0x1B);
constexpr float FONT_SIZE = 28.0f;
// Of the font size: the caret's height, and how far below the line's middle the mark runs.
constexpr float CARET_HEIGHT = 1.2f;
constexpr float MARK_DROP = 0.74f;

InputField* focusedField = nullptr;

void ForgetFocus() {
    focusedField = nullptr;
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "InputField", &ForgetFocus);

Text* AddLine(const char* name, GameObject& parent, Color colour) {
    GameObject* object = GameObject::CreateUI(name, &parent);
    object->rectTransform()->Stretch();
    auto* text = object->AddComponent<Text>();
    text->SetRaycastTarget(false);
    text->SetWrap(false);
    text->SetAlignment(Text::Alignment::MiddleLeft);
    text->SetFontSize(FONT_SIZE);
    text->SetColor(colour);
    return text;
}

// A flat bar placed from the viewport's left edge, on its middle line.
Image* AddBar(const char* name, GameObject& parent) {
    GameObject* object = GameObject::CreateUI(name, &parent);
    RectTransform* rect = object->rectTransform();
    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
    rect->SetPivot({0, 0.5f});
    auto* image = object->AddComponent<Image>();
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace

InputField* InputField::Create(std::string name, GameObject* parent) {
    GameObject* object = GameObject::CreateUI(std::move(name), parent);
    object->rectTransform()->SetSizeDelta({360, 64});
    object->AddComponent<Image>();
    auto* field = object->AddComponent<InputField>();
    // At once: a screen sets the field up while its popup is still hidden.
    field->Build();
    return field;
}

InputField* InputField::Focused() {
    return focusedField;
}

void InputField::Awake() {
    Build();
}

void InputField::Build() {
    if (viewport_ != nullptr)
        return;
    GameObject* viewport = GameObject::CreateUI("Viewport", &gameObject());
    viewport_ = viewport->rectTransform();
    viewport_->Stretch();
    viewport_->SetSizeDelta({-2 * PADDING, 0});
    viewport->AddComponent<RectMask>();
    Color hint = INK;
    hint.a = 0.45f;
    placeholder_ = AddLine("Placeholder", *viewport, hint);
    placeholder_->SetText(placeholderText_);
    text_ = AddLine("Text", *viewport, INK);
    mark_ = AddBar("Composition", *viewport);
    caret_ = AddBar("Caret", *viewport);
    caret_->SetEnabled(false);
    LayOut();
}

void InputField::SetPlaceholder(std::string text) {
    placeholderText_ = std::move(text);
    if (placeholder_ != nullptr)
        placeholder_->SetText(placeholderText_);
}

void InputField::SetText(std::string text) {
    buffer_.SetText(text);
    Touched();
}

void InputField::SetCharacterLimit(int codePoints) {
    buffer_.SetLimit(codePoints);
    Touched();
}

void InputField::Focus() {
    if (!isActiveAndEnabled() || focused())
        return;
    if (focusedField != nullptr)
        focusedField->Blur();
    focusedField = this;
    buffer_.MoveEnd();
    TextInput::Start();
    Touched();
    ReportArea();
}

void InputField::Blur() {
    if (!focused())
        return;
    ReleaseKeyboard();
    // Laid out at the next Update: a field that is going away must not touch its parts.
    dirty_ = true;
    caret_->SetEnabled(false);
}

void InputField::ReleaseKeyboard() {
    focusedField = nullptr;
    PauseKeyboard();
}

void InputField::PauseKeyboard() {
    if (buffer_.composing()) {
        buffer_.EndComposition();
        TextInput::CancelComposition();
    }
    TextInput::Stop();
}

void InputField::OnDisable() {
    Blur();
}

void InputField::OnDestroy() {
    if (focused())
        ReleaseKeyboard();
}

void InputField::OnPointerClick(const PointerEventData& event) {
    if (!AcceptsPointer())
        return;
    Focus();
    // The input method owns the caret while it composes.
    if (buffer_.composing() || text_ == nullptr)
        return;
    Affine toLocal;
    if (!text_->rectTransform()->LocalToWorld().Invert(toLocal))
        return;
    const Vector2 local = toLocal.Apply(event.position);
    buffer_.PlaceCaret(OffsetNearest(local.x - text_->rectTransform()->rect().x));
    Touched();
}

void InputField::DeliverKeyboard() {
    InputField* field = focusedField;
    if (field == nullptr || !field->isActiveAndEnabled())
        return;
    // Under a closing dialog the field keeps its focus but not the keyboard, so the window's
    // keys are the game's again until the dialog takes input once more.
    if (!CanvasGroup::InteractableAt(field->gameObject())) {
        if (TextInput::active()) {
            field->PauseKeyboard();
            field->Touched();
        }
        return;
    }
    if (!TextInput::active()) {
        TextInput::Start();
        field->ReportArea();
    }
    const std::string before = field->text();
    // The key that ends a composition may come in the same frame as the end it caused.
    bool composed = field->buffer_.composing();
    // By index: a listener may feed more input while we walk it.
    for (std::size_t i = 0; i < TextInput::Events().size() && field->focused(); ++i) {
        TextInputEvent event = TextInput::Events()[i];
        // The window hands a long commit over in pieces that may split a cluster, so the
        // limit cuts the whole of it.
        while (event.kind == TextInputEvent::Kind::Commit && i + 1 < TextInput::Events().size() &&
               TextInput::Events()[i + 1].kind == TextInputEvent::Kind::Commit)
            event.text += TextInput::Events()[++i].text;
        field->Take(event);
        composed = composed || field->buffer_.composing();
    }
    if (field->text() != before && field->onValueChanged)
        field->onValueChanged(field->text());
    if (field->focused())
        field->TakeKeys(composed);
}

void InputField::Take(const TextInputEvent& event) {
    switch (event.kind) {
        case TextInputEvent::Kind::Commit:
            // What the input method commits replaces its composition.
            buffer_.EndComposition();
            buffer_.Insert(event.text);
            break;
        case TextInputEvent::Kind::Compose:
            buffer_.Compose(event.text, event.cursor);
            break;
        case TextInputEvent::Kind::Edit:
            // While it composes, the input method has the editing keys to itself.
            if (buffer_.composing() || !Edit(event.edit))
                return;
            break;
    }
    Touched();
}

bool InputField::Edit(TextEdit edit) {
    switch (edit) {
        case TextEdit::Backspace:
            return buffer_.EraseBefore();
        case TextEdit::Delete:
            return buffer_.EraseAfter();
        case TextEdit::Left:
            buffer_.MoveLeft();
            return true;
        case TextEdit::Right:
            buffer_.MoveRight();
            return true;
        case TextEdit::Home:
            buffer_.MoveHome();
            return true;
        case TextEdit::End:
            buffer_.MoveEnd();
            return true;
        case TextEdit::Paste:
            return buffer_.Insert(TextInput::ClipboardText());
    }
    return false;
}

void InputField::TakeKeys(bool composed) {
    // A space is typed, not a press of the screen's OK.
    Input::Consume(Key::Space);
    if (Input::GetKeyDown(Key::Enter)) {
        if (composed) {
            Input::Consume(Key::Enter);
        } else if (onSubmit.listenerCount() > 0) {
            Input::Consume(Key::Enter);
            onSubmit.Invoke();
        }
    }
    if (!focused() || !Input::GetKeyDown(Key::Back))
        return;
    if (composed) {
        // Escape abandons the composition, not the screen.
        Input::Consume(Key::Back);
        if (buffer_.composing()) {
            buffer_.EndComposition();
            TextInput::CancelComposition();
            Touched();
        }
    } else if (onCancel.listenerCount() > 0) {
        Input::Consume(Key::Back);
        onCancel.Invoke();
    }
}

void InputField::Touched() {
    blink_ = 0.0f;
    dirty_ = true;
    LayOut();
}

void InputField::Update(float /*deltaTime*/) {
    if (NeedsLayOut())
        LayOut();
    if (focused()) {
        blink_ += Time::UnscaledDeltaTime();
        ReportArea();
    }
    ShowCaret();
}

bool InputField::NeedsLayOut() const {
    return dirty_ || laidOutScale_ != CanvasScaler::Current().scale() ||
           laidOutFontSize_ != text_->fontSize() || laidOutWidth_ != viewport_->size().x;
}

void InputField::ShowCaret() {
    const bool on = std::fmod(blink_, 2 * CARET_BLINK_SECONDS) < CARET_BLINK_SECONDS;
    caret_->SetEnabled(focused() && on);
    caret_->SetColor(text_->color());
}

void InputField::LayOut() {
    if (text_ == nullptr)
        return;
    dirty_ = false;
    laidOutScale_ = CanvasScaler::Current().scale();
    laidOutFontSize_ = text_->fontSize();
    laidOutWidth_ = viewport_->size().x;
    const std::string shown = buffer_.Display();
    text_->SetText(shown);
    placeholder_->gameObject().SetActive(shown.empty());

    const float caretX = WidthOf(std::string_view(shown).substr(0, buffer_.DisplayCaret()));
    const float room = std::max(0.0f, laidOutWidth_ - CARET_WIDTH);
    if (caretX - scroll_ > room)
        scroll_ = caretX - room;
    if (caretX < scroll_)
        scroll_ = caretX;
    // Erasing from the end pulls the text back in rather than leaving a gap.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, WidthOf(shown) - room));
    text_->rectTransform()->SetAnchoredPosition({-scroll_, 0});

    const float size = text_->fontSize();
    const Color ink = text_->color();
    RectTransform* caret = caret_->rectTransform();
    caret->SetAnchoredPosition({caretX - scroll_, 0});
    caret->SetSizeDelta({CARET_WIDTH, size * CARET_HEIGHT});
    ShowCaret();

    mark_->gameObject().SetActive(buffer_.composing());
    if (buffer_.composing()) {
        const std::string_view view(shown);
        const float from = WidthOf(view.substr(0, buffer_.caret()));
        const float to = WidthOf(view.substr(0, buffer_.caret() + buffer_.composition().size()));
        RectTransform* mark = mark_->rectTransform();
        mark->SetAnchoredPosition({from - scroll_, -size * MARK_DROP});
        mark->SetSizeDelta({to - from, MARK_HEIGHT});
        mark_->SetColor(ink);
    }
}

void InputField::ReportArea() const {
    const CanvasScaler& scaler = CanvasScaler::Current();
    const auto corners = rectTransform()->WorldCorners();
    Vector2 min = scaler.CanvasToPixel(corners[0]), max = min;
    for (const Vector2 corner : corners) {
        const Vector2 p = scaler.CanvasToPixel(corner);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    TextInput::SetArea({static_cast<int>(std::lround(min.x)), static_cast<int>(std::lround(min.y)),
                        static_cast<int>(std::lround(max.x - min.x)),
                        static_cast<int>(std::lround(max.y - min.y))});
}

float InputField::WidthOf(std::string_view utf8) const {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr || utf8.empty())
        return 0.0f;
    const CanvasScaler& scaler = CanvasScaler::Current();
    const auto [width, height] = renderer->textRenderer().Measure(utf8, text_->Style(scaler));
    return static_cast<float>(width) / scaler.scale();
}

std::size_t InputField::OffsetNearest(float x) const {
    const std::string_view view(buffer_.text());
    const std::vector<std::size_t> stops = GraphemeBreaks::Boundaries(view);
    // A prefix is never narrower than a shorter one, so halving finds the first boundary at or
    // past x in a few measurements, where trying each would freeze a long pasted line.
    std::size_t low = 0, high = stops.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (WidthOf(view.substr(0, stops[mid])) < x)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == stops.size())
        return stops.back();
    if (low == 0)
        return stops.front();
    const float after = WidthOf(view.substr(0, stops[low])) - x;
    const float before = x - WidthOf(view.substr(0, stops[low - 1]));
    return before <= after ? stops[low - 1] : stops[low];
}

}  // namespace platform
