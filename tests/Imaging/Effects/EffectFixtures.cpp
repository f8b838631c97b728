/*
 * Builds small float pictures, masks and effect chains, renders them and measures the result. A
 * test usually paints a picture with Picture, Flat or Scene, turns effects into options with
 * ExactOptions, which loads their files and takes a snapshot, and passes both to Render. The
 * images that come back hold premultiplied floats, and PixelAt, SamplesOf and the difference
 * functions read their memory as such. They therefore work only on renders in that format, not on
 * ordinary 8-bit images.
 */
#include "Imaging/Effects/EffectFixtures.h"

#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Graph/PixelMath.h"
#include "Imaging/Effects/Masks/EffectMaskHelper.h"

// GoogleTest finds this through the namespace of the pixel and uses it to show colours in failure
// messages.
void Vistaloom::PrintTo(const Rgba& pixel, std::ostream* out) {
    *out << '(' << pixel.R << ", " << pixel.G << ", " << pixel.B << ", " << pixel.A << ')';
}

namespace Vistaloom::Testing {

ImagePyramidPtr Picture(QSize size, const std::function<Rgba(int, int)>& paint) {
    PixelBuffer pixels(size, PixelFormat::RgbaFloat, AlphaMode::Straight);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels.Row<Rgba>(y)[x] = paint(x, y);
    return std::make_shared<ImagePyramid>(std::make_shared<ImageFrame>(std::move(pixels), size));
}

ImagePyramidPtr Flat(Rgba color, QSize size) {
    return Picture(size, [color](int, int) { return color; });
}

ImagePyramidPtr Scene(QSize size, bool withHdr) {
    using namespace PixelMath;
    return Picture(size, [=](int x, int y) {
        const float u = float(x) / float(size.width());
        const float v = float(y) / float(size.height());
        // Grey that brightens downwards is mixed with a hue that changes from left to right, in
        // waves, which gives the soft edges.
        Rgb color = Mix(Rgb(v), PureColor(u) * v, 0.5F + 0.5F * std::sin(9 * v + 4 * u));
        // A disc with a hard edge. The ChromaKey row in EveryKindTests keys this very colour, so
        // the two must change together.
        if (std::hypot(u - 0.3F, v - 0.4F) < 0.15F)
            color = {0.85F, 0.6F, 0.45F};
        // Red runs from 1.6 to 2.1 here, and blue is negative in the right half, so the patch
        // leaves 0..1 at both ends.
        if (withHdr && u > 0.6F && u < 0.8F && v > 0.2F && v < 0.45F)
            color = {1.2F + 2 * v, 1.3F, u > 0.7F ? -0.2F : 1.1F};
        return Rgba{color.R, color.G, color.B, u > 0.85F ? 0.2F + 0.6F * v : 1};
    });
}

ImageCanvasProcessingOptions ExactOptions(std::vector<EffectDataPtr> effects) {
    const auto chain = CombinedExtraEffectData::FromEffects(std::move(effects));
    // The loader ends with this function, so the snapshot has to hold on to the assets by itself.
    CombinedExtraEffectAssetLoader loader;
    loader.LoadAssets(*chain);

    ImageCanvasProcessingOptions options;
    options.Effects = EffectSnapshot::Take(chain.get(), loader.Assets());
    options.InputImageFallbackColorSpace = {ImageFallbackColorSpace::BuiltIn, BuiltInColorSpaceSetting::SrgbWithHdr};
    options.OutputImageColorProfileOption = {OutputImageColorProfileOption::CorrectedInputImage};
    options.ImageProcessingBufferPrecision = ImageProcessingBufferPrecision::Use128BitFloat;
    // Effects meant only for Display are skipped under this target, which ChainTests relies on.
    options.ProcessingTarget = ImageProcessingTarget::Image;
    options.RenderToHighBitDepth = true;
    return options;
}

QImage Render(const ImagePyramidPtr& image, const ImageCanvasProcessingOptions& options, QSize size,
              ImageCanvasProcessingCache* cache) {
    const QSizeF full = image->FullSize();
    // A default QSize is invalid, being -1 by -1, and so stands for the full size.
    size = size.isValid() ? size : image->FullSize();
    const auto scale = Matrix3x2::CreateScale(size.width() / full.width(), size.height() / full.height());
    return RenderImage(image, options, scale, QRect({}, size), {}, cache).Image;
}

QImage Render(const ImagePyramidPtr& image, const EffectDataPtr& effect) {
    return Render(image, ExactOptions({effect}));
}

Rgba PixelAt(const QImage& image, int x, int y) {
    // The cast is valid only for a row of four floats per pixel, which RenderToHighBitDepth asks
    // for. Dividing by alpha undoes the premultiplication: 0.1 at alpha 0.2 becomes 0.5. At alpha
    // 0 there is no colour to recover.
    const Rgba p = reinterpret_cast<const Rgba*>(image.constScanLine(y))[x];
    return p.A > 0 ? Rgba{p.R / p.A, p.G / p.A, p.B / p.A, p.A} : Rgba{};
}

// The span points into the image, which must outlive it.
std::span<const float> SamplesOf(const QImage& image) {
    return {reinterpret_cast<const float*>(image.constBits()), image.sizeInBytes() / sizeof(float)};
}

namespace {

template <class Reduce>
float ReduceDifferences(const QImage& a, const QImage& b, Reduce reduce) {
    // Only the length of the first image is used, so both must have the same size and format.
    const auto first = SamplesOf(a);
    // Infinity minus infinity is NaN, so even equal samples count as infinitely different when
    // they are not finite. AnyValueGivesAFinitePicture compares an image with itself for that
    // reason.
    return std::inner_product(first.begin(), first.end(), SamplesOf(b).begin(), 0.0F, reduce,
                              [](float x, float y) { return std::isfinite(x - y) ? std::abs(x - y) : INFINITY; });
}

} // namespace

float MaxDifference(const QImage& a, const QImage& b) {
    return ReduceDifferences(a, b, PixelMath::Max);
}

float MeanDifference(const QImage& a, const QImage& b) {
    // The divisor counts samples, four to a pixel, so this is the mean per channel.
    return ReduceDifferences(a, b, std::plus()) / float(SamplesOf(a).size());
}

testing::Matcher<Rgba> IsColor(Rgba expected, float tolerance) {
    const auto near = [tolerance](float value) { return testing::FloatNear(value, tolerance); };
    return testing::FieldsAre(near(expected.R), near(expected.G), near(expected.B), near(expected.A));
}

EffectMaskLayerData LayerOver(QRect area) {
    QImage bitmap(area.size(), QImage::Format_Alpha8);
    bitmap.fill(255);
    // The bitmap is encoded at the origin, and DataOffset then moves it to its place in the image.
    const auto encoded = EffectMaskHelper::EncodeEffectMaskData(bitmap, Rect(0, 0, area.width(), area.height()));
    EffectMaskLayerData layer{encoded};
    layer.Data = encoded.Data;
    layer.DataOffset = Vector2(area.x(), area.y());
    return layer;
}

std::shared_ptr<EffectMaskData> MaskOf(std::vector<EffectMaskLayerData> layers) {
    return std::make_shared<EffectMaskData>(true, std::move(layers));
}

EffectAssetFile TextureFile(const std::filesystem::path& path, const QImage& image) {
    // The file has to be written before FromPath looks at it. A failed save is reported in the
    // calling test.
    EXPECT_TRUE(image.save(QString::fromStdString(path.native()), "PNG"));
    return {StorageFile::FromPath(path)};
}

} // namespace Vistaloom::Testing
