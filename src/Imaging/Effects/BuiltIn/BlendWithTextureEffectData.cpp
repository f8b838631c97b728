/*
 * Lays a texture over or under the picture. Realize fetches the texture from the graph's assets,
 * draws it where Place puts it, brings the layer into the graph's colour space, recolours it if
 * asked and hands it to BlendWithLayer. Place works out one span per axis and relies on PlacedSize
 * for the size. Describe ties Realize to the effect's name, id and parameters.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"

#include "Imaging/Effects/Assets/EffectAssets.h"
#include "Imaging/Effects/Assets/EffectTexture.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Blend.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = BlendWithTextureEffectData;

// Expects the natural size as it is after rotation, so that the requested width and height apply
// to what is seen. A ratio of 0 marks a side that was not given.
QSizeF PlacedSize(const Data& effect, QSizeF natural, QSizeF image) {
    const double across = effect.TextureScaledSize.Width / natural.width();
    const double down = effect.TextureScaledSize.Height / natural.height();
    switch (effect.TextureSizeMode) {
    case CompositeEffectSizeMode::SpecifyPixels:
        if (across > 0 && down > 0)
            return {effect.TextureScaledSize.Width, effect.TextureScaledSize.Height};
        // With one side given, the larger ratio is the given one and scales both sides: 200 by 100
        // with a width of 50 and a height of 0 has ratios 0.25 and 0, and becomes 50 by 25. With
        // neither, the natural size stays.
        return across > 0 || down > 0 ? natural * std::max(across, down) : natural;
    case CompositeEffectSizeMode::SpecifyScale:
        return {natural.width() * effect.TextureScale.X, natural.height() * effect.TextureScale.Y};
    // Fit stays inside the image and Fill covers it: for a 200 by 100 texture on a 100 by 100
    // image, Fit gives 100 by 50 and Fill 200 by 100.
    case CompositeEffectSizeMode::Fit: return natural.scaled(image, Qt::KeepAspectRatio);
    case CompositeEffectSizeMode::Fill: return natural.scaled(image, Qt::KeepAspectRatioByExpanding);
    case CompositeEffectSizeMode::Stretch: return image;
    case CompositeEffectSizeMode::Natural: break;
    }
    return natural;
}

BitmapPlacement Place(const Data& effect, QSize texture, QSize image) {
    const int quarterTurns = int(effect.TextureRotation);
    // A quarter turn either way swaps width and height, so the size must be worked out from the
    // swapped sides.
    const bool isTransposed = quarterTurns % 2 == 1;
    const QSizeF size = PlacedSize(effect, isTransposed ? texture.transposed() : texture, image);
    // The alignments count halves of the spare room. Whole pixels keep a texture of natural size sharp.
    const auto start = [](double room, auto align) { return std::floor(room * int(align) / 2); };
    // A turn is a transposition plus mirroring: 90 degrees mirrors horizontally, 270 vertically,
    // and 180 mirrors both ways without transposing. A flip on an axis already mirrored cancels
    // it, hence the comparison with !=. The offset is added after the rounding, so its fraction
    // survives.
    return {{start(image.width() - size.width(), effect.TextureHorizontalAlign) + effect.TextureOffset.X, size.width(),
             (quarterTurns == 1 || quarterTurns == 2) != (effect.TextureFlip == CustomEffectFlip::Horizontal),
             effect.TextureTileHorizontal},
            {start(image.height() - size.height(), effect.TextureVerticalAlign) + effect.TextureOffset.Y, size.height(),
             (quarterTurns >= 2) != (effect.TextureFlip == CustomEffectFlip::Vertical), effect.TextureTileVertical},
            isTransposed};
}

void Realize(const Data& effect, EffectGraph& graph) {
    const auto texture = graph.Assets().Texture(effect.TextureFile);
    // Without a texture the picture passes through unchanged, and the opacities and ClampInput
    // have no effect either.
    if (!texture)
        return;
    // Points at the pixels but shares ownership of the whole texture, which therefore lives as
    // long as the layer needs it.
    const std::shared_ptr<const TextureMipMap> pixels(texture, &texture->Pixels);
    auto layer = DrawBitmap(graph, pixels, Place(effect, pixels->Size(), graph.Source().FullSize));
    // Colour conversion needs straight colour, so the alpha is divided out first. The luminance
    // weights below belong to the graph's space and need the converted layer.
    layer = graph.Convert(Unpremultiplied(graph, layer), texture->Space, graph.Space());
    if (effect.TextureGrayscale || effect.TextureInvert || effect.TextureConvertToAlphaMask)
        layer =
            graph.Map(layer, [weights = graph.LuminanceWeights(), isGray = effect.TextureGrayscale,
                              isInverted = effect.TextureInvert, isMask = effect.TextureConvertToAlphaMask](Pixel& p) {
                // Inversion comes first, so an inverted mask is opaque where the texture was dark:
                // a grey of 0.2 with an alpha of 0.5 becomes white with an alpha of 0.4.
                const Rgb color = Choose(isInverted, 1 - p.Color, p.Color);
                const float gray = Dot(color, weights);
                p.Color = Choose(isMask, 1, Choose(isGray, gray, color));
                p.Alpha *= isMask ? Clamp(gray) : 1;
            });
    BlendWithLayer(
        graph, layer,
        {effect.BlendMode, effect.TextureBelow, effect.TextureOpacity, effect.CurrentImageOpacity, effect.ClampInput});
}

} // namespace

// The descriptor is built on the first call and the same one is returned from then on.
const EffectDescriptor& BlendWithTextureEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::BuiltInTextureKey>("BuiltInTextureKey"),
        Parameter<&Data::TextureFile>("TextureFile").AsTexture(),
        Parameter<&Data::BlendMode>("BlendMode"),
        Parameter<&Data::TextureBelow>("TextureBelow"),
        Parameter<&Data::TextureGrayscale>("TextureGrayscale"),
        Parameter<&Data::TextureInvert>("TextureInvert"),
        Parameter<&Data::TextureConvertToAlphaMask>("TextureConvertToAlphaMask"),
        Parameter<&Data::TextureOpacity>("TextureOpacity", 0, 1),
        Parameter<&Data::TextureTileHorizontal>("TextureTileHorizontal"),
        Parameter<&Data::TextureTileVertical>("TextureTileVertical"),
        Parameter<&Data::TextureHorizontalAlign>("TextureHorizontalAlign"),
        Parameter<&Data::TextureVerticalAlign>("TextureVerticalAlign"),
        Parameter<&Data::TextureSizeMode>("TextureSizeMode"),
        Parameter<&Data::TextureScaledSize>("TextureScaledSize", 0),
        Parameter<&Data::TextureScale>("TextureScale", 0),
        Parameter<&Data::TextureOffset>("TextureOffset"),
        Parameter<&Data::TextureRotation>("TextureRotation"),
        Parameter<&Data::TextureFlip>("TextureFlip"),
        Parameter<&Data::CurrentImageOpacity>("CurrentImageOpacity", 0, 1),
        Parameter<&Data::ClampInput>("ClampInput"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("BlendWithTexture", "09b53394-ee3d-47ab-afa1-def34eb80d04", parameters);
    return descriptor;
}

} // namespace Vistaloom
