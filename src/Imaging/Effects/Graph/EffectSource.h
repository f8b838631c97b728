// What a renderer tells the effects about the image that they start from.
#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Effects/Graph/Tile.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

/// The image at one level of its pyramid.
struct EffectSourceLevel {
    QSize Size;
    /// Pixels of the level for each pixel of the full image.
    double ScaleX = 1;
    double ScaleY = 1;
    /// Fills a view within Size with finite pixels of the working space, with straight alpha. Called from many threads.
    std::function<void(const TileView&)> Read;
};

struct EffectSource {
    /// Differs whenever the pixels that are read would, but is the same for all levels.
    std::uint64_t Key = 0;
    QSize FullSize;
    /// The smallest level whose longer side has at least so many pixels, or else the largest.
    std::function<EffectSourceLevel(int side)> LevelCovering;

    EffectProcessingTarget Target = EffectProcessingTarget::Display;
    /// An RGB space.
    ColorProfilePtr WorkingSpace = ColorProfile::Srgb();
    /// The image's space after and before settings and overrides have had their say.
    ColorProfilePtr CorrectedInputSpace = ColorProfile::Srgb();
    ColorProfilePtr OriginalInputSpace = ColorProfile::Srgb();
    ColorProfilePtr DisplaySpace = ColorProfile::Srgb();
    /// The factor by which the result will be brightened for an HDR display.
    float SdrWhiteLevel = 1;
};

} // namespace Vistaloom
