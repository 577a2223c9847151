/*
 * Turns reward claims into a shared map and back into JSON text, and a single reward into a
 * mailbox message. GetRewardSet fills the map from the stored list once; SetRewarded changes it
 * and hands the whole list back as text, which the caller must store because nothing here does.
 * ToMsgData and ToString do not touch the map.
 */
#include "player/connect_reward.h"

#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "player/date_time_text.h"
#include "player/ext/json_converter.h"
#include "player/ext/json_record.h"

namespace Server::Data {
namespace {

// Dropping the map at a Game reset makes the next GetRewardSet read its argument again instead of
// returning the claims of the previous session.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "ConnectReward",
                                 [] { ConnectReward::rewardSet.reset(); });

}  // namespace

const ConnectReward::RewardSet& ConnectReward::GetRewardSet(std::string_view jsonString) {
    if (rewardSet)
        return *rewardSet;
    // The map exists before the text is parsed, so a list that does not read leaves it empty and
    // later calls do not parse again.
    rewardSet.emplace();
    const auto entries = VelkUtil::JsonConverter<JsonClass>::ToArray(jsonString);
    if (!entries) {
        platform::Log::Warning("ConnectReward: the stored claim list does not read");
        return *rewardSet;
    }
    // A claim is never taken back, so one claimed entry of an id is enough.
    for (const auto& entry : *entries)
        (*rewardSet)[entry.id] = (*rewardSet)[entry.id] || entry.isRewared == 1;
    return *rewardSet;
}

std::string ConnectReward::SetRewarded(std::string_view id) {
    if (!rewardSet)
        rewardSet.emplace();
    (*rewardSet)[std::string(id)] = true;
    std::vector<JsonClass> list;
    list.reserve(rewardSet->size());
    // The map is walked in id order, so the text does not depend on the order of the claims:
    // claiming "b" and then "a" lists "a" first.
    for (const auto& [rewardId, claimed] : *rewardSet)
        list.push_back({rewardId, claimed ? 1 : 0});
    return VelkUtil::JsonConverter<JsonClass>::ToJson(list);
}

Message ConnectReward::ToMsgData() const {
    Message message;
    message.type = static_cast<std::int32_t>(Message::EType::REWARD_CONNECT);
    message.id = id;
    message.msg = msg;
    message.tm = VelkUtil::DateTimeText::Format(platform::Clock::Now());
    message.expire_day = MESSAGE_EXPIRE_DAY;
    message.cash = cash;
    message.hint = hint;
    message.accept = std::string(ACCEPT_LABEL);
    return message;
}

std::string ConnectReward::ToString() const {
    return VelkUtil::JsonRecord::ToJson(*this);
}

}  // namespace Server::Data
