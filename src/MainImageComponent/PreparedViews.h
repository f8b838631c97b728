// The views of the files beside the current one, rendered ahead, so that a step to one of them is one blit.
// One for each window. Interface thread.
#pragma once

#include "MainImageComponent/ViewFrame.h"
#include "Platform/Task.h"

namespace Vistaloom {

class PreparedViews {
public:
    ~PreparedViews() { Prepare({}); }

    /// Renders those of the views that it has not got, on the pool, and forgets all others.
    void Prepare(const std::vector<ViewRequest>& requests);
    /// Null unless exactly that view is ready.
    ViewFramePtr Find(const ViewRequest& request) const;

private:
    struct Entry {
        ViewRequest Request;
        BasicCancellationObject Cancellation;
        Task<ViewFramePtr> Frame;
    };

    std::vector<Entry> entries;
};

} // namespace Vistaloom
