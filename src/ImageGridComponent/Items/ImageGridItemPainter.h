// Draws the items of a grid, during one paint event. Interface thread.
#pragma once

#include "ImageGridComponent/Items/ImageGridItem.h"
#include "Settings/Model/ThumbnailViewSettings.h"

#include <QPainter>

namespace Vistaloom {

struct ImageGridItemInfo;
struct LoadedThumbnail;
struct SessionSettings;
struct ThemeColors;

class ImageGridItemPainter {
public:
    // The thumbnail is borrowed through a plain pointer, so it has to stay alive until Paint
    // returns.
    struct State {
        /// Null while it is being loaded.
        const LoadedThumbnail* Thumbnail = nullptr;
        bool IsSelected = false;
        // Holds no value while no part of the item is hovered.
        std::optional<ImageGridItemPart> HoveredPart;
    };

    ImageGridItemPainter(QWidget& grid, const SessionSettings& sessionSettings);

    void Paint(const ImageGridItem& item, const State& state);

private:
    QRectF OnDevicePixels(const QRectF& area) const;
    void PaintImage(QImage image, const QRectF& bounds);
    void PaintPlaceholder(const QRectF& bounds, bool hasFailed);
    void PaintInfo(const ImageGridItem& item, const ImageGridItemInfo& info);
    void PaintFrame(const QRectF& frame, const QColor& color);
    void PaintFlag(const QRectF& frame);
    void PaintCheckBox(const QRectF& bounds, bool isChecked, bool isHovered);
    void PaintPlayButton(const QRectF& bounds, bool isHovered);

    // Members are initialised in the order declared here, whatever the constructor's list says, so
    // grid is bound before painter. The references own nothing, and what they refer to must
    // outlive this object.
    QWidget& grid;
    QPainter painter;
    const ThumbnailViewSettings& settings;
    const DateTimeFormatSettings& dateFormat;
    const ThemeColors& colors;
    const double pixelRatio;
};

} // namespace Vistaloom
