// The gradient tool of the mask editor: handles on the image for the selected layer's gradient (the two ends of a
// linear one; the centre, fill offset and two radii of a radial one, a radius handle also turning the ellipse) or for
// its stops on each axis, with guide lines between them. Drags change the fill model at once. It also follows the
// selected layer's fill while switched off, so that a new fill type gets geometry that suits the image. Interface
// thread.
#pragma once

#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayHandleSet.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayGradientFillViewModel.h"

#include <QPointer>

namespace Vistaloom {

class EffectMaskOverlayCommonPathStylesCache;

class EffectMaskOverlayDrawGradientController final : public EffectMaskOverlayToolController {
    Q_OBJECT

public:
    enum class GradientEditNodeIdentifier {
        Start = 0,
        End = 1,
        Center = 2,
        OriginOffset = 3,
        RadiusX = 4,
        RadiusY = 5,
        FillStop = 6
    };
    static constexpr double gradientEditNodeRadius = 5.0;

    EffectMaskOverlayDrawGradientController(EffectMaskOverlayGradientToolsViewModel& toolsViewModel,
                                            IEffectMaskOverlayMediaLayoutController& layout,
                                            const EffectMaskOverlayCommonPathStylesCache& styles,
                                            QObject* parent = nullptr);

    std::optional<EffectMaskOverlayTool> Tool() const override { return EffectMaskOverlayTool::DrawGradient; }

    EffectMaskOverlayGradientFillViewModel* CurrentGradientFillViewModel() const { return fill; }
    /// The selected layer's fill, or none.
    void SetCurrentGradientFillViewModel(EffectMaskOverlayGradientFillViewModel* value);

    bool MousePress(QMouseEvent& event) override;
    bool MouseMove(QMouseEvent& event) override;
    bool MouseRelease(QMouseEvent& event) override;
    bool MouseDoubleClick(QMouseEvent& event) override { return MousePress(event); }
    void PointerCanceled() override;
    bool KeyPress(QKeyEvent& event) override;
    void Draw(QPainter& painter, const QTransform& imageToDevice) const override;
    std::optional<Qt::CursorShape> Cursor() const override { return Qt::ArrowCursor; }
    std::vector<Vector2> HandleImagePoints() const override;
    bool IsDraggingHandle() const override { return handles.PressedKey().has_value(); }

    // The same input in view units, without Qt's events.
    bool PointerPressed(Vector2 viewPoint, Qt::MouseButton button);
    bool PointerMoved(Vector2 viewPoint);
    bool PointerReleased(Vector2 viewPoint, bool isCanceled);
    /// Deletes the selected stop with the Fill stops sub-tool; true when the key was used.
    bool HandleDeleteKeyPressed();

    /// In image pixels, in their order; none for a solid fill or without a model.
    std::vector<std::pair<GradientEditNodeIdentifier, Vector2>> GetHandlePoints() const;
    const EffectMaskOverlayHandleSet& Handles() const { return handles; }

private:
    void UpdateDrawGradient();
    void OnFillTypeChanged();
    void OnAddRadialGradientFillOffsetRequested();
    void ApplyDrag(GradientEditNodeIdentifier identifier, int stopIndex, Vector2 viewPoint, Vector2 imagePoint);
    Vector2 ToView(Vector2 imagePoint) const;
    Vector2 ToImage(Vector2 viewPoint) const;
    double Rotation() const;
    void OnIsEnabledChanged() override { UpdateDrawGradient(); }

    struct StopAxis {
        Vector2 Start, End;
    };

    EffectMaskOverlayGradientToolsViewModel& toolsViewModel;
    IEffectMaskOverlayMediaLayoutController& layout;
    const EffectMaskOverlayCommonPathStylesCache& styles;
    QPointer<EffectMaskOverlayGradientFillViewModel> fill;
    std::vector<QMetaObject::Connection> fillConnections;
    EffectMaskOverlayHandleSet handles;
    /// The axis in view units that each stop handle sits on, by handle key.
    std::vector<std::pair<std::uint64_t, StopAxis>> stopAxes;
    std::optional<Vector2> currentImagePoint;
    bool isHandlingRelease = false;
};

} // namespace Vistaloom
