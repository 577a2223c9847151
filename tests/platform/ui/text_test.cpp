/*
 * Checks text by drawing labels offscreen and looking at the pixels, and by comparing the sizes
 * and style a label reports. The pixel tests rely on a black background and on colours the label
 * alone uses, while the style test needs no surface because it passes in the scaler for each
 * output size. Positions are set in canvas units, and on a 480 x 800 output one unit is one pixel.
 */
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include "platform/ui/scene_drawer.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

constexpr std::uint32_t CLEAR = 0x000000;

// The box around the pixels drawn, with right and bottom inclusive. It starts inside out, so the
// first pixel found sets all four sides.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, pixels = 0;
};

Ink FindInk(ui_test::Headless& headless, std::uint32_t background) {
    Ink ink;
    SDL_Surface* s = headless.surface();
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            // Whatever differs from the background counts, including the faint blended pixels at a
            // glyph's edge.
            if (headless.Pixel(x, y) == background)
                continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            ++ink.pixels;
        }
    }
    return ink;
}

struct AlignCase {
    Text::Alignment alignment;
    int column, row;  // which third of the rectangle the ink sits in
};

TEST(Text, DrawsInsideItsRectangleWhereTheAlignmentSays) {
    using A = Text::Alignment;
    const AlignCase cases[] = {
        {A::UpperLeft, 0, 0},  {A::UpperCenter, 1, 0},  {A::UpperRight, 2, 0},
        {A::MiddleLeft, 0, 1}, {A::MiddleCenter, 1, 1}, {A::MiddleRight, 2, 1},
        {A::LowerLeft, 0, 2},  {A::LowerCenter, 1, 2},  {A::LowerRight, 2, 2},
    };
    ui_test::Headless headless(480, 800);
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        // FindInk scans the whole surface, so each case needs a fresh scene: a label left over
        // from the one before would widen the box.
        ui_test::UiFixture ui;
        // 300 x 240 centred: pixels x 90..390, y 280..520; thirds of 100 x 80.
        GameObject* object = MakeBox("Label", MakeCanvas("Canvas"), {0, 0}, {300, 240});
        auto* text = object->AddComponent<Text>();
        text->SetText("Hi");
        text->SetFontSize(30);
        text->SetAlignment(c.alignment);
        SceneDrawer::Draw(headless.renderer(), Color::Black());
        Ink ink = FindInk(headless, CLEAR);
        // Has to come first and stop the test: with nothing drawn, the starting values of Ink
        // would pass all four checks below.
        ASSERT_GT(ink.pixels, 20);
        // MiddleRight, column 2 and row 1, has to keep its ink within x 290 to 389 and y 360 to
        // 439. Pixel rows count downward, so row 0 is the top.
        EXPECT_GE(ink.left, 90 + 100 * c.column);
        EXPECT_LT(ink.right, 90 + 100 * (c.column + 1));
        EXPECT_GE(ink.top, 280 + 80 * c.row);
        EXPECT_LT(ink.bottom, 280 + 80 * (c.row + 1));
    }
}

