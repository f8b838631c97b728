/*
 * Places the check box and the play button of an item by its bounds alone.
 */
#include "ImageGridComponent/Items/ImageGridItem.h"

namespace Vistaloom {

QRectF ImageGridItem::CheckBoxBounds() const {
    constexpr double side = 30;
    return {ContentBounds.right() - side, ContentBounds.top(), side, side};
}

QRectF ImageGridItem::PlayButtonBounds() const {
    constexpr double minSide = 5;
    constexpr double maxSide = 44;
    // A container of 60 by 40 gives a side of 20. Under 10 in either direction, the side falls
    // below the minimum and there is no button.
    const double side = std::min({maxSide, ImageContainerBounds.width() / 2, ImageContainerBounds.height() / 2});
    if (side < minSide || !File->IsVideo())
        return {};
    return {ImageContainerBounds.center() - QPointF(side, side) / 2, QSizeF(side, side)};
}

} // namespace Vistaloom
