#include "Platform/Desktop/PickerLookups.h"

#include "Platform/Desktop/PickerPlaces.h"
#include "Platform/ThreadQueue.h"

#include <deque>
#include <map>

namespace Vistaloom {

namespace fs = std::filesystem;

namespace {

struct Lookup {
    CancellationToken Token;
    std::function<void()> Work;
    std::function<void()> Drop;
};

/// A device's queue: its looks wait here while one runs.
struct Device {
    std::deque<Lookup> Waiting;
    bool IsLooking = false;
};

class Devices {
public:
    static Devices& Instance() {
        // Never destroyed: a look stuck on a dead share may still end after the process has begun its end.
        static auto& devices = *new Devices;
        return devices;
    }

    void Add(const fs::path& place, Lookup lookup) {
        const fs::path device = PickerLookups::DeviceOf(place);
        std::vector<Lookup> dropped;
        {
            const std::scoped_lock hold(lock);
            Device& queue = devices[device];
            // Looks for places that the picker has left go at once, also behind one that does not end.
            std::erase_if(queue.Waiting, [&](Lookup& waiting) {
                if (!waiting.Token.IsCancellationRequested())
                    return false;
                dropped.push_back(std::move(waiting));
                return true;
            });
            queue.Waiting.push_back(std::move(lookup));
            if (!std::exchange(queue.IsLooking, true))
                threads.Add([this, device] { Serve(device); });
        }
        for (Lookup& gone : dropped)
            gone.Drop();
    }

private:
    void Serve(const fs::path& device) {
        for (;;) {
            Lookup next;
            {
                const std::scoped_lock hold(lock);
                Device& queue = devices[device];
                if (queue.Waiting.empty()) {
                    queue.IsLooking = false;
                    return;
                }
                next = std::move(queue.Waiting.front());
                queue.Waiting.pop_front();
            }
            if (next.Token.IsCancellationRequested())
                next.Drop();
            else
                next.Work();
        }
    }

    std::mutex lock;
    std::map<fs::path, Device> devices;
    /// One thread for each device that is being looked at: the limit is only reached by as many devices stuck at once.
    ThreadQueue threads{"picker", 64};
};

} // namespace

fs::path PickerLookups::DeviceOf(const fs::path& place) {
    const fs::path path = place.lexically_normal();
    fs::path device = "/";
    for (MountedFolder& mount : ReadMounts())
        if (IsWithinFolder(path, mount.Folder) && mount.Folder.native().size() > device.native().size())
            device = std::move(mount.Folder);
    return device;
}

void PickerLookups::Add(const fs::path& place, CancellationToken token, std::function<void()> work,
                        std::function<void()> drop) {
    Devices::Instance().Add(place, {std::move(token), std::move(work), std::move(drop)});
}

} // namespace Vistaloom
