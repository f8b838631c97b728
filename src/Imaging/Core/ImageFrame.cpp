/*
 * Decides whether a frame's profile fits its pixels, judging by both the decoded buffer and the
 * format stored in the file.
 */
#include "Imaging/Core/ImageFrame.h"

namespace Vistaloom {

bool ImageFrame::ColorProfileMatchesPixelFormat() const {
    if (!Color.Info)
        return true;
    const CustomPixelFormatInfo& stored = OriginalPixelFormatInfo;
    const ColorModel model = ColorModelOf(Pixels.Format());
    // Grey with alpha is decoded to RGBA, so the stored count of 1 or 2 channels reveals it.
    // Indexed images also store one channel, but their palette may hold colours.
    const bool isGray =
        model == ColorModel::Gray || (stored.NumericRepresentation != CustomPixelNumericRepresentation::Indexed &&
                                      (stored.ChannelCount == 1 || stored.ChannelCount == 2));
    switch (Color.Info->ColorSpaceType) {
    case ColorProfileColorSpaceType::Gray: return isGray;
    case ColorProfileColorSpaceType::Cmyk: return model == ColorModel::Cmyk;
    case ColorProfileColorSpaceType::Rgb:
        // A tag that only names a tone curve and primaries serves grey as well.
        return model != ColorModel::Cmyk && (!isGray || !Color.Info->IsFromIccProfileBytes);
    default: return false;
    }
}

} // namespace Vistaloom
