/*
 * Shows desktop notifications over the D-Bus session bus without making the caller wait for the
 * answer. Show queues the text and starts one worker thread when there is none; the worker takes
 * entries in order, builds the Notify call and waits for each reply. The mutex guards the queue
 * and the stopping flag, while the connection belongs to the thread alone and needs no lock.
 * Shutdown lets the queue run out, joins the thread and leaves the state ready for a later Show.
 */
#include "platform/services/desktop_notifier.h"

#include <dbus/dbus.h>
#include <fmt/format.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/device_services.h"

namespace platform {
namespace {

constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* OBJECT = "/org/freedesktop/Notifications";
constexpr const char* APP_NAME = "Morvale";

struct Notification {
    std::string title;
    std::string body;
};

struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Notification> queue;
    std::thread thread;
    bool stopping = false;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

DBusMessage* NotifyMessage(const Notification& n) {
    DBusMessage* message = dbus_message_new_method_call(SERVICE, OBJECT, SERVICE, "Notify");
    if (message == nullptr)
        return nullptr;
    // libdbus takes the address of each value, for strings the address of the pointer, hence the
    // named variables.
    const char* app = APP_NAME;
    // 0 means that no earlier notification is replaced.
    dbus_uint32_t replaces = 0;
    const char* icon = "";
    const char* summary = n.title.c_str();
    const char* body = n.body.c_str();
    // -1 leaves the display time to the notification service.
    dbus_int32_t timeout = -1;
    DBusMessageIter args, array;
    dbus_message_iter_init_append(message, &args);
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
    // No actions, no hints.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &array) &&
         dbus_message_iter_close_container(&args, &array);
    // An empty array still has to be there with its element type, or the call's signature would
    // not match the method's.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &array) &&
         dbus_message_iter_close_container(&args, &array);
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    if (!ok) {
        dbus_message_unref(message);
        return nullptr;
    }
    return message;
}

// On the worker thread: one round trip, bounded by the call timeout.
void Send(DBusConnection*& connection, const Notification& n) {
    DBusError error;
    dbus_error_init(&error);
    if (connection == nullptr) {
        // A private connection is not shared with other users of libdbus in the process, so Run
        // may close it. When opening fails, `connection` stays null and the next notification
        // tries again.
        connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        if (connection == nullptr) {
            Log::Warning(fmt::format("DesktopNotifier: no session bus: {}",
                                     error.message != nullptr ? error.message : "unknown"));
            dbus_error_free(&error);
            return;
        }
        // Bus connections end the process by default when the bus goes away.
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
    }
    DBusMessage* message = NotifyMessage(n);
    if (message == nullptr)
        return;
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(
        connection, message, DesktopNotifier::CALL_TIMEOUT_MS, &error);
    dbus_message_unref(message);
    if (reply != nullptr) {
        dbus_message_unref(reply);
        return;
    }
    Log::Warning(fmt::format("DesktopNotifier: the notification service did not answer: {}",
                             error.message != nullptr ? error.message : "unknown"));
    dbus_error_free(&error);
}

void Run(Worker& worker) {
    DBusConnection* connection = nullptr;
    std::unique_lock lock(worker.mutex);
    while (true) {
        worker.wake.wait(lock, [&] { return worker.stopping || !worker.queue.empty(); });
        // The queue is asked, not `stopping`, so entries accepted before a shut-down are still
        // taken and sent.
        if (worker.queue.empty())
            break;
        Notification next = std::move(worker.queue.front());
        worker.queue.pop_front();
        // Released for the round trip, so Show does not wait for the bus.
        lock.unlock();
        Send(connection, next);
        lock.lock();
    }
    if (connection != nullptr) {
        // A private connection has to be closed before its last reference is dropped.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
}

[[maybe_unused]] const bool registered = ResetRegistry::Add(
    ResetRegistry::Stage::Platform, "DesktopNotifier", &DesktopNotifier::Shutdown);

}  // namespace

bool DesktopNotifier::HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return DeviceServices::IsLive() && address != nullptr && *address != '\0';
}

bool DesktopNotifier::Show(const std::string& title, const std::string& body) {
    if (!HasSessionBus())
        return false;
    Worker& worker = TheWorker();
    std::lock_guard lock(worker.mutex);
    // The entry being sent has already left the queue and does not count towards the limit.
    if (worker.stopping || worker.queue.size() >= QUEUE_LIMIT)
        return false;
    worker.queue.push_back({title, body});
    // Not joinable before the first notification and again after Shutdown; in both cases a new
    // thread starts.
    if (!worker.thread.joinable())
        worker.thread = std::thread([&worker] { Run(worker); });
    worker.wake.notify_one();
    // True means queued; a later failure to deliver is not reported to the caller.
    return true;
}

void DesktopNotifier::Shutdown() {
    Worker& worker = TheWorker();
    {
        std::lock_guard lock(worker.mutex);
        if (!worker.thread.joinable())
            return;
        worker.stopping = true;
    }
    worker.wake.notify_one();
    // Joined without the mutex, which the worker needs to empty the queue.
    worker.thread.join();
    std::lock_guard lock(worker.mutex);
    worker.queue.clear();
    // Lowered again so that Show accepts notifications after a reset.
    worker.stopping = false;
}

}  // namespace platform
