// The threshold tool of the mask editor. A click on the image renders the picture as it is shown (the window's
// rendering options, with the mask, the effect or all effects off as the options ask, which the overlay sees to), at
// full size in the chosen colour space, and selects the area around the clicked pixel that resembles it. A change of
// option computes again from the same point; the render is kept per source, frame and colour space, so that only the
// thresholding runs again. One computation at a time, with the newest options; the outline is drawn at view size off
// the interface thread. Interface thread.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Imaging/Render/ImagePyramid.h"
#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayThresholdSelectViewModel.h"
#include "Platform/Cancellation.h"

#include <QImage>

#include <functional>

namespace Vistaloom {

class EffectMaskOverlayCommonPathStylesCache;

class EffectMaskOverlayThresholdSelectController final : public EffectMaskOverlayToolController {
    Q_OBJECT

public:
    static constexpr double clickMaxMoveDistance = 5.0;
    static constexpr double thresholdSelectOutsideImageThreshold = 2.0;

    /// The picture that a click selects on.
    struct Source {
        /// Tells one shown medium from another.
        std::uint64_t Key = 0;
        std::uint32_t FrameIndex = 0;
        /// The frame with all its pixels: the view may hold a reduced decode.
        std::function<Task<ImagePyramidPtr>()> GetFullFrame;
        /// As the window renders it.
        ImageCanvasProcessingOptions Options;
    };
    /// None while nothing can be selected on: no picture, a video, or an animation that plays.
    using SourceProvider = std::function<std::optional<Source>()>;

    EffectMaskOverlayThresholdSelectController(EffectMaskOverlayThresholdSelectViewModel& viewModel,
                                               IEffectMaskOverlayMediaLayoutController& layout,
                                               const EffectMaskOverlayCommonPathStylesCache& styles,
                                               SourceProvider source, QObject* parent = nullptr);
    ~EffectMaskOverlayThresholdSelectController() override;

    std::optional<EffectMaskOverlayTool> Tool() const override { return EffectMaskOverlayTool::ThresholdSelect; }

    bool MousePress(QMouseEvent& event) override;
    bool MouseRelease(QMouseEvent& event) override;
    bool MouseMove(QMouseEvent& event) override;
    /// The second press of a quick double click is a press as well.
    bool MouseDoubleClick(QMouseEvent& event) override { return MousePress(event); }
    void PointerCanceled() override;
    void Draw(QPainter& painter, const QTransform& imageToDevice) const override;
    std::optional<Qt::CursorShape> Cursor() const override { return Qt::CrossCursor; }
    bool HasUnsavedChanges() const override { return selection.has_value(); }
    EffectMaskSelection TakeSelection() override;
    /// Forgets the selection and the kept render.
    void Clear() override;

    bool PointerPressed(Vector2 viewPoint, Qt::MouseButton button);
    bool PointerReleased(Vector2 viewPoint, bool isCanceled);
    /// Stops the computation under way; the tools menu's cancel button.
    void CancelThresholdSelectOperation();

    const std::optional<CreateThresholdAlphaMaskResult>& Selection() const { return selection; }
    /// A computation is under way or asked for.
    bool IsComputing() const { return isRunning; }

private:
    struct RenderKey {
        std::uint64_t SourceKey = 0;
        std::uint32_t FrameIndex = 0;
        ThresholdSelectColorSpace ColorSpace = ThresholdSelectColorSpace::Srgb;

        bool operator==(const RenderKey&) const = default;
    };
    struct Outline {
        QTransform ImageToDevice;
        QSize Size;
        std::uint64_t Generation = 0;
        QImage Image;
    };

    void UpdateThresholdSelection();
    Task<> RunThresholdSelection();
    void ClearThresholdSelection(bool clearCache);
    void SetSelection(std::optional<CreateThresholdAlphaMaskResult> value);
    void RequestOutline(const QTransform& imageToDevice, QSize size) const;
    Task<> ComputeOutline(QTransform imageToDevice, QSize size);
    void OnIsEnabledChanged() override;

    EffectMaskOverlayThresholdSelectViewModel& viewModel;
    IEffectMaskOverlayMediaLayoutController& layout;
    const EffectMaskOverlayCommonPathStylesCache& styles;
    SourceProvider source;

    std::optional<Vector2> drawLastPressedViewPoint;
    std::optional<Vector2> drawThresholdSelectStartPoint;
    bool drawPointerPressed = false;

    std::optional<Vector2> currentThresholdSelectStartPoint;
    bool needsToUpdateThresholdSelect = false;
    bool isRunning = false;
    BasicCancellationObject cancellation;
    /// The picture rendered for the last click, in Format_ARGB32, and what it was rendered from.
    std::optional<RenderKey> renderKey;
    QImage render;
    std::optional<CreateThresholdAlphaMaskResult> selection;
    std::uint64_t selectionGeneration = 0;

    mutable std::optional<Outline> outline;
    mutable bool isOutlineRequested = false;
    mutable std::optional<std::pair<QTransform, QSize>> wantedOutline;
    /// Device pixels per view unit of the view that the outline is drawn for.
    mutable double outlineRatio = 1;
};

} // namespace Vistaloom
