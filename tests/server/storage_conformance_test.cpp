/*
 * Holds two stores to the same answers through the Storage interface: one in a SQLite file, one in
 * PostgreSQL. The suite parameter picks the store, SetUp opens it, and the test bodies then reach
 * it only through the `store` pointer, so a difference between the two shows as a failure under
 * one parameter only. The tests cover tree writes and reads, ordered queries, quotas, a guarded
 * write under contention, removals, accounts and messages. They count on starting with an empty
 * store.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "postgres_instance.h"
#include "server/lib/db_path.h"
#include "server/lib/sqlite_storage.h"
#include "server/lib/storage.h"
#include "server/postgres/postgres_storage.h"

namespace cloudtest {
namespace {

using cloudserver::DbPath;
using cloudserver::Storage;
using Status = Storage::WriteStatus;
using nlohmann::json;

// Takes the path without its leading slash: "u/a" is parsed as "/u/a", and "" as "/", which stands
// for the whole tree. The result is dereferenced unchecked, so pass only text that parses.
DbPath P(const std::string& text) {
    std::string error;
    return *DbPath::FromUrlPath("/" + text, error);
}

// Every store answers this table alike: the SQLite file and a PostgreSQL of the test's own.
class StorageConformance : public ::testing::TestWithParam<std::string> {
protected:
    // A failed ASSERT or a skip in here keeps the test body from running, so the bodies may use
    // `store` without a null check. TearDown still runs in both cases.
    void SetUp() override {
        if (GetParam() == "sqlite") {
            // The process id keeps test programs running at the same time apart. Tests within one
            // process share the name, so the directory is emptied before use.
            dir = std::filesystem::temp_directory_path() /
                  ("morvale-conformance-" + std::to_string(::getpid()));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            std::string error;
            store = cloudserver::SqliteStorage::Open((dir / "cloud.db").string(), error);
            ASSERT_NE(store, nullptr) << error;
            return;
        }
        if (!PostgresInstance::BinDir())
            GTEST_SKIP() << "PostgreSQL's initdb and pg_ctl are not installed "
                            "(Debian's postgresql package); the PostgreSQL store is not tested";
        std::string error;
        const auto* postgres = PostgresInstance::Fresh(error);
        ASSERT_NE(postgres, nullptr) << error;
        store = cloudserver::PostgresStorage::Open({postgres->Url(), 2, 4, {}}, error);
        ASSERT_NE(store, nullptr) << error;
    }
    void TearDown() override {
        // The store goes first, so the database file is closed before its directory is deleted.
        // With PostgreSQL `dir` was never set, and the check keeps remove_all away from an empty
        // path.
        store.reset();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<Storage> store;
};

TEST_P(StorageConformance, WritesReplaceWholeNodesAndReadsGiveThemBack) {
    struct Row {
        const char* why;
        std::vector<std::pair<std::string, std::string>> writes;  // path, JSON
        std::string read;
        std::string expected;
    };
    // The rows run in one store, one after another. In the prefix row the neighbours are chosen
    // for their byte order: space sorts just before '/' and '0' straight after it, so "u/a b" and
    // "u/a0" lie on either side of the keys below "u/a/", where a loose range or prefix match
    // would catch them.
    const Row rows[] = {
        {"an object of every kind of leaf",
         {{"u/a", R"({"s":"x","i":3,"f":2.5,"t":true,"n":-7})"}},
         "u/a",
         R"({"f":2.5,"i":3,"n":-7,"s":"x","t":true})"},
        {"a write replaces the node below it",
         {{"u/a", R"({"x":1,"y":{"z":2}})"}, {"u/a/y", R"({"w":3})"}},
         "u/a",
         R"({"x":1,"y":{"w":3}})"},
        {"an object written below a scalar replaces it",
         {{"u/a", "5"}, {"u/a/b/c", "true"}},
         "u",
         R"({"a":{"b":{"c":true}}})"},
        {"a scalar written over an object replaces it",
         {{"u/a", R"({"b":1})"}, {"u/a", "\"s\""}},
         "u/a",
         "\"s\""},
        {"siblings sharing a prefix stay apart",
         {{"u/a", "1"}, {"u/ab", "2"}, {"u/a b", "3"}, {"u/a0", "4"}},
         "u/a",
         "1"},
        {"null removes the node", {{"u/a", R"({"b":1})"}, {"u/a", "null"}}, "u", "null"},
        {"keys of any script", {{"u/ключ", "\"é\""}, {"u/鍵", "1"}}, "u", R"({"ключ":"é","鍵":1})"},
        {"SQL in keys and values is text",
         {{"u/x'; DROP TABLE nodes; --", "\"' OR 1=1 --\""}},
         "u",
         R"({"x'; DROP TABLE nodes; --":"' OR 1=1 --"})"},
        {"keys 0 to n come back as an array",
         {{"u/a", R"({"1":"x","0":10})"}},
         "u/a",
         R"([10,"x"])"},
        {"the root holds everything", {{"a", "1"}, {"b/c", "2"}}, "", R"({"a":1,"b":{"c":2}})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // A default json is null, and null written at the root removes everything, so no row sees
        // what the last one left.
        ASSERT_EQ(store->Put(DbPath(), json(), std::nullopt), Status::Ok);
        for (const auto& [path, value] : row.writes)
            ASSERT_EQ(store->Put(P(path), json::parse(value), std::nullopt), Status::Ok) << path;
        // Both sides are compared as parsed JSON, so the order of an object's keys doesn't matter.
        // An expected "null" means that nothing is stored there.
        EXPECT_EQ(store->Read(P(row.read)), json::parse(row.expected));
    }
}

TEST_P(StorageConformance, OrderedChildrenComeByNumberThenKey) {
    const auto week = P("ranking/w");
    std::vector<std::pair<DbPath, json>> entries = {
        {P("ranking/w/c"), {{"score", 30}}}, {P("ranking/w/a"), {{"score", 10}}},
        {P("ranking/w/b"), {{"score", 30}}}, {P("ranking/w/d"), {{"score", "high"}}},
        {P("ranking/w/e"), {{"other", 99}}}, {P("ranking/w/f"), {{"score", 20.5}}},
    };
    ASSERT_EQ(store->PutAll(entries), Status::Ok);
    struct Row {
        const char* why;
        std::size_t limit;
        bool last;
        std::vector<std::string> keys;
    };
    // The full order is d, e, a (10), f (20.5), b (30), c (30): children without a numeric score
    // first, then by number, ties by key. With `last` set the limit cuts from the end but the
    // result still ascends, so the top two are b, c and not c, b.
    const Row rows[] = {
        {"the top two, ties by key", 2, true, {"b", "c"}},
        {"the top four", 4, true, {"a", "f", "b", "c"}},
        {"the lowest: without a number first", 3, false, {"d", "e", "a"}},
        {"more than there are", 100, true, {"d", "e", "a", "f", "b", "c"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<std::string> keys;
        for (const auto& [key, value] : store->OrderedChildren(week, "score", row.limit, row.last))
            keys.push_back(key);
        EXPECT_EQ(keys, row.keys);
    }
    EXPECT_EQ(store->CountLeaves(week, 100), 6u);
    EXPECT_EQ(store->CountLeaves(week, 4), 4u) << "counting stops at the limit";
    // Counts, for each child of "ranking", the entries whose score is a number: a, b, c and f make
    // 4, while d's "high" and e's missing score are left out.
    EXPECT_EQ(store->CountOrdered(P("ranking"), "score"),
              (std::vector<std::pair<std::string, std::int64_t>>{{"w", 4}}));
}

TEST_P(StorageConformance, AQuotaRefusesTheWholeWriteAndKeepsTheOldValue) {
    const Storage::Quota quota{P("users/u"), 40};
    ASSERT_EQ(store->Put(P("users/u/a"), json("0123456789"), quota), Status::Ok);
    // The 10 characters already stored and these 30 reach the limit of 40 before any quotes or
    // keys are counted.
    EXPECT_EQ(store->Put(P("users/u/b"), json(std::string(30, 'x')), quota), Status::OverQuota);
    EXPECT_EQ(store->Read(P("users/u")), json({{"a", "0123456789"}}));
    EXPECT_EQ(store->Put(P("users/u/a"), json("short"), quota), Status::Ok)
        << "a replacement counts the new value, not the old one beside it";
    EXPECT_EQ(store->Put(P("users/other/a"), json(std::string(60, 'y')), quota), Status::Ok)
        << "outside the quota's root";
}

// The guard path is also among the paths written, so the first writer to succeed makes the guard
// present for the rest. That holds only if the check and the writes are one atomic step in the
// store.
TEST_P(StorageConformance, OfWritersRacingWithOneGuardExactlyOneWrites) {
    constexpr int RACERS = 6;
    std::atomic<int> written{0}, present{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < RACERS; ++i) {
        // `i` is copied because the loop changes it while the threads run. The rest is captured by
        // reference, which the joins below allow.
        racers.emplace_back([&, i] {
            const auto status = store->PutAllUnlessPresent(
                P("meta/done"),
                {{P("meta/done"), json(i)}, {P("out/r" + std::to_string(i)), json(i)}});
            if (status == Status::Ok)
                ++written;
            else if (status == Status::Present)
                ++present;
        });
    }
    for (auto& racer : racers)
        racer.join();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(present, RACERS - 1);
    // A single entry shows that the losers left nothing behind, and its value matching the guard's
    // shows that both came from the same writer.
    const auto out = store->Read(P("out"));
    ASSERT_TRUE(out.is_object());
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(store->Read(P("meta/done")), out.begin().value());
}

TEST_P(StorageConformance, RemovalsByPatternAccountsAndMessages) {
    ASSERT_EQ(store->PutAll({{P("ranking/w1/u"), json(1)},
                             {P("ranking/w2/u"), json(2)},
                             {P("ranking/w2/v"), json(3)}}),
              Status::Ok);
    // The `*` stands for the week's key, so "u" goes from both weeks. w1 has nothing left and
    // disappears with it, while w2 keeps "v".
    ASSERT_EQ(store->RemoveMatching(P("ranking/*/u")), Status::Ok);
    EXPECT_EQ(store->Read(P("ranking")), json({{"w2", {{"v", 3}}}}));

    ASSERT_EQ(store->AddAccount({"uid1", "hash1", 100}), Status::Ok);
    ASSERT_EQ(store->AddAccount({"uid2", "hash2", 200}), Status::Ok);
    const auto found = store->FindAccount("uid1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->refreshHash, "hash1");
    EXPECT_EQ(found->created, 100);
    EXPECT_EQ(store->CountAccounts(), 2);
    ASSERT_EQ(store->RemoveAccount("uid1"), Status::Ok);
    EXPECT_FALSE(store->FindAccount("uid1"));
    EXPECT_EQ(store->CountAccounts(), 1);

    EXPECT_EQ(store->LastMessageId(), 0);
    for (const char* body : {R"({"n":1})", R"({"n":2})", R"({"n":3})"})
        ASSERT_EQ(store->AddMessage({0, "/topics/all", "op", body}), Status::Ok);
    // Reads in pages: the limit gives the first two messages, and the id of the last one read is
    // where the next call resumes. The start itself is excluded, so the second page holds only the
    // third message.
    const auto first = store->MessagesAfter(0, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].body, R"({"n":1})");
    const auto rest = store->MessagesAfter(first[1].id, 10);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].body, R"({"n":3})");
    EXPECT_EQ(rest[0].topic, "/topics/all");
    EXPECT_EQ(store->LastMessageId(), rest[0].id);
}

// The lambda puts the store's name in place of an index in the test names, as in ".../sqlite".
// GoogleTest takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Stores, StorageConformance, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace cloudtest
