#pragma once

#include <string>

namespace platform {

// Shows a notification through the desktop's notification service (the freedesktop
// notifications interface on the session bus). The bus is spoken to on a worker thread of
// its own, so a slow or stuck bus never holds up a frame; at most QUEUE_LIMIT notifications
// wait for it, and each call to it gives up after CALL_TIMEOUT_MS.
class DesktopNotifier {
public:
    static constexpr size_t QUEUE_LIMIT = 8;
    static constexpr int CALL_TIMEOUT_MS = 2000;

    // Whether the run may use a session bus: a live run with DBUS_SESSION_BUS_ADDRESS set.
    static bool HasSessionBus();
    // Queues the notification for the bus; false when there is no bus or the queue is full,
    // so the caller shows it another way.
    static bool Show(const std::string& title, const std::string& body);
    // Lets the worker finish what is queued (each call bounded) and ends it.
    static void Shutdown();
};

}  // namespace platform
