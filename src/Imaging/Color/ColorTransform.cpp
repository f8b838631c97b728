/*
 * Plans a conversion as a list of steps and runs them in order over float pixels. StepList does
 * the planning when a ColorTransform is constructed: spaces with matrices are joined by a matrix
 * step, others by Little CMS tables, and light that tables cannot hold goes through an
 * intermediate space. Apply prepares alpha, runs the steps in place and puts alpha back. Get keeps
 * recent transforms, so the planning is not repeated for each image.
 */
#include "Imaging/Color/ColorTransform.h"

#include "Imaging/Color/ColorKernels.h"
#include "Imaging/Color/ColorStep.h"
#include "Imaging/Color/RecentCache.h"

#include <tuple>

namespace Vistaloom {
namespace {

/// Between sRGB and ideal inks: the last resort, when the built-in CMYK profile is not installed.
class IdealInkStep final : public ColorStep {
public:
    explicit IdealInkStep(bool toInk) : toInk(toInk) {}

    void Apply(float* pixels, std::size_t count) const override {
        for (float* pixel = pixels; pixel != pixels + count * 4; pixel += 4) {
            // The brightest channel decides how much paper shows through black. RGB 0.8, 0.4, 0.2
            // gives paper 0.8, inks 0, 0.5, 0.75 and black 0.2, and the way back restores the same
            // RGB. The small floor keeps black from dividing by zero.
            const float paper = toInk ? std::max({1e-6F, pixel[0], pixel[1], pixel[2]}) : 1 - pixel[3];
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = toInk ? 1 - pixel[channel] / paper : (1 - pixel[channel]) * paper;
            pixel[3] = toInk ? 1 - paper : 1;
        }
    }

private:
    bool toInk;
};

// Add and AddTables call each other until both ends are joined, and append to Steps in the order
// in which the steps must run.
class StepList {
public:
    explicit StepList(CustomRenderingIntentOption intent) : intent(intent) {}

    void Add(const ColorProfile& source, const ColorProfile& target, const ToneMapping& toneMapping = {}) {
        const bool isToneMapped = toneMapping.Curve != HdrToneMappingOption::None;
        if (source.Matrix() && target.Matrix()) {
            if (auto step = MakeMatrixStep(*source.Matrix(), *target.Matrix(), intent, toneMapping))
                Steps.push_back(std::move(step));
        } else if (isToneMapped || source.IsExtendedOutputLuminanceSupported() ||
                   target.IsExtendedOutputLuminanceSupported()) {
            // Tables work on bounded 16-bit values, so linear and HDR light meet them in a wide space with a curve.
            const ColorProfilePtr wide = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::Bt2020G22);
            const ColorProfile& first = source.Matrix() ? source : *wide;
            const ColorProfile& last = target.Matrix() ? target : *wide;
            // The outer calls add nothing where a side already has a matrix, as first or last is
            // then that side itself. Tone mapping goes only to the middle call, so it happens
            // once. The wide space must be bounded, or these calls would land in this branch
            // again.
            Add(source, first);
            Add(first, last, toneMapping);
            Add(last, target);
        } else if (!source.IsEquivalentTo(target)) {
            AddTables(source, target);
        }
    }

    std::vector<ColorStepPtr> Steps;

private:
    // When the tables cannot be joined, the target and then the source is replaced by the default
    // of its kind. The defaults are single objects, so comparing addresses shows what has been
    // replaced already, and the recursion ends.
    void AddTables(const ColorProfile& source, const ColorProfile& target) {
        if (auto step = MakeTableStep(source, target, intent)) {
            Steps.push_back(std::move(step));
            return;
        }
        // A scanner's profile, for one, has no way back from colours to its own values.
        const ColorProfilePtr defaultSource = ColorProfile::DefaultFor(source.Model());
        const ColorProfilePtr defaultTarget = ColorProfile::DefaultFor(target.Model());
        if (!target.Matrix() && &target != defaultTarget.get()) {
            Add(source, *defaultTarget);
        } else if (!source.Matrix() && &source != defaultSource.get()) {
            Add(*defaultSource, target);
        } else if (source.AlphaChannelIsColor()) {
            Steps.push_back(std::make_unique<IdealInkStep>(false));
            Add(*ColorProfile::Srgb(), target);
        } else {
            // Here the source has a matrix and the target is the default CMYK. The ink step
            // expects sRGB, so it has to come last.
            Add(source, *ColorProfile::Srgb());
            Steps.push_back(std::make_unique<IdealInkStep>(true));
        }
    }

    CustomRenderingIntentOption intent;
};

} // namespace

std::shared_ptr<const ColorTransform> ColorTransform::Get(const ColorProfilePtr& source, const ColorProfilePtr& target,
                                                          CustomRenderingIntentOption intent,
                                                          const ToneMapping& toneMapping) {
    using Key = std::tuple<ColorProfilePtr, ColorProfilePtr, CustomRenderingIntentOption, ToneMapping>;
    // Profiles are compared by address. The pointers in the key keep them alive, so an address
    // cannot be reused by another profile while its entry exists.
    static RecentCache<Key, std::shared_ptr<const ColorTransform>> recent(48);
    return recent.Get({source, target, intent, toneMapping},
                      [&] { return std::make_shared<const ColorTransform>(source, target, intent, toneMapping); });
}

ColorTransform::ColorTransform(const ColorProfilePtr& source, const ColorProfilePtr& target,
                               CustomRenderingIntentOption intent, const ToneMapping& toneMapping)
    : sourceHasAlpha(!source->AlphaChannelIsColor()), targetHasAlpha(!target->AlphaChannelIsColor()) {
    StepList list(intent);
    list.Add(*source, *target, toneMapping);
    steps = std::move(list.Steps);
}

ColorTransform::~ColorTransform() = default;

void ColorTransform::Apply(float* pixels, std::size_t count, AlphaMode alpha) const {
    if (steps.empty())
        return;
    const bool isPremultiplied = sourceHasAlpha && alpha == AlphaMode::Premultiplied;
    // The curves are not linear, so they must see colours that are not scaled by alpha.
    if (isPremultiplied)
        Unpremultiply(pixels, count);

    // Steps towards CMYK overwrite the fourth float with black ink, so alpha is saved before they
    // run.
    std::vector<float> coverage;
    if (sourceHasAlpha && !targetHasAlpha && alpha != AlphaMode::Opaque)
        for (std::size_t i = 0; i < count; ++i)
            coverage.push_back(std::clamp(pixels[i * 4 + 3], 0.0F, 1.0F));

    for (const auto& step : steps)
        step->Apply(pixels, count);

    // Less coverage means less ink, and no ink is white paper: black ink of 0.8 at half coverage
    // becomes 0.4. Without saved coverage the loop does nothing.
    for (std::size_t i = 0; i < coverage.size() * 4; ++i)
        pixels[i] *= coverage[i / 4];
    if (isPremultiplied && targetHasAlpha)
        Premultiply(pixels, count);
}

} // namespace Vistaloom
