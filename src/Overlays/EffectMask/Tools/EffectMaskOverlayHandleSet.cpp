/*
 * Keeps the small square and round handles drawn over an image, finds the one under the pointer,
 * and follows one press from start to release. Hover and press are held as handle keys rather than
 * pointers, so the list can be rebuilt in the middle of a drag. A press starts with Press, is fed
 * by Move and ends with EndPress, which reports a drag or a tap. Hit testing and painting share
 * one stacking order, so the handle seen on top is the one picked.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayHandleSet.h"

#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Vistaloom {

namespace {

// The hit area is a square with its edges included, for round handles too, so the corners outside
// a drawn circle also pick it.
bool Holds(const EffectMaskOverlayHandle& handle, Vector2 point) {
    constexpr double r = EffectMaskOverlayHandleSet::Radius;
    return std::abs(double{point.X} - handle.Center.X) <= r && std::abs(double{point.Y} - handle.Center.Y) <= r;
}

/// In painting order: by z-index, then as given.
std::vector<const EffectMaskOverlayHandle*> Stacked(const std::vector<EffectMaskOverlayHandle>& handles) {
    std::vector<const EffectMaskOverlayHandle*> order;
    for (const auto& handle : handles)
        order.push_back(&handle);
    // The sort must be stable: among equal z-indexes the later handle is painted last, and
    // HitTest, walking backwards, meets it first.
    std::ranges::stable_sort(order, {}, &EffectMaskOverlayHandle::ZIndex);
    return order;
}

} // namespace

// A hovered or pressed key survives if the new list still has it, even at another position. If the
// pressed key is gone the press ends silently, and a later EndPress returns nothing.
void EffectMaskOverlayHandleSet::SetHandles(std::vector<EffectMaskOverlayHandle> newHandles) {
    handles = std::move(newHandles);
    if (hovered && !Find(*hovered))
        hovered.reset();
    if (pressed && !Find(*pressed)) {
        pressed.reset();
        isDragging = false;
    }
}

// The pointer refers into the current list and is good only until SetHandles replaces it. With
// duplicate keys the first match wins.
const EffectMaskOverlayHandle* EffectMaskOverlayHandleSet::Find(std::uint64_t key) const {
    const auto found = std::ranges::find(handles, key, &EffectMaskOverlayHandle::Key);
    return found == handles.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> EffectMaskOverlayHandleSet::HitTest(Vector2 viewPoint) const {
    const auto order = Stacked(handles);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->IsHitTestVisible && Holds(**it, viewPoint))
            return (*it)->Key;
    return std::nullopt;
}

// Returns true only when the hovered key changed.
bool EffectMaskOverlayHandleSet::UpdateHover(std::optional<Vector2> viewPoint) {
    // A handle that holds the press stays hovered until the release, as the pointer may run ahead of it.
    auto now = pressed ? pressed : viewPoint ? HitTest(*viewPoint) : std::nullopt;
    if (now == hovered)
        return false;
    hovered = now;
    return true;
}

std::optional<std::uint64_t> EffectMaskOverlayHandleSet::Press(Vector2 viewPoint) {
    pressed = HitTest(viewPoint);
    pressedViewPoint = viewPoint;
    isDragging = false;
    if (pressed)
        hovered = pressed;
    return pressed;
}

bool EffectMaskOverlayHandleSet::Move(Vector2 viewPoint) {
    if (!pressed)
        return false;
    // Once begun, a drag stays one even if the pointer comes back. Distance is measured per axis
    // from the press point, not from the last move, so slow small steps still add up.
    if (!isDragging)
        isDragging = std::abs(double{viewPoint.X} - pressedViewPoint.X) >= DragStartThreshold ||
                     std::abs(double{viewPoint.Y} - pressedViewPoint.Y) >= DragStartThreshold;
    return isDragging;
}

std::optional<EffectMaskOverlayHandleSet::Release>
EffectMaskOverlayHandleSet::EndPress(std::optional<Vector2> viewPoint, bool cancelled) {
    if (!pressed)
        return std::nullopt;
    Release release{*pressed, isDragging, false};
    const auto* handle = Find(*pressed);
    // The handle is tested where it is now, which may differ from where it was pressed. Without a
    // point, an undragged press counts as a tap.
    release.IsTap = !cancelled && !isDragging && handle && (!viewPoint || Holds(*handle, *viewPoint));
    // Must come before UpdateHover, which would otherwise keep the released handle hovered.
    pressed.reset();
    isDragging = false;
    UpdateHover(cancelled ? std::nullopt : viewPoint);
    return release;
}

void EffectMaskOverlayHandleSet::Paint(QPainter& painter, const EffectMaskOverlayCommonPathStylesCache& styles) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(EffectMaskOverlayCommonPathStylesCache::ShapeOpacity);
    constexpr double r = Radius;
    for (const EffectMaskOverlayHandle* handle : Stacked(handles)) {
        const QColor color = handle->Color == EffectMaskOverlayHandleColor::Main ? styles.GetDrawPathMainColor()
                                                                                 : styles.GetDrawPathAltColor();
        painter.setPen(EffectMaskOverlayCommonPathStylesCache::LinePen(color));
        painter.setBrush(handle->IsSelected || IsHovered(handle->Key) ? QBrush(color) : styles.GetTransparentBrush());
        // Half a pixel in, so that the outline stays inside the 10 x 10 square.
        const QRectF bounds(handle->Center.X - r + 0.5, handle->Center.Y - r + 0.5, 2 * r - 1, 2 * r - 1);
        if (handle->Shape == EffectMaskOverlayHandleShape::Square)
            painter.drawRect(bounds);
        else
            painter.drawEllipse(bounds);
    }
    painter.restore();
}

void EffectMaskOverlayHandleSet::Paint(QPainter& painter, const QTransform& imageToDevice,
                                       const IEffectMaskOverlayMediaLayoutController& layout,
                                       const EffectMaskOverlayCommonPathStylesCache& styles) const {
    const Matrix3x2 m = layout.GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(false);
    bool invertible = false;
    const QTransform viewToImage = QTransform(m.M11, m.M12, m.M21, m.M22, m.M31, m.M32).inverted(&invertible);
    if (!invertible)
        return;
    painter.save();
    // Handle centres are in view units, so they go view to image, then image to device; QTransform
    // applies the left factor first. At a plain zoom of 2, a centre at view x 60 becomes image x
    // 30 before imageToDevice applies.
    painter.setTransform(viewToImage * imageToDevice, true);
    Paint(painter, styles);
    painter.restore();
}

} // namespace Vistaloom
