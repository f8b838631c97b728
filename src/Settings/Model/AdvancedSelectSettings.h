/*
 * Holds the choices for the selection overlay as one plain value, with the defaults given by the
 * member initialisers.
 */
#pragma once

#include <QString>

namespace Vistaloom {

enum class SelectGridlineOption { Thirds, Halves, OuterOnly, None };
enum class SelectBackgroundOption { Transparent, Translucent, SlightlyTranslucent, Opaque };
enum class ViewDuringRotateOption { DenseGrid, Unchanged, BackgroundOnly, NoOverlay };

/// The selection overlay.
struct AdvancedSelectSettings {
    bool RestrictToImage = true;
    SelectGridlineOption GridlineOption = SelectGridlineOption::Thirds;
    bool ShowHandles = true;
    bool ShowCoordinateText = true;
    SelectBackgroundOption BackgroundOption = SelectBackgroundOption::Translucent;
    /// A colour text; empty is black.
    QString BackgroundColor;
    ViewDuringRotateOption ViewDuringRotate = ViewDuringRotateOption::DenseGrid;

    // Goes field by field, with the colour compared as text: an empty one and a written-out black
    // differ here although both mean black.
    bool operator==(const AdvancedSelectSettings&) const = default;
};

} // namespace Vistaloom
