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

    /// Plans the way out anew, for effects that end in `space` and may have changed the brightest light.
    void ContinueAfterEffects(const ImageFrame& frame, const ImageCanvasProcessingOptions& options,
                              ColorProfilePtr space, const std::function<float()>& measurePeak);

    ColorProfilePtr Input, Working, Output, Display;
    BufferPrecision Precision = BufferPrecision::UInt8;
    /// On the way into the working space, and on the way out of it.
    ToneMapping InputToneMapping, OutputToneMapping;

    float WhiteLevelScale = 1;
    bool HasFloatOutput = false;

    bool WorkingHoldsHdr() const;
    bool HasIntegerPrecision() const { return Precision <= BufferPrecision::UInt16; }
};

/// The colour space that a frame is taken to be in.
ColorProfilePtr GetCorrectedInputColorProfile(const ImageFrame& frame, const ImageCanvasProcessingOptions& options);

} // namespace Vistaloom
