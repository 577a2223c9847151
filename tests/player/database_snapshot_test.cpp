// The database snapshot stand-in, as the server message store reads it.
#include "platform/services/database_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DatabaseSnapshot;

// Collects the keys of the direct children in iteration order, so a test checks order as well as
// membership.
std::vector<std::string> Keys(const DatabaseSnapshot& node) {
    std::vector<std::string> keys;
    for (const auto& c : node.children())
        keys.push_back(c.key());
    return keys;
}

TEST(DatabaseSnapshot, ChildrenFollowTheMembersInTheOrderTheyCame) {
    const auto node = DatabaseSnapshot::FromJsonText("root", R"({"b":{"x":1},"a":"t","c":[5,6]})");
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->key(), "root");
    EXPECT_TRUE(node->exists());
    EXPECT_EQ(Keys(*node), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(node->child("b")->GetRawJsonValue(), R"({"x":1})");
    EXPECT_EQ(node->child("a")->value(), "t");
    EXPECT_FALSE(node->child("a")->hasChildren());
    // Array elements become children keyed by their index as text, so [5,6] has the keys "0" and
    // "1", and child("1") holds 6.
    EXPECT_EQ(Keys(*node->child("c")), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(node->child("c")->child("1")->value(), 6);
    // An absent key gives a null pointer rather than an empty node, so a caller has to test the
    // result before using it.
    EXPECT_EQ(node->child("missing"), nullptr);
    EXPECT_EQ(node->GetRawJsonValue(), R"({"b":{"x":1},"a":"t","c":[5,6]})");
}

TEST(DatabaseSnapshot, SortedQueryResultKeepsItsOwnOrder) {
    // The keys are given as u2 then u1, so a container that sorted its members would fail both
    // checks.
    const auto node = DatabaseSnapshot::WithChildren(
        "top", {DatabaseSnapshot("u2", {{"score", 10}}), DatabaseSnapshot("u1", {{"score", 30}})});
    EXPECT_EQ(Keys(node), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_EQ(node.GetRawJsonValue(), R"({"u2":{"score":10},"u1":{"score":30}})");
}

TEST(DatabaseSnapshot, MissingNodeHasNoValue) {
    const DatabaseSnapshot node;
    EXPECT_FALSE(node.exists());
    EXPECT_FALSE(node.hasChildren());
    EXPECT_EQ(node.GetRawJsonValue(), "null");
}

TEST(DatabaseSnapshot, RefusesTextThatIsNotJsonOrNestsTooDeep) {
    // Arrays in arrays: the root and `levels` levels below it.
    auto nested = [](std::size_t levels) {
        // The extra bracket pair is the root itself: nested(0) is [] and nested(2) is [[[]]].
        // MAX_DEPTH therefore counts the levels below the root, and the last accepted text has
        // MAX_DEPTH + 1 pairs.
        return std::string(levels + 1, '[') + std::string(levels + 1, ']');
    };
    EXPECT_FALSE(DatabaseSnapshot::FromJsonText("k", "{\"a\":").has_value());
    EXPECT_FALSE(DatabaseSnapshot::FromJsonText("k", "").has_value());
    EXPECT_TRUE(DatabaseSnapshot::FromJsonText("k", nested(DatabaseSnapshot::MAX_DEPTH)));
    EXPECT_FALSE(DatabaseSnapshot::FromJsonText("k", nested(DatabaseSnapshot::MAX_DEPTH + 1)));
    EXPECT_FALSE(DatabaseSnapshot::FromJsonText("k", nested(100000)).has_value());
}

}  // namespace
