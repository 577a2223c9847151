#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

// How scripts name objects: an object's name, or a '/'-separated tail of its hierarchy
// path, among the active objects.
class ObjectNames {
public:
    static std::vector<GameObject*> Resolve(std::string_view name);
    // Up to `limit` active names or paths that look like `name`, closest first.
    static std::vector<std::string> CloseTo(std::string_view name, size_t limit = 5);
    // "no active object is named X (close: A, B)" or "X names 3 objects: P, Q, R".
    static std::string ExplainMiss(std::string_view name, const std::vector<GameObject*>& found);
};

}  // namespace platform
