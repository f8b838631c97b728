/*
 * The constructor opens a QPainter on the grid's widget and gathers what the items share, then
 * Paint draws one item per call. Qt allows such a painter only during the widget's paint event, so
 * an object of this class must not outlive it. Paint works from back to front: background,
 * picture, play button, information, frames and check box. The order of its calls therefore
 * decides what covers what.
 */
#include "ImageGridComponent/Items/ImageGridItemPainter.h"

#include "CoreComponents/CustomRatingControl.h"
#include "CoreComponents/ElidedText.h"
#include "CoreComponents/PlainText.h"
#include "ImageGridComponent/Items/ImageGridItemInfo.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/Thumbnails/AnimatedThumbnail.h"
#include "Storage/Thumbnails/ThumbnailScheduler.h"
#include "Theme/Icon.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>

namespace Vistaloom {

namespace {

/// How far the frames reach into the spacing.
constexpr double frameReach = 4;
constexpr double frameWidth = 2;

// Cut to the outer bounds, so that it stays out of the neighbouring cells: with a spacing of 6,
// half of it is 3, and the frame reaches 3 instead of 4.
QRectF FrameOf(const ImageGridItem& item) {
    return item.ContentBounds.adjusted(-frameReach, -frameReach, frameReach, frameReach) & item.OuterBounds;
}

/// What lies on a picture is light on dark in both themes.
const ThemeColors& ColorsOnPicture() {
    return Theme::Colors(true);
}

/// Dark enough for that to be read on a white picture.
QColor Scrim() {
    QColor color = ColorsOnPicture().Panel;
    color.setAlphaF(0.75F);
    return color;
}

} // namespace

ImageGridItemPainter::ImageGridItemPainter(QWidget& grid, const SessionSettings& sessionSettings)
    : grid(grid),
      painter(&grid),
      settings(sessionSettings.ThumbnailViewSettings),
      dateFormat(DateTimeFormatSettingsHelper::GetBasicFormat(sessionSettings, settings.ImageInfoBasicDateTimeFormat)),
      colors(Theme::Colors(grid)),
      pixelRatio(grid.devicePixelRatioF()) {
    painter.setFont(Theme::Font(TextRole::Small));
}

void ImageGridItemPainter::Paint(const ImageGridItem& item, const State& state) {
    const QRectF frame = OnDevicePixels(FrameOf(item));
    // The fill is inset by the width of the frame that is painted around it later. A selected item
    // shows no hover background.
    if (state.IsSelected)
        painter.fillRect(frame.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth), colors.Line);
    else if (state.HoveredPart)
        PaintBox(painter, frame, Theme::ControlRadius, colors.Hover);

    // A missing thumbnail is still to come, and one with a null image has failed. Both get the
    // placeholder, and the second argument tells them apart.
    if (!state.Thumbnail || state.Thumbnail->Image.isNull())
        PaintPlaceholder(OnDevicePixels(item.ImageContainerBounds), state.Thumbnail != nullptr);
    else if (state.Thumbnail->Animation)
        PaintImage(state.Thumbnail->Animation->CurrentImage(), item.ImageBounds);
    else
        PaintImage(state.Thumbnail->Image, item.ImageBounds);

    if (const QRectF button = item.PlayButtonBounds(); settings.ShowVideoPlayButton && !button.isEmpty())
        PaintPlayButton(button, state.HoveredPart == ImageGridItemPart::PlayButton);
    PaintInfo(item, ImageGridItemInfo::For(*item.File, settings, dateFormat));
    if (item.File->IsFlagged && settings.HighlightFlagged)
        PaintFlag(frame);
    if (state.IsSelected)
        PaintFrame(frame, colors.Accent);
    // Painted last, so that neither the picture nor a frame or badge covers it.
    if (settings.ItemCheckboxes)
        PaintCheckBox(item.CheckBoxBounds(), state.IsSelected, state.HoveredPart == ImageGridItemPart::CheckBox);
}

