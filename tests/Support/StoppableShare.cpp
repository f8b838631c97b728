#include "Support/StoppableShare.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

/// The bindfs on PATH, or nothing.
fs::path FindBindfs() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t begin = 0; begin <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', begin), folders.size());
        const fs::path candidate = fs::path(folders.substr(begin, end - begin)) / "bindfs";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return {};
}

dev_t DeviceOf(const fs::path& path) {
    struct stat status{};
    return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

/// Whether `process` has ended, waiting for it at most `limit`.
bool EndsWithin(pid_t process, std::chrono::milliseconds limit) {
    const auto due = std::chrono::steady_clock::now() + limit;
    do {
        if (waitpid(process, nullptr, WNOHANG) == process)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < due);
    return false;
}

} // namespace

bool WaitsOnAShare(pid_t process) {
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
        std::string waitsIn;
        if (std::ifstream(task.path() / "wchan") >> waitsIn; waitsIn == "request_wait_answer")
            return true;
    }
    return false;
}

bool ItsChildWaitsOnAShare(pid_t process) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string status;
        std::getline(std::ifstream(entry.path() / "stat"), status);
        // The parent's id follows the state, which follows the name in brackets, which may hold any character.
        const std::size_t end = status.rfind(')');
        if (end != std::string::npos && end + 4 < status.size() && std::atoi(status.c_str() + end + 4) == process &&
            WaitsOnAShare(std::stoi(name)))
            return true;
    }
    return false;
}

StoppableShare::StoppableShare() {
    const fs::path bindfs = FindBindfs();
    if (bindfs.empty()) {
        unavailable = "bindfs is not installed (scripts/setup installs it), so no share can be stopped here.";
        return;
    }
    fs::create_directory(mountPoint);
    // Made before the fork: the child only runs what is safe there.
    const std::vector<std::string> arguments{bindfs.string(), "-f", "--no-allow-other", backing.Path().string(),
                                             mountPoint.string()};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const dev_t unmounted = DeviceOf(mountPoint);

    server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (server < 0) {
        unavailable = "bindfs cannot be started.";
        return;
    }
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (DeviceOf(mountPoint) == unmounted) {
        if (EndsWithin(server, std::chrono::milliseconds(10)) || std::chrono::steady_clock::now() > due) {
            unavailable = "bindfs cannot mount a share here (it needs /dev/fuse and the right to mount).";
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
            server = -1;
            return;
        }
    }
}

StoppableShare::~StoppableShare() {
    if (server < 0)
        return;
    // It answers again first, so that what waits on it, the test's own threads among them, is answered and lets go.
    Answer();
    // Detached, so that a file still open somewhere cannot keep it mounted.
    if (umount2(mountPoint.c_str(), MNT_DETACH) != 0) {
        // Not the superuser: the user's own mount goes through fusermount.
        const std::string where = mountPoint.string();
        if (const pid_t unmount = fork(); unmount == 0) {
            execlp("fusermount", "fusermount", "-u", "-z", where.c_str(), nullptr);
            _exit(127);
        } else if (unmount > 0) {
            waitpid(unmount, nullptr, 0);
        }
    }
    if (!EndsWithin(server, std::chrono::seconds(5))) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
}

void StoppableShare::Stop() const {
    if (server <= 0)
        return;
    kill(server, SIGSTOP);
    // Until every thread of it has stopped: one still running may yet take a request.
    const auto isStopped = [&](const fs::path& task) {
        std::string status;
        std::getline(std::ifstream(task / "stat"), status);
        const std::size_t end = status.rfind(')');
        return end != std::string::npos && end + 2 < status.size() && status[end + 2] == 'T';
    };
    for (bool all = false; !all;) {
        all = true;
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(server) + "/task", error))
            all = all && isStopped(task.path());
    }
}

void StoppableShare::Answer() const {
    // A share that never started has no process to signal: -1 would be every process of the user.
    if (server > 0)
        kill(server, SIGCONT);
}

} // namespace Vistaloom::Testing
