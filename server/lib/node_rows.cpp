/*
 * Converts between a JSON value and rows that pair a path with a scalar's text. Flatten makes the
 * rows; the way back is SplitKeys and Insert for each row, then RestoreArrays once at the end.
 * That order matters, because Insert replaces anything on its way that is not an object, including
 * an array already restored.
 */
#include "server/lib/node_rows.h"

namespace cloudserver {
namespace {

// Expects a value that went through JsonBody::Normalize: it descends into objects alone, and an
// array would end up as one leaf.
void FlattenInto(const DbPath& at, const nlohmann::json& value, std::vector<NodeRows::Leaf>& out) {
    if (value.is_null())
        return;
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            FlattenInto(at.Child(key), member, out);
        return;
    }
    // The JSON text keeps the type: the string "5" is stored with its quotes and the number 5
    // without.
    out.push_back({at, value.dump()});
}

bool IsIndexObject(const nlohmann::json& node) {
    std::size_t expected = 0;
    // Keys are sorted as text, so "10" comes before "2": compare as a set of indexes.
    std::vector<bool> seen(node.size(), false);
    for (const auto& [key, member] : node.items()) {
        // Nine digits at most keep the index below from overflowing, and "01" is refused because
        // its number would be written back as "1".
        if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0'))
            return false;
        std::size_t index = 0;
        for (const char c : key) {
            if (c < '0' || c > '9')
                return false;
            index = index * 10 + static_cast<std::size_t>(c - '0');
        }
        // With n keys, each below n and none seen twice, they must be exactly 0 to n-1. Keys "0"
        // and "2" fail: 2 is not below the size 2, so the object keeps its gap.
        if (index >= node.size() || seen[index])
            return false;
        seen[index] = true;
        ++expected;
    }
    return expected == node.size() && expected > 0;
}

}  // namespace

std::vector<NodeRows::Leaf> NodeRows::Flatten(const DbPath& at, const nlohmann::json& value) {
    std::vector<Leaf> leaves;
    FlattenInto(at, value, leaves);
    return leaves;
}

void NodeRows::Insert(nlohmann::json& node, const std::vector<std::string>& keys, std::size_t from,
                      const std::string& json) {
    nlohmann::json* at = &node;
    for (std::size_t i = from; i < keys.size(); ++i) {
        if (!at->is_object())
            *at = nlohmann::json::object();
        // A missing key is created as null, which the next round turns into an object.
        at = &(*at)[keys[i]];
    }
    auto scalar = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    // A leaf never sits where children are: keep the children if a row says otherwise.
    if (!at->is_object() && !scalar.is_discarded())
        *at = std::move(scalar);
}

std::vector<std::string> NodeRows::SplitKeys(const std::string& path) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    // The empty path gives one empty key, not an empty list.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        keys.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return keys;
}

void NodeRows::RestoreArrays(nlohmann::json& node) {
    if (!node.is_object())
        return;
    // Members go first, while they can still be reached by key.
    for (auto& [key, member] : node.items())
        RestoreArrays(member);
    if (!IsIndexObject(node))
        return;
    nlohmann::json array = nlohmann::json::array();
    for (std::size_t i = 0; i < node.size(); ++i)
        array.push_back(std::move(node[std::to_string(i)]));
    node = std::move(array);
}

}  // namespace cloudserver
