#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/text_input.h"
#include "platform/ui/click_event.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text_edit_buffer.h"

namespace platform {

class GameObject;
class Image;
class RectTransform;
class Text;

// A one-line text field. A click focuses it, and one field at a time has the keyboard: while
// focused it keeps the platform's text input on, takes the frame's committed text, the input
// method's composition (shown underlined at the caret, with the candidate window asked to
// open by the field) and the editing keys, and shows a blinking caret. Enter fires onSubmit
// and Escape onCancel, each taking its key from the rest of the frame when someone listens
// (else the key goes on to the screen); while a composition shows, Enter is the input
// method's and Escape only drops the composition. Under a dialog that takes no input (one
// closing) it keeps its focus but switches text input off until the dialog takes input again.
// The text is clipped to the field and scrolls sideways to keep the caret in view.
class InputField : public Component, public PointerHandler {
public:
    static constexpr float CARET_BLINK_SECONDS = 0.5f;
    static constexpr float CARET_WIDTH = 2.0f;
    static constexpr float MARK_HEIGHT = 2.0f;
    // Between the field's edges and its text.
    static constexpr float PADDING = 14.0f;

    // A field named `name` under `parent`: a background image with the text, placeholder,
    // composition mark and caret inside, made at once even under a hidden parent (added by
    // hand, the field makes them when it first wakes); size and place it afterwards.
    static InputField* Create(std::string name, GameObject* parent);
    // The field with the keyboard; null for none.
    static InputField* Focused();
    // The event system runs this after the pointer events: the focused field takes the
    // frame's text input and its keys before any Update sees them.
    static void DeliverKeyboard();

    const std::string& text() const { return buffer_.text(); }
    // Cleaned and cut to the limit as typing would be; the caret goes to the end. It does
    // not run onValueChanged: the caller knows what it set.
    void SetText(std::string text);
    int characterLimit() const { return buffer_.limit(); }
    // In code points; 0 for none. Text already past it is cut at a cluster boundary.
    void SetCharacterLimit(int codePoints);
    const std::string& placeholder() const { return placeholderText_; }
    // Shown, dimmed, while there is neither text nor a composition.
    void SetPlaceholder(std::string text);
    const std::string& composition() const { return buffer_.composition(); }
    // Code points of text() before the caret.
    int caretPosition() const { return buffer_.caretCodePoints(); }

    // Takes the keyboard with the caret at the end; nothing while the field is inactive.
    void Focus();
    // Gives the keyboard up and drops a composition in progress.
    void Blur();
    bool focused() const { return Focused() == this; }

    // For the screen's look: fonts, size and colour (the caret and the mark follow its
    // colour).
    Text* textComponent() const { return text_; }
    Text* placeholderComponent() const { return placeholder_; }

    ClickEvent onSubmit;
    ClickEvent onCancel;
    // Once in a frame in which the player changed text().
    std::function<void(const std::string&)> onValueChanged;

    void OnPointerClick(const PointerEventData& event) override;
    bool AcceptsPointer() const override { return isActiveAndEnabled(); }

protected:
    void Awake() override;
    void Update(float deltaTime) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    void ReleaseKeyboard();
    // Text input off and the composition dropped, the focus kept.
    void PauseKeyboard();
    void Take(const TextInputEvent& event);
    bool Edit(TextEdit edit);
    // `composed`: a composition showed at some time in this frame.
    void TakeKeys(bool composed);
    void Touched();
    // Text, caret, mark and scroll for what the buffer holds now.
    void LayOut();
    bool NeedsLayOut() const;
    void ShowCaret();
    void ReportArea() const;
    // Reference units the field's text style gives `utf8`; 0 without a renderer.
    float WidthOf(std::string_view utf8) const;
    std::size_t OffsetNearest(float x) const;

    TextEditBuffer buffer_;
    std::string placeholderText_;
    RectTransform* viewport_ = nullptr;
    Text* text_ = nullptr;
    Text* placeholder_ = nullptr;
    Image* mark_ = nullptr;
    Image* caret_ = nullptr;
    float scroll_ = 0.0f;
    float blink_ = 0.0f;
    bool dirty_ = true;
    // What the last layout was made for.
    float laidOutScale_ = 0.0f;
    float laidOutFontSize_ = 0.0f;
    float laidOutWidth_ = 0.0f;
};

}  // namespace platform
