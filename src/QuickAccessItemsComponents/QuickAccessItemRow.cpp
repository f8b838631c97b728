/*
 * Paints one item of the list and turns clicks, keys and pulls into signals, which the list view
 * acts on. SetItem binds the row to an item through a weak pointer; painting locks it again and
 * draws nothing once the item has gone. Painting keeps to Face, the part below any drop gap, and
 * then branches into a heading or an entry with its thumbnail. The remove button is a child widget
 * that must be placed anew when the row's size or item changes, since the text is laid out up to
 * its left edge.
 */
#include "QuickAccessItemsComponents/QuickAccessItemRow.h"

#include "CoreComponents/ElidedText.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/PlainText.h"
#include "Platform/PathText.h"
#include "QuickAccessItemsComponents/QuickAccessListItemsManager.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>

#include <optional>

namespace Vistaloom {
namespace {

constexpr int Padding = 6;
constexpr int ChildIndent = 20;

QString MissingText(const QuickAccessItemDisplayItem& item) {
    return item.IsFile() ? "File not found" : "Folder not found";
}

/// Gives the width that the text took.
int PaintLine(QPainter& painter, const QRect& area, const QString& text, TextRole role, const QColor& color,
              Qt::Alignment alignment) {
    painter.setFont(Theme::Font(role));
    painter.setPen(color);
    const QString shown = ElidedText(painter.font(), text, Qt::ElideMiddle, area.width());
    PaintTextLine(painter, area, static_cast<int>(alignment) | Qt::TextSingleLine, shown);
    return painter.fontMetrics().horizontalAdvance(shown);
}

} // namespace

QuickAccessItemRow::QuickAccessItemRow(const QuickAccessListItemsManager& manager)
    : manager(manager), removeButton(new IconButton("x-lg"_icon, "Remove from the list", this)) {
    // Tab reaches the row, but a click does not take the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint the row when the pointer enters or leaves, which is when paintEvent checks
    // for hover.
    setAttribute(Qt::WA_Hover);
    removeButton->SetSmall(true);
    connect(removeButton, &IconButton::clicked, this, &QuickAccessItemRow::RemoveRequested);
}

void QuickAccessItemRow::SetItem(const DisplayItemPtr& value) {
    item = value;
    // The row may have been faded for the item that it showed before.
    isFaded = false;
    Refresh();
}

void QuickAccessItemRow::Refresh() {
    const DisplayItemPtr shown = Item();
    if (!shown)
        return;
    setAccessibleName(shown->Name());
    setAccessibleDescription(shown->IsMissing ? MissingText(*shown) : QString());
    setToolTip(PlainToolTip(ToDisplayText(shown->Path())));
    // A child has no Entry, and the list view's handler for RemoveRequested dereferences it, so
    // the button must stay hidden there.
    removeButton->setVisible(!shown->IsChild());
    // Face depends on the item's height, so a new item can move the button without a resize.
    PlaceRemoveButton();
    update();
}

void QuickAccessItemRow::SetIsFaded(bool value) {
    isFaded = value;
    // Left down, the row would go on being painted as pressed.
    setDown(false); // The drag swallows the release.
    update();
}

QRect QuickAccessItemRow::Face() const {
    const DisplayItemPtr shown = Item();
    // A row 90 high whose item is 70 high has a face that starts at 20. The lower limit of 0
    // covers a row that is still shorter than its item, before the layout has caught up.
    return rect().adjusted(0, shown ? std::max(0, height() - shown->Height()) : 0, 0, 0);
}

void QuickAccessItemRow::PlaceRemoveButton() {
    QRect place(QPoint(), removeButton->sizeHint());
    place.moveCenter(Face().center());
    // Moves the button sideways only, so the vertical centring on the face is kept.
    place.moveRight(rect().right() - Padding);
    removeButton->setGeometry(place);
}

bool QuickAccessItemRow::event(QEvent* event) {
    if (event->type() == QEvent::Resize)
        PlaceRemoveButton();
    return QAbstractButton::event(event);
}

void QuickAccessItemRow::keyPressEvent(QKeyEvent* event) {
    // Goes through clicked, so that Enter opens the row just as the mouse does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

void QuickAccessItemRow::mousePressEvent(QMouseEvent* event) {
    pressPosition = event->pos();
    QAbstractButton::mousePressEvent(event);
}

void QuickAccessItemRow::mouseMoveEvent(QMouseEvent* event) {
    // This can be sent again with each further move while the button is down; the list view's
    // isDragging lets only the first through. The distance is the sum of both directions: 6 across
    // and 4 down count as 10.
    if (isDown() && (event->pos() - pressPosition).manhattanLength() >= QApplication::startDragDistance())
        Q_EMIT DragRequested();
    QAbstractButton::mouseMoveEvent(event);
}

namespace {

/// Asking where the pointer is costs a round trip to the display, so one answer serves every row that is painted in
/// one pass of the event loop: a scroll repaints them all.
QPoint PointerPosition() {
    static std::optional<QPoint> known;
    if (!known) {
        known = QCursor::pos();
        QMetaObject::invokeMethod(qApp, [] { known.reset(); }, Qt::QueuedConnection);
    }
    return *known;
}

} // namespace

bool QuickAccessItemRow::IsUnderPointer() const {
    // Qt tells a widget that the pointer is over it only when the pointer moves, not when the list scrolls under it.
    return window()->underMouse() && rect().contains(mapFromGlobal(PointerPosition()));
}

void QuickAccessItemRow::paintEvent(QPaintEvent*) {
    const DisplayItemPtr shown = Item();
    if (!shown)
        return;
    const ThemeColors& colors = Theme::Colors(*this);
    const QRect face = Face();
    QPainter painter(this);
    // The opacity holds for all that is painted after it, so a dragged row fades as a whole, and
    // it gets no hover or pressed box.
    if (isFaded)
        painter.setOpacity(0.2);
    else if (isDown() || IsUnderPointer())
        PaintBox(painter, face, Theme::CardRadius, isDown() ? colors.Pressed : colors.Hover);
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, face, Theme::CardRadius, colors);

    QRect area = face.adjusted(Padding, 0, -Padding, 0);
    if (shown->IsChild()) {
        // Falls in the middle of the column that the heading above uses for its chevron, so the
        // line hangs from it.
        painter.fillRect(area.left() + Theme::Scaled(Theme::IconSize) / 2, face.top(), 1, face.height(), colors.Line);
        area.setLeft(area.left() + Theme::Scaled(ChildIndent));
    } else {
        // Only entries and headings give up this room; a child's button is hidden, so its text may
        // run to the edge.
        area.setRight(removeButton->x() - Padding);
    }
    if (shown->IsParent())
        PaintHeading(painter, *shown, area);
    else
        PaintEntry(painter, *shown, area);
}

void QuickAccessItemRow::PaintHeading(QPainter& painter, const QuickAccessItemDisplayItem& shown, QRect area) const {
    const ThemeColors& colors = Theme::Colors(*this);
    PaintIcon(painter, shown.ShowsChildren() ? "chevron-down"_icon : "chevron-right"_icon,
              {area.topLeft(), QSize(Theme::Scaled(Theme::IconSize), area.height())}, colors.QuietText,
              Theme::Scaled(12));
    area.setLeft(area.left() + Theme::Scaled(ChildIndent) + Padding);
    // The name is painted first because the width that it took, after eliding, decides where the
    // next text starts. The path or the error text gets what is left.
    const int nameWidth = PaintLine(painter, area, shown.Name(), TextRole::Heading, colors.Text, Qt::AlignVCenter);
    area.setLeft(area.left() + nameWidth + Theme::Spacing);
    PaintLine(painter, area, shown.IsMissing ? MissingText(shown) : ToDisplayText(shown.Path().parent_path()),
              TextRole::Small, shown.IsMissing ? colors.Error : colors.QuietText, Qt::AlignVCenter);
}

void QuickAccessItemRow::PaintEntry(QPainter& painter, const QuickAccessItemDisplayItem& shown, QRect area) const {
    const ThemeColors& colors = Theme::Colors(*this);
    const QSize size(Theme::Scaled(QuickAccessListItemsManager::ThumbnailWidthDip), Theme::Scaled(56));
    // Centres the frame in the height: unscaled, 56 in a row of 70 leaves 7 above and below.
    PaintThumbnail(painter, shown, {QPoint(area.left(), area.top() + (area.height() - size.height()) / 2), size});
    area.setLeft(area.left() + size.width() + Theme::CardMargin);

    if (shown.IsChild()) { // Its heading names the folder.
        PaintLine(painter, area, shown.Name(), TextRole::Body, colors.Text, Qt::AlignVCenter);
        return;
    }
    // With a height of 70, half is 35: the name gets the top 34 pixels and sits at their bottom,
    // the second line starts at 36, and two pixels stay free between them.
    const int half = area.height() / 2;
    PaintLine(painter, area.adjusted(0, 0, 0, -half - 1), shown.Name(), TextRole::Heading,
              shown.IsMissing ? colors.QuietText : colors.Text, Qt::AlignBottom);
    PaintLine(painter, area.adjusted(0, half + 1, 0, 0),
              shown.IsMissing ? MissingText(shown) : ToDisplayText(shown.Path().parent_path()), TextRole::Small,
              shown.IsMissing ? colors.Error : colors.QuietText, Qt::AlignTop);
}

void QuickAccessItemRow::PaintThumbnail(QPainter& painter, const QuickAccessItemDisplayItem& shown,
                                        const QRect& area) const {
    const ThemeColors& colors = Theme::Colors(*this);
    // Painted before the image is asked for, as it backs the icon too and shows beside an image
    // that is narrower than the frame.
    PaintBox(painter, area, Theme::ControlRadius, colors.Hover);
    const QImage image = manager.ThumbnailOf(shown);
    if (image.isNull()) {
        // Until a file entry has been looked up its File is null, so a video has the image icon at
        // first and the film icon afterwards.
        const Icon icon = shown.IsMissing                       ? "question-circle"_icon
                          : !shown.IsFile()                     ? "folder"_icon
                          : shown.File && shown.File->IsVideo() ? "film"_icon
                                                                : "image"_icon;
        return PaintIcon(painter, icon, area, colors.QuietText, Theme::Scaled(22));
    }

    // Centred and cut to the frame, never enlarged. As a brush it gets smooth corners, which clipping would not give.
    const double scale = std::min(1 / devicePixelRatioF(), double(area.width()) / image.width());
    // With a device pixel ratio of 2 and a frame 100 wide, an image 400 pixels wide is scaled by
    // 0.25 to fill the width, while one of 120 is scaled by 0.5 to 60, one image pixel to each
    // device pixel. The height plays no part, so a tall image sticks out above and below until it
    // is cut.
    QRectF place(QPointF(), QSizeF(image.size()) * scale);
    // Rounds the offset to whole units, so that centring does not put the image half a pixel off
    // and blur it: 61 in a frame of 100 gives 19.5, which becomes 20.
    place.moveTo(area.topLeft() + ((QRectF(area).center() - area.topLeft()) - place.center()).toPoint());
    QBrush brush(image);
    // The scale above counts raw image pixels, so the ratio that the image itself carries has to
    // be cancelled for the brush.
    const double brushScale = scale * image.devicePixelRatio();
    brush.setTransform(QTransform::fromTranslate(place.x(), place.y()).scale(brushScale, brushScale));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(place & QRectF(area), Theme::ControlRadius, Theme::ControlRadius);

    // A picture alone would look like a file's, so a folder's gets a badge. Without a picture the
    // method has already returned with an icon.
    if (!shown.IsFile()) {
        const int side = Theme::Scaled(20);
        // QRect::bottom() is the last row inside the frame. For a frame from 0 to 55 and a side of
        // 20 the badge covers 33 to 52, which leaves 3 pixels below it, as on its left.
        const QRect badge(area.left() + 3, area.bottom() - side - 2, side, side);
        PaintBox(painter, badge, Theme::ControlRadius, colors.Card);
        PaintIcon(painter, "folder-fill"_icon, badge, colors.Accent, Theme::Scaled(12));
    }
}

} // namespace Vistaloom