TEST(Text, OutlineDrawsUnderTheFillInItsColour) {
    ui_test::Headless headless(480, 800);
    ui_test::UiFixture ui;
    GameObject* object = MakeBox("Title", MakeCanvas("Canvas"), {0, 0}, {400, 100});
    auto* text = object->AddComponent<Text>();
    text->SetText("OK");
    text->SetFontSize(40);
    text->SetBold(true);
    text->SetColor(Color::FromRgb(255, 255, 255));
    text->SetOutlineColor(Color::FromRgb(0, 0, 255));
    text->SetOutlineWidth(3);
    SceneDrawer::Draw(headless.renderer(), Color::Black());
    // Counts pure colours only, over exactly the label's rectangle; blended edge pixels fall in
    // neither count. An outline drawn over the fill would eat into the white.
    int white = 0, blue = 0;
    for (int y = 350; y < 450; ++y) {
        for (int x = 40; x < 440; ++x) {
            std::uint32_t p = headless.Pixel(x, y);
            white += p == 0xFFFFFF;
            blue += p == 0x0000FF;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(blue, 20);
}

TEST(Text, IsRasterisedAtTheOutputResolution) {
    struct Case {
        int width, height;
        float pixelSize;
        int wrapWidth;
        int outline;
    };
    const Case cases[] = {
        {480, 800, 20, 300, 2}, {960, 1600, 40, 600, 4}, {1920, 1080, 27, 405, 3},  // 1.35 times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ui_test::UiFixture ui;
        GameObject* object = MakeBox("Label", MakeCanvas("Canvas"), {0, 0}, {300, 50});
        auto* text = object->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetOutlineWidth(2);
        Text::SetLanguage("ko");
        // The scale is the smaller of width / 480 and height / 800. For 1920 x 1080 that is 1.35,
        // so size 20 becomes 27, the wrap width 300 becomes 405 and the outline of 2, at 2.7,
        // becomes 3 whole pixels.
        TextStyle style = text->Style(CanvasScaler(c.width, c.height));
        EXPECT_FLOAT_EQ(style.pixelSize, c.pixelSize);
        EXPECT_EQ(style.wrapWidth, c.wrapWidth);
        EXPECT_EQ(style.outline, c.outline);
        EXPECT_EQ(style.language, "ko");
        text->SetWrap(false);
        // A wrap width of 0 stands for no wrapping.
        EXPECT_EQ(text->Style(CanvasScaler(c.width, c.height)).wrapWidth, 0);
    }
}

TEST(Text, WrapsToTheRectangleWidth) {
    ui_test::Headless headless(480, 800);
    ui_test::UiFixture ui;
    GameObject* object = MakeBox("Label", MakeCanvas("Canvas"), {0, 0}, {120, 300});
    auto* text = object->AddComponent<Text>();
    text->SetText("one two three four five six");
    text->SetFontSize(20);
    Vector2 wrapped = text->RenderedSize();
    text->SetWrap(false);
    Vector2 single = text->RenderedSize();
    EXPECT_LE(wrapped.x, 120.5f);
    EXPECT_GT(single.x, 120.0f);
    // The single line is too wide for the rectangle, so wrapping was needed, and more than twice
    // its height means the text took more than two lines.
    EXPECT_GT(wrapped.y, single.y * 2);
}

// A label fitted by measuring ends at the size it would have had by rendering every try.
TEST(Text, MeasuringGivesTheSizeDrawingDoes) {
    // This output has a scale of 1.25, so most sizes come out fractional, such as 37 * 1.25 =
    // 46.25, and any difference in rounding would show.
    ui_test::Headless headless(600, 1000);
    ui_test::UiFixture ui;
    GameObject* object = MakeBox("Label", MakeCanvas("Canvas"), {0, 0}, {150, 300});
    auto* text = object->AddComponent<Text>();
    struct Case {
        const char* language;
        const char* text;
        float size;
        bool wrap, bold;
        float outline;
    } const cases[] = {
        {"en", "Play", 37, false, false, 0},
        {"ko", "보너스 받기 Bonus", 23, false, true, 2},
        {"ja", "今日のボーナスを受け取る", 18, true, false, 0},
        {"en", "one two three four five six seven", 21, true, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One label serves all cases, so each sets every property again and nothing is left from
        // the case before.
        Text::SetLanguage(c.language);
        text->SetText(c.text);
        text->SetFontSize(c.size);
        text->SetWrap(c.wrap);
        text->SetBold(c.bold);
        text->SetOutlineWidth(c.outline);
        // Measured before this case renders anything, so the result can't come from an image
        // already made. The comparison is exact, because a small difference could make fitting
        // choose another size.
        const Vector2 measured = text->MeasuredSize();
        EXPECT_GT(measured.x, 0.0f);
        EXPECT_EQ(measured.x, text->RenderedSize().x);
        EXPECT_EQ(measured.y, text->RenderedSize().y);
    }
}

}  // namespace
}  // namespace platform
