/*
 * Takes the image of a graph through another colour space and, if asked, back to the working
 * space. ConvertImage first makes the light linear, applies white scale and black lift there, and
 * then converts to the target, with tone mapping where chosen. A round trip through a target that
 * is not RGB goes through SampledRoundTrip, which converts a grid of colours once and interpolates
 * in it afterwards. ResolveColorSpace turns a user's choice into the profile to convert with.
 */
#include "Imaging/Effects/Graph/ColorConversion.h"

#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Color/RecentCache.h"
#include "Imaging/Effects/Assets/EffectAssets.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using TransformPtr = std::shared_ptr<const ColorTransform>;

/// The luminance of the darkest colour that a space can hold.
float BlackLevel(const ColorProfilePtr& space) {
    const auto linear = ColorProfile::ScRgb();
    const auto intent = CustomRenderingIntentOption::RelativeColorimetric;
    Rgba black{0, 0, 0, 1};
    // Going into the space and back shows what black turns into there.
    ColorTransform::Get(linear, space, intent)->Apply(&black.R, 1);
    ColorTransform::Get(space, linear, intent)->Apply(&black.R, 1);
    // The upper limit keeps the divisor 1 - sourceBlack in ConvertImage at 0.75 or more.
    return Clamp(Dot(Load(black).Color, SrgbLuminanceWeights()), 0, 0.25F);
}

// Works in place and in order, each transform reading what the one before it wrote.
void ApplyAll(const std::vector<TransformPtr>& transforms, Rgba* pixels, std::size_t count) {
    for (const auto& transform : transforms)
        transform->Apply(&pixels->R, count);
}

/// Takes the colours through `convert(pixels, count)`. Alpha waits outside, since the black ink of CMYK needs its
/// place.
template <class Convert>
EffectNodePtr Transformed(EffectGraph& graph, EffectNodePtr input, Convert convert) {
    return graph.AddRows({std::move(input)}, [convert = std::move(convert)](const PixelRow& row) {
        const ScratchTile opaque({0, 0, row.Count, 1});
        for (int i = 0; i < row.Count; ++i)
            opaque.Pixels[i] = {row.Pixels[i].R, row.Pixels[i].G, row.Pixels[i].B, 1};
        convert(opaque.Pixels, row.Count);
        Vectorized(row.Count, [pixels = row.Pixels, colors = opaque.Pixels](int i) {
            // The original alpha is still in the row, since the conversion ran on the opaque copy.
            Store({Load(colors[i]).Color, Load(pixels[i]).Alpha}, pixels[i]);
        });
    });
}

EffectNodePtr Transformed(EffectGraph& graph, EffectNodePtr input, std::vector<TransformPtr> transforms) {
    // The node holds shared ownership of its transforms, so they live as long as it does.
    return Transformed(graph, std::move(input), [transforms = std::move(transforms)](Rgba* pixels, int count) {
        ApplyAll(transforms, pixels, std::size_t(count));
    });
}

} // namespace

SampledRoundTrip::SampledRoundTrip(std::vector<TransformPtr> transforms)
    : transforms(std::move(transforms)), grid(std::size_t(Side * Side * Side)) {
    const auto level = [](int step) {
        const float encoded = float(step) / (Side - 1);
        // Squaring spaces the grid evenly in the square root of light, which puts more nodes in
        // the shadows: the middle node stands for 0.25. Look takes the root to find its place
        // again.
        return encoded * encoded;
    };
    // Red runs fastest, then green, then blue. The steps X, Y and Z in Look depend on this layout.
    for (int i = 0; i < Side * Side * Side; ++i)
        grid[std::size_t(i)] = {level(i % Side), level(i / Side % Side), level(i / (Side * Side)), 1};
    // The parameter of the same name has been moved from, so the member has to be named
    // explicitly.
    ApplyAll(this->transforms, grid.data(), grid.size());
}

std::shared_ptr<const SampledRoundTrip> SampledRoundTrip::Get(const std::vector<TransformPtr>& transforms) {
    // Filling a grid converts Side cubed colours, so recent grids are kept and shared between
    // calls.
    static RecentCache<std::vector<TransformPtr>, std::shared_ptr<const SampledRoundTrip>> recent(4);
    return recent.Get(transforms, [&] { return std::make_shared<const SampledRoundTrip>(transforms); });
}

