// What the options come to for one frame: every "automatic" choice of colour space, precision and tone mapping made.
// A plain value. docs/color.md gives the rules.
#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Color/ToneMapping.h"
#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Imaging/Render/ImagePyramid.h"

namespace Vistaloom {

enum class BufferPrecision { UInt8, UInt16, Half, Float };

struct ColorPlan {
    /// Measures the image's brightest light if tone mapping depends on it, and throws when cancelled during that.
    static ColorPlan For(const ImagePyramid& image, const ImageCanvasProcessingOptions& options,
                         const CancellationToken& cancellation = {});

    ColorProfilePtr Input, Working, Output;
    BufferPrecision Precision = BufferPrecision::UInt8;
    /// On the way into the working space, and on the way out of it.
    ToneMapping InputToneMapping, OutputToneMapping;
    /// The brightest light of the picture in the working space, in multiples of SDR white. It is 1 unless tone
    /// mapping or effects have a use for it.
    float WorkingPeak = 1;
    float WhiteLevelScale = 1;
    bool HasFloatOutput = false;

    bool HasIntegerPrecision() const { return Precision <= BufferPrecision::UInt16; }
};

/// The colour space that a frame is taken to be in.
ColorProfilePtr GetCorrectedInputColorProfile(const ImageFrame& frame, const ImageCanvasProcessingOptions& options);

} // namespace Vistaloom
