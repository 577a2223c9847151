/*
 * Stores a JSON tree in SQLite as one row per leaf, keyed by the leaf's path with '/' between the
 * keys. Reads and deletes of a node work on a range of paths, and ReadNode rebuilds the JSON from
 * the rows. Numeric leaves also fill the columns grand, child, leaf and num, from which
 * NumericChildren gets its order without parsing JSON. The functions open no transaction, so the
 * caller provides one where several calls must act as one. A failed read comes back as an empty
 * optional, a failed write as false.
 */
#include "server/lib/sqlite_tree.h"

#include <cstdlib>

#include "server/lib/sqlite_connection.h"

namespace cloudserver {
namespace {

// The rows under a node are the paths from "P/" up to, not including, "P0": '0' is the
// character after '/', and no key holds a '/'.
struct Range {
    std::string self;
    std::string from;
    std::string to;
};

// For "a" the range runs from "a/" to "a0": "a/b" lies inside, while "ab" sorts after it and "a-b"
// before it.
Range RangeOf(const DbPath& path) {
    const std::string text = path.Text();
    return {text, text + "/", text + "0"};
}

const char* const SUBTREE_WHERE = "(path = ?1 OR (path >= ?2 AND path < ?3))";

// Returns the statement bound but not yet run. The root takes its own SQL, since top-level paths
// have no leading '/' and share no prefix to search by.
SqliteStatement& Subtree(SqliteConnection& db, const DbPath& path, const std::string& head,
                         const std::string& rootSql) {
    if (path.empty())
        return db.Statement(rootSql);
    const auto range = RangeOf(path);
    return db.Statement(head + SUBTREE_WHERE)
        .Bind(1, range.self)
        .Bind(2, range.from)
        .Bind(3, range.to);
}

// Puts the wildcards * and ? in brackets, where GLOB takes them literally: "a?b" becomes "a[?]b".
std::string GlobLiteral(const std::string& key) {
    std::string out;
    for (const char c : key) {
        if (c == '*' || c == '?')
            out += std::string("[") + c + "]";
        else
            out += c;
    }
    return out;
}

bool Matches(const std::vector<std::string>& keys, const DbPath& pattern) {
    if (keys.size() < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != "*" && pattern[i] != keys[i])
            return false;
    }
    return true;
}

}  // namespace

// IF NOT EXISTS lets this run at every open. WITHOUT ROWID stores the rows in path order, which
// keeps a subtree together. The index covers numeric leaves alone, so a query must repeat "num IS
// NOT NULL" for SQLite to use it.
bool SqliteTree::CreateSchema(SqliteConnection& db) {
    return db.Exec(
               "CREATE TABLE IF NOT EXISTS nodes(path TEXT PRIMARY KEY, value TEXT NOT NULL, "
               "grand TEXT, child TEXT, leaf TEXT, num REAL) WITHOUT ROWID") &&
           db.Exec(
               "CREATE INDEX IF NOT EXISTS nodes_order ON nodes(grand, leaf, num, child) "
               "WHERE num IS NOT NULL") &&
           db.Exec(
               "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, refresh_hash TEXT "
               "NOT NULL, created INTEGER NOT NULL) WITHOUT ROWID") &&
           db.Exec(
               "CREATE TABLE IF NOT EXISTS messages(id INTEGER PRIMARY KEY AUTOINCREMENT, "
               "topic TEXT NOT NULL, sender TEXT NOT NULL, body TEXT NOT NULL)");
}

bool SqliteTree::RemoveSubtree(SqliteConnection& db, const DbPath& path) {
    return Subtree(db, path, "DELETE FROM nodes WHERE ", "DELETE FROM nodes").Run();
}

// A node with children cannot also be a leaf: before a write to a/b/c, the rows "a" and "a/b" are
// removed. The row at the path itself is left to RemoveSubtree.
bool SqliteTree::RemoveAncestorLeaves(SqliteConnection& db, const DbPath& path) {
    for (std::size_t n = 1; n < path.size(); ++n) {
        if (!RemovePath(db, path.Prefix(n).Text()))
            return false;
    }
    return true;
}

bool SqliteTree::RemovePath(SqliteConnection& db, const std::string& path) {
    return db.Statement("DELETE FROM nodes WHERE path = ?1").Bind(1, path).Run();
}

// A plain INSERT fails on a path that already exists, so callers clear the subtree first.
bool SqliteTree::InsertLeaves(SqliteConnection& db, const std::vector<NodeRows::Leaf>& leaves) {
    for (const auto& leaf : leaves) {
        auto& insert = db.Statement(
            "INSERT INTO nodes(path, value, grand, child, leaf, num) VALUES(?1, ?2, ?3, ?4, ?5, "
            "?6)");
        insert.Bind(1, leaf.path.Text()).Bind(2, leaf.json);
        // In JSON text a number alone starts with '-' or a digit; a string starts with a quote.
        const char first = leaf.json.empty() ? ' ' : leaf.json[0];
        const bool number = first == '-' || (first >= '0' && first <= '9');
        const std::size_t n = leaf.path.size();
        // A leaf scores/ann/points = 5 is stored with grand "scores", child "ann", leaf "points"
        // and num 5. With fewer than two keys there is no grandparent, and the NULLs keep the row
        // out of the index.
        if (number && n >= 2) {
            insert.Bind(3, leaf.path.Prefix(n - 2).Text())
                .Bind(4, leaf.path[n - 2])
                .Bind(5, leaf.path[n - 1])
                .BindReal(6, std::strtod(leaf.json.c_str(), nullptr));
        } else {
            insert.BindNull(3).BindNull(4).BindNull(5).BindNull(6);
        }
        if (!insert.Run())
            return false;
    }
    return true;
}

