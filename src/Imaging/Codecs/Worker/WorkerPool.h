// The `vistaloom-codec` processes, in which large libraries parse a stranger's bytes. They are started when needed, a
// few of the window's and of the jobs' are kept warm, one that dies while it waits is reaped at once, and all end with
// the program. Any thread.
#pragma once

#include "Imaging/Codecs/Worker/Protocol.h"

namespace Vistaloom {

/// The worker itself failed over an input: it died, hung or answered nonsense. Any other `MediaLoadError` from a worker
/// is what it found in the input.
class WorkerStoppedError : public MediaLoadError {
public:
    explicit WorkerStoppedError(const std::string& message) : MediaLoadError(CustomMediaIOError::Other, message) {}
};

/// How many requests the workers serve at once, and how many of those may be a job's (those asked in `JobWork`): the
/// rest are kept for the window's own decodes, properties and metadata saves, which are also served before a job's
/// request that waits.
struct WorkerTurns {
    unsigned All = 0;
    unsigned ForJobs = 0;
};
WorkerTurns WorkerTurnsOfThisMachine();

/// Blocks until a worker has answered; the reply's frame has its pixels. A crash or a time-out is this input's
/// `WorkerStoppedError`, and cancelling kills the worker.
WorkerReply AskWorker(const MediaInput& input, const WorkerRequest& request, const CancellationToken& cancellation);

enum class WorkerWait {
    None,
    /// For a turn, while every turn that the request may take is taken.
    ForTurn,
    /// For the worker that it was given with its turn, which begins at once unless it was stopped from outside or the
    /// machine is starved. Such a worker is given up a minute after it was given the request, and another takes it.
    ForWorker,
};

/// What a request asked with `cancellation` has waited for a second or more, each wait counted from its own start: a
/// request that waited long for its turn is not yet waiting for its worker. A token that can never be cancelled names
/// no request.
WorkerWait WaitOfRequest(const CancellationToken& cancellation);
/// Whether it waits for either.
bool IsWaitingForAWorker(const CancellationToken& cancellation);

/// While it lives, a job's requests asked with `cancellation` take the jobs' turns before those of other requests of
/// jobs that wait, and the job's work for that turn (`JobThreads::ForTurn`) takes the first of the job's threads that
/// comes free: the output that the user waits for goes before those made ahead of their turn.
class FirstAmongJobs {
public:
    explicit FirstAmongJobs(CancellationToken cancellation);
    ~FirstAmongJobs();
    FirstAmongJobs(const FirstAmongJobs&) = delete;
    FirstAmongJobs& operator=(const FirstAmongJobs&) = delete;

private:
    CancellationToken cancellation;
};

/// A decoder for any format, in this process or through the workers.
std::unique_ptr<Decoder> OpenDecoder(const MediaInput& input, const CancellationToken& cancellation);

} // namespace Vistaloom
