/*
 * Turns the state and the source into a ViewRequest and gets a frame for it, at once from the
 * prepared views or later from the renderer. SetState and the source's FrameChangedRaw both lead
 * to Update, which asks, and Show takes in the answer. While the frame in hand belongs to the
 * present source, Paint and GetRenderedColor map it to the current request, so it may lag behind
 * the view. isFrameOfThisSource is what tells it from a picture left over from the source before.
 */
#include "MainImageComponent/MainImageCanvasBitmapManager.h"

#include "MainImageComponent/PreparedViews.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Platform/GeometryQt.h"
#include "Platform/Pool.h"

namespace Vistaloom {

namespace {

/// Playback is started from outside, once the source is shown.
void Halt(CustomImageSource* source) {
    if (auto* canvas = qobject_cast<CustomCanvasBitmapSource*>(source); canvas && canvas->IsAnimated())
        canvas->Pause(true);
    else if (auto* bitmap = qobject_cast<CustomBitmapImageSource*>(source); bitmap && bitmap->IsAnimatedBitmap())
        bitmap->Stop();
}

} // namespace

MainImageCanvasBitmapManager::MainImageCanvasBitmapManager(const PreparedViews* preparedViews, QObject* parent)
    : MainImageLayer(parent), preparedViews(preparedViews) {
    connect(&renderer, &ViewRenderer::Rendered, this, &MainImageCanvasBitmapManager::Show);
}

void MainImageCanvasBitmapManager::SetState(const MainImageState& newState,
                                            std::shared_ptr<CustomImageSource> newSource) {
    state = newState;
    if (newSource != source)
        SetSource(std::move(newSource));
    // Raw pixels wanted for each image pixel: a Scale of 1 with 2 image pixels and 1.5 raw pixels
    // to the view pixel asks for 0.75.
    if (source && state.LayoutProperties)
        source->EnsureDetail(state.LayoutProperties->Scale / state.ImagePixelsPerViewPixel *
                             state.RawPixelsPerViewPixel);
    Update();
}

void MainImageCanvasBitmapManager::SetSource(std::shared_ptr<CustomImageSource> newSource) {
    if (source)
        source->disconnect(this);
    // Keeps the old source alive until it has been halted below.
    const auto previous = std::exchange(source, std::move(newSource));
    renderer.Reset();
    isFrameOfThisSource = false;
    Halt(previous.get());
    Halt(source.get());
    if (source)
        connect(source.get(), &CustomImageSource::FrameChangedRaw, this, &MainImageCanvasBitmapManager::Update);
}

void MainImageCanvasBitmapManager::DropStaleFrame() {
    // The exchange runs only for a stale frame, and Changed goes out only if there was one to take
    // down.
    if (!isFrameOfThisSource && std::exchange(frame, nullptr))
        Q_EMIT Changed();
}

void MainImageCanvasBitmapManager::Update() {
    auto wanted = source ? ViewRequest::For(*source, state) : std::nullopt;
    if (wanted == request)
        return;
    request = std::move(wanted);

    const auto prepared = request && preparedViews ? preparedViews->Find(*request) : nullptr;
    if (!request || prepared) {
        renderer.Reset();
        return Show(prepared);
    }
    isRendering = true;
    renderer.Render(*request);
    // The old frame is painted to the new request, so a move or a zoom shows at once. A request
    // that differs in other ways is signalled only when its frame arrives.
    if (frame && isFrameOfThisSource &&
        (frame->Request.Transform != request->Transform || frame->Request.Area != request->Area))
        Q_EMIT Changed();
}

void MainImageCanvasBitmapManager::Show(ViewFramePtr newFrame) {
    frame = std::move(newFrame);
    isFrameOfThisSource = true;
    isRendering = frame && frame->Request != request;
    // A fresh source is in place before the waiters wake, so a GetRenderedColor that loops waits
    // for the next frame and not for this one again.
    std::exchange(nextFrame, {}).SetResult();
    Q_EMIT Changed();
}

Task<std::optional<RenderedColorResult>>
MainImageCanvasBitmapManager::GetRenderedColor(RenderedColorRequest colorRequest) {
    // The frame in hand may be of an older view. An animation is always ahead, so the wait must end by itself, and
    // the colour is then read where the screen shows it, from the frame moved.
    for (int frames = 0; isRendering && frames < 2; ++frames)
        co_await nextFrame.GetTask();
    if (!frame || !request || !isFrameOfThisSource || !source || !source->SupportsEffects())
        co_return std::nullopt;
    co_return co_await RunOnPool(
        [kept = frame, wanted = *request, colorRequest] { return kept->GetRenderedColorAs(wanted, colorRequest); });
}

void MainImageCanvasBitmapManager::Paint(QPainter& painter) const {
    if (frame && request && isFrameOfThisSource)
        frame->PaintAs(painter, *request);
    else if (frame)
        frame->Paint(painter);
}

Rect MainImageCanvasBitmapManager::Bounds() const {
    if (!request)
        return {};
    // From raw pixels to view units: at 1.5 raw pixels to the view pixel, an area 300 wide gives
    // bounds 200 wide.
    const double toView = 1 / request->RawPixelsPerViewPixel;
    return FromQt(QRectF(QPointF(request->Area.topLeft()) * toView, QSizeF(request->Area.size()) * toView));
}

} // namespace Vistaloom
