/*
 * Turns a decoded URL path into a list of checked keys, and a list of keys back into text.
 * FromUrlPath cuts the path at its slashes and puts each piece through ValidKey, the same test
 * JsonBody applies to the keys inside a body. Child and Prefix work on copies and leave the path
 * they are called on as it was. They check nothing, so a key given to Child must have passed
 * ValidKey before.
 */
#include "server/lib/db_path.h"

#include "platform/services/cloud_limits.h"
#include "server/lib/utf8_check.h"

namespace cloudserver {

bool DbPath::ValidKey(std::string_view key, std::string& error) {
    if (key.empty()) {
        error = "empty key";
        return false;
    }
    if (key.size() > platform::CloudLimits::MAX_KEY_BYTES) {
        error =
            "key longer than " + std::to_string(platform::CloudLimits::MAX_KEY_BYTES) + " bytes";
        return false;
    }
    for (const char c : key) {
        // Where char is signed, the bytes of a multi-byte character are negative and would fall
        // under the 0x20 test without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '.' || c == '$' || c == '#' || c == '[' ||
            c == ']' || c == '/') {
            error = "key holds a character keys may not hold";
            return false;
        }
    }
    if (!Utf8Check::Valid(key)) {
        error = "key is not valid UTF-8";
        return false;
    }
    return true;
}

std::optional<DbPath> DbPath::FromUrlPath(std::string_view urlPath, std::string& error) {
    while (!urlPath.empty() && urlPath.front() == '/')
        urlPath.remove_prefix(1);
    std::vector<std::string> keys;
    while (!urlPath.empty()) {
        const auto slash = urlPath.find('/');
        const auto key = urlPath.substr(0, slash);
        // A trailing slash names the same node ("ranking/" is "ranking").
        if (!(key.empty() && slash == std::string_view::npos)) {
            // An empty key between slashes is refused: "a//b" leaves "/b" after the first round,
            // and the key before that slash is "".
            if (!ValidKey(key, error))
                return std::nullopt;
            keys.emplace_back(key);
        }
        if (slash == std::string_view::npos)
            break;
        urlPath.remove_prefix(slash + 1);
    }
    if (keys.size() > platform::CloudLimits::MAX_DEPTH) {
        error = "path deeper than " + std::to_string(platform::CloudLimits::MAX_DEPTH) + " keys";
        return std::nullopt;
    }
    return DbPath(std::move(keys));
}

DbPath DbPath::Child(std::string key) const {
    auto keys = keys_;
    keys.push_back(std::move(key));
    return DbPath(std::move(keys));
}

DbPath DbPath::Prefix(std::size_t count) const {
    // A count beyond the path's length gives the whole path instead of running past its end.
    return DbPath(
        std::vector<std::string>(keys_.begin(), keys_.begin() + std::min(count, keys_.size())));
}

bool DbPath::StartsWith(const DbPath& other) const {
    if (other.size() > size())
        return false;
    // Whole keys are compared, so "rank" is no start of "ranking/x"; the root is a start of every
    // path.
    for (std::size_t i = 0; i < other.size(); ++i) {
        if (keys_[i] != other.keys_[i])
            return false;
    }
    return true;
}

std::string DbPath::Text() const {
    std::string text;
    for (const auto& key : keys_) {
        if (!text.empty())
            text += '/';
        text += key;
    }
    return text;
}

}  // namespace cloudserver
