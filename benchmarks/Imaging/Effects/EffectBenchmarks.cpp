// Effects on a 24-megapixel photo, through the whole renderer: fitted to 1920 x 1080, and at full size.
#include "Imaging/Effects/Assets/EffectTexture.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "Imaging/Render/ImageRenderer.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {

namespace {

// Times RenderImage with effects on one synthetic photo. Working makes an effect with values that
// give it work, Draw takes a snapshot of a list of effects and renders the photo through it, and
// Register wraps Draw in a benchmark. The photo and the effect texture are made once, at first
// use, and shared by all the cases. The cases are registered while the program's statics are
// initialised, except EditTheLastOfFive, which is declared by macro because it keeps a cache
// between frames.
constexpr QSize photoSize{6000, 4000};
// 6000 x 4000 scaled by 0.27, the largest that fits a height of 1080.
constexpr QSize fittedSize{1620, 1080};

ImageFramePtr Frame(QSize size) {
    PixelBuffer pixels(size, PixelFormat::Bgra8);
    // Red and green climb slowly to 249 at the far edges of the photo. Blue passes 255 and wraps,
    // as qRgb keeps the low 8 bits, which gives a fine pattern between the two smooth ramps.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels.Row<QRgb>(y)[x] = qRgb(x / 24, y / 16, (x ^ y) / 8);
    return std::make_shared<ImageFrame>(std::move(pixels), size);
}

const ImagePyramidPtr& Photo() {
    static const auto photo = std::make_shared<const ImagePyramid>(Frame(photoSize));
    photo->Build();
    return photo;
}

/// An effect whose numbers that start at nothing have been raised, so that it has work to do.
EffectDataPtr Working(std::string_view kind) {
    // The kind has to be one of the built-in effects, as the result of the search is dereferenced
    // at once.
    const EffectDescriptor& descriptor = **std::ranges::find(BuiltInEffects(), kind, &EffectDescriptor::Kind);
    const std::pair<std::string_view, EffectValue> extras[] = {
        {"AmountRatio", Vector2(3, 2)},
        {"OutputMaxPcsLuminance", 0.5F},
        {"ValueGamma", 1.3F},
        {"Width", 100.0},
        {"Height", 100.0},
        {"ValueCurve", EffectCurve{{0, 0}, {0.4, 0.5}, {1, 1}}},
        {"Adjustments", std::vector{HueSaturationEffectAdjustmentData{.HueAmount = 0.1}}}};
    auto effect = descriptor.Create();
    // The general value goes first and the named extras after it, so a parameter that is in both
    // ends with the value from the extras. An extra that the effect has no parameter for is passed
    // over.
    for (const auto& parameter : descriptor.Parameters)
        if (parameter.Default() == EffectValue(0.0))
            parameter.Set(*effect, 0.4);
    for (const auto& [name, value] : extras)
        if (const auto* parameter = descriptor.FindParameter(name))
            parameter->Set(*effect, value);
    return effect;
}

// Changes the effect in place, so every list that holds this pointer sees the new value. The
// effect must have a parameter of that name.
void Set(const EffectDataPtr& effect, std::string_view name, double value) {
    effect->Descriptor().FindParameter(name)->Set(*effect, value);
}

std::vector<EffectDataPtr> FiveToneEffects() {
    // TemperatureAndTint has to stay last: EditTheLastOfFive sets the Tint of the last effect.
    return {Working("Exposure"), Working("Contrast"), Working("Curves"), Working("Vibrance"),
            Working("TemperatureAndTint")};
}

void Draw(const std::vector<EffectDataPtr>& effects, QSize size, ImageCanvasProcessingCache* cache = nullptr) {
    static const EffectAssets assets{
        {{EffectAssets::KeyOf({}, EffectAssetKind::Texture), EffectTexture::FromFrame(*Frame({2000, 1500}), true)}}};
    // Taken anew at each call, so a value set between two draws reaches the second.
    const ImageCanvasProcessingOptions options{
        .Effects = EffectSnapshot::Take(CombinedExtraEffectData::FromEffects(effects).get(), assets)};
    // Taken from the width alone, so a size needs the photo's proportions: 1620 / 6000 = 0.27, and
    // 4000 x 0.27 = 1080.
    const double scale = double(size.width()) / photoSize.width();
    benchmark::DoNotOptimize(
        RenderImage(Photo(), options, Matrix3x2::CreateScale(scale, scale), QRect({}, size), {}, cache));
}

// The body runs long after this returns and so captures by copy. Of the kind that copies just the
// view, whose text must live on, as literals do. A maker is a plain function pointer, so a lambda
// given here cannot capture.
void Register(const std::string& name, std::vector<EffectDataPtr> (*make)(std::string_view, double),
              std::string_view kind, double radius = 0, QSize size = fittedSize) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     const auto effects = make(kind, radius);
                                     // One draw before the timed rounds, which makes the shared
                                     // photo and texture if no earlier case has.
                                     Draw(effects, size);
                                     for (auto _ : state)
                                         Draw(effects, size);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.2);
}

void EditTheLastOfFive(benchmark::State& state) {
    const auto effects = FiveToneEffects();
    ImageCanvasProcessingCache cache;
    Draw(effects, fittedSize, &cache);
    double tint = 0;
    for (auto _ : state) {
        // A new tint each round, so that no frame equals the last, while the four effects before
        // it stay as the cache met them.
        Set(effects.back(), "Tint", tint += 1e-4);
        Draw(effects, fittedSize, &cache);
    }
}
BENCHMARK(EditTheLastOfFive)->Unit(benchmark::kMillisecond)->UseRealTime();

// Initialising this constant does the registering, before main runs the benchmarks. It is done in
// code because the names come from the list of built-in effects.
[[maybe_unused]] const bool registered = [] {
    const auto single = [](std::string_view kind, double radius) {
        const auto effect = Working(kind);
        // A radius of 0 leaves the effect as Working made it.
        if (radius > 0)
            Set(effect, "BlurRadius", radius);
        return std::vector{effect};
    };
    Register("NoEffect", [](std::string_view, double) { return std::vector<EffectDataPtr>(); }, "");
    Register("FiveAtFullSize", [](std::string_view, double) { return FiveToneEffects(); }, "", 0, photoSize);
    for (const EffectDescriptor* kind : BuiltInEffects())
        Register("Single/" + std::string(kind->Kind), single, kind->Kind);
    for (const std::string_view kind : {"GaussianBlur", "DirectionalBlur"})
        for (const int radius : {4, 36, 60, 400})
            Register(std::string(kind) + "/" + std::to_string(radius), single, kind, radius);
    return true;
}();

} // namespace

} // namespace Vistaloom
