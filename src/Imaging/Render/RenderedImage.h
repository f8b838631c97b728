// What the renderer gives: pixels, and what is needed to interpret them. Plain values.
#pragma once

#include "Imaging/Color/ColorProfile.h"

#include <QImage>

namespace Vistaloom {

struct ImageEncodingForDisplayRenderedColorSpaceProperties {
    /// The colour space that the image was taken to be in.
    ColorProfilePtr CorrectedInputColorProfile;
    CustomRenderingIntentOption InputRenderingIntent = CustomRenderingIntentOption::Auto;
    /// The colour space of the rendered pixels.
    ColorProfilePtr ComputedOutputColorProfile;
    CustomRenderingIntentOption OutputRenderingIntent = CustomRenderingIntentOption::Auto;
    /// The factor by which colours were brightened for the SDR white level of an HDR display.
    float ComputedOutputWhiteLevelScale = 1;
};

struct RenderedImage {
    /// Format_ARGB32_Premultiplied, or Format_RGBA32FPx4_Premultiplied for a high bit depth; transparent around the
    /// picture. In a CMYK output space the four channels are always floats, and are the inks.
    QImage Image;
    ImageEncodingForDisplayRenderedColorSpaceProperties RenderedColorSpaceProperties;
};

} // namespace Vistaloom
