// Remembers the last few results of an expensive function. Usable from any thread.
#pragma once

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>

namespace Vistaloom {

template <class Key, class Value>
class RecentCache {
public:
    explicit RecentCache(std::size_t capacity) : capacity(capacity) {}

    /// `make` runs outside the lock. If two threads make the same value at once, both get the first.
    template <class Make>
    Value Get(const Key& key, Make make) {
        std::unique_lock lock(mutex);
        if (MoveToFront(key))
            return entries.front().second;
        lock.unlock();
        Value value = make();
        lock.lock();
        if (!MoveToFront(key))
            entries.emplace_front(key, std::move(value));
        if (entries.size() > capacity)
            entries.pop_back();
        return entries.front().second;
    }

private:
    bool MoveToFront(const Key& key) {
        const auto found = std::ranges::find(entries, key, &std::pair<Key, Value>::first);
        if (found == entries.end())
            return false;
        entries.splice(entries.begin(), entries, found);
        return true;
    }

    std::size_t capacity;
    std::mutex mutex;
    std::list<std::pair<Key, Value>> entries;
};

} // namespace Vistaloom
