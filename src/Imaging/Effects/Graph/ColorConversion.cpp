#include "Imaging/Effects/Graph/ColorConversion.h"

#include "Imaging/Color/ColorTransform.h"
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
    ColorTransform::Get(linear, space, intent)->Apply(&black.R, 1);
    ColorTransform::Get(space, linear, intent)->Apply(&black.R, 1);
    return Clamp(Dot(Load(black).Color, SrgbLuminanceWeights()), 0, 0.25F);
}

/// Takes the colours through the transforms. Alpha waits outside, since the black ink of CMYK needs its place.
EffectNodePtr Transformed(EffectGraph& graph, EffectNodePtr input, std::vector<TransformPtr> transforms) {
    return graph.AddRows({std::move(input)}, [transforms = std::move(transforms)](const PixelRow& row) {
        const ScratchTile opaque({0, 0, row.Count, 1});
        for (int i = 0; i < row.Count; ++i)
            opaque.Pixels[i] = {row.Pixels[i].R, row.Pixels[i].G, row.Pixels[i].B, 1};
        for (const auto& transform : transforms)
            transform->Apply(&opaque.Pixels->R, row.Count);
        Vectorized(row.Count, [pixels = row.Pixels, colors = opaque.Pixels](int i) {
            Store({Load(colors[i]).Color, Load(pixels[i]).Alpha}, pixels[i]);
        });
    });
}

} // namespace

ColorProfilePtr ResolveColorSpace(const EffectGraph& graph, ColorManagementRelatedEffectColorSpaceWithExtra choice,
                                  const EffectAssetFile& customProfile) {
    const EffectSource& source = graph.Source();
    const auto rgb = [](const ColorProfilePtr& space) {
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
    return graph.WorkingSpace();
}

EffectNodePtr ConvertImage(EffectGraph& graph, const ColorConversion& conversion) {
    // The renderer applies the built-in scale after the chain, so disabling it means dividing it out here.
    const float builtIn = conversion.DisableBuiltInWhiteLevelScale ? 1 / Max(graph.Source().SdrWhiteLevel, 0.01F) : 1;
    const float scale =
        Min(builtIn * (conversion.SpecifiedWhiteLevelScale > 0 ? conversion.SpecifiedWhiteLevelScale : 1), Largest);
    float lift = 0;
    if (conversion.BlackPointCompensation > 0) {
        const float sourceBlack = BlackLevel(conversion.Source);
        lift = float(conversion.BlackPointCompensation) * (BlackLevel(conversion.Target) - sourceBlack) /
               (1 - sourceBlack);
    }
    ToneMapping toneMapping;
    if (conversion.ToneCurve != HdrToneMappingOption::None)
        toneMapping = {conversion.ToneCurve, graph.MeasurePeak(conversion.Precision) * scale};

    const auto linear = conversion.Source->WithLinearCurve();
    auto image =
        Transformed(graph, graph.Image(),
                    {ColorTransform::Get(conversion.Source->WithExtendedRange(), linear, conversion.SourceIntent)});
    if (scale != 1 || lift != 0)
        image = graph.Map(image, [=](Pixel& p) { p.Color = Mix(p.Color * scale, 1, lift); });

    const auto toTarget = ColorTransform::Get(linear, conversion.Target, conversion.TargetIntent, toneMapping);

    if (!conversion.ReturnIntent)
        return Transformed(graph, image, {toTarget});
    const auto working = graph.WorkingSpace()->WithLinearCurve();
    image = Transformed(graph, image,
                        {toTarget, ColorTransform::Get(conversion.Target, working, *conversion.ReturnIntent)});

    return graph.Convert(image, working, graph.WorkingSpace());
}

} // namespace Vistaloom
