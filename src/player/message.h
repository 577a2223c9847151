#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/ext/record_field.h"

namespace Server::Data {

// One mailbox message as the server sends it and the mailbox cache keeps it.
struct Message {
    enum class EType : std::int32_t {
        NONE = 0,
        REARD_CASH = 1,
        URL = 2,
        AD = 3,
        REPORT = 4,
        REVIEW = 5,
        REWARD_ATTEND = 6,
        REWARD_CONNECT = 7,
        MAX = 8,
    };

    std::string id;  // the message's node key
    std::int32_t type = 0;
    std::string msg;
    std::string tm;  // the time of sending, as a date-time text
    std::int32_t expire_day = 0;
    std::int32_t cash = 0;
    std::int32_t hint = 0;
    std::string accept;  // the label of the accept button
    std::string url;
    VELK_RECORD(Message, id, type, msg, tm, expire_day, cash, hint, accept, url)

    // `type` as an EType; NONE for any number outside NONE..REWARD_CONNECT, negative ones too.
    EType msgType() const;

    // The message in a node's raw JSON, its id set to the node's key; nothing when the text is
    // empty, "null" or not a JSON object.
    static std::optional<Message> ParseFrom(std::string_view key, std::string_view inJsonRaw);
    std::string ToJsonString() const;

    bool operator==(const Message&) const = default;
};

}  // namespace Server::Data
