// Tab visits controls in the order in which they joined their window. A screen that is not built from the top down,
// that moves its parts about or that reuses its rows as it scrolls puts its stops back in the order of the screen.
#pragma once

#include <QRect>
#include <QWidgetList>

#include <span>
#include <vector>

class QWidget;

namespace Vistaloom {

/// The stops inside the regions, one region after the other and within each from the top and then from the left, right
/// after the stop that came before the first of them. Stops inside none of the regions stay where they are. Where
/// the stops come and go or move, as a section opens, this is called as Tab is pressed (in `focusNextPrevChild`):
/// their places are known only while they are shown.
void PutTabStopsInScreenOrder(std::span<QWidget* const> regions);

/// The stops below `root` that can take the focus now (shown and enabled), in reading order, each container's in
/// its place: Qt's own chain loses that order when widgets change their parent.
QWidgetList TabStopsInReadingOrder(const QWidget& root);

/// The order in which places are read, as indices into `places`: line by line from the top, and each line from the
/// left. Places whose heights overlap are on one line, whatever their heights and their middles: a small button beside
/// a box, or a button one pixel lower than its neighbour. A line ends at the bottom of its shortest place, so that a
/// tall one beside a column of rows shares a line with the first row only.
std::vector<std::size_t> ReadingOrder(std::span<const QRect> places);

} // namespace Vistaloom
