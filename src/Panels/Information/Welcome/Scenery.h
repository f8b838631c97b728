#pragma once

class QPainter;
class QSize;

namespace Vistaloom {

/// Draws woven hills under a low sun, rising to the right so that text can stand at the left. The corners are cut
/// round, so the painter needs a device of its own with transparency.
void PaintScenery(QPainter& painter, const QSize& size, double hillsHeight, bool isDusk);

} // namespace Vistaloom
