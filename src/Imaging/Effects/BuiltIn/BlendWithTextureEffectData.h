// Blends the picture with another one. The texture is rotated, then flipped, sized, aligned and offset.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

enum class CompositeEffectHorizontalAlignMode { Left = 0, Center = 1, Right = 2 };

enum class CompositeEffectVerticalAlignMode { Top = 0, Center = 1, Bottom = 2 };

enum class CompositeEffectSizeMode { Natural = 0, SpecifyPixels = 1, SpecifyScale = 2, Fit = 3, Fill = 4, Stretch = 5 };

enum class CustomEffectRotation { None = 0, Clockwise90Degrees = 1, Clockwise180Degrees = 2, Clockwise270Degrees = 3 };

enum class CustomEffectFlip { None = 0, Horizontal = 1, Vertical = 2 };

struct BlendWithTextureEffectData final : EffectDataOf<BlendWithTextureEffectData> {
    static const EffectDescriptor& Describe();

    /// Names the built-in texture that TextureFile is; empty for a file of the user's.
    QString BuiltInTextureKey;
    EffectAssetFile TextureFile;
    BlendEffectBlendMode BlendMode = BlendEffectBlendMode::Normal;
    bool TextureBelow = false;
    bool TextureGrayscale = false;
    bool TextureInvert = false;
    /// The texture becomes white, as opaque as it was bright.
    bool TextureConvertToAlphaMask = false;
    double TextureOpacity = 1;
    CompositeEffectTileMode TextureTileHorizontal = CompositeEffectTileMode::None;
    CompositeEffectTileMode TextureTileVertical = CompositeEffectTileMode::None;
    CompositeEffectHorizontalAlignMode TextureHorizontalAlign = CompositeEffectHorizontalAlignMode::Center;
    CompositeEffectVerticalAlignMode TextureVerticalAlign = CompositeEffectVerticalAlignMode::Center;
    CompositeEffectSizeMode TextureSizeMode = CompositeEffectSizeMode::Fill;
    /// For SpecifyPixels. A side of 0 follows from the other.
    Size TextureScaledSize;
    /// For SpecifyScale.
    Point TextureScale{1, 1};
    /// In pixels of the image.
    Point TextureOffset;
    CustomEffectRotation TextureRotation = CustomEffectRotation::None;
    CustomEffectFlip TextureFlip = CustomEffectFlip::None;
    double CurrentImageOpacity = 1;
    bool ClampInput = false;
};

} // namespace Vistaloom