void SampledRoundTrip::Apply(Rgba* pixels, int count) const {
    // Indices of the pixels outside the grid's range. They are gathered so that the exact
    // transforms run over them in one batch.
    std::vector<int> beyond;
    for (int i = 0; i < count; ++i) {
        const Rgba& p = pixels[i];
        // Written so that NaN is beyond too.
        if (p.R >= 0 && p.R <= 1 && p.G >= 0 && p.G <= 1 && p.B >= 0 && p.B <= 1)
            pixels[i] = Look(p);
        else
            beyond.push_back(i);
    }
    // The usual case for ordinary images, which then need no scratch tile.
    if (beyond.empty())
        return;
    const ScratchTile exact({0, 0, int(beyond.size()), 1});
    for (std::size_t j = 0; j < beyond.size(); ++j)
        exact.Pixels[j] = pixels[beyond[j]];
    // Colours beyond 0..1 have no cell to interpolate in, so they take the full path.
    ApplyAll(transforms, exact.Pixels, beyond.size());
    for (std::size_t j = 0; j < beyond.size(); ++j)
        pixels[beyond[j]] = exact.Pixels[j];
}

// The three channels must lie within 0..1, as Apply has checked; anything else could index outside
// the grid.
Rgba SampledRoundTrip::Look(const Rgba& color) const {
    constexpr int X = 1;
    constexpr int Y = Side;
    constexpr int Z = Side * Side;
    int corner = 0;
    // Besides returning the fraction, each call adds its channel's offset to corner, so all three
    // must run before the cell is looked up.
    const auto fraction = [&corner](float level, int step) {
        const float position = std::sqrt(level) * (Side - 1);
        // A level of 1 falls in the last cell with fraction 1, not in a cell past the end, so the
        // upper neighbours exist.
        const int below = std::min(int(position), Side - 2);
        corner += below * step;
        return position - float(below);
    };
    const float x = fraction(color.R, X);
    const float y = fraction(color.G, Y);
    const float z = fraction(color.B, Z);

    // Tetrahedral: from the darkest corner of the cell to the lightest, along the channel of the largest fraction
    // first, so that greys, which lie on that diagonal, come from greys alone.
    struct Way {
        float First, Second, Third;
        int FirstStep, SecondStep;
    };
    // The order of the three fractions selects one of six tetrahedra. For x = 0.7, y = 0.2, z =
    // 0.5 the path steps along red, then blue, then green.
    const Way way = x >= y ? (y >= z   ? Way{x, y, z, X, Y}
                              : x >= z ? Way{x, z, y, X, Z}
                                       : Way{z, x, y, Z, X})
                           : (x >= z   ? Way{y, x, z, Y, X}
                              : y >= z ? Way{y, z, x, Y, Z}
                                       : Way{z, y, x, Z, Y});
    const Rgba* cell = &grid[std::size_t(corner)];
    const Rgba& start = cell[0];
    const Rgba& first = cell[way.FirstStep];
    // Both steps taken; the third always leads to the far corner, so Way does not store it.
    const Rgba& second = cell[way.FirstStep + way.SecondStep];
    const Rgba& end = cell[X + Y + Z];
    // Adds up the changes along the path. With fractions 0.7, 0.5 and 0.2 the four corners weigh
    // 0.3, 0.2, 0.3 and 0.2, which add up to 1.
    const auto channel = [&](float Rgba::* part) {
        return start.*part + way.First * (first.*part - start.*part) + way.Second * (second.*part - first.*part) +
               way.Third * (end.*part - second.*part);
    };
    return {channel(&Rgba::R), channel(&Rgba::G), channel(&Rgba::B), color.A};
}

