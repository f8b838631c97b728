/*
 * Selects an area by thresholding a render of the shown picture from a clicked point, and draws
 * the outline of that area. A press stores the start point, and the release either accepts it as a
 * click or clears the selection. A click or a changed option sets a flag, which a single coroutine
 * loop works off, with rendering and thresholding on the pool. SetSelection raises a generation
 * number, by which Draw sees that the kept outline is out of date and asks for another. Outlines
 * have a loop of their own, which repeats until the result fits the newest view and selection.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayThresholdSelectController.h"

#include "Imaging/Effects/Masks/ColorToEdgeEffect.h"
#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"
#include "Imaging/Render/ImageRenderer.h"
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"
#include "Platform/Pool.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace Vistaloom {

namespace {

using ColorSpace = ThresholdSelectColorSpace;

Vector2 PositionOf(const QMouseEvent& event) {
    return {event.position().x(), event.position().y()};
}

/// The window's options, rendering 8-bit SDR pixels in the colour space compared in.
ImageCanvasProcessingOptions OptionsFor(ImageCanvasProcessingOptions options, ColorSpace space) {
    options.RenderToHighBitDepth = false;
    // A profile that went with another display mode is dropped along with the mode; a window
    // already in SDR keeps its own.
    if (options.DisplayMode != CustomDisplayMode::Sdr) {
        options.DisplayMode = CustomDisplayMode::Sdr;
        options.DisplayColorProfile = nullptr;
        options.DisplayColorProfileOption = {};
    }
    // Display compares the colours as the window shows them, so its processing target and output
    // profile stay. The other spaces render for an image instead, with the output profile chosen
    // below.
    if (space == ColorSpace::Display)
        return options;
    options.ProcessingTarget = ImageProcessingTarget::Image;
    switch (space) {
    case ColorSpace::ScRgb:
        options.OutputImageColorProfileOption = {OutputImageColorProfileOption::BuiltIn,
                                                 BuiltInColorSpaceSetting::ScRgb};
        break;
    case ColorSpace::Image:
        options.OutputImageColorProfileOption = {OutputImageColorProfileOption::CorrectedInputImage};
        break;
    default:
        options.OutputImageColorProfileOption = {OutputImageColorProfileOption::BuiltIn,
                                                 BuiltInColorSpaceSetting::Srgb};
        break;
    }
    return options;
}

/// The whole frame at its full size, in Format_ARGB32 for the thresholding.
QImage RenderWhole(const ImagePyramidPtr& frame, const ImageCanvasProcessingOptions& options,
                   const CancellationToken& cancellation) {
    const QSize size = frame->FullSize();
    RenderedImage rendered = RenderImage(frame, options, Matrix3x2(), QRect({0, 0}, size), cancellation);
    // This format has straight alpha: pure red at alpha 128 reads 255 in red, where a
    // premultiplied format would hold 128.
    return rendered.Image.convertToFormat(QImage::Format_ARGB32);
}

/// The selection drawn into the view's device pixels, and its outline found there, in dashes of `light` and `dark`
/// `dash` device pixels long, as every selection is drawn, so that it shows on a picture of any colour.
QImage DrawOutline(const CreateThresholdAlphaMaskResult& selection, const QTransform& imageToDevice, QSize size,
                   QColor light, QColor dark, int dash) {
    if (size.isEmpty() || selection.Bitmap.isNull())
        return {};
    QImage placed(size, QImage::Format_Alpha8);
    // A new QImage has undefined contents, so what the mask does not cover must be zeroed first.
    placed.fill(0);
    QPainter painter(&placed);
    QTransform maskToImage;
    // QTransform applies the later call first, so a mask point is scaled and then moved: with
    // scale 2 and offset (100, 50), mask point (10, 4) lands on image point (120, 58). A scale
    // that is not positive is left out, which counts as 1.
    maskToImage.translate(selection.Offset.X, selection.Offset.Y);
    if (selection.Scale.X > 0 && selection.Scale.Y > 0)
        maskToImage.scale(selection.Scale.X, selection.Scale.Y);
    painter.setTransform(maskToImage * imageToDevice);
    const Rect used = selection.UsedBounds;
    // Only the used part is drawn, or the whole bitmap when the bounds are empty. The same
    // rectangle serves as source and target, so the pixels keep their place in the mask.
    const QRectF source = used.Width > 0 && used.Height > 0 ? QRectF(used.X, used.Y, used.Width, used.Height)
                                                            : QRectF(selection.Bitmap.rect());
    painter.drawImage(source, selection.Bitmap, source);
    painter.end();
    // The edge is looked for after the mask has been placed, so it is found in device pixels
    // rather than in image pixels.
    QImage outline = ColorToEdgeEffect{light}.Draw(placed);
    const QRgb darkPixel = qPremultiply(dark.rgba());
    for (int y = 0; y < outline.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(outline.scanLine(y));
        // Diagonal bands, so that an edge in any direction is dashed.
        for (int x = 0; x < outline.width(); ++x)
            if (row[x] != 0 && (x + y) / dash % 2 != 0)
                row[x] = darkPixel;
    }
    return outline;
}

} // namespace

EffectMaskOverlayThresholdSelectController::EffectMaskOverlayThresholdSelectController(
    EffectMaskOverlayThresholdSelectViewModel& viewModel, IEffectMaskOverlayMediaLayoutController& layout,
    const EffectMaskOverlayCommonPathStylesCache& styles, SourceProvider source, QObject* parent)
    : EffectMaskOverlayToolController(parent),
      viewModel(viewModel),
      layout(layout),
      styles(styles),
      source(std::move(source)) {
    using ViewModel = EffectMaskOverlayThresholdSelectViewModel;
    // Without a start point there is nothing to compute again; the new options are read at the
    // next click.
    connect(&viewModel, &ViewModel::ThresholdSelectOptionsChanged, this, [this] {
        if (IsEnabled() && currentThresholdSelectStartPoint)
            UpdateThresholdSelection();
    });
    connect(&viewModel, &ViewModel::ThresholdSelectionSourceChangedInvoked, this, [this] {
        if (!IsEnabled())
            return;
        // The key holds only source, frame and colour space, so it would still match after a
        // change in how the picture is rendered. The render has to be dropped by hand.
        renderKey.reset();
        render = {};
        if (currentThresholdSelectStartPoint)
            UpdateThresholdSelection();
    });
    // A moved or zoomed view changes the transform given to Draw, which then asks for a new
    // outline.
    connect(&layout, &IEffectMaskOverlayMediaLayoutController::LayoutUpdated, this, [this] {
        if (IsEnabled())
            Q_EMIT DrawingVisualInvalidated();
    });
}

EffectMaskOverlayThresholdSelectController::~EffectMaskOverlayThresholdSelectController() {
    cancellation.Cancel();
}

// Input.

bool EffectMaskOverlayThresholdSelectController::MousePress(QMouseEvent& event) {
    return PointerPressed(PositionOf(event), event.button());
}

bool EffectMaskOverlayThresholdSelectController::MouseMove(QMouseEvent&) {
    return drawPointerPressed;
}

bool EffectMaskOverlayThresholdSelectController::MouseRelease(QMouseEvent& event) {
    // The release of another button leaves the press in progress.
    return event.button() == Qt::LeftButton && PointerReleased(PositionOf(event), false);
}

void EffectMaskOverlayThresholdSelectController::PointerCanceled() {
    // The point is not read for a cancelled press, and the selection stays as it was.
    PointerReleased({}, true);
}

bool EffectMaskOverlayThresholdSelectController::PointerPressed(Vector2 viewPoint, Qt::MouseButton button) {
    if (!IsEnabled() || button != Qt::LeftButton)
        return false;
    drawLastPressedViewPoint = viewPoint;
    drawPointerPressed = true;
    const Vector2 unclipped = layout.CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(viewPoint, false);
    const Vector2 clipped = layout.CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(viewPoint, true);
    // A press slightly off the image counts as one on its border: an unclipped x of -1.5 clipped
    // to 0 differs by 1.5 and is accepted, while -3 is not. The press is still taken without a
    // start point, and its release then clears the selection.
    const bool isNearImage = std::abs(double{clipped.X} - unclipped.X) <= thresholdSelectOutsideImageThreshold &&
                             std::abs(double{clipped.Y} - unclipped.Y) <= thresholdSelectOutsideImageThreshold;
    drawThresholdSelectStartPoint = isNearImage ? std::optional(clipped) : std::nullopt;
    return true;
}

bool EffectMaskOverlayThresholdSelectController::PointerReleased(Vector2 viewPoint, bool isCanceled) {
    if (!drawPointerPressed)
        return false;
    drawPointerPressed = false;
    if (IsEnabled() && !isCanceled) {
        // A click needs a start point and at most 5 view pixels of movement on each axis. Any
        // other release, after a drag or off the image, deselects but keeps the render for the
        // next click.
        const bool isClick = drawLastPressedViewPoint && drawThresholdSelectStartPoint &&
                             std::abs(double{viewPoint.X} - drawLastPressedViewPoint->X) <= clickMaxMoveDistance &&
                             std::abs(double{viewPoint.Y} - drawLastPressedViewPoint->Y) <= clickMaxMoveDistance;
        if (isClick) {
            currentThresholdSelectStartPoint = drawThresholdSelectStartPoint;
            UpdateThresholdSelection();
        } else {
            ClearThresholdSelection(false);
        }
    }
    drawLastPressedViewPoint.reset();
    drawThresholdSelectStartPoint.reset();
    return true;
}

// The selection.

void EffectMaskOverlayThresholdSelectController::OnIsEnabledChanged() {
    // The picture may have changed while the tool was off: the mask or an effect was edited.
    renderKey.reset();
    render = {};
    // A release that comes after the switch then finds no press and does nothing.
    drawPointerPressed = false;
    if (!IsEnabled())
        ClearThresholdSelection(false);
    Q_EMIT DrawingVisualInvalidated();
}

void EffectMaskOverlayThresholdSelectController::UpdateThresholdSelection() {
    if (!IsEnabled() || !currentThresholdSelectStartPoint) {
        ClearThresholdSelection(false);
        return;
    }
    // A computation under way takes the newest options when it is done; only one runs at a time.
    needsToUpdateThresholdSelect = true;
    if (!isRunning) {
        // Set before the call, because a run that finds no picture can end within it and reset the
        // flag. Set afterwards, the flag would stay true and later requests would start no run.
        isRunning = true;
        RunThresholdSelection();
    }
}

Task<> EffectMaskOverlayThresholdSelectController::RunThresholdSelection() {
    while (needsToUpdateThresholdSelect) {
        // Lowered before the options are read, so that a change during one of the awaits raises it
        // again and causes another pass.
        needsToUpdateThresholdSelect = false;
        // A fresh object for each pass, so that an earlier cancel does not stop this one. The
        // start point is copied for the same reason: the member may change during an await.
        cancellation = {};
        const CancellationToken token = cancellation.Token();
        const auto start = currentThresholdSelectStartPoint;
        const auto shown = source ? source() : std::nullopt;
        if (!IsEnabled() || !start || !shown) {
            // Nothing to select on: a video, a playing animation, or no picture.
            ClearThresholdSelection(true);
            break;
        }
        viewModel.SetIsThresholdSelectOperationInProgress(true);
        const RenderKey key{shown->Key, shown->FrameIndex, viewModel.ColorSpace()};
        bool succeeded = false;
        std::optional<CreateThresholdAlphaMaskResult> result;
        try {
            if (renderKey != key || render.isNull()) {
                // Forgotten before the work starts, so that a render that fails or is cancelled
                // cannot leave an old picture behind under a valid key.
                renderKey.reset();
                render = {};
                const ImagePyramidPtr frame = co_await shown->GetFullFrame();
                if (!frame)
                    throw OperationCanceled();
                const ImageCanvasProcessingOptions options = OptionsFor(shown->Options, key.ColorSpace);
                render = co_await RunOnPool([frame, options, token] { return RenderWhole(frame, options, token); });
                // Set only once the render has arrived, which makes it available to later passes.
                renderKey = key;
            }
            // The view model's threshold is a percentage: 25 becomes 0.25. Both options are read
            // after the render, so they are as new as possible.
            const ThresholdAlphaMaskOptions options{viewModel.Channel(),
                                                    static_cast<float>(viewModel.ThresholdSelectThreshold() / 100)};
            // The QImage copy shares its pixels with the member, so it costs little and stays
            // valid if the member is cleared meanwhile.
            result = co_await RunOnPool([input = render, point = *start, options, token] {
                return ThresholdSelectHelper::CreateThresholdAlphaMask(input, point, options, token);
            });
            succeeded = true;
        } catch (const OperationCanceled&) {
        } catch (const std::exception&) {
            // A failed render or fill gives no selection; the next click tries again from the start.
            renderKey.reset();
            render = {};
        }
        viewModel.SetIsThresholdSelectOperationInProgress(false);
        // A newer request makes this result out of date. It is dropped without touching the
        // selection, so the previous one stays visible until the next pass ends.
        if (needsToUpdateThresholdSelect)
            continue;
        // The token is checked even after success, since the work may have finished before it
        // noticed the cancel.
        if (!succeeded || token.IsCancellationRequested() || !result || result->Bitmap.isNull()) {
            SetSelection(std::nullopt);
            continue;
        }
        SetSelection(std::move(result));
    }
    isRunning = false;
}

void EffectMaskOverlayThresholdSelectController::CancelThresholdSelectOperation() {
    // The start point is kept, so a later change of option computes again from it. A running pass
    // sees its cancelled token and sets an empty selection.
    needsToUpdateThresholdSelect = false;
    cancellation.Cancel();
}

void EffectMaskOverlayThresholdSelectController::ClearThresholdSelection(bool clearCache) {
    currentThresholdSelectStartPoint.reset();
    needsToUpdateThresholdSelect = false;
    // Makes a pass still under way discard its result, which would otherwise bring the selection
    // back.
    cancellation.Cancel();
    viewModel.SetIsThresholdSelectOperationInProgress(false);
    if (clearCache) {
        renderKey.reset();
        render = {};
    }
    SetSelection(std::nullopt);
}

void EffectMaskOverlayThresholdSelectController::SetSelection(std::optional<CreateThresholdAlphaMaskResult> value) {
    const bool had = selection.has_value();
    selection = std::move(value);
    // Raised before the signal, so that a repaint in answer to it, or an outline still being
    // computed, can tell that the selection is a different one.
    ++selectionGeneration;
    outline.reset();
    if (had || selection)
        Q_EMIT DrawingVisualInvalidated();
    viewModel.SetHasSelection(IsEnabled() && selection.has_value());
}

EffectMaskSelection EffectMaskOverlayThresholdSelectController::TakeSelection() {
    EffectMaskSelection taken;
    // A moved-from optional still counts as holding a value, so the clearing below sees that there
    // was a selection and asks for a repaint. The start point goes too, or a later change of
    // option would select the area again.
    taken.Threshold = std::move(selection);
    ClearThresholdSelection(false);
    return taken;
}

void EffectMaskOverlayThresholdSelectController::Clear() {
    ClearThresholdSelection(true);
}

// The outline.

void EffectMaskOverlayThresholdSelectController::Draw(QPainter& painter, const QTransform& imageToDevice) const {
    if (!IsEnabled() || !selection)
        return;
    const QPaintDevice& device = *painter.device();
    const double ratio = device.devicePixelRatioF();
    // The device's size is in view units: 800 at a ratio of 1.5 gives 1200 device pixels.
    const QSize size(static_cast<int>(std::lround(device.width() * ratio)),
                     static_cast<int>(std::lround(device.height() * ratio)));
    // The outline is used only if selection, transform and size all match. Otherwise this paint
    // goes without one, and the signal at the end of ComputeOutline brings the next.
    if (outline && outline->Generation == selectionGeneration && outline->ImageToDevice == imageToDevice &&
        outline->Size == size) {
        painter.drawImage(QPointF(0, 0), outline->Image);
        return;
    }
    outlineRatio = ratio;
    RequestOutline(imageToDevice, size);
}

void EffectMaskOverlayThresholdSelectController::RequestOutline(const QTransform& imageToDevice, QSize size) const {
    // Recorded even while a request is pending, so that the newest view wins.
    wantedOutline = std::pair{imageToDevice, size};
    if (isOutlineRequested)
        return;
    isOutlineRequested = true;
    auto* self = const_cast<EffectMaskOverlayThresholdSelectController*>(this);
    // Starts after the current paint has returned. With the controller as context, the timer's
    // call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, self, [self] {
        const auto [transform, wantedSize] = *self->wantedOutline;
        self->ComputeOutline(transform, wantedSize);
    });
}

Task<> EffectMaskOverlayThresholdSelectController::ComputeOutline(QTransform imageToDevice, QSize size) {
    // Requests that come meanwhile wait for this one and then ask for the newest view.
    while (selection) {
        const std::uint64_t generation = selectionGeneration;
        const auto [light, dark] = styles.FigurePens();
        // At least 1, because DrawOutline divides by it. With a dash of 4, pixels whose x + y is 0
        // to 3 are light, 4 to 7 dark, and so on.
        const int dash = std::max(1, static_cast<int>(std::lround(styles.FigureDash * outlineRatio)));
        QImage image =
            co_await RunOnPool([selected = *selection, imageToDevice, size, light = light.color(), dark = dark.color(),
                                dash] { return DrawOutline(selected, imageToDevice, size, light, dark, dash); });
        // An outline of a selection replaced during the await is thrown away.
        if (generation == selectionGeneration)
            outline = Outline{imageToDevice, size, generation, std::move(image)};
        // Goes round again if the view or the selection changed during the await; the loop's
        // condition ends it when the selection is gone.
        if (wantedOutline && (wantedOutline->first != imageToDevice || wantedOutline->second != size ||
                              generation != selectionGeneration)) {
            std::tie(imageToDevice, size) = *wantedOutline;
            continue;
        }
        break;
    }
    // Reset before the signal, so that the repaint it causes can place a new request.
    isOutlineRequested = false;
    Q_EMIT DrawingVisualInvalidated();
}

} // namespace Vistaloom
