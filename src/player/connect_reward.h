#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "player/ext/record_field.h"
#include "player/message.h"

namespace Server::Data {

// A reward for connecting within a period, and the process-wide list of which rewards the
// player has claimed.
struct ConnectReward {
    // One entry of the stored claim list.
    struct JsonClass {
        std::string id;
        std::int32_t isRewared = 0;  // 1 = claimed
        VELK_RECORD(JsonClass, id, isRewared)
    };
    // Reward id to claimed, in id order.
    using RewardSet = std::map<std::string, bool, std::less<>>;

    std::string id;
    std::string begin;
    std::string end;
    std::int32_t cash = 0;
    std::int32_t hint = 0;
    std::string msg;
    VELK_RECORD(ConnectReward, id, begin, end, cash, hint, msg)

    // Absent until the first GetRewardSet or SetRewarded.
    static inline std::optional<RewardSet> rewardSet;

    // Builds the claim map from a stored claim list (a JSON array of JsonClass) the first time;
    // later calls return the map as it is and do not read the argument. An id listed twice is
    // claimed when any of its entries says so; a list that does not read gives an empty map.
    static const RewardSet& GetRewardSet(std::string_view jsonString);
    // Marks `id` claimed and returns the whole claim list as JSON, claimed 1 and unclaimed 0.
    // Before the map is built it starts empty, so the list holds only this run's claims:
    // call GetRewardSet with the stored list first.
    static std::string SetRewarded(std::string_view id);

    // The reward as a mailbox message: REWARD_CONNECT, sent now, valid for 7 days.
    Message ToMsgData() const;
    std::string ToString() const;

    static constexpr std::int32_t MESSAGE_EXPIRE_DAY = 7;
    static constexpr std::string_view ACCEPT_LABEL = "받기";

    bool operator==(const ConnectReward&) const = default;
};

}  // namespace Server::Data
