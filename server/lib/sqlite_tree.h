#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/lib/db_path.h"
#include "server/lib/node_rows.h"

namespace cloudserver {

class SqliteConnection;

// The JSON tree's SQL, one statement per step, on whichever connection the caller holds.
// A leaf row keeps its whole path; a numeric leaf also keeps the node two levels up, the
// child key and its own key, which the ordering index covers.
class SqliteTree {
public:
    static bool CreateSchema(SqliteConnection& db);

    static bool RemoveSubtree(SqliteConnection& db, const DbPath& path);
    // Scalars stored at the path's ancestors give way to the object written below them.
    static bool RemoveAncestorLeaves(SqliteConnection& db, const DbPath& path);
    static bool InsertLeaves(SqliteConnection& db, const std::vector<NodeRows::Leaf>& leaves);
    static std::optional<std::size_t> SubtreeBytes(SqliteConnection& db, const DbPath& path);
    // Every stored path at or under a pattern's matches, "*" standing for one key.
    static std::optional<std::vector<std::string>> MatchingPaths(SqliteConnection& db,
                                                                 const DbPath& pattern);
    static bool RemovePath(SqliteConnection& db, const std::string& path);

    static std::optional<nlohmann::json> ReadNode(SqliteConnection& db, const DbPath& path);
    static std::optional<std::size_t> CountLeaves(SqliteConnection& db, const DbPath& path,
                                                  std::size_t limit);
    // Children whose member `child` is a number, highest (or lowest) first.
    static std::optional<std::vector<std::string>> NumericChildren(SqliteConnection& db,
                                                                   const DbPath& path,
                                                                   const std::string& child,
                                                                   std::size_t limit, bool last);
    static std::optional<std::set<std::string>> ChildKeys(SqliteConnection& db, const DbPath& path);
};

}  // namespace cloudserver
