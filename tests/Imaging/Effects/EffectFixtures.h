// Pictures, chains and renders for the tests of effects. Everything goes through the real renderer.
#pragma once

#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Tile.h"
#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Imaging/Render/ImageRenderer.h"

namespace Vistaloom::Testing {

template <class Kind, class Change = void (*)(Kind&)>
std::shared_ptr<Kind> Make(Change change = [](Kind&) {}) {
    auto effect = std::make_shared<Kind>();
    change(*effect);
    return effect;
}

/// Float pixels with straight alpha, which ExactOptions reads as sRGB continued beyond 0..1.
ImagePyramidPtr Picture(QSize size, const std::function<Rgba(int x, int y)>& paint);
ImagePyramidPtr Flat(Rgba color, QSize size = {4, 4});
/// All hues, soft and hard edges, a translucent stripe and, if asked for, a patch beyond 0..1.
ImagePyramidPtr Scene(QSize size, bool withHdr = true);

/// A snapshot of the effects with their assets loaded, and nothing that rounds, clips or converts around it.
ImageCanvasProcessingOptions ExactOptions(std::vector<EffectDataPtr> effects);

/// Premultiplied float pixels. Without a size the image keeps its own.
QImage Render(const ImagePyramidPtr& image, const ImageCanvasProcessingOptions& options, QSize size = {},
              ImageCanvasProcessingCache* cache = nullptr);
QImage Render(const ImagePyramidPtr& image, const EffectDataPtr& effect);

/// With straight alpha.
Rgba PixelAt(const QImage& image, int x, int y);
std::span<const float> SamplesOf(const QImage& image);
/// Infinite when a sample is not finite.
float MaxDifference(const QImage& a, const QImage& b);
float MeanDifference(const QImage& a, const QImage& b);
testing::Matcher<Rgba> IsColor(Rgba expected, float tolerance = 2e-3F);

/// A layer that covers a rectangle of the image.
EffectMaskLayerData LayerOver(QRect area);
std::shared_ptr<EffectMaskData> MaskOf(std::vector<EffectMaskLayerData> layers);

/// Writes a PNG file.
EffectAssetFile TextureFile(const std::filesystem::path& path, const QImage& image);

} // namespace Vistaloom::Testing

namespace Vistaloom {
void PrintTo(const Rgba& pixel, std::ostream* out);
}
