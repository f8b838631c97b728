#include "Support/StalledFileSystem.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <unistd.h>

namespace Vistaloom::Testing {

StalledFileSystem::StalledFileSystem() : watched(gettid()) {
    device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        unavailable = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        return;
    }
    const std::string options = "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("stalled", Path().c_str(), "fuse.stalled", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        unavailable = std::string("A file system of our own cannot be mounted here: ") + std::strerror(errno);
        close(device);
        device = -1;
        return;
    }
    server = std::thread([this] { Serve(); });
}

StalledFileSystem::~StalledFileSystem() {
    if (device < 0)
        return;
    umount2(Path().c_str(), MNT_DETACH);
    isDone = true;
    server.join();
    close(device);
}

void StalledFileSystem::Release() {
    isReleased = true;
}

void StalledFileSystem::Serve() {
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + (1 << 20));
    const auto reply = [&](const fuse_in_header& in, int error, const void* body = nullptr, std::size_t size = 0) {
        fuse_out_header out{.len = static_cast<std::uint32_t>(sizeof out + size), .error = -error, .unique = in.unique};
        std::vector<char> message(sizeof out + size);
        std::memcpy(message.data(), &out, sizeof out);
        if (size)
            std::memcpy(message.data() + sizeof out, body, size);
        std::ignore = write(device, message.data(), message.size());
    };
    std::vector<fuse_in_header> waiting;
    while (!isDone) {
        // Once released, every question waiting, and every later one, fails.
        if (isReleased)
            for (const fuse_in_header& in : std::exchange(waiting, {}))
                reply(in, EIO);
        pollfd ready{.fd = device, .events = POLLIN};
        if (poll(&ready, 1, 20) <= 0)
            continue;
        const ssize_t count = read(device, buffer.data(), buffer.size());
        if (count < static_cast<ssize_t>(sizeof(fuse_in_header)))
            continue;
        fuse_in_header in{};
        std::memcpy(&in, buffer.data(), sizeof in);
        if (in.opcode == FUSE_INIT) {
            fuse_init_in asked{};
            std::memcpy(&asked, buffer.data() + sizeof in, std::min(sizeof asked, std::size_t(count) - sizeof in));
            fuse_init_out init{.major = FUSE_KERNEL_VERSION,
                               .minor = std::min<std::uint32_t>(asked.minor, FUSE_KERNEL_MINOR_VERSION),
                               .max_readahead = asked.max_readahead,
                               .max_write = 1 << 16};
            reply(in, 0, &init, init.minor < 23 ? FUSE_COMPAT_22_INIT_OUT_SIZE : sizeof init);
        } else if (in.opcode == FUSE_FORGET || in.opcode == FUSE_BATCH_FORGET || in.opcode == FUSE_INTERRUPT) {
            // Nothing to answer.
        } else if (static_cast<pid_t>(in.pid) == watched) {
            ++fromWatched;
            reply(in, EIO);
        } else if (isReleased) {
            reply(in, EIO);
        } else {
            ++stalled;
            waiting.push_back(in);
        }
    }
}

} // namespace Vistaloom::Testing
