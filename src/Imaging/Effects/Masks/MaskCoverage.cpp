/*
 * Builds the part of the effect graph that yields a mask's coverage as alpha. Each enabled layer
 * whose bitmap is available is drawn at its place, blurred by its feather radius and multiplied by
 * either a gradient or a plain opacity. MaskCoverage then combines the layers one after another.
 * The functions here create nodes, while the lambdas they pass do the work per pixel, so those
 * capture what they need by value.
 */
#include "Imaging/Effects/Masks/MaskCoverage.h"

#include "Imaging/Effects/Assets/EffectAssets.h"
#include "Imaging/Effects/Graph/Filters.h"
#include "Imaging/Effects/Graph/LookupTable.h"
#include "Imaging/Effects/Graph/MipMap.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"

namespace Vistaloom {

using namespace PixelMath;

namespace {

constexpr float MaxFeatherRadius = 1000;

/// The alpha of a gradient at each position along it, times the layer's opacity.
LookupTable GradientTable(EffectGraph& graph, const EffectMaskLayerData& layer) {
    EffectCurve stops;
    // The opacity is folded into the table, so the gradient paths must not multiply by it again.
    for (const CustomFillStop& stop : layer.FillStops)
        stops.emplace_back(Clamp(stop.Position), Clamp(stop.Color.W) * Clamp(layer.Opacity));
    return {graph, stops, false};
}

EffectNodePtr WithLinearGradient(EffectGraph& graph, const EffectNodePtr& alpha, const EffectMaskLayerData& layer) {
    const Vector2 start = layer.FillLinearGradientProperties.StartPoint;
    const Vector2 way = layer.FillLinearGradientProperties.EndPoint - start;
    const float lengthSquared = way.X * way.X + way.Y * way.Y;
    // A gradient without length is its last stop everywhere.
    const bool isPoint = !(lengthSquared > Tiny);
    // Dividing by the squared length makes the dot product 0 at the start and 1 at the end: from x
    // 100 to 300 the step is 0.005, so x 150 gives 0.25.
    const Vector2 step = isPoint ? Vector2() : way / lengthSquared;
    const auto at = GradientTable(graph, layer);
    return graph.Map(alpha, [=](Pixel& p, float x, float y) {
        p.Alpha *= at(isPoint ? 1 : (x - start.X) * step.X + (y - start.Y) * step.Y);
    });
}

EffectNodePtr WithRadialGradient(EffectGraph& graph, const EffectNodePtr& alpha, const EffectMaskLayerData& layer) {
    // Everything is measured in a space where the ellipse is the unit circle.
    const auto& ellipse = layer.FillRadialGradientProperties;
    const Vector2 center = ellipse.Center;
    // The lower limit on the radii prevents a division by zero for a flat ellipse.
    const Vector2 scale(1 / Max(std::abs(ellipse.RadiusX), 1e-3F), 1 / Max(std::abs(ellipse.RadiusY), 1e-3F));
    const float cos = std::cos(ellipse.Rotation);
    const float sin = std::sin(ellipse.Rotation);
    Vector2 origin(ellipse.OriginOffset.X * scale.X, ellipse.OriginOffset.Y * scale.Y);
    // An origin on or outside the circle is pulled back to 0.999 of its radius, so that room, the
    // divisor below, stays above zero.
    origin = origin / Max(std::hypot(origin.X, origin.Y) / 0.999F, 1);
    const float room = 1 - origin.X * origin.X - origin.Y * origin.Y;

    const auto at = GradientTable(graph, layer);
    return graph.Map(alpha, [=](Pixel& p, float x, float y) {
        // The pixel is turned into the ellipse's own axes before scaling. The origin offset is not
        // turned, so it is measured along those axes.
        const float u = ((x - center.X) * cos + (y - center.Y) * sin) * scale.X - origin.X;
        const float v = ((y - center.Y) * cos - (x - center.X) * sin) * scale.Y - origin.Y;
        // The share of the way from the origin to the circle, along the ray through the pixel.
        const float along = u * origin.X + v * origin.Y;
        // This is the positive root of the ray's quadratic. With the origin at 0.5 and a pixel on
        // the circle at 1, room is 0.75, u is 0.5 and along is 0.25, which gives (0.25 + 0.5) /
        // 0.75 = 1.
        p.Alpha *= at((along + Sqrt(along * along + room * (u * u + v * v))) / room);
    });
}

EffectNodePtr LayerCoverage(EffectGraph& graph, const EffectMaskLayerData& layer, const MaskMipMapPtr& bitmap) {
    const auto axis = [](double offset, double scale, int count) {
        // The extent is the pixel count times the scale: 200 pixels at scale 2 span 400.
        return BitmapAxis{offset, (scale > 0 ? scale : 1) * count};
    };
    const BitmapPlacement placement{axis(layer.DataOffset.X, layer.DataScale.X, bitmap->Size().width()),
                                    axis(layer.DataOffset.Y, layer.DataScale.Y, bitmap->Size().height())};
    const double sigma = Clamp(layer.FeatherRadius, 0, MaxFeatherRadius) * SigmaPerRadius;
    const auto alpha =
        GaussianBlur(graph, DrawBitmap(graph, bitmap, placement), sigma * graph.ScaleX(), sigma * graph.ScaleY());

    // A gradient without stops falls through to the plain opacity.
    if (layer.FillType == CustomFillType::LinearGradient && !layer.FillStops.empty())
        return WithLinearGradient(graph, alpha, layer);
    if (layer.FillType == CustomFillType::RadialGradient && !layer.FillStops.empty())
        return WithRadialGradient(graph, alpha, layer);
    return graph.Map(alpha, [opacity = Clamp(layer.Opacity)](Pixel& p) { p.Alpha *= opacity; });
}

} // namespace

EffectNodePtr MaskCoverage(EffectGraph& graph, const EffectMaskData& mask) {
    EffectNodePtr coverage;
    for (const auto& layer : mask.Layers) {
        const auto bitmap = layer.IsEnabled ? graph.Assets().Mask(layer) : nullptr;
        if (!bitmap)
            continue;
        const auto added = LayerCoverage(graph, layer, bitmap);
        // Each layer covers a share of what is still uncovered: 0.5 over 0.5 gives 0.75.
        const auto over = [](Pixel& p, const Pixel& top) { p.Alpha = Mix(p.Alpha, 1, top.Alpha); };
        coverage = coverage ? graph.Combine(coverage, added, over) : added;
    }
    // With no usable layer the result is a node of zero alpha rather than a null pointer.
    return coverage ? coverage : graph.Map(nullptr, [](Pixel& p) { p.Alpha = 0; });
}

} // namespace Vistaloom
