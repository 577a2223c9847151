/*
 * Looks objects up by the names scripts use and words the message when a lookup does not give one
 * clear answer. Resolve scans the active objects of the current scene and returns each match,
 * leaving it to the caller to judge none or several. ExplainMiss takes that result: an empty one
 * leads to CloseTo, which ranks similar names by edit distance, while a filled one is listed by
 * full path. Nothing is cached, so each call sees the scene as it is then.
 */
#include "platform/automation/object_names.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// The tail must start at a segment border: "Play" matches "Menu/Play" but not "Menu/RePlay". An
// empty tail matches nothing.
bool PathEndsWith(const std::string& path, std::string_view tail) {
    if (tail.empty() || path.size() < tail.size())
        return false;
    if (path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

// Case-insensitive Levenshtein distance kept in a single row; `diagonal` saves the value of the
// previous row that the update is about to overwrite.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<GameObject*> ObjectNames::Resolve(std::string_view name) {
    std::vector<GameObject*> found;
    for (GameObject* object : Scene::Current().ActiveObjects()) {
        if (object->name() == name || PathEndsWith(object->path(), name))
            found.push_back(object);
    }
    return found;
}

std::vector<std::string> ObjectNames::CloseTo(std::string_view name, size_t limit) {
    // Compare with the same number of path segments the script used.
    size_t segments = static_cast<size_t>(std::count(name.begin(), name.end(), '/')) + 1;
    std::vector<std::pair<size_t, std::string>> scored;
    for (GameObject* object : Scene::Current().ActiveObjects()) {
        std::string path = object->path();
        size_t cut = path.size();
        // Steps back one '/' per segment: for "A/B/C" and two segments, `cut` goes 5, 3, 1 and the
        // tail is "B/C". A path with too few segments ends at npos and is used whole.
        for (size_t s = 0; s < segments && cut != std::string::npos; ++s) {
            cut = cut == 0 ? std::string::npos : path.rfind('/', cut - 1);
        }
        std::string tail = cut == std::string::npos ? path : path.substr(cut + 1);
        size_t distance = EditDistance(name, tail);
        // A name that contains the other counts as near however much their lengths differ.
        if (tail.find(name) != std::string::npos || name.find(tail) != std::string::npos) {
            distance = std::min<size_t>(distance, 1);
        }
        // Longer names tolerate more typos: up to 3 edits below twelve characters, 4 from twelve.
        if (distance <= std::max<size_t>(3, name.size() / 3))
            scored.emplace_back(distance, tail);
    }
    // Equal distances fall back to alphabetical order, so the suggestions do not depend on scene
    // order.
    std::sort(scored.begin(), scored.end());
    std::vector<std::string> names;
    for (auto& [distance, tail] : scored) {
        if (std::find(names.begin(), names.end(), tail) == names.end())
            names.push_back(tail);
        if (names.size() == limit)
            break;
    }
    return names;
}

std::string ObjectNames::ExplainMiss(std::string_view name, const std::vector<GameObject*>& found) {
    if (found.empty()) {
        auto close = CloseTo(name);
        if (close.empty())
            return fmt::format("no active object is named '{}'", name);
        return fmt::format("no active object is named '{}' (close: {})", name,
                           fmt::join(close, ", "));
    }
    std::vector<std::string> paths;
    for (GameObject* object : found)
        paths.push_back(object->path());
    return fmt::format("'{}' names {} active objects: {}", name, found.size(),
                       fmt::join(paths, ", "));
}

}  // namespace platform
