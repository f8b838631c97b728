// Makes a worker that waits for its next request run system calls of the test's choosing, as a debugger would, so
// that what the worker itself may do is seen from the outside. x86-64 only.
#pragma once

#include "Support/Wait.h"

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>

namespace Vistaloom::Testing {

class WorkerCalls {
public:
    /// Stops the worker where it waits. IsAttached() is false where the system allows no tracing.
    explicit WorkerCalls(pid_t worker) : worker(worker) {
        // A worker still at the end of its last answer, on a busy machine, has not yet come to wait.
        EXPECT_TRUE(WaitUntil([worker] {
            std::string call;
            std::ifstream("/proc/" + std::to_string(worker) + "/syscall") >> call;
            return !call.empty() && call != "running";
        })) << "The worker does not come to wait.";
        if (ptrace(PTRACE_SEIZE, worker, nullptr, nullptr) != 0)
            return;
        isAttached = true;
        int status = 0;
        EXPECT_EQ(ptrace(PTRACE_INTERRUPT, worker, nullptr, nullptr), 0);
        EXPECT_EQ(waitpid(worker, &status, __WALL), worker);
        EXPECT_EQ(ptrace(PTRACE_GETREGS, worker, nullptr, &saved), 0);
        // It waits in a system call, so the instruction before the one that it goes on with is `syscall`.
        const long code = ptrace(PTRACE_PEEKTEXT, worker, saved.rip - 2, nullptr);
        EXPECT_EQ(code & 0xFFFF, 0x050F) << "The worker is not waiting in a system call.";
        scratch = Call(SYS_mmap, {0, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, ~0UL, 0});
    }

    /// Lets it go on waiting, as it was.
    ~WorkerCalls() {
        if (!isAttached)
            return;
        if (scratch > 0)
            Call(SYS_munmap, {static_cast<unsigned long>(scratch), 4096});
        ptrace(PTRACE_SETREGS, worker, nullptr, &saved);
        ptrace(PTRACE_DETACH, worker, nullptr, nullptr);
    }

    WorkerCalls(const WorkerCalls&) = delete;
    WorkerCalls& operator=(const WorkerCalls&) = delete;

    bool IsAttached() const { return isAttached; }

    /// The call's result, or minus its error number.
    long Call(long number, std::initializer_list<unsigned long> arguments) {
        user_regs_struct registers = saved;
        unsigned long long* const slots[] = {&registers.rdi, &registers.rsi, &registers.rdx,
                                             &registers.r10, &registers.r8,  &registers.r9};
        for (std::size_t at = 0; at < arguments.size(); ++at)
            *slots[at] = std::data(arguments)[at];
        registers.rax = static_cast<unsigned long long>(number);
        // Not a call to restart once it goes on.
        registers.orig_rax = ~0ULL;
        registers.rip = saved.rip - 2;
        int status = 0;
        if (ptrace(PTRACE_SETREGS, worker, nullptr, &registers) != 0 ||
            ptrace(PTRACE_SINGLESTEP, worker, nullptr, nullptr) != 0 || waitpid(worker, &status, __WALL) != worker ||
            ptrace(PTRACE_GETREGS, worker, nullptr, &registers) != 0) {
            ADD_FAILURE() << "The worker could not be made to call " << number;
            return -EFAULT;
        }
        return static_cast<long>(registers.rax);
    }

    /// A copy of `text` in the worker's memory, for a call that takes a name.
    unsigned long Place(const std::string& text) {
        std::string padded = text;
        padded.resize((text.size() / sizeof(long) + 1) * sizeof(long), '\0');
        for (std::size_t at = 0; at < padded.size() && at < 4096; at += sizeof(long)) {
            long word = 0;
            std::memcpy(&word, padded.data() + at, sizeof word);
            ptrace(PTRACE_POKEDATA, worker, scratch + at, word);
        }
        return static_cast<unsigned long>(scratch);
    }

private:
    pid_t worker;
    bool isAttached = false;
    user_regs_struct saved{};
    long scratch = 0;
};

} // namespace Vistaloom::Testing
