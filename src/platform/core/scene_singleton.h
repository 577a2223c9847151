#pragma once

namespace platform {

// The one instance of a scene component that other code reaches statically. The component
// claims it when it wakes and releases it when it goes; a release by an instance that is no
// longer the claimed one (a newer one woke meanwhile) leaves the newer one in place.
template <typename T>
class SceneSingleton {
public:
    constexpr SceneSingleton() = default;
    SceneSingleton(const SceneSingleton&) = delete;
    SceneSingleton& operator=(const SceneSingleton&) = delete;

    void Claim(T* self) { instance_ = self; }
    void Release(const T* self) {
        if (instance_ == self)
            instance_ = nullptr;
    }

    T* get() const { return instance_; }
    T* operator->() const { return instance_; }
    operator T*() const { return instance_; }

private:
    T* instance_ = nullptr;
};

}  // namespace platform
