#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/lib/db_path.h"

namespace cloudserver {

// The tree is kept as its leaves: one row per scalar, keyed by its whole path. A write
// flattens a value into rows; a read builds the value back from the rows under a node.
class NodeRows {
public:
    struct Leaf {
        DbPath path;
        std::string json;  // the scalar as JSON text
    };

    // The leaves of a normalised value stored at `at`.
    static std::vector<Leaf> Flatten(const DbPath& at, const nlohmann::json& value);
    // The keys of a stored row's path ("ranking/01-03-2027/uid" → three keys).
    static std::vector<std::string> SplitKeys(const std::string& path);
    // Adds one stored leaf (its path relative to the node being built) to `node`.
    static void Insert(nlohmann::json& node, const std::vector<std::string>& relativeKeys,
                       std::size_t from, const std::string& json);
    // Objects keyed exactly "0" … "n-1" become arrays again, as they were written.
    static void RestoreArrays(nlohmann::json& node);
};

}  // namespace cloudserver
