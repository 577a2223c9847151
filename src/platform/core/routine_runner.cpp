/*
 * Owns the started routines and steps each live one once per Tick(). Routine code may start and
 * stop routines during its own step, so Kill() only marks an entry dead, and Compact() erases dead
 * entries once no step is under way. A routine that is stopped during its own step is flagged
 * instead, and Start() or Tick() kills it when the step returns.
 */
#include "platform/core/routine_runner.h"

#include <algorithm>

namespace platform {

RoutineRunner::~RoutineRunner() {
    Clear();
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine, std::string name) {
    if (!routine.Valid() || routine.Done())
        return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->name = std::move(name);
    entry->handle = routine.Release();
    // The entry is held by pointer, so this reference stays good when the first step starts more
    // routines and the vector grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));

    // The first step runs inside the call, as callers rely on.
    ++tickDepth_;
    e.running = true;
    bool finished = Routine::Begin(e.handle);
    e.running = false;
    --tickDepth_;
    RoutineHandle handle{e.id};
    // A routine that ended or was stopped within its first step gives the caller an empty handle.
    if (finished || e.stopRequested) {
        Kill(e);
        handle = {};
    }
    Compact();
    return handle;
}

void RoutineRunner::Kill(Entry& entry) {
    if (entry.dead)
        return;
    // Marked dead, with its handle taken out, before the frame is destroyed: a stop that comes
    // back to this entry from a destructor returns early and cannot destroy the frame twice.
    entry.dead = true;
    // Destroying the frame runs the routine's destructors, which may stop other routines.
    auto handle = std::exchange(entry.handle, {});
    if (handle)
        handle.destroy();
}

void RoutineRunner::StopEntry(Entry& entry) {
    if (entry.dead)
        return;
    if (entry.running) {
        // Its frame is still executing, and destroying a coroutine that is not suspended is
        // undefined behaviour.
        entry.stopRequested = true;
    } else {
        Kill(entry);
    }
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->id == handle.id)
            StopEntry(*entries_[i]);
    }
    Compact();
}

void RoutineRunner::Stop(const Component& owner, std::string_view name) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.owner == &owner && e.name == name)
            StopEntry(e);
    }
    Compact();
}

void RoutineRunner::StopAll(const Component& owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.owner == &owner)
            StopEntry(e);
    }
    Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        // A requested stop already counts as not running here, while Count() includes the entry
        // until it is killed.
        return e->id == handle.id && !e->dead && !e->stopRequested;
    });
}

size_t RoutineRunner::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void RoutineRunner::Tick() {
    ++tickDepth_;
    // Routines started during the pass already ran their first step; they wait a frame.
    size_t count = entries_.size();
    // Goes by index, because a step may append entries and so invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.dead)
            continue;
        e.running = true;
        bool finished = Routine::Advance(e.handle);
        e.running = false;
        if (finished || e.stopRequested)
            Kill(e);
    }
    --tickDepth_;
    Compact();
}

void RoutineRunner::Compact() {
    // The depth is a count because steps nest: a Start() inside Tick() raises it to 2 and brings
    // it back to 1, so nothing is erased under the outer loop.
    if (tickDepth_ > 0)
        return;
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

void RoutineRunner::Clear() {
    for (size_t i = 0; i < entries_.size(); ++i)
        Kill(*entries_[i]);
    entries_.clear();
}

}  // namespace platform