/// The size is rounded by itself, so that it does not change as the area scrolls.
QRectF ImageGridItemPainter::OnDevicePixels(const QRectF& area) const {
    // At a ratio of 1.5, a length of 10.2 is 15.3 device pixels, which snaps to 15 and gives 10.
    // Halves go up on both sides of zero, so items partly above the view round like the others.
    const auto snap = [&](double length) { return std::floor(length * pixelRatio + 0.5) / pixelRatio; };
    return {snap(area.x()), snap(area.y()), snap(area.width()), snap(area.height())};
}

void ImageGridItemPainter::PaintImage(QImage image, const QRectF& bounds) {
    // By the picture's own proportions, should they differ from what the file's properties say.
    const QSizeF natural = QSizeF(image.size()) / pixelRatio;
    // A difference of up to one device pixel counts as a fit. The picture then keeps its own size
    // and is not resampled, which would blur it.
    const bool fitsAsItIs = std::abs(natural.width() - bounds.width()) * pixelRatio <= 1 &&
                            std::abs(natural.height() - bounds.height()) * pixelRatio <= 1;
    // At a ratio of 2, an image of 600 by 300 has a natural size of 300 by 150. In bounds of 100
    // by 100 it becomes 100 by 50.
    QRectF target({}, fitsAsItIs ? natural : natural.scaled(bounds.size(), Qt::KeepAspectRatio));
    target.moveCenter(bounds.center());
    target = OnDevicePixels(target);

    const bool isSmooth = settings.InterpolationMode != ThumbnailInterpolationMode::NearestNeighbor;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, isSmooth && !fitsAsItIs);
    // Only a reduction to half the width or less takes the longer way below: 300 to 100 does, 300
    // to 200 is drawn directly.
    if (!isSmooth || target.width() * 2 > natural.width()) {
        painter.drawImage(target, image);
        return;
    }

    // The painter samples only four pixels, which makes a panorama in a narrow cell jagged.
    const QSize size = (target.size() * pixelRatio).toSize().expandedTo({1, 1});
    // The cache key of a QImage changes with its content, so a new thumbnail never finds the
    // reduced copy of an old one. The width keeps copies for different sizes apart.
    const QString key = QStringLiteral("thumbnail %1 %2").arg(image.cacheKey()).arg(size.width());
    QPixmap reduced;
    if (!QPixmapCache::find(key, &reduced)) {
        // The size already has the right proportions in whole pixels. Keeping the aspect ratio
        // here could come out a pixel short of it.
        reduced = QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, reduced);
    }
    // Dividing by the ratio puts each pixel of the copy on one device pixel, so it is not scaled a
    // second time.
    painter.drawPixmap(QRectF(target.topLeft(), QSizeF(size) / pixelRatio), reduced, reduced.rect());
}

void ImageGridItemPainter::PaintPlaceholder(const QRectF& bounds, bool hasFailed) {
    // Opaque, since a fast scroll paints little else.
    painter.fillRect(bounds, colors.Line);
    // Half of the shorter side, at most 32: a cell 40 high gets an icon of 20. A sliver less than
    // 2 wide gives 0, and no icon is painted.
    const int iconSize = std::min(32, static_cast<int>(std::min(bounds.width(), bounds.height()) / 2));
    if (hasFailed && iconSize > 0)
        PaintIcon(painter, "file-earmark-x"_icon, bounds.toRect(), colors.QuietText, iconSize);
}

