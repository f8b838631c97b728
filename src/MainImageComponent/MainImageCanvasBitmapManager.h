// Shows an image source, in any of the three render modes. Input never waits for it: until a view has been
// rendered, the last frame is painted moved and scaled. Interface thread.
#pragma once

#include "MainImageComponent/MainImageLayer.h"
#include "MainImageComponent/ViewRenderer.h"
#include "Platform/Task.h"

namespace Vistaloom {

class PreparedViews;

class MainImageCanvasBitmapManager : public MainImageLayer {
    Q_OBJECT

public:
    /// `preparedViews` may be null.
    MainImageCanvasBitmapManager(const PreparedViews* preparedViews, QObject* parent);

    void SetState(const MainImageState& newState, std::shared_ptr<CustomImageSource> newSource);
    /// The picture of the source before stays up for the moment that the new one takes, so that nothing flashes.
    /// This takes it down.
    void DropStaleFrame();
    /// Whether what is painted is the finished view of the present state. While the view moves faster than views
    /// render, it is not.
    bool IsUpToDate() const { return !isRendering; }
    /// Whether a picture of the present source is painted, or nothing is to be, though maybe not yet for this view.
    bool IsShowingSource() const { return !request || isFrameOfThisSource; }

    Task<std::optional<RenderedColorResult>> GetRenderedColor(RenderedColorRequest colorRequest);

    void Paint(QPainter& painter) const override;
    Rect Bounds() const override;

private:
    void SetSource(std::shared_ptr<CustomImageSource> newSource);
    void Update();
    void Show(ViewFramePtr newFrame);

    const PreparedViews* preparedViews;
    MainImageState state;
    std::shared_ptr<CustomImageSource> source;
    std::optional<ViewRequest> request;
    ViewFramePtr frame;
    bool isFrameOfThisSource = false;
    bool isRendering = false;
    TaskCompletionSource<> nextFrame;
    ViewRenderer renderer;
};

} // namespace Vistaloom
