#pragma once

#include <type_traits>
#include <utility>

namespace platform {

// A static entry point of an upper layer, as a lower layer calls it without seeing the
// upper layer's headers. The upper layer binds its static function when its component wakes
// and unbinds it when that component goes; an unbound call does nothing and answers R{}, as
// the entry points themselves do when their component is absent.
template <typename Signature>
class EntryPoint;

template <typename R, typename... Args>
class EntryPoint<R(Args...)> {
public:
    using Function = R (*)(Args...);

    constexpr EntryPoint() = default;

    void Bind(Function function) { function_ = function; }
    // Only the function that is bound lets go, so a stale owner cannot unbind a newer one.
    void Unbind(Function function) {
        if (function_ == function)
            function_ = nullptr;
    }
    bool IsBound() const { return function_ != nullptr; }

    R operator()(Args... args) const {
        if (function_ != nullptr)
            return function_(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

private:
    Function function_ = nullptr;
};

}  // namespace platform
