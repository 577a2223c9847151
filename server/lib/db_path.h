#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cloudserver {

// A node's address in the JSON tree: its keys from the root. Keys are checked once, here,
// so everything past this point can join them with "/" and trust the result.
class DbPath {
public:
    DbPath() = default;
    explicit DbPath(std::vector<std::string> keys) : keys_(std::move(keys)) {}

    // The path of a URL path such as "/ranking/01-03-2027.json" (already percent-decoded);
    // nothing, with the reason in `error`, when a key is not a valid key.
    static std::optional<DbPath> FromUrlPath(std::string_view urlPath, std::string& error);
    // Whether `key` may name a node: 1 to MAX_KEY_BYTES bytes of valid UTF-8 without
    // ". $ # [ ] /" or control characters.
    static bool ValidKey(std::string_view key, std::string& error);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::string& operator[](std::size_t i) const { return keys_[i]; }
    const std::vector<std::string>& keys() const { return keys_; }
    DbPath Child(std::string key) const;
    // The first `count` keys.
    DbPath Prefix(std::size_t count) const;
    bool StartsWith(const DbPath& other) const;
    // The keys joined with "/"; "" for the root.
    std::string Text() const;

private:
    std::vector<std::string> keys_;
};

}  // namespace cloudserver
