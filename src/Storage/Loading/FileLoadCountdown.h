// Completes a task once each of a number of requests has delivered a result, or its last one. Interface thread.
#pragma once

#include "Storage/FileLoadOptions.h"

namespace Vistaloom {

class FileLoadCountdown {
public:
    explicit FileLoadCountdown(bool waitsForLastResult) : waitsForLastResult(waitsForLastResult) {}

    /// For one more request.
    FileDataPartiallyLoadedHandler MakeCallback();
    /// For when all have been made. The task is cancelled if a request is dropped with its loader.
    Task<> Finish() &&;

private:
    struct State {
        /// Counts the making of callbacks as one, since requests may be answered while others are still to come.
        std::size_t Pending = 1;
        TaskCompletionSource<> Done;

        void CountOne();
    };

    bool waitsForLastResult;
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace Vistaloom
