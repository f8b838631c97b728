// One file as it stands in the view at this moment, in the grid's coordinates. Items are not widgets and hold no
// state: they are made for the cells in view whenever the layout or the scroll position changes.
#pragma once

#include "Storage/CustomFile.h"

#include <QRectF>

namespace Vistaloom {

struct ImageGridItem {
    CustomFilePtr File;
    /// With half of the spacing on each side.
    QRectF OuterBounds;
    /// Without it: the image's container and the information.
    QRectF ContentBounds;
    QRectF ImageContainerBounds;
    QRectF ImageBounds;

    /// Where a check box would be, with some room to miss it.
    QRectF CheckBoxBounds() const;
    /// Empty unless the file is a video and there is room for one.
    QRectF PlayButtonBounds() const;

    bool operator==(const ImageGridItem&) const = default;
};

enum class ImageGridItemPart { Body, CheckBox, PlayButton };

} // namespace Vistaloom
