// The rendered picture of one output frame, as a writer takes it: a strip of rows at a time, so that a full-size
// export never holds a second copy of the image. Strips come from RenderImage, or from a picture that is whole already.
// A writer may ask for several strips from several threads at once, as the JPEG writer does for a large picture: every
// source gives its strips from any thread.
#pragma once

#include "Platform/Cancellation.h"

#include <QImage>

namespace Vistaloom {

class EncoderPixelSource {
public:
    virtual ~EncoderPixelSource() = default;

    virtual QSize Size() const = 0;
    /// The rows from `top` on, `count` of them: Format_ARGB32_Premultiplied, or Format_RGBA32FPx4_Premultiplied.
    /// When `IsCmyk`, the four channels are floats and are the inks, without alpha. From any thread, several at once.
    virtual QImage Strip(int top, int count, const CancellationToken& cancellation) const = 0;
    virtual bool IsCmyk() const { return false; }
    /// Whether the strips have more than 8 bits to the sample.
    virtual bool IsHighBitDepth() const = 0;
};

/// A picture that is already whole, such as a thumbnail. The image is converted once to a format that strips have.
class WholeImagePixelSource final : public EncoderPixelSource {
public:
    explicit WholeImagePixelSource(QImage image, bool isCmyk = false);

    QSize Size() const override { return image.size(); }
    QImage Strip(int top, int count, const CancellationToken& cancellation) const override;
    bool IsCmyk() const override { return isCmyk; }
    bool IsHighBitDepth() const override { return image.format() == QImage::Format_RGBA32FPx4_Premultiplied; }

private:
    QImage image;
    bool isCmyk;
};

} // namespace Vistaloom
