/*
 * Checks the small text helpers and the in-place array shuffle of ExtensionMethod. The text tests
 * run tables of inputs, including null pointers where a helper accepts them. The shuffle draws
 * from the shared platform::Random, so each run seeds it first and then checks properties that
 * hold for any draw: which elements remain, which place stays fixed and how many swaps were made.
 */
#include "player/ext/extension_method.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/core/random.h"

namespace {

using VelkUtil::ExtensionMethod;

TEST(ExtensionMethod, IsNullOrEmptyCountsTheTextNullAsEmpty) {
    // Only the exact lower-case text null counts as empty; another case or a trailing space makes
    // it ordinary text.
    const struct {
        const char* text;
        bool empty;
    } cases[] = {
        {nullptr, true}, {"", true},   {"null", true},   {"Null", false},
        {"NULL", false}, {" ", false}, {"null ", false}, {"x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(nullptr)");
        EXPECT_EQ(ExtensionMethod::IsNullOrEmpty(c.text), c.empty);
        // The std::string overload is skipped for the null case, since a std::string must not be
        // built from a null pointer.
        if (c.text != nullptr) {
            EXPECT_EQ(ExtensionMethod::IsNullOrEmpty(std::string(c.text)), c.empty);
        }
    }
}

TEST(ExtensionMethod, IntValueReadsPlainDecimalIntegersOnly) {
    // Values outside 32 bits give 0 rather than the nearest limit. The smallest int is written as
    // -2147483647 - 1 because 2147483648 alone does not fit an int.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t-7\n", -7},
        {"+15", 15},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {"4.5", 0},
        {"1,000", 0},
        {"1 000", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
        {"--1", 0},
        {"+-1", 0},
        {"0x10", 0},
        {"1e3", 0},
        {"12abc", 0},
        {"\xd9\xa3", 0},  // an Arabic-Indic digit is not an ASCII digit
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(nullptr)");
        EXPECT_EQ(ExtensionMethod::IntValue(c.text), c.value);
    }
}

std::vector<int> Iota(int n) {
    std::vector<int> list(n);
    std::iota(list.begin(), list.end(), 0);
    return list;
}

TEST(ExtensionMethod, ShuffleOfShortArraysIsFixed) {
    // With two or three elements each half has one place, so every swap exchanges the first two.
    // Five passes of one swap are an odd number, which leaves them exchanged whatever the seed.
    const struct {
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{1, 2}, {2, 1}},
        {{1, 2, 3}, {2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.size());
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            platform::Random::InitState(seed);
            auto list = c.before;
            ExtensionMethod::ShuffleIntArray(nullptr, list);
            EXPECT_EQ(list, c.after);
        }
    }
}

TEST(ExtensionMethod, ShuffleKeepsEveryElementAndNeverMovesTheOddLastOne) {
    for (int n : {4, 5, 8, 9}) {
        SCOPED_TRACE(n);
        bool changedOrder = false;
        for (std::uint32_t seed = 0; seed < 50; ++seed) {
            platform::Random::InitState(seed);
            auto list = Iota(n);
            ExtensionMethod::ShuffleIntArray(nullptr, list);
            auto sorted = list;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, Iota(n));
            // For odd n the two halves cover only n - 1 places: with n = 5 they are 0 to 1 and 2
            // to 3, so index 4 is never drawn.
            if (n % 2 == 1) {
                EXPECT_EQ(list.back(), n - 1);
            }
            // A single seed may happen to restore the original order, so only one changed result
            // among the 50 seeds is required.
            changedOrder = changedOrder || list != Iota(n);
        }
        EXPECT_TRUE(changedOrder);
    }
}

// Parity: odd when the permutation needs an odd number of exchanges.
bool IsOdd(std::vector<int> list) {
    // The list must hold each of 0 to n - 1 exactly once; other values would index outside it or
    // keep the inner loop running for ever.
    bool odd = false;
    for (size_t i = 0; i < list.size(); ++i) {
        while (list[i] != static_cast<int>(i)) {
            // Each exchange puts one value at its final index, so the loop ends. For {1, 2, 0} it
            // goes to {2, 1, 0} and then {0, 1, 2}: two exchanges, an even permutation.
            std::swap(list[i], list[list[i]]);
            odd = !odd;
        }
    }
    return odd;
}

TEST(ExtensionMethod, ShuffleMakesFivePassesOfHalfTheLengthSwaps) {
    // Each swap exchanges two distinct places (one per half), so after five passes of n / 2
    // swaps the permutation has the parity of 5 * (n / 2), whatever the draws.
    for (int n : {4, 5, 6, 7, 10}) {
        SCOPED_TRACE(n);
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            platform::Random::InitState(seed);
            auto list = Iota(n);
            ExtensionMethod::ShuffleIntArray(nullptr, list);
            // For n = 7 there are 5 * 3 = 15 swaps, so the result is odd; for n = 5 there are 10,
            // so it is even. A missing or extra pass would flip the parity for n = 6, 7 and 10.
            EXPECT_EQ(IsOdd(list), (5 * (n / 2)) % 2 == 1);
        }
    }
}

}  // namespace

namespace {

TEST(ExtensionMethod, FillReplacesNumberedPlaceholdersOnly) {
    // The test passes four arguments, so {3} is the last index that is filled and {4} stays as
    // written. Signs, spaces, letters, empty braces and a missing closing brace also leave the
    // text alone.
    const struct {
        const char* pattern;
        const char* filled;
    } cases[] = {
        {"{0}위", "3위"},
        {"Ends in {0}d {1}:{2}:{3}", "Ends in 3d 04:05:06"},
        {"{1} before {0}", "04 before 3"},
        {"{4} stays, {x} stays, {} stays, { 0} stays",
         "{4} stays, {x} stays, {} stays, { 0} stays"},
        {"{-1}{+0}{0", "{-1}{+0}{0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(VelkUtil::ExtensionMethod::Fill(c.pattern, {"3", "04", "05", "06"}), c.filled);
    }
}

}  // namespace
