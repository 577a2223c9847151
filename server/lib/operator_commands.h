#pragma once

#include <cstddef>
#include <string>

#include "server/lib/server_clock.h"

namespace cloudserver {

class Storage;

// What the operator does to a server's data folder from the command line, also while the
// server runs: set a remote configuration value, publish a message to a topic, publish a
// finished week under "last_ranking", delete a user with everything it wrote.
class OperatorCommands {
public:
    explicit OperatorCommands(Storage& storage, ServerClock::Source clock = ServerClock::System())
        : storage_(storage), clock_(std::move(clock)) {}

    bool ConfigSet(const std::string& key, const std::string& value, std::string& error);
    bool MessageSend(const std::string& topic, const std::string& sender, const std::string& text,
                     std::string& error);
    // Copies the week's top `top` entries, ranked, to last_ranking/<week> now, replacing an
    // earlier publication; the count of entries published, or -1 with `error`.
    long PublishWeek(const std::string& week, std::size_t top, std::string& error);
    bool UserDelete(const std::string& uid, std::string& error);

    Storage& storage() { return storage_; }

private:
    Storage& storage_;
    ServerClock::Source clock_;
};

}  // namespace cloudserver
