/*
 * Turns a mailbox node's JSON into a message and back.
 */
#include "player/message.h"

#include "player/ext/extension_method.h"
#include "player/ext/json_record.h"

namespace Server::Data {

Message::EType Message::msgType() const {
    // MAX is only the bound: 7 passes, 8 gives NONE.
    if (type < 0 || type >= static_cast<std::int32_t>(EType::MAX))
        return EType::NONE;
    return static_cast<EType>(type);
}

std::optional<Message> Message::ParseFrom(std::string_view key, std::string_view inJsonRaw) {
    if (VelkUtil::ExtensionMethod::IsNullOrEmpty(inJsonRaw))
        return std::nullopt;
    auto message = VelkUtil::JsonRecord::FromJson<Message>(inJsonRaw);
    if (!message)
        return std::nullopt;
    // Set after decoding, so the key replaces an id found in the JSON.
    message->id = std::string(key);
    return message;
}

std::string Message::ToJsonString() const {
    return VelkUtil::JsonRecord::ToJson(*this);
}

}  // namespace Server::Data
