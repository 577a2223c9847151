#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "player/connect_reward.h"
#include "player/ext/extension_method.h"
#include "player/message.h"
#include "player/sponsor.h"

namespace platform {
class DatabaseSnapshot;
}

// The store of server-driven content: the mailbox (with a device cache and expiry), the
// sponsor tiers and the connection rewards. Parse<T> and the cache act for T = Message,
// Sponsor and ConnectReward; any other T does nothing and answers true.
class ServerData {
public:
    // The name of the mailbox cache file in the cache folder.
    static constexpr std::string_view MESSAGE_V = "message_v1";
    // The database nodes that hold each kind, under the database root. Every player reads the
    // same nodes; nothing in the game reads them yet, and whoever does passes the snapshot in.
    static constexpr std::string_view MESSAGE_NODE = "server_data/message";
    static constexpr std::string_view SPONSOR_NODE = "server_data/sponsor";
    static constexpr std::string_view CONNECT_REWARD_NODE = "server_data/connect_reward";

    // The one store of the game, created at first use. Tests make their own.
    static ServerData& singleton();

    // Ordered by `tm` as text.
    std::vector<Server::Data::Message> messageList;
    Server::Data::Sponsor sponsor;
    std::map<std::string, Server::Data::ConnectReward, std::less<>> connectReward;

    // The node that holds T's records; false when there is none. Messages replace the
    // mailbox, keeping those of a known type; sponsors and rewards add to what is held.
    template <typename T>
    bool Parse(const platform::DatabaseSnapshot* snapshot) {
        return snapshot != nullptr;
    }
    // The same from JSON text (T = Sponsor or ConnectReward); false for empty text and for
    // text that is not a JSON object. A reward id parsed again replaces the held reward.
    template <typename T>
    bool Parse(std::string_view json) {
        return !VelkUtil::ExtensionMethod::IsNullOrEmpty(json);
    }

    // Drops the messages whose validity (`tm` plus `expire_day` days) has run out, or whose
    // `tm` does not read, and returns their ids in mailbox order.
    std::vector<std::string> RemoveExpiredMsg();

    // The mailbox from its cache file (T = Message); a missing, empty or unreadable file
    // leaves the mailbox as it is.
    template <typename T>
    void LoadFromLocal() {}
    // The mailbox to its cache file (T = Message); an empty mailbox writes nothing. False
    // when the write failed.
    template <typename T>
    bool SaveToLocal() {
        return true;
    }

    // <cache folder>/message_v1
    static std::string MessageCachePath();

private:
    void SortMessages();
};

template <>
bool ServerData::Parse<Server::Data::Message>(const platform::DatabaseSnapshot* snapshot);
template <>
bool ServerData::Parse<Server::Data::Sponsor>(const platform::DatabaseSnapshot* snapshot);
template <>
bool ServerData::Parse<Server::Data::ConnectReward>(const platform::DatabaseSnapshot* snapshot);
template <>
bool ServerData::Parse<Server::Data::Sponsor>(std::string_view json);
template <>
bool ServerData::Parse<Server::Data::ConnectReward>(std::string_view json);
template <>
void ServerData::LoadFromLocal<Server::Data::Message>();
template <>
bool ServerData::SaveToLocal<Server::Data::Message>();
