/*
 * Fades pixels by how near their colour is to a key colour. Realize turns Tolerance and Feather
 * into two distances, and each pixel's alpha is scaled by where its own distance falls between
 * them.
 */
#include "Imaging/Effects/BuiltIn/ChromaKeyEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = ChromaKeyEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    // Must come before ToSpace below, so that the key and the pixels are compared in the same
    // encoding.
    graph.UseGamma(CustomEffectColorSpaceGamma::DefaultNonLinear);
    // Half an 8-bit step lets a tolerance of 0 match the very colour.
    const float start = float(effect.Tolerance) + 0.5F / 255;
    // A tolerance of 0.2 starts at about 0.202 and ends at about 0.323. The constant keeps a soft
    // band even at a tolerance of 0.
    const float end = effect.Feather ? 1.5F * start + 0.02F : start;
    graph.MapPixels(
        [=, key = graph.ToSpace(effect.Color, effect.ColorColorSpace).Color, invert = effect.InvertAlpha](Pixel& p) {
            // Dividing by 3 makes the distance from black to white 1. Pure yellow lies about 0.58
            // from pure green.
            const Rgb way = p.Color - key;
            const float kept = SmoothStep(start, end, Sqrt(Dot(way, way) / 3));
            p.Alpha *= invert ? 1 - kept : kept;
        });
}

} // namespace

const EffectDescriptor& ChromaKeyEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Tolerance>("Tolerance", Data::MinTolerance, Data::MaxTolerance),
        Parameter<&Data::Color>("Color"),
        Parameter<&Data::ColorColorSpace>("ColorColorSpace"),
        Parameter<&Data::Feather>("Feather"),
        Parameter<&Data::InvertAlpha>("InvertAlpha"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("ChromaKey", "be67085c-00ef-4ab3-b475-99752900c20e", parameters);
    return descriptor;
}

} // namespace Vistaloom
