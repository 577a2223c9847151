/*
 * Runs the operator's commands by checking the arguments and then changing the storage, with the
 * reason for a failure left in error. Nothing here calls a running server: MessageSend, for one,
 * just stores a message that the hub's poller picks up later. PublishWeek leaves its checks and
 * its work to WeekPublisher.
 */
#include "server/lib/operator_commands.h"

#include <nlohmann/json.hpp>

#include "server/lib/message_hub.h"
#include "server/lib/storage.h"
#include "server/lib/token_signer.h"
#include "server/lib/week_publisher.h"

namespace cloudserver {

bool OperatorCommands::ConfigSet(const std::string& key, const std::string& value,
                                 std::string& error) {
    // ValidKey refuses "/", so a command sets one key directly under config; it also fills in the
    // error.
    if (!DbPath::ValidKey(key, error))
        return false;
    if (storage_.Put(DbPath({"config", key}), value) != Storage::WriteStatus::Ok) {
        error = "the value could not be stored";
        return false;
    }
    return true;
}

bool OperatorCommands::MessageSend(const std::string& topic, const std::string& sender,
                                   const std::string& text, std::string& error) {
    if (!MessageHub::ValidTopic(topic)) {
        error = "a topic is /topics/ followed by letters, digits or -_.~%";
        return false;
    }
    // Stored as a JSON object, which MessageHub::Deliver parses again and sends under "data".
    const nlohmann::json body = {{"text", text}};
    // Without a sender the topic takes its place, so the "from" a device sees is not empty.
    if (storage_.AddMessage({0, topic, sender.empty() ? topic : sender, body.dump()}) !=
        Storage::WriteStatus::Ok) {
        error = "the message could not be stored";
        return false;
    }
    return true;
}

long OperatorCommands::PublishWeek(const std::string& week, std::size_t top, std::string& error) {
    return WeekPublisher::Publish(storage_, week, top, clock_(), error);
}

bool OperatorCommands::UserDelete(const std::string& uid, std::string& error) {
    if (!TokenSigner::ValidUid(uid)) {
        error = "a user id is letters and digits";
        return false;
    }
    if (!storage_.FindAccount(uid)) {
        error = "no user " + uid;
        return false;
    }
    // The null at users/<uid> is written to remove that node, and "*" stands where the ranking
    // paths hold the week.
    const bool removed =
        storage_.RemoveAccount(uid) == Storage::WriteStatus::Ok &&
        storage_.Put(DbPath({"users", uid}), nullptr) == Storage::WriteStatus::Ok &&
        storage_.RemoveMatching(DbPath({"ranking", "*", uid})) == Storage::WriteStatus::Ok &&
        storage_.RemoveMatching(DbPath({"last_ranking", "*", uid})) == Storage::WriteStatus::Ok &&
        WeekPublisher::Touch(storage_);
    if (!removed)
        error = "the user could not be removed completely; run the command again";
    return removed;
}

}  // namespace cloudserver
