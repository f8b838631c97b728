/*
 * Keeps one process-wide list of callbacks, each paired with the holder it resets. AppWide::Get
 * adds a pair when it makes an object. ForgetAll takes the whole list and calls back into
 * AppWide::Forget, which passes the old object to Retire, if it is a QObject, and then to Keep.
 */
#include "Platform/AppWide.h"

#include <QTimer>

#include <utility>
#include <vector>

namespace Vistaloom::AppWideObjects {

namespace {

struct Registry {
    std::mutex Guard;
    /// Those made since the last time all were forgotten.
    std::vector<std::pair<void (*)(void*), void*>> Made;
    /// Those forgotten, which stay reachable, as a function's static does.
    std::vector<void*> Kept;
};

Registry& TheRegistry() {
    static auto& registry = *new Registry;
    return registry;
}

} // namespace

void ForgetAll() {
    Registry& registry = TheRegistry();
    std::vector<std::pair<void (*)(void*), void*>> made;
    {
        // The lock ends before the callbacks run, since Keep takes this same non-recursive mutex.
        const std::scoped_lock lock(registry.Guard);
        made.swap(registry.Made);
    }
    for (const auto& [forget, holder] : made)
        forget(holder);
}

namespace Detail {

void RememberToForget(void (*forget)(void* holder), void* holder) {
    Registry& registry = TheRegistry();
    const std::scoped_lock lock(registry.Guard);
    registry.Made.emplace_back(forget, holder);
}

void Keep(void* forgotten) {
    Registry& registry = TheRegistry();
    const std::scoped_lock lock(registry.Guard);
    registry.Kept.push_back(forgotten);
}

void Retire(QObject& forgotten) {
    forgotten.blockSignals(true);
    // The search is recursive, so timers of nested children stop too.
    for (QTimer* timer : forgotten.findChildren<QTimer*>())
        timer->stop();
}

} // namespace Detail

} // namespace Vistaloom::AppWideObjects
