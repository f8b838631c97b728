// What the threads of a worker did during one request, seen from the outside: the threads that it started and how long
// each ran, caught as they end, and how often each of its threads read from a file.
#pragma once

#include "Support/Workers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom::Testing {

struct StartedThread {
    std::string Name;
    std::chrono::nanoseconds Ran{0};
    bool HasEnded = false;
};

/// A thread's own folder, which also holds another process's thread.
inline std::filesystem::path ThreadFolder(pid_t thread) {
    return "/proc/" + std::to_string(thread);
}

inline std::string ThreadName(pid_t thread) {
    std::string name;
    std::getline(std::ifstream(ThreadFolder(thread) / "comm"), name);
    return name;
}

/// Stops a traced thread, which a tracer must do to let it go, and lets it go on as it was.
inline void LetGo(pid_t thread) {
    int status = 0;
    ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr);
    if (waitpid(thread, &status, __WALL) != thread || WIFEXITED(status) || WIFSIGNALED(status))
        return;
    const int signal = status >> 16 == 0 && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
    ptrace(PTRACE_DETACH, thread, nullptr, signal);
}

/// The threads that the serving threads of `workers` start while `request` runs here on a thread of its own, or
/// nothing where the system lets no process trace its child. Each is followed from its start to its end, where its
/// name and time on a processor are read, or to the end of the request.
inline std::optional<std::map<pid_t, StartedThread>> ThreadsStartedDuring(const std::vector<pid_t>& workers,
                                                                          const std::function<void()>& request) {
    std::set<pid_t> traced;
    for (const pid_t worker : workers) {
        if (ptrace(PTRACE_SEIZE, worker, nullptr, PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXIT) == 0)
            traced.insert(worker);
    }
    if (traced.size() != workers.size()) {
        std::for_each(traced.begin(), traced.end(), LetGo);
        return std::nullopt;
    }
    std::map<pid_t, StartedThread> started;
    // The thread that traces must be the one that waits, so the request runs on another.
    auto done = std::async(std::launch::async, request);
    const auto serve = [&](pid_t thread, int status) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            traced.erase(thread);
            return;
        }
        int signal = 0;
        if (const int event = status >> 16; event == PTRACE_EVENT_CLONE) {
            unsigned long id = 0;
            ptrace(PTRACE_GETEVENTMSG, thread, nullptr, &id);
            traced.insert(static_cast<pid_t>(id));
            started[static_cast<pid_t>(id)];
        } else if (event == PTRACE_EVENT_EXIT) {
            std::int64_t ran = 0;
            std::ifstream(ThreadFolder(thread) / "schedstat") >> ran;
            started[thread] = {ThreadName(thread), std::chrono::nanoseconds(ran), true};
        } else if (event == 0 && WSTOPSIG(status) != SIGTRAP) {
            // A signal on its way to the thread, which it is to have.
            signal = WSTOPSIG(status);
        }
        ptrace(PTRACE_CONT, thread, nullptr, signal);
    };
    const auto serveAll = [&] {
        bool served = false;
        for (const pid_t thread : std::set(traced)) {
            int status = 0;
            if (waitpid(thread, &status, __WALL | WNOHANG) == thread) {
                serve(thread, status);
                served = true;
            }
        }
        return served;
    };
    while (done.wait_for(std::chrono::milliseconds(serveAll() ? 0 : 1)) != std::future_status::ready) {
    }
    while (serveAll()) {
    }
    // The threads that live on are let go.
    std::for_each(traced.begin(), traced.end(), LetGo);
    for (auto& [thread, record] : started) {
        if (!record.HasEnded)
            record.Name = ThreadName(thread);
    }
    done.get();
    return started;
}

/// How many times each thread of `workers` has read from a file.
inline std::map<pid_t, long> ReadsByThread(const std::vector<pid_t>& workers) {
    std::map<pid_t, long> reads;
    for (const pid_t worker : workers) {
        for (const auto& task : std::filesystem::directory_iterator(ThreadFolder(worker) / "task")) {
            std::ifstream io(task.path() / "io");
            for (std::string key; io >> key;) {
                long count = 0;
                io >> count;
                if (key == "syscr:")
                    reads[std::stoi(task.path().filename())] = count;
            }
        }
    }
    return reads;
}

} // namespace Vistaloom::Testing
