/*
 * Carries out one HTTP exchange with libcurl, blocking the calling thread. Perform and Stream
 * differ in the Sink they set up and the idle limit: one collects the body in the response, the
 * other hands each piece to a callback. Run sets the options, drives the transfer through a multi
 * handle so that it can look at `stop` in between, and then sorts the ending into cancelled, too
 * large, failed or answered.
 */
#include "platform/services/cloud/http_transfer.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {
namespace {

// Where Write puts the bytes: `onData` when set, else `body`, which Run points at its own
// response.
struct Sink {
    std::string* body = nullptr;
    const std::function<void(std::string_view)>* onData = nullptr;
    bool tooLarge = false;
};

// libcurl calls this for each piece received; a return value other than the byte count makes it
// abort the transfer.
size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->onData != nullptr) {
        (*sink->onData)(std::string_view(data, bytes));
        return bytes;
    }
    // Checked before appending, so the body never grows past the limit: with 10 bytes of room
    // left, a piece of 11 is refused whole.
    if (sink->body->size() + bytes > HttpTransfer::MAX_BODY_BYTES) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse Run(const HttpRequest& request, const std::atomic<bool>& stop, Sink& sink,
                 std::chrono::milliseconds idleLimit) {
    InitOnce();
    HttpResponse response;
    sink.body = &response.body;
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which do not go well with requests on
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    if (idleLimit.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl counts whole seconds here: 2500 ms becomes 2, while 400 ms would become 0 and
        // switch the limit off, so 1 is the least.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(idleLimit.count() / 1000)));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || request.method == "PUT" || !request.body.empty()) {
            // libcurl keeps this pointer without copying the bytes, so `request` must outlive the
            // transfer. The option also selects POST; the custom method above puts the real verb
            // in its place.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
            headers = curl_slist_append(headers, "Content-Type: application/json");
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        // Looked at before `stop`, so a transfer that has just finished is not reported as
        // cancelled.
        if (running == 0)
            break;
        if (stop.load()) {
            response.canceled = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    if (response.canceled) {
        response.error = "cancelled";
    } else if (sink.tooLarge) {
        // Comes before the general case, as the refusal in Write also ends in a curl error, with a
        // less telling text.
        response.error = "the answer is larger than the client takes";
    } else if (result != CURLE_OK) {
        response.error = curl_easy_strerror(result);
    } else {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    }
    // A transfer that broke off may have left part of a body.
    if (response.status == 0)
        response.body.clear();
    // The easy handle leaves the multi handle before either is freed, and the header list goes
    // last because the easy handle points to it.
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    return response;
}

}  // namespace

HttpResponse HttpTransfer::Perform(const HttpRequest& request, const std::atomic<bool>& stop) {
    Sink sink;
    return Run(request, stop, sink, std::chrono::milliseconds(0));
}

HttpResponse HttpTransfer::Stream(const HttpRequest& request, std::chrono::milliseconds idleLimit,
                                  const std::atomic<bool>& stop,
                                  const std::function<void(std::string_view)>& onData) {
    Sink sink;
    sink.onData = &onData;
    return Run(request, stop, sink, idleLimit);
}

std::string HttpTransfer::EscapeSegment(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, since a negative char would index outside HEX. A slash, byte 2F, becomes
        // "%2F", and the two bytes C3 A9 become "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace platform
