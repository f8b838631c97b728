// The `vistaloom-codec` processes, in which large libraries parse a stranger's bytes. They are started when needed, a
// few are kept warm, and all end with the program. Any thread.
#pragma once

#include "Imaging/Codecs/Worker/Protocol.h"

namespace Vistaloom {

/// The worker itself failed over an input: it died, hung or answered nonsense. Any other `MediaLoadError` from a worker
/// is what it found in the input.
class WorkerStoppedError : public MediaLoadError {
public:
    explicit WorkerStoppedError(const std::string& message) : MediaLoadError(CustomMediaIOError::Other, message) {}
};

/// Blocks until a worker has answered; the reply's frame has its pixels. A crash or a time-out is this input's
/// `WorkerStoppedError`, and cancelling kills the worker.
WorkerReply AskWorker(const MediaInput& input, const WorkerRequest& request, const CancellationToken& cancellation);

/// Whether a request asked with `cancellation` has waited a second or more for a worker to begin it: for a turn while
/// every turn is taken, or for the worker that it was sent to, which begins at once unless it was stopped from outside
/// or the machine is starved. Such a worker is given up a minute after the request was sent. A token that can never
/// be cancelled names no request.
bool IsWaitingForAWorker(const CancellationToken& cancellation);

/// A decoder for any format, in this process or through the workers.
std::unique_ptr<Decoder> OpenDecoder(const MediaInput& input, const CancellationToken& cancellation);

} // namespace Vistaloom