// The casts make length() count bytes, not characters. A path "a/b" with the value 12 counts 3 + 2
// = 5. SUM over no rows is NULL, hence the COALESCE to 0.
std::optional<std::size_t> SqliteTree::SubtreeBytes(SqliteConnection& db, const DbPath& path) {
    auto& sum = Subtree(db, path,
                        "SELECT COALESCE(SUM(length(CAST(path AS BLOB)) + "
                        "length(CAST(value AS BLOB))), 0) FROM nodes WHERE ",
                        "SELECT 0");
    if (!sum.Row())
        return std::nullopt;
    return static_cast<std::size_t>(sum.Int(0));
}

std::optional<std::vector<std::string>> SqliteTree::MatchingPaths(SqliteConnection& db,
                                                                  const DbPath& pattern) {
    std::string glob;
    for (const auto& key : pattern.keys())
        glob += (glob.empty() ? "" : "/") + (key == "*" ? std::string("*") : GlobLiteral(key));
    // "*" in a GLOB also spans a '/': the rows it finds are checked key by key.
    auto& select = db.Statement("SELECT path FROM nodes WHERE path GLOB ?1 OR path GLOB ?2");
    select.Bind(1, glob).Bind(2, glob + "/*");
    std::vector<std::string> paths;
    while (select.Row()) {
        auto path = select.Text(0);
        if (Matches(NodeRows::SplitKeys(path), pattern))
            paths.push_back(std::move(path));
    }
    if (!select.ok())
        return std::nullopt;
    return paths;
}

// A path without rows gives JSON null, while an empty optional means the read failed. Arrays are
// restored after the last row, when each node has its full set of keys.
std::optional<nlohmann::json> SqliteTree::ReadNode(SqliteConnection& db, const DbPath& path) {
    auto& select =
        Subtree(db, path, "SELECT path, value FROM nodes WHERE ", "SELECT path, value FROM nodes");
    nlohmann::json node;
    while (select.Row())
        NodeRows::Insert(node, NodeRows::SplitKeys(select.Text(0)), path.size(), select.Text(1));
    if (!select.ok())
        return std::nullopt;
    NodeRows::RestoreArrays(node);
    return node;
}

// The inner LIMIT stops the scan, so the result is the smaller of the true count and `limit`: 500
// leaves with a limit of 10 give 10.
std::optional<std::size_t> SqliteTree::CountLeaves(SqliteConnection& db, const DbPath& path,
                                                   std::size_t limit) {
    const auto range = RangeOf(path);
    auto& count =
        path.empty()
            ? db.Statement("SELECT count(*) FROM (SELECT 1 FROM nodes LIMIT ?1)")
                  .Bind(1, static_cast<std::int64_t>(limit))
            : db.Statement(std::string("SELECT count(*) FROM (SELECT 1 FROM nodes WHERE ") +
                           SUBTREE_WHERE + " LIMIT ?4)")
                  .Bind(1, range.self)
                  .Bind(2, range.from)
                  .Bind(3, range.to)
                  .Bind(4, static_cast<std::int64_t>(limit));
    if (!count.Row())
        return std::nullopt;
    return static_cast<std::size_t>(count.Int(0));
}

// The limit applies after the sort, so with `last` the highest numbers come back, in descending
// order. Equal numbers are ordered by key, which keeps the result the same from call to call.
std::optional<std::vector<std::string>> SqliteTree::NumericChildren(SqliteConnection& db,
                                                                    const DbPath& path,
                                                                    const std::string& child,
                                                                    std::size_t limit, bool last) {
    auto& select = db.Statement(
        last ? "SELECT child FROM nodes WHERE grand = ?1 AND leaf = ?2 AND num IS NOT NULL "
               "ORDER BY num DESC, child DESC LIMIT ?3"
             : "SELECT child FROM nodes WHERE grand = ?1 AND leaf = ?2 AND num IS NOT NULL "
               "ORDER BY num ASC, child ASC LIMIT ?3");
    select.Bind(1, path.Text()).Bind(2, child).Bind(3, static_cast<std::int64_t>(limit));
    std::vector<std::string> keys;
    while (select.Row())
        keys.push_back(select.Text(0));
    if (!select.ok())
        return std::nullopt;
    return keys;
}

std::optional<std::set<std::string>> SqliteTree::ChildKeys(SqliteConnection& db,
                                                           const DbPath& path) {
    auto& select = Subtree(db, path, "SELECT path FROM nodes WHERE ", "SELECT path FROM nodes");
    std::set<std::string> keys;
    while (select.Row()) {
        const auto all = NodeRows::SplitKeys(select.Text(0));
        // A leaf at the path itself has no further key and is skipped. The set merges the rows of
        // one child: below a, the rows a/x/1 and a/x/2 give x once.
        if (all.size() > path.size())
            keys.insert(all[path.size()]);
    }
    if (!select.ok())
        return std::nullopt;
    return keys;
}

}  // namespace cloudserver
