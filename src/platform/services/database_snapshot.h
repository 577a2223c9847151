#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One node of the realtime JSON database as a read hands it over: the node's key, its value,
// and its children in the order the read gave them (members in the order they came; a sorted
// query lists them in its own order). An array is a node whose children are keyed "0", "1"...
class DatabaseSnapshot {
public:
    // The hosted database stores at most this many levels below a node; deeper text is refused.
    static constexpr std::size_t MAX_DEPTH = 32;

    // A node that does not exist: no value, no children, raw JSON "null".
    DatabaseSnapshot() = default;
    // The node `key` holding `value`; an object's members and an array's elements become its
    // children, level by level (up to MAX_DEPTH levels).
    DatabaseSnapshot(std::string key, nlohmann::ordered_json value);
    // A node whose children come in exactly this order; its value is the object of theirs.
    static DatabaseSnapshot WithChildren(std::string key, std::vector<DatabaseSnapshot> children);
    // The node holding the value of JSON text; nothing when the text is not JSON or nests
    // deeper than MAX_DEPTH.
    static std::optional<DatabaseSnapshot> FromJsonText(std::string key, std::string_view json);

    const std::string& key() const { return key_; }
    bool exists() const { return !value_.is_null(); }
    bool hasChildren() const { return !children_.empty(); }
    const std::vector<DatabaseSnapshot>& children() const { return children_; }
    // The first child named `childKey`, or null.
    const DatabaseSnapshot* child(std::string_view childKey) const;
    const nlohmann::ordered_json& value() const { return value_; }
    // The value as compact JSON text.
    std::string GetRawJsonValue() const;

private:
    DatabaseSnapshot(std::string key, nlohmann::ordered_json value, std::size_t depth);

    std::string key_;
    nlohmann::ordered_json value_;
    std::vector<DatabaseSnapshot> children_;
};

}  // namespace platform
