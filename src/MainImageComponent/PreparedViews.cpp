/*
 * Keeps one entry for each wanted view, with its pool task and the means to cancel it. With A and
 * B held, Prepare({B, C}) cancels and drops A, leaves B as it is and starts C.
 */
#include "MainImageComponent/PreparedViews.h"

#include "Platform/Pool.h"

namespace Vistaloom {

void PreparedViews::Prepare(const std::vector<ViewRequest>& requests) {
    std::erase_if(entries, [&](const Entry& entry) {
        const bool isUnwanted = std::ranges::find(requests, entry.Request) == requests.end();
        if (isUnwanted)
            entry.Cancellation.Cancel();
        return isUnwanted;
    });
    for (const ViewRequest& request : requests) {
        // Also catches a request that is listed twice.
        if (std::ranges::find(entries, request, &Entry::Request) != entries.end())
            continue;
        Entry& entry = entries.emplace_back(request);
        // The task holds copies of the request and the token, since entries move when the vector
        // grows or is erased from.
        entry.Frame = RunOnPool([request, token = entry.Cancellation.Token()]() -> ViewFramePtr {
            try {
                return ViewFrame::Render(request, token);
            } catch (const std::exception&) {
                return nullptr; // If the view is ever shown, it is rendered again and reports its own failure.
            }
        });
    }
}

ViewFramePtr PreparedViews::Find(const ViewRequest& request) const {
    const auto entry = std::ranges::find(entries, request, &Entry::Request);
    return entry != entries.end() && entry->Frame.IsCompleted() ? entry->Frame.Result() : nullptr;
}

} // namespace Vistaloom
