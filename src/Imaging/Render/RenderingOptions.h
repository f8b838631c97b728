// The choices of resampling and precision, shared by the settings and the renderer.
// Their numbers are stored in files and never change. docs/color.md says what each of them does.
#pragma once

#include "Imaging/Color/ColorOptions.h"

namespace Vistaloom {

enum class CustomImageInterpolationMode {
    NearestNeighbor = 0,
    Linear = 1,
    Cubic = 2,
    HighQualityCubic = 3,
    MultiSampleLinear = 4,
    Anisotropic = 5,
    Auto = 6,
};

enum class ImageProcessingBufferPrecision {
    Auto32BitUInt64BitFloat = 0,
    AutoMax64Bit = 1,
    AutoMax128Bit = 2,
    Prefer32Bit = 3,
    Use64BitFloat = 4,
    Use128BitFloat = 5,
    Use32Bit = 6,
};

enum class RenderToHighBitDepthOption { IfHdrMode = 0, IfHdrOrWcgMode = 1, Always = 2, Never = 3 };

constexpr bool GetComputedRenderToHighBitDepth(RenderToHighBitDepthOption option, CustomDisplayMode displayMode) {
    switch (option) {
    case RenderToHighBitDepthOption::Always: return true;
    case RenderToHighBitDepthOption::IfHdrMode: return displayMode == CustomDisplayMode::Hdr;
    case RenderToHighBitDepthOption::IfHdrOrWcgMode:
        return displayMode == CustomDisplayMode::Hdr || displayMode == CustomDisplayMode::Wcg;
    default: return false;
    }
}

} // namespace Vistaloom
