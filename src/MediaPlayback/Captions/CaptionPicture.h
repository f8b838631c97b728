// Sets a caption in type: the main text above a row of smaller items that wraps, with an outline round all of it.
#pragma once

#include <QImage>

namespace Vistaloom {

struct MainImageCaptions;

/// No larger than `room`, in view pixels, and at the resolution of the screen. Null when there is nothing to say.
QImage RenderCaptions(const MainImageCaptions& captions, double fontSize, QSize room);

} // namespace Vistaloom
