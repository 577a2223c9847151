/*
 * Checks Base64 on raw bytes and, on top of it, the text form that ExtensionMethod stores. Encode
 * and Decode work on byte vectors, and Decode gives an empty optional for malformed input.
 * EncodeToBase64 first turns UTF-8 text into UTF-16 little-endian bytes, and DecodeFromBase64
 * reverses both steps, so it can fail in either one.
 */
#include "player/ext/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/ext/extension_method.h"

namespace {

using VelkUtil::Base64;
using VelkUtil::ExtensionMethod;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesTheStandardAlphabetWithPadding) {
    const struct {
        const char* bytes;
        const char* base64;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},  // the last two letters of the alphabet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(Base64::Encode(Bytes(c.bytes)), c.base64);
        // The optional equals the vector only when it holds a value, so for the empty text a
        // failed decode would not pass as an empty result.
        EXPECT_EQ(Base64::Decode(c.base64), Bytes(c.bytes));
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        // Adds 255, 254 and so on down to 0, so the lengths run from 1 to 256 and pass through all
        // three padding cases many times.
        bytes.push_back(static_cast<std::uint8_t>(255 - i));
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes) << "length " << bytes.size();
    }
}

TEST(Base64, SkipsWhiteSpace) {
    EXPECT_EQ(Base64::Decode("Zm9v\n"), Bytes("foo"));
    // White space may stand inside a group and does not count towards its length: this text
    // reduces to Zm9vYg==, two full groups.
    EXPECT_EQ(Base64::Decode(" Zm 9v\r\nYg==\t"), Bytes("foob"));
}

// The padding-bit cases guard against two texts for the same bytes. In Zm9= the 9 stands for 61,
// binary 111101, whose low two bits are not part of any byte; Encode writes Zm8= there, with those
// bits zero.
TEST(Base64, RejectsWhatEncodeNeverWrites) {
    const struct {
        const char* why;
        const char* text;
    } cases[] = {
        {"length not a multiple of four", "Zg="},
        {"a lone letter", "Z"},
        {"three letters", "Zm9"},
        {"padding too early", "Z==="},
        {"padding only", "===="},
        {"padding first", "=Zm9"},
        {"letter after padding in a group", "Zg=a"},
        {"a group after a padded one", "Zg==Zm9v"},
        {"padding bits set (one pad)", "Zm9="},
        {"padding bits set (two pads)", "Zh=="},
        {"a character outside the alphabet", "Zm9v!A=="},
        {"the URL-safe alphabet", "-_-_"},
        {"a non-ASCII byte", "Zm9v\xc3\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(Base64::Decode(c.text).has_value());
    }
    // A NUL byte is outside the alphabet too, not the end of the text.
    EXPECT_FALSE(Base64::Decode(std::string_view("Zm9v\0AAA", 8)).has_value());
}

// Each UTF-16 unit puts its low byte first, so "abc" becomes the bytes 61 00 62 00 63 00, and
// U+BE44 becomes 44 BE.
TEST(Base64, TextIsEncodedAsUtf16LittleEndian) {
    const struct {
        const char* text;
        const char* base64;
    } cases[] = {
        {"abc", "YQBiAGMA"},
        {"user_data", "dQBzAGUAcgBfAGQAYQB0AGEA"},
        {"", ""},
        {"\xeb\xb9\x84", "RL4="},          // 비 U+BE44
        {"\xf0\x9f\x8d\x9e", "PNhe3w=="},  // 🍞 U+1F35E, a surrogate pair D83C DF5E
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(ExtensionMethod::EncodeToBase64(c.text), c.base64);
        EXPECT_EQ(ExtensionMethod::DecodeFromBase64(c.base64), std::string(c.text));
    }
}

TEST(Base64, TextRoundTripsThroughEveryScriptTheGameShows) {
    // The last text is built with an explicit length of 10, because a plain C string would end at
    // the NUL inside it.
    const std::string texts[] = {
        "{\"user_name\":\"\xeb\xb9\x84\xea\xb3\xb5\xea\xb0\x9c\",\"cash\":500}",
        "\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\xa0 \xe6\x97\xb6\xe9\x97\xb4 \xe0\xb8\x9e",
        std::string("nul\0inside", 10),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ExtensionMethod::DecodeFromBase64(ExtensionMethod::EncodeToBase64(text)), text);
    }
}

TEST(Base64, DecodingTextThatIsNotUtf16FailsInsteadOfGuessing) {
    // All but the first are valid Base64 and fail in the UTF-16 step. ANg= holds the bytes 00 D8,
    // the unit D800, which needs a low surrogate after it.
    const struct {
        const char* why;
        const char* base64;
    } cases[] = {
        {"not Base64", "YQBiAGMA!"},
        {"an odd number of bytes", "YQ=="},
        {"a lone high surrogate", "ANg="},
        {"a lone low surrogate", "AN8="},
        {"a high surrogate followed by a letter", "ANhhAA=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ExtensionMethod::DecodeFromBase64(c.base64).has_value());
    }
}

TEST(Base64, InvalidUtf8IsEncodedAsTheReplacementCharacter) {
    // U+FFFD in UTF-16LE is FD FF.
    EXPECT_EQ(ExtensionMethod::EncodeToBase64("\xff"), "/f8=");
    // A cut-off UTF-8 sequence costs only itself: the a survives and the lone C3 comes back as
    // U+FFFD, so invalid text does not round-trip unchanged.
    EXPECT_EQ(ExtensionMethod::DecodeFromBase64(ExtensionMethod::EncodeToBase64("a\xc3")),
              std::string("a\xef\xbf\xbd"));
}

}  // namespace
