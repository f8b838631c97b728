// Renders the latest view that was asked for on a thread of its own, and hands the frames back. Interface thread.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "MainImageComponent/CustomRenderLoop.h"
#include "MainImageComponent/ViewFrame.h"

#include <QObject>

namespace Vistaloom {

class ViewRenderer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ViewRenderer() override;

    /// Replaces a request that is waiting, and may abort the one in hand.
    void Render(const ViewRequest& request);
    /// Aborts everything and frees the cache. No frame that was asked for before this call arrives after it.
    void Reset();

Q_SIGNALS:
    /// Null when the view could not be rendered.
    void Rendered(const Vistaloom::ViewFramePtr& frame);

private:
    void RenderNext();
    void Deliver(ViewFramePtr frame, int forGeneration);

    /// Guards the next five.
    std::mutex mutex;
    std::optional<ViewRequest> next;
    /// Keeps the image of `next` alive until its turn.
    ImagePyramidPtr nextImage;
    BasicCancellationObject inHand;
    bool wasLastAborted = false;
    /// Counts the resets. Written on the interface thread alone.
    int generation = 0;

    // For the loop's thread alone.
    ImageCanvasProcessingCache cache;
    int cachedGeneration = 0;

    bool hasWork = false;
    CustomRenderLoop loop{[this] { RenderNext(); }};
};

} // namespace Vistaloom
