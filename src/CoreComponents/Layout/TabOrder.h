// Tab visits controls in the order in which they joined their window. A screen that is not built from the top down,
// that moves its parts about or that reuses its rows as it scrolls puts its stops back in the order of the screen.
#pragma once

#include <span>

class QWidget;

namespace Vistaloom {

/// The stops inside the regions, one region after the other and within each from the top and then from the left, right
/// after the stop that came before the first of them. Stops inside none of the regions stay where they are. Where
/// the stops come and go or move, as a section opens, this is called as Tab is pressed (in `focusNextPrevChild`):
/// their places are known only while they are shown.
void PutTabStopsInScreenOrder(std::span<QWidget* const> regions);

} // namespace Vistaloom
