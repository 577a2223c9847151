/*
 * Runs argument lists through Options::Parse and checks which are accepted, what the parsed fields
 * hold and how a refusal is worded. Parse hands back an optional result and fills an error string,
 * and the two must agree: a result comes with an empty error, a refusal with a message. The later
 * checks also pin the values that fields keep when their flag is absent.
 */
#include "platform/host/options.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Options, ParsesFlagsAndRejectsBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool valid;
    };
    // Values must match in full, so trailing characters such as the "x" in "4x" or the "px" in
    // "480x800px" are refused. A size needs two whole numbers and no zero width, a cloud URL needs
    // its scheme, and a sprite scale of 3 passes while 0 and 4 do not. "--cloud" takes "off" but
    // not "on".
    const Case cases[] = {
        {{}, true},
        {{"--headless", "--script", "-", "--seed", "42", "--size", "960x1600"}, true},
        {{"--data-dir"}, false},
        {{"--size", "960"}, false},
        {{"--size", "0x800"}, false},
        {{"--size", "480x800x"}, false},
        {{"--size", "480x800px"}, false},
        {{"--size", "480.5x800"}, false},
        {{"--seed", "4x"}, false},
        {{"--bogus"}, false},
        {{"--cloud-url", "https://cloud.example.org/"}, true},
        {{"--cloud-url", "cloud.example.org"}, false},
        {{"--cloud-url"}, false},
        {{"--cloud", "off"}, true},
        {{"--cloud", "on"}, false},
        {{"--language", "Th"}, true},
        {{"--language"}, false},
        {{"--sprite-scale", "3"}, true},
        {{"--sprite-scale", "0"}, false},
        {{"--sprite-scale", "4"}, false},
        {{"--sprite-scale", "2x"}, false},
        {{"--ads", "off"}, true},
        {{"--ads", "maybe"}, false},
        {{"--ads"}, false},
        {{"--version"}, true},
        {{"--verbose"}, true},
        {{"headless"}, false},
        {{"-x"}, false},
    };
    for (const auto& c : cases) {
        // The empty argument list is a case too, so it needs a label of its own before args[0] is
        // read.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        // A fresh string for each case, so the emptiness check below speaks of this parse alone.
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
    EXPECT_TRUE(o->cloudUrl.empty());
    EXPECT_FALSE(o->cloudOff);
    o = Options::Parse({"--cloud-url", "http://127.0.0.1:8080/", "--cloud", "off"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->cloudUrl, "http://127.0.0.1:8080/");
    EXPECT_TRUE(o->cloudOff);
    // No --language was given in this parse, so the empty string is the default.
    EXPECT_EQ(o->language, "");
    o = Options::Parse({"--language", "Zh_Trad"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->language, "Zh_Trad");
    // This parse had only --language. Zero therefore means that no sprite scale was asked for, and
    // it cannot be mistaken for a given value, since "--sprite-scale 0" is refused.
    EXPECT_EQ(o->spriteScale, 0);
    EXPECT_EQ(Options::Parse({"--sprite-scale", "2"}, error)->spriteScale, 2);
    EXPECT_TRUE(o->ads);
    EXPECT_FALSE(Options::Parse({"--ads", "off"}, error)->ads);
    EXPECT_FALSE(o->showVersion);
    EXPECT_FALSE(o->verbose);
    o = Options::Parse({"--verbose", "--version"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->showVersion);
    EXPECT_TRUE(o->verbose);
}

// A bad command line names the word at fault, so the player sees which one to fix.
TEST(Options, TheMessageNamesWhatWasWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--size", "480x800x"}, "--size wants WIDTHxHEIGHT, not '480x800x'"},
        {{"--seed"}, "--seed needs a value"},
        {{"play"}, "unexpected argument 'play' (options start with --)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::string error;
        EXPECT_FALSE(Options::Parse(c.args, error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace platform
