#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

// An ad's event: handlers in the order they were added. Raising runs a copy of the list, so a
// handler may add, remove or even destroy the ad that raises it.
template <typename... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Add(Handler handler) {
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Remove(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() { handlers_.clear(); }
    int count() const { return static_cast<int>(handlers_.size()); }

    // Takes the event by value so that nothing of the raising object is touched after a
    // handler ran.
    static void Raise(std::vector<std::pair<Token, Handler>> handlers, Args... args) {
        for (auto& entry : handlers)
            entry.second(args...);
    }
    std::vector<std::pair<Token, Handler>> Snapshot() const { return handlers_; }

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace platform
