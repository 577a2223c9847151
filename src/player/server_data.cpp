/*
 * Holds what the server sends about the mailbox, the sponsor and the connection rewards, and keeps
 * a copy of the mailbox in the temporary cache folder. Each kind of data has its own
 * specialisation of Parse, fed from a database snapshot or from JSON text. Messages arrive through
 * Parse or LoadFromLocal; both drop those without a known type and sort the rest by time.
 * RemoveExpiredMsg then thins the list, and SaveToLocal writes it to the cache.
 */
#include "player/server_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/atomic_file.h"
#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/database_snapshot.h"
#include "player/date_time_text.h"
#include "player/ext/json_converter.h"

namespace {

// Assigns a fresh object into the existing one, so references obtained from singleton() remain
// valid after a reset.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "ServerData",
                                 [] { ServerData::singleton() = ServerData{}; });

}  // namespace

using Server::Data::ConnectReward;
using Server::Data::Message;
using Server::Data::Sponsor;
using VelkUtil::ExtensionMethod;

ServerData& ServerData::singleton() {
    static ServerData instance;
    return instance;
}

std::string ServerData::MessageCachePath() {
    return fmt::format("{}/{}", platform::Folders::TemporaryCachePath(), MESSAGE_V);
}

void ServerData::SortMessages() {
    // Ordinal text order; equal times keep the order they came in.
    std::stable_sort(messageList.begin(), messageList.end(),
                     [](const Message& a, const Message& b) { return a.tm < b.tm; });
}

template <>
bool ServerData::Parse<Message>(const platform::DatabaseSnapshot* snapshot) {
    if (snapshot == nullptr)
        return false;
    platform::Log::Info(snapshot->GetRawJsonValue());
    // The list is rebuilt from the snapshot, so a snapshot without children leaves it empty.
    messageList.clear();
    for (const auto& child : snapshot->children()) {
        auto message = Message::ParseFrom(child.key(), child.GetRawJsonValue());
        // One child that does not decode is skipped and does not fail the whole mailbox.
        if (!message)
            continue;
        if (message->msgType() == Message::EType::NONE) {
            platform::Log::Info(fmt::format("msgType - {}", message->type));
            continue;
        }
        platform::Log::Info(fmt::format("message - {}", messageList.size()));
        messageList.push_back(std::move(*message));
    }
    SortMessages();
    return true;
}

template <>
bool ServerData::Parse<Sponsor>(const platform::DatabaseSnapshot* snapshot) {
    if (snapshot == nullptr)
        return false;
    return sponsor.Parse(*snapshot);
}

template <>
bool ServerData::Parse<ConnectReward>(const platform::DatabaseSnapshot* snapshot) {
    if (snapshot == nullptr)
        return false;
    // A node without rewards is no failure.
    Parse<ConnectReward>(snapshot->GetRawJsonValue());
    return true;
}

template <>
bool ServerData::Parse<Sponsor>(std::string_view json) {
    if (ExtensionMethod::IsNullOrEmpty(json))
        return false;
    return sponsor.Parse(json);
}

template <>
bool ServerData::Parse<ConnectReward>(std::string_view json) {
    if (ExtensionMethod::IsNullOrEmpty(json))
        return false;
    const auto root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    // Text that is not JSON gives a discarded value, which is no object either, so it ends here
    // too.
    if (!root.is_object()) {
        platform::Log::Warning("ServerData: the connection rewards are not a JSON object");
        return false;
    }
    for (const auto& [rewardId, node] : root.items()) {
        ConnectReward reward;
        // Skips just this reward; the others are still stored.
        if (!ExtensionMethod::DecodeTo(node, reward))
            continue;
        // The node's key names the reward, whatever its own members say.
        reward.id = rewardId;
        // Nothing is cleared beforehand: a known key is replaced and other entries stay.
        connectReward.insert_or_assign(rewardId, std::move(reward));
    }
    return true;
}

// Returns the ids of the dropped messages. The kept ones stay in their order, so no new sort is
// needed.
std::vector<std::string> ServerData::RemoveExpiredMsg() {
    const platform::LocalTime now = platform::Clock::Now();
    std::vector<std::string> removed;
    std::vector<Message> kept;
    for (auto& message : messageList) {
        const auto sent = VelkUtil::DateTimeText::TryParse(message.tm);
        // In hours of 64 bits, so that no expire_day can overflow the sum.
        const std::chrono::hours validity{std::int64_t{24} * message.expire_day};
        // With expire_day 7 a message lasts 168 hours and goes at exactly that moment, since the
        // comparison is strict. With 0 it goes at once unless its time lies ahead, and a time that
        // does not parse counts as expired.
        if (sent && *sent + validity > now)
            kept.push_back(std::move(message));
        else
            removed.push_back(message.id);
    }
    // The kept messages were moved out of messageList in the loop, so it must be replaced before
    // anyone reads it.
    messageList = std::move(kept);
    return removed;
}

template <>
void ServerData::LoadFromLocal<Message>() {
    const std::string path = MessageCachePath();
    if (!platform::AtomicFile::Exists(path))
        return;
    const auto text = platform::AtomicFile::Read(path);
    if (!text || ExtensionMethod::IsNullOrEmpty(*text))
        return;
    auto cached = VelkUtil::JsonConverter<Message>::ToArray(*text);
    if (!cached) {
        platform::Log::Warning(fmt::format("ServerData: the mailbox cache {} does not read", path));
        return;
    }
    // Cleared only once the cache has decoded, so a missing or unreadable file leaves the current
    // list alone.
    messageList.clear();
    for (auto& message : *cached) {
        if (message.msgType() != Message::EType::NONE)
            messageList.push_back(std::move(message));
    }
    SortMessages();
}

template <>
bool ServerData::SaveToLocal<Message>() {
    if (messageList.empty())
        return true;
    return platform::AtomicFile::Write(MessageCachePath(),
                                       VelkUtil::JsonConverter<Message>::ToJson(messageList));
}
