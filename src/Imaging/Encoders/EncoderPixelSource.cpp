/*
 * Serves strips of a picture that is wholly in memory, converted once, on construction, to the
 * 8-bit or the float format.
 */
#include "Imaging/Encoders/EncoderPixelSource.h"

namespace Vistaloom {

WholeImagePixelSource::WholeImagePixelSource(QImage picture, bool isCmyk) : image(std::move(picture)), isCmyk(isCmyk) {
    const bool isDeep = image.depth() > 32 || isCmyk;
    const QImage::Format wanted =
        isDeep ? QImage::Format_RGBA32FPx4_Premultiplied : QImage::Format_ARGB32_Premultiplied;
    if (image.format() != wanted)
        image.convertTo(wanted);
}

// The strip points into this source's image, so the source must outlive it.
QImage WholeImagePixelSource::Strip(int top, int count, const CancellationToken& cancellation) const {
    cancellation.ThrowIfCancellationRequested();
    // Shares the rows, without a copy.
    return QImage(image.constScanLine(top), image.width(), count, image.bytesPerLine(), image.format());
}

} // namespace Vistaloom
