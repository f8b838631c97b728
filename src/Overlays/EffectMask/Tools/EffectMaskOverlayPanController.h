// Pans the image under the mask editor with the right mouse button, which the editing tools leave free. Reports each
// movement once a press has moved a whole view pixel; the overlay moves the view. Interface thread.
#pragma once

#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Platform/Geometry.h"

#include <optional>

namespace Vistaloom {

class EffectMaskOverlayPanController final : public EffectMaskOverlayToolController {
    Q_OBJECT

public:
    using EffectMaskOverlayToolController::EffectMaskOverlayToolController;

    /// Any tool: panning needs no layer.
    std::optional<EffectMaskOverlayTool> Tool() const override { return std::nullopt; }
    bool IsPanning() const { return isPanning; }

    bool MousePress(QMouseEvent& event) override;
    bool MouseMove(QMouseEvent& event) override;
    bool MouseDoubleClick(QMouseEvent& event) override { return MousePress(event); }
    /// Takes only a release that ended a pan; the overlay opens its context menu on one that began none.
    bool MouseRelease(QMouseEvent& event) override;
    void PointerCanceled() override { HandlePointerReleased(); }

    /// Positions are in view pixels of the drawing panel. True when the press is the controller's, which then wants
    /// the pointer captured until the release.
    bool HandlePointerPressed(Qt::MouseButton button, Vector2 position);
    void HandlePointerMoved(Vector2 position);
    /// A release, a cancel or a lost capture alike. True when the press had become a pan, so that a release that
    /// began none may open the context menu.
    bool HandlePointerReleased();

Q_SIGNALS:
    /// The movement since the last report, in view pixels.
    void PanRequested(Vistaloom::Vector2 delta);

private:
    static constexpr double panStartThreshold = 1.0;

    /// Switching off ends a pan, but the press is kept until its release.
    void OnIsEnabledChanged() override;
    void StartPanIfNeeded(Vector2 pressedPoint, Vector2 currentPoint);
    void UpdatePan(Vector2 position);
    void EndPan();

    std::optional<Vector2> rightButtonPressedPoint;
    bool isHandlingPointerReleased = false;
    bool isPanning = false;
    std::optional<Vector2> previousPanPosition;
};

} // namespace Vistaloom
