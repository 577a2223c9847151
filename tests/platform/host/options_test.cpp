#include "platform/host/options.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Options, ParsesFlagsAndRejectsBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool valid;
    };
    const Case cases[] = {
        {{}, true},
        {{"--headless", "--script", "-", "--seed", "42", "--size", "960x1600"}, true},
        {{"--data-dir"}, false},
        {{"--size", "960"}, false},
        {{"--size", "0x800"}, false},
        {{"--seed", "4x"}, false},
        {{"--bogus"}, false},
        {{"--ads", "off"}, true},
        {{"--ads", "maybe"}, false},
        {{"--ads"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        std::string error;
        auto o = Options::Parse(c.args, error);
        EXPECT_EQ(o.has_value(), c.valid) << error;
        EXPECT_EQ(error.empty(), c.valid);
    }
    std::string error;
    auto o = Options::Parse({"--headless", "--script", "-", "--seed", "42", "--size", "960x1600"},
                            error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scriptPath, "-");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->width, 960);
    EXPECT_EQ(o->height, 1600);
    EXPECT_TRUE(o->ads);
    EXPECT_FALSE(Options::Parse({"--ads", "off"}, error)->ads);
}

}  // namespace
}  // namespace platform
