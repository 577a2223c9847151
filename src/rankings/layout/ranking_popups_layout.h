#pragma once

namespace platform {
class GameObject;
}

namespace Rankings {

// The ranking's popups under the popup layer, before its manager registers them.
class RankingPopupsLayout {
public:
    static void Build(platform::GameObject& layer);
};

}  // namespace Rankings
