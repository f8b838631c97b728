/*
 * Passes requests from the interface thread to the loop's thread through a single slot under a
 * mutex, where a newer request replaces a waiting one. RenderNext empties the slot, renders
 * without holding the mutex, and posts the frame back. Reset raises a generation number, by which
 * late frames are dropped on delivery and the loop's thread knows to clear its cache.
 */
#include "MainImageComponent/ViewRenderer.h"

namespace Vistaloom {

ViewRenderer::~ViewRenderer() {
    Reset();
}

void ViewRenderer::Render(const ViewRequest& request) {
    {
        const std::scoped_lock lock(mutex);
        next = request;
        nextImage = request.Image.lock();
        // Never twice in a row, or requests that come faster than frames would leave the screen without any.
        if (!wasLastAborted)
            inHand.Cancel();
    }
    hasWork = true;
    loop.Invalidate();
}

void ViewRenderer::Reset() {
    if (!std::exchange(hasWork, false))
        return;
    {
        const std::scoped_lock lock(mutex);
        next.reset();
        nextImage.reset();
        inHand.Cancel();
        ++generation;
    }
    // Needed without a request too, as the cache is cleared on the loop's thread.
    loop.Invalidate();
}

void ViewRenderer::RenderNext() {
    std::unique_lock lock(mutex);
    const auto request = std::exchange(next, std::nullopt);
    const auto image = std::exchange(nextImage, nullptr);
    // Renewed under the lock that empties the slot, so a Cancel meant for the previous render
    // can't reach this one.
    const auto cancellation = (inHand = {}).Token();
    const int forGeneration = generation;
    lock.unlock();

    if (std::exchange(cachedGeneration, forGeneration) != forGeneration)
        cache.Clear();
    if (!request)
        return;

    bool isAborted = false;
    try {
        Deliver(ViewFrame::Render(*request, cancellation, &cache), forGeneration);
    } catch (const OperationCanceled&) {
        isAborted = true;
    } catch (...) {
        Deliver(nullptr, forGeneration);
        throw;
    }
    lock.lock();
    wasLastAborted = isAborted;
}

void ViewRenderer::Deliver(ViewFramePtr frame, int forGeneration) {
    QMetaObject::invokeMethod(
        this,
        [this, frame = std::move(frame), forGeneration] {
            if (forGeneration == generation)
                Q_EMIT Rendered(frame);
        },
        Qt::QueuedConnection);
}

} // namespace Vistaloom
