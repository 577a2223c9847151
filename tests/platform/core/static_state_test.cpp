/*
 * Checks the helpers that hold static state: a call slot that may be unbound, a pointer to the
 * current instance of a type, and the registry that resets statics in stages. Both slots share one
 * rule, that only the current holder can clear them, so an old owner shutting down late does no
 * harm. The registry test adds its own entries and watches the order in which ResetAll runs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/entry_point.h"
#include "platform/core/reset_registry.h"
#include "platform/core/scene_singleton.h"

namespace platform {
namespace {

int Doubled(int value) {
    return value * 2;
}
int Tripled(int value) {
    return value * 3;
}
// Counted at namespace scope because Count is bound as a plain function pointer, which can carry
// no state of its own.
int calls = 0;
void Count() {
    ++calls;
}

TEST(EntryPoint, AnUnboundCallDoesNothingAndAnswersTheNeutralValue) {
    EntryPoint<int(int)> answer;
    EntryPoint<void()> notify;
    calls = 0;
    EXPECT_FALSE(answer.IsBound());
    EXPECT_EQ(answer(21), 0);
    notify();
    EXPECT_EQ(calls, 0);

    answer.Bind(&Doubled);
    notify.Bind(&Count);
    EXPECT_EQ(answer(21), 42);
    notify();
    EXPECT_EQ(calls, 1);
}

TEST(EntryPoint, OnlyTheBoundFunctionUnbindsItself) {
    EntryPoint<int(int)> answer;
    answer.Bind(&Doubled);
    answer.Bind(&Tripled);
    // The second Bind replaced Doubled, so this must change nothing: 2 still gives 6 from Tripled,
    // not 4 or 0.
    answer.Unbind(&Doubled);
    EXPECT_EQ(answer(2), 6) << "a stale owner leaves the newer binding in place";
    answer.Unbind(&Tripled);
    EXPECT_EQ(answer(2), 0);
}

// Empty, since the slot deals only in addresses.
struct Widget {};

TEST(SceneSingleton, AReleaseByAStaleInstanceKeepsTheNewerOne) {
    SceneSingleton<Widget> slot;
    Widget first, second;
    EXPECT_EQ(slot, nullptr);
    slot.Claim(&first);
    slot.Claim(&second);
    slot.Release(&first);
    EXPECT_EQ(slot.get(), &second);
    slot.Release(&second);
    EXPECT_EQ(slot, nullptr);
}

// Written by callbacks that stay registered for the rest of the process, so it must outlive a
// single test.
std::vector<std::string> order;

// Registered once per process, as statics register, whatever order or repeats the tests run in.
void RegisterOnce() {
    static const bool registered = [] {
        // The platform entry is registered first yet expected last, which shows that the stage
        // outranks registration order.
        ResetRegistry::Add(ResetRegistry::Stage::Platform, "test.platform",
                           [] { order.push_back("platform"); });
        ResetRegistry::Add(ResetRegistry::Stage::Game, "test.game.1",
                           [] { order.push_back("game1"); });
        ResetRegistry::Add(ResetRegistry::Stage::Game, "test.game.2",
                           [] { order.push_back("game2"); });
        return true;
    }();
    (void)registered;
}

TEST(ResetRegistry, RunsTheSceneFirstThenGameThenPlatformInRegistrationOrder) {
    RegisterOnce();
    // Any earlier ResetAll has already run these callbacks.
    order.clear();
    ResetRegistry::ResetAll();
    EXPECT_EQ(order, (std::vector<std::string>{"game1", "game2", "platform"}));

    const std::vector<std::string> names = ResetRegistry::Names();
    // Iterators into one vector compare by position, so "less than" below means "reset earlier".
    // They point into `names`, which must therefore stay in scope.
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
    ASSERT_NE(at("Scene"), names.end());
    EXPECT_LT(at("Scene"), at("test.game.1"))
        << "the scene goes before anything its objects may touch";
    EXPECT_LT(at("test.game.1"), at("test.platform"));
    EXPECT_NE(at("Time"), names.end()) << "the platform's statics register themselves";
}

}  // namespace
}  // namespace platform
