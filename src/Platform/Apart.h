// Work on a disk that may stop answering for good, as a network share or a FUSE share whose process has stopped,
// done so that the program can still end. A thread that such a share holds keeps its process from ending: once the
// share has taken a request, the kernel waits for its answer, whatever signal comes. RunApart does the work in a
// process of its own that shares this one's memory, files and folders, as the calling thread, which waits for it;
// should the program end meanwhile, that process is killed, and dies once the share lets it go, running nothing more.
// Any thread but the interface thread; blocks. The work must not start threads, nor count on the process's id.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <type_traits>

namespace Vistaloom {

namespace Detail {
/// Calls `run(context)` apart, or here where no process can be made for it.
void RunApart(void (*run)(void*), void* context);
/// For work whose process was ended before it returned, as by a crash.
[[noreturn]] void ThrowEndedEarly();
} // namespace Detail

/// Returns what `work()` returns, and throws what it throws.
template <typename Work>
auto RunApart(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        bool isDone = false;
        auto call = [&] {
            try {
                work();
                isDone = true;
            } catch (...) {
                failure = std::current_exception();
            }
        };
        Detail::RunApart([](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call);
        if (failure)
            std::rethrow_exception(failure);
        if (!isDone)
            Detail::ThrowEndedEarly();
    } else {
        std::optional<Result> result;
        auto call = [&] {
            try {
                result.emplace(work());
            } catch (...) {
                failure = std::current_exception();
            }
        };
        Detail::RunApart([](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call);
        if (failure)
            std::rethrow_exception(failure);
        if (!result)
            Detail::ThrowEndedEarly();
        return std::move(*result);
    }
}

/// For a process about to end at once: its open files are closed by a process of their own once it has ended. A file
/// open on a share is flushed as it closes, and the kernel waits for the share's answer to that however the process
/// ends, even when the share has stopped answering; the files of a write that a hurried end leaves unfinished are such.
void CloseFilesApartOnceEnded();

/// Whether `path` lies on a file system that may stop answering and hold what asks it for good: a network one, or one
/// served by a process (FUSE). Judged by the mounts, without touching the path.
bool MayStopAnswering(const std::filesystem::path& path);

} // namespace Vistaloom
