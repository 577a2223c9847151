/*
 * Changes one TextStyle field at a time and checks that equality and std::hash both notice, while
 * two default styles hash alike.
 */
#include "platform/text/text_style.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform {
namespace {

TEST(TextStyle, EveryFieldTakesPartInTheHash) {
    const TextStyle base;
    // An entry differs from base in one field, so the value set below must not equal that field's
    // default.
    TextStyle changed[7] = {base, base, base, base, base, base, base};
    changed[0].pixelSize = 25.0f;
    changed[1].bold = true;
    changed[2].wrapWidth = 200;
    changed[3].align = TextAlign::Center;
    changed[4].lineSpacing = 1.5f;
    changed[5].outline = 2;
    changed[6].language = "th";
    const std::size_t baseHash = std::hash<TextStyle>{}(base);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(changed[i], base);
        EXPECT_NE(std::hash<TextStyle>{}(changed[i]), baseHash);
    }
    EXPECT_EQ(std::hash<TextStyle>{}(TextStyle{}), baseHash);
}

}  // namespace
}  // namespace platform
