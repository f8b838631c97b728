#include "Platform/FolderMonitor.h"

#include "Platform/File.h"

#include <QSocketNotifier>

#include <array>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

constexpr std::uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr std::uint32_t FolderGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
/// Bounds the memory of a journal that nobody takes.
constexpr std::size_t MaxJournalLength = 65536;
/// Bounds the time that a storm of changes can hold the interface thread; about the kernel's whole queue.
constexpr int MaxReadsAtOnce = 16;

FolderChange::Kind KindOf(std::uint32_t mask) {
    using enum FolderChange::Kind;
    if (mask & IN_CREATE)
        return Created;
    if (mask & IN_DELETE)
        return Deleted;
    if (mask & IN_MOVED_FROM)
        return MovedFrom;
    if (mask & IN_ATTRIB)
        return Touched;
    return mask & IN_MOVED_TO ? MovedTo : Written;
}

} // namespace

struct FolderMonitor::Instance {
    const FileDescriptor Descriptor{::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)};
    std::mutex Mutex;
    /// The kernel gives one descriptor per folder, however many watches and paths lead to it.
    std::unordered_multimap<int, FolderWatch*> Watches;
    /// Watches between the kernel's answer and their entry above. Their descriptor must not be removed under them.
    int Starting = 0;

    void Detach(FolderWatch& watch) {
        const int descriptor = std::exchange(watch.descriptor, -1);
        const auto [first, last] = Watches.equal_range(descriptor);
        const auto entry = std::find_if(first, last, [&](const auto& other) { return other.second == &watch; });
        if (entry == last)
            return;
        Watches.erase(entry);
        RemoveIfUnused(descriptor);
    }

    void RemoveIfUnused(int descriptor) const {
        if (Starting == 0 && !Watches.contains(descriptor))
            ::inotify_rm_watch(Descriptor.Get(), descriptor);
    }

    /// True when a journal has grown.
    bool ReadEvents() {
        const std::scoped_lock lock(Mutex);
        bool changed = false;
        alignas(inotify_event) std::array<char, 64 * 1024> buffer;
        for (int reads = 0; reads < MaxReadsAtOnce; ++reads) {
            const ssize_t length = ::read(Descriptor.Get(), buffer.data(), buffer.size());
            if (length <= 0)
                break;
            for (const char* next = buffer.data(); next < buffer.data() + length;) {
                const auto& event = *reinterpret_cast<const inotify_event*>(next);
                changed |= Record(event);
                next += sizeof(inotify_event) + event.len;
            }
        }
        return changed;
    }

    bool Record(const inotify_event& event) {
        const bool overflow = event.mask & IN_Q_OVERFLOW;
        const auto [first, last] = overflow ? std::pair(Watches.begin(), Watches.end()) : Watches.equal_range(event.wd);
        if (first == last) {
            RemoveIfUnused(event.wd);
            return false;
        }
        const bool incomplete = overflow || (event.mask & FolderGoneEvents);
        if (!incomplete && event.len == 0)
            return false;

        for (auto entry = first; entry != last; ++entry) {
            FolderJournal& journal = entry->second->journal;
            if (incomplete || journal.Changes.size() >= MaxJournalLength)
                journal.IsIncomplete = true;
            else
                journal.Changes.push_back({KindOf(event.mask), event.name, (event.mask & IN_ISDIR) != 0, event.cookie});
        }
        return true;
    }
};

FolderMonitor::FolderMonitor() = default;
FolderMonitor::~FolderMonitor() = default;

std::shared_ptr<FolderWatch> FolderMonitor::CreateWatch(std::filesystem::path folder) {
    // A user has a limited number of instances; one may have come free since the last attempt.
    if (!notifier) {
        instance = std::make_shared<Instance>();
        if (instance->Descriptor) {
            notifier = std::make_unique<QSocketNotifier>(instance->Descriptor.Get(), QSocketNotifier::Read);
            connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
                if (instance->ReadEvents())
                    Q_EMIT Changed();
            });
        }
    }
    return std::make_shared<FolderWatch>(instance, std::move(folder));
}

FolderWatch::FolderWatch(std::shared_ptr<FolderMonitor::Instance> instance, std::filesystem::path folder)
    : instance(std::move(instance)), folder(std::move(folder)) {}

FolderWatch::~FolderWatch() {
    const std::scoped_lock lock(instance->Mutex);
    instance->Detach(*this);
}

bool FolderWatch::Start() {
    std::unique_lock lock(instance->Mutex);
    ++instance->Starting;
    // Looking the path up can hang on a network folder, and the interface thread needs the mutex.
    lock.unlock();
    const int started = ::inotify_add_watch(instance->Descriptor.Get(), folder.c_str(), WatchedEvents);
    lock.lock();
    --instance->Starting;

    if (started >= 0 && started != descriptor) {
        journal.IsIncomplete |= descriptor >= 0;
        instance->Detach(*this);
        descriptor = started;
        instance->Watches.emplace(started, this);
    }
    return started >= 0;
}

bool FolderWatch::HasChanges() const {
    const std::scoped_lock lock(instance->Mutex);
    return !journal.IsEmpty();
}

FolderJournal FolderWatch::TakeJournal() {
    // The kernel queues the halves of a rename one after the other, and a move out of the folder has no second one.
    for (int waits = 0;; ++waits) {
        instance->ReadEvents();
        std::unique_lock lock(instance->Mutex);
        if (waits == 3 || journal.Changes.empty() || journal.Changes.back().What != FolderChange::Kind::MovedFrom)
            return std::exchange(journal, {});
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace Vistaloom