void ImageGridItemPainter::PaintInfo(const ImageGridItem& item, const ImageGridItemInfo& info) {
    if (info.LineCount() == 0)
        return;
    constexpr int paddingAbove = 4;
    constexpr int padding = 2;
    const int lineHeight = Theme::Scaled(ImageGridItemInfo::LineHeight);
    const bool isOnImage = settings.ImageInfoLocation == ThumbnailInfoLocation::OnTopOfImage;
    const ThemeColors& ink = isOnImage ? ColorsOnPicture() : colors;

    QRectF area = item.ContentBounds;
    if (isOnImage) {
        // With two lines of 15, the strip is 4 + 30 + 2 = 36 high at the bottom of the item. It is
        // held within the item's top if there are more lines than fit.
        area.setTop(std::max(area.top(), area.bottom() - paddingAbove - info.LineCount() * lineHeight - padding));
        painter.fillRect(OnDevicePixels(area), Scrim());
        area.adjust(padding, 0, -padding, 0);
    } else {
        area.setTop(item.ImageContainerBounds.bottom());
    }

    // Lines that do not fit are cut off here instead of running into the item below.
    painter.setClipRect(area);
    QRect line = area.toRect();
    line.moveTop(line.top() + paddingAbove);
    line.setHeight(lineHeight);
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter | (info.IsCentered ? Qt::AlignHCenter : Qt::AlignLeft);
    // The line moves down with each text, so the details follow the headings and the stars come
    // after both, however many there are.
    const auto paintLines = [&](const QStringList& texts, const QColor& color, Qt::TextElideMode elision) {
        painter.setPen(color);
        for (const QString& text : texts) {
            PaintTextLine(painter, line, flags, ElidedText(painter.font(), text, elision, line.width()));
            line.translate(0, lineHeight);
        }
    };
    // Cut in the middle, a long name keeps its end, where the number or the extension often is.
    paintLines(info.Headings, ink.Text, Qt::ElideMiddle);
    paintLines(info.Details, isOnImage ? ink.Text : ink.QuietText, Qt::ElideRight);

    if (info.Rating > 0) {
        const int star = lineHeight - 2 * padding;
        // There is one gap fewer than there are stars, hence the padding taken off at the end.
        const int width = CustomRatingControl::MaxRating * (star + padding) - padding;
        const int left = line.left() + (info.IsCentered ? (line.width() - width) / 2 : 0);
        CustomRatingControl::PaintStars(painter, {left, line.top() + padding, star, star}, padding, info.Rating,
                                        ink.Accent, ink.QuietText);
    }
    // The same painter goes on to the next item, which this clip would hide.
    painter.setClipping(false);
}

/// Of plain rectangles, since a screen full of rounded outlines takes longer than a frame.
void ImageGridItemPainter::PaintFrame(const QRectF& frame, const QColor& color) {
    // Rounded down to whole device pixels so that all four sides look equally thick: at a ratio of
    // 1.25, 2.5 pixels become 2, a width of 1.6.
    const double width = std::floor(frameWidth * pixelRatio) / pixelRatio;
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), width), color);
    painter.fillRect(QRectF(frame.left(), frame.bottom() - width, frame.width(), width), color);
    painter.fillRect(QRectF(frame.left(), frame.top(), width, frame.height()), color);
    painter.fillRect(QRectF(frame.right() - width, frame.top(), width, frame.height()), color);
}

/// The badge still tells a flagged file when the selection's frame covers the flag's.
void ImageGridItemPainter::PaintFlag(const QRectF& frame) {
    PaintFrame(frame, colors.Error);
    // At most half of the frame either way, so the badge cannot hide a small thumbnail.
    const double side = std::min({24.0, frame.width() / 2, frame.height() / 2});
    const QRectF badge(frame.topLeft(), QSizeF(side, side));
    painter.fillRect(badge, colors.Error);
    PaintIcon(painter, "flag-fill"_icon, badge.toRect(), colors.OnAccent, std::max(1, static_cast<int>(side / 2)));
}

void ImageGridItemPainter::PaintCheckBox(const QRectF& bounds, bool isChecked, bool isHovered) {
    // The box is drawn at the size of the widget's style, centred in the larger bounds.
    const int side = grid.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &grid);
    QStyleOption option;
    option.palette = grid.palette();
    option.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {side, side}, bounds.toRect());
    option.state = QStyle::State_Enabled | (isChecked ? QStyle::State_On : QStyle::State_Off);
    option.state.setFlag(QStyle::State_MouseOver, isHovered);
    // An empty box is only an outline, which a picture would swallow.
    PaintBox(painter, option.rect, Theme::ControlRadius, colors.Card);
    grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &grid);
}

void ImageGridItemPainter::PaintPlayButton(const QRectF& bounds, bool isHovered) {
    const ThemeColors& ink = ColorsOnPicture();
    // A radius of half the width makes the square a circle. For a button of 44, the icon is 26.
    PaintBox(painter, OnDevicePixels(bounds), bounds.width() / 2, isHovered ? ink.Accent : Scrim());
    PaintIcon(painter, "play-fill"_icon, bounds.toRect(), isHovered ? ink.OnAccent : ink.Text,
              static_cast<int>(bounds.width() * 0.6));
}

} // namespace Vistaloom
