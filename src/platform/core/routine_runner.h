#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {

// Every running routine of the scene, resumed once per frame in the order they started.
// A routine stopped while it runs (by itself or by a routine it started) ends as soon as
// its current step returns.
class RoutineRunner {
public:
    ~RoutineRunner();

    RoutineHandle Start(Component& owner, Routine routine, std::string name);
    void Stop(RoutineHandle handle);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;
    // One pass: every routine whose wait is over runs its next step.
    void Tick();
    void Clear();

private:
    struct Entry {
        std::uint64_t id = 0;
        const Component* owner = nullptr;
        std::string name;
        Routine::Handle handle;
        bool running = false;
        bool stopRequested = false;
        bool dead = false;
    };

    void Kill(Entry& entry);
    void StopEntry(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int tickDepth_ = 0;
};

}  // namespace platform
