/*
 * Builds a tree of nodes out of a JSON value or JSON text. The constructors copy each member's
 * value into a child node and repeat this level by level, so a node carries what lies below it
 * both as JSON and as children. FromJsonText checks the depth while parsing and only then builds
 * the tree. WithChildren goes the other way and composes the value from ready nodes.
 */
#include "platform/services/database_snapshot.h"

#include <utility>

namespace platform {

DatabaseSnapshot::DatabaseSnapshot(std::string key, nlohmann::ordered_json value)
    : DatabaseSnapshot(std::move(key), std::move(value), 0) {}

DatabaseSnapshot::DatabaseSnapshot(std::string key, nlohmann::ordered_json value, std::size_t depth)
    : key_(std::move(key)), value_(std::move(value)) {
    // The depth bound keeps a hand-made value from recursing without end.
    if (depth >= MAX_DEPTH)
        return;
    if (value_.is_object()) {
        children_.reserve(value_.size());
        for (const auto& [name, member] : value_.items())
            children_.push_back(DatabaseSnapshot(name, member, depth + 1));
    } else if (value_.is_array()) {
        children_.reserve(value_.size());
        for (std::size_t i = 0; i < value_.size(); ++i)
            children_.push_back(DatabaseSnapshot(std::to_string(i), value_[i], depth + 1));
    }
}

DatabaseSnapshot DatabaseSnapshot::WithChildren(std::string key,
                                                std::vector<DatabaseSnapshot> children) {
    DatabaseSnapshot node;
    node.key_ = std::move(key);
    node.value_ = nlohmann::ordered_json::object();
    // Children sharing a key collapse here: the last one's value stands in the object, while
    // `children_` keeps them all.
    for (const auto& child : children)
        node.value_[child.key_] = child.value_;
    node.children_ = std::move(children);
    return node;
}

std::optional<DatabaseSnapshot> DatabaseSnapshot::FromJsonText(std::string key,
                                                               std::string_view json) {
    // The parser walks without recursion and reports each level, so a hostile nesting is
    // refused before anything recursive (dump, the children) sees it.
    bool tooDeep = false;
    auto callback = [&tooDeep](int depth, nlohmann::ordered_json::parse_event_t,
                               nlohmann::ordered_json&) {
        // The outermost value has depth 0, so a value inside 32 containers passes and one inside
        // 33 is refused.
        if (static_cast<std::size_t>(depth) > MAX_DEPTH)
            tooDeep = true;
        return !tooDeep;
    };
    auto value = nlohmann::ordered_json::parse(json, callback, /*allow_exceptions=*/false);
    // The text "null" is valid JSON: it gives a node for which exists() is false, not an empty
    // optional.
    if (tooDeep || value.is_discarded())
        return std::nullopt;
    return DatabaseSnapshot(std::move(key), std::move(value));
}

const DatabaseSnapshot* DatabaseSnapshot::child(std::string_view childKey) const {
    for (const auto& c : children_) {
        if (c.key_ == childKey)
            return &c;
    }
    return nullptr;
}

// Bytes that are not valid UTF-8 become the replacement character; by default dump would throw on
// them.
std::string DatabaseSnapshot::GetRawJsonValue() const {
    return value_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform
