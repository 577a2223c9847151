/*
 * Sends pointer events straight to a button and counts what comes out. A press runs the optional
 * hook and tints the optional image at once, while the click listeners run on the next frame step;
 * the release and the click event that follow must not fire them again.
 */
#include "ingame/fast_button.h"

#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace {

TEST(RoundFastButtonTest, FiresOnceOnThePressNotOnTheRelease) {
    struct Case {
        bool withFx;
        bool withImage;
        const char* why;
    };
    const Case cases[] = {
        {false, false, "a bare button only clicks"},
        {true, false, "the press hook runs at the touch"},
        {true, true, "the held image is tinted until the release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new scene for each row keeps objects of the previous row out of the frame steps.
        platform::testing::SceneFixture scene;
        auto* object = platform::GameObject::CreateUI("Btn");
        auto* image = object->AddComponent<platform::Image>();
        auto* button = object->AddComponent<InGame::FastButton>();
        int clicks = 0, hooks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        if (c.withFx)
            button->buttonFx = [&] { ++hooks; };
        if (c.withImage)
            button->m_FxImage = image;

        const platform::PointerEventData touch{};
        button->OnPointerDown(touch);
        // Checked before any frame is stepped: the hook has already run, but the click is still
        // waiting.
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(hooks, c.withFx ? 1 : 0);
        if (c.withImage) {
            EXPECT_EQ(image->color(), InGame::FastButton::HELD_TINT);
        }
        platform::testing::StepFrame();
        EXPECT_EQ(clicks, 1);
        // The usual end of a touch, release and then click. The count must stay at one even after
        // three more frames.
        button->OnPointerUp(touch);
        button->OnPointerClick(touch);
        platform::testing::StepFrames(3);
        EXPECT_EQ(clicks, 1);
        // The image exists in each row but is handed to the button only in the last, so white
        // means restored there and never tinted in the others.
        EXPECT_EQ(image->color(), platform::Color::White());
    }
}

TEST(RoundFastButtonTest, ASwitchedOffButtonIgnoresThePress) {
    platform::testing::SceneFixture scene;
    auto* object = platform::GameObject::CreateUI("Btn");
    object->AddComponent<platform::Image>();
    auto* button = object->AddComponent<InGame::FastButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetEnabled(false);
    button->OnPointerDown({});
    // An accepted press would click on the first of these frames.
    platform::testing::StepFrames(2);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
