/*
 * Counts callbacks down to zero and then completes one task; the callbacks share ownership of the
 * count.
 */
#include "Storage/Loading/FileLoadCountdown.h"

namespace Vistaloom {

FileDataPartiallyLoadedHandler FileLoadCountdown::MakeCallback() {
    ++state->Pending;
    // Shared, because a request hands copies of its callbacks around.
    auto uncounted = std::make_shared<std::shared_ptr<State>>(state);
    // Emptying the shared slot makes a request count once, however many results arrive through
    // whichever copy.
    return [uncounted, waitsForLast = waitsForLastResult](const CustomFileDataLoadResultExtra& result) {
        if (*uncounted && !(waitsForLast && result.IsStillLoading))
            std::exchange(*uncounted, nullptr)->CountOne();
    };
}

Task<> FileLoadCountdown::Finish() && {
    // Takes off the one that Pending starts with, so without callbacks the task completes at once.
    state->CountOne();
    return std::exchange(state, nullptr)->Done.GetTask();
}

void FileLoadCountdown::State::CountOne() {
    if (--Pending == 0)
        Done.SetResult();
}

} // namespace Vistaloom
