// The draggable nodes and handles that the mask tools put over the image. They are painted and hit-tested by the
// overlay's drawing panel rather than made as widgets: 10 x 10 view pixels, clickable inside though drawn hollow,
// stacked by their z-index, filled while hovered or selected. A press on one belongs to it and not to the tool
// beneath; it becomes a drag once the pointer has moved a whole view pixel on either axis. Interface thread.
#pragma once

#include "Platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QTransform;

namespace Vistaloom {

class EffectMaskOverlayCommonPathStylesCache;
class IEffectMaskOverlayMediaLayoutController;

enum class EffectMaskOverlayHandleShape { Square, Circle };
enum class EffectMaskOverlayHandleColor { Main, Alt };

struct EffectMaskOverlayHandle {
    /// Chosen by the tool: what the handle stands for, stable from one layout to the next.
    std::uint64_t Key = 0;
    /// View pixels.
    Vector2 Center;
    EffectMaskOverlayHandleShape Shape = EffectMaskOverlayHandleShape::Square;
    EffectMaskOverlayHandleColor Color = EffectMaskOverlayHandleColor::Main;
    /// Higher ones lie on top; among equals the later one.
    int ZIndex = 1;
    /// Filled even while the pointer is elsewhere.
    bool IsSelected = false;
    /// A marker that the pointer passes through.
    bool IsHitTestVisible = true;

    bool operator==(const EffectMaskOverlayHandle&) const = default;
};

class EffectMaskOverlayHandleSet {
public:
    static constexpr double Radius = 5.0;
    static constexpr double DragStartThreshold = 1.0;

    struct Release {
        std::uint64_t Key = 0;
        bool WasDragging = false;
        /// A press released without a drag, on its own handle.
        bool IsTap = false;
    };

    /// A new layout. Hover and a press in progress stay with their keys; a press whose handle is gone ends silently.
    void SetHandles(std::vector<EffectMaskOverlayHandle> handles);
    void Clear() { SetHandles({}); }
    const std::vector<EffectMaskOverlayHandle>& Handles() const { return handles; }
    const EffectMaskOverlayHandle* Find(std::uint64_t key) const;

    /// The topmost hit-test visible handle whose square holds the point.
    std::optional<std::uint64_t> HitTest(Vector2 viewPoint) const;
    /// The pointer is at the point, or has left the panel. True when the hovered handle changed.
    bool UpdateHover(std::optional<Vector2> viewPoint);
    bool IsHovered(std::uint64_t key) const { return hovered == key; }

    /// The handle under the point, which now holds the press.
    std::optional<std::uint64_t> Press(Vector2 viewPoint);
    std::optional<std::uint64_t> PressedKey() const { return pressed; }
    std::optional<Vector2> PressedViewPoint() const { return pressed ? std::optional(pressedViewPoint) : std::nullopt; }
    /// True when the move is a drag step, which is from the first move of at least the threshold on.
    bool Move(Vector2 viewPoint);
    bool IsDragging() const { return isDragging; }
    /// Ends the press, if there is one. A cancelled press (another grab, lost focus) is never a tap.
    std::optional<Release> EndPress(std::optional<Vector2> viewPoint, bool cancelled);

    /// With the painter in view units.
    void Paint(QPainter& painter, const EffectMaskOverlayCommonPathStylesCache& styles) const;
    /// With the painter in the device pixels that `imageToDevice` maps image pixels to, as a tool draws.
    void Paint(QPainter& painter, const QTransform& imageToDevice,
               const IEffectMaskOverlayMediaLayoutController& layout,
               const EffectMaskOverlayCommonPathStylesCache& styles) const;

private:
    std::vector<EffectMaskOverlayHandle> handles;
    std::optional<std::uint64_t> hovered;
    std::optional<std::uint64_t> pressed;
    Vector2 pressedViewPoint;
    bool isDragging = false;
};

} // namespace Vistaloom
