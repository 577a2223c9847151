/*
 * Checks that NumberFormat::Grouped separates thousands with commas for signed 64-bit values.
 */
#include "player/ext/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The sign is not counted as a digit, so -999 gets no comma. The smallest value has no positive
// counterpart in 64 bits.
TEST(NumberFormat, GroupsThousandsWithCommasWhateverTheSign) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VelkUtil::NumberFormat::Grouped(c.value), c.text);
    }
}

}  // namespace