// A Custom choice can give null when its profile has not been loaded, so the result needs a check
// before use.
ColorProfilePtr ResolveColorSpace(const EffectGraph& graph, ColorManagementRelatedEffectColorSpaceWithExtra choice,
                                  const EffectAssetFile& customProfile) {
    const EffectSource& source = graph.Source();
    const auto rgb = [](const ColorProfilePtr& space) {
        // Any model other than RGB gives way to sRGB, not CMYK alone.
        return space->Model() == ColorModel::Rgb ? space : ColorProfile::Srgb();
    };
    using enum ColorManagementRelatedEffectColorSpace;
    switch (choice.Option) {
    case InitialImageProcessingColorSpace: return source.WorkingSpace;
    case CorrectedInputImageNonCmyk: return rgb(source.CorrectedInputSpace);
    case CorrectedInputImage: return source.CorrectedInputSpace;
    case OriginalInputImageNonCmyk: return rgb(source.OriginalInputSpace);
    case OriginalInputImage: return source.OriginalInputSpace;
    case Display: return source.DisplaySpace;
    case Custom: return graph.Assets().Profile(customProfile);
    case BuiltIn: return ColorProfile::LoadFromColorSpace(choice.BuiltInColorSpace);
    case CurrentImageProcessingColorSpace: break;
    }
    // Reached by the current space and also by a number that is no member of the enumeration.
    return graph.WorkingSpace();
}

// Returns the converted node and leaves it to the caller to make it the graph's image.
EffectNodePtr ConvertImage(EffectGraph& graph, const ColorConversion& conversion) {
    // The renderer applies the built-in scale after the chain, so disabling it means dividing it out here.
    const float builtIn = conversion.DisableBuiltInWhiteLevelScale ? 1 / Max(graph.Source().SdrWhiteLevel, 0.01F) : 1;
    // A specified scale of 0 or less counts as 1. With an SDR white level of 4, the built-in scale
    // disabled and a specified scale of 2, the result is 0.25 * 2 = 0.5.
    const float scale =
        Min(builtIn * (conversion.SpecifiedWhiteLevelScale > 0 ? conversion.SpecifiedWhiteLevelScale : 1), Largest);
    float lift = 0;
    if (conversion.BlackPointCompensation > 0) {
        const float sourceBlack = BlackLevel(conversion.Source);
        // Chosen so that white stays at 1 while the source's black lands on the target's. For
        // blacks of 0.02 and 0.069 at full compensation the lift is 0.049 / 0.98 = 0.05, and 0.02
        // * 0.95 + 0.05 = 0.069. It is negative when the target's black is the darker one.
        lift = float(conversion.BlackPointCompensation) * (BlackLevel(conversion.Target) - sourceBlack) /
               (1 - sourceBlack);
    }
    ToneMapping toneMapping;
    // The peak is measured on the image before scaling, so the scale is multiplied in to match
    // what the tone curve will receive.
    if (conversion.ToneCurve != HdrToneMappingOption::None)
        toneMapping = {conversion.ToneCurve, graph.MeasurePeak(conversion.Precision) * scale};

    // Scale and lift are proportions of light, so they need a linear curve. The source's own
    // primaries are kept until the conversion to the target.
    const auto linear = conversion.Source->WithLinearCurve();
    auto image =
        Transformed(graph, graph.Image(),
                    {ColorTransform::Get(conversion.Source->WithExtendedRange(), linear, conversion.SourceIntent)});
    // Skipped when it would change nothing, which saves a node.
    if (scale != 1 || lift != 0)
        image = graph.Map(image, [=](Pixel& p) { p.Color = Mix(p.Color * scale, 1, lift); });

    // Tone mapping belongs to this step, so it sees the light after scale and lift.
    const auto toTarget = ColorTransform::Get(linear, conversion.Target, conversion.TargetIntent, toneMapping);

    // Without a way back the pixels stay in the target space, and the graph's working space plays
    // no part.
    if (!conversion.ReturnIntent)
        return Transformed(graph, image, {toTarget});
    const auto working = graph.WorkingSpace()->WithLinearCurve();
    // The two conversions form one round trip, which limits the colours to what the target can
    // hold.
    std::vector transforms{toTarget, ColorTransform::Get(conversion.Target, working, *conversion.ReturnIntent)};
    // An RGB target is mostly a matrix away, which is quick, and exact where the grid is not.
    if (conversion.ToneCurve == HdrToneMappingOption::None && conversion.Target->Model() != ColorModel::Rgb)
        image = Transformed(graph, image, [trip = SampledRoundTrip::Get(transforms)](Rgba* pixels, int count) {
            // Transformed hands over opaque copies and restores alpha itself, so both paths inside
            // Apply may leave alpha as they like.
            trip->Apply(pixels, count);
        });
    else
        image = Transformed(graph, image, std::move(transforms));

    // The way back ended in linear light; this restores the working space's own curve.
    return graph.Convert(image, working, graph.WorkingSpace());
}

} // namespace Vistaloom
