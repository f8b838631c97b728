// The program's app-wide objects, its managers and stores: each is made on first use and lives until the process ends,
// as a function's static would, from any thread. Tests of one process forget them between two tests, so that each test
// starts on new ones, as a new run of the program does.
#pragma once

#include <QObject>

#include <atomic>
#include <mutex>
#include <type_traits>

namespace Vistaloom {

namespace AppWideObjects {

/// Forgets every app-wide object made so far: the next use of each makes it afresh. The old ones are not destroyed,
/// since work begun in them may still be running, but they send no more signals and their timers stop. Only between
/// tests, on the interface thread, while nothing uses them.
void ForgetAll();

namespace Detail {
void RememberToForget(void (*forget)(void* holder), void* holder);
void Keep(void* forgotten);
void Retire(QObject& forgotten);
} // namespace Detail

} // namespace AppWideObjects

/// The one `T` of the program, made by `make` on first use. Held in a function's static:
///
///     static AppWide<AppSettingsManager> manager([] { return new AppSettingsManager("settings.json"); });
///     return manager.Get();
template <typename T>
class AppWide {
public:
    using Make = T* (*)();

    explicit AppWide(Make make) : make(make) {}
    AppWide(const AppWide&) = delete;
    AppWide& operator=(const AppWide&) = delete;

    T& Get() {
        if (T* made = object.load(std::memory_order_acquire))
            return *made;
        const std::scoped_lock lock(making);
        if (!object.load(std::memory_order_relaxed)) {
            object.store(make(), std::memory_order_release);
            AppWideObjects::Detail::RememberToForget(&AppWide::Forget, this);
        }
        return *object.load(std::memory_order_relaxed);
    }

private:
    static void Forget(void* holder) {
        auto& self = *static_cast<AppWide*>(holder);
        const std::scoped_lock lock(self.making);
        T* forgotten = self.object.exchange(nullptr, std::memory_order_acq_rel);
        if (!forgotten)
            return;
        if constexpr (std::is_base_of_v<QObject, T>)
            AppWideObjects::Detail::Retire(*forgotten);
        AppWideObjects::Detail::Keep(forgotten);
    }

    const Make make;
    std::atomic<T*> object = nullptr;
    std::mutex making;
};

} // namespace Vistaloom
