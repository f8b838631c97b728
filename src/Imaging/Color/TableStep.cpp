/*
 * Converts pixels through Little CMS for profiles of any model, including CMYK. MakeTableStep
 * opens both profiles and builds a transform, or returns null if either of those fails. TableStep
 * then takes four floats per pixel, turns them into 16-bit samples batch by batch, transforms
 * these in place and writes them back as floats. Values outside 0..1 are therefore clipped.
 */
#include "Imaging/Color/ColorStep.h"
#include "Imaging/Color/Lcms.h"

#include <algorithm>

namespace Vistaloom {
namespace {

/// Every model travels as four 16-bit samples; grey and RGB leave some of them unused.
cmsUInt32Number FormatOf(ColorModel model) {
    switch (model) {
    // One grey sample and three ignored ones make up the four.
    case ColorModel::Gray: return TYPE_GRAY_16 | EXTRA_SH(3);
    case ColorModel::Cmyk: return TYPE_CMYK_16;
    default: return TYPE_RGBA_16;
    }
}

cmsUInt32Number IntentOf(CustomRenderingIntentOption intent) {
    switch (intent) {
    case CustomRenderingIntentOption::RelativeColorimetric:
    // Black point compensation is not part of the intent; MakeTableStep passes it separately.
    case CustomRenderingIntentOption::RelativeColorimetricWithBpc: return INTENT_RELATIVE_COLORIMETRIC;
    case CustomRenderingIntentOption::Saturation: return INTENT_SATURATION;
    case CustomRenderingIntentOption::AbsoluteColorimetricCorrected:
    // The two absolute intents differ only in the adaptation state that MakeTableStep sets.
    case CustomRenderingIntentOption::AbsoluteColorimetricUncorrected: return INTENT_ABSOLUTE_COLORIMETRIC;
    default: return INTENT_PERCEPTUAL;
    }
}

class TableStep final : public ColorStep {
public:
    TableStep(Lcms::Transform transform, ColorModel source, ColorModel target)
        : transform(std::move(transform)), source(source), target(target) {}

    void Apply(float* pixels, std::size_t count) const override {
        // 600 pixels go as 256, 256 and 88, so the samples fit a fixed array on the stack.
        for (std::size_t done = 0; done < count; done += batch)
            ApplyToBatch(pixels + done * 4, std::min(batch, count - done));
    }

private:
    static constexpr std::size_t batch = 256;

    void ApplyToBatch(float* pixels, std::size_t count) const {
        std::array<cmsUInt16Number, batch * 4> samples;
        // Adding 0.5 rounds to nearest: 0.5 becomes 32768. With 0.0F as the first argument of max,
        // a NaN becomes 0.
        for (std::size_t i = 0; i < count * 4; ++i)
            samples[i] = static_cast<cmsUInt16Number>(std::min(std::max(0.0F, pixels[i]), 1.0F) * 65535 + 0.5F);
        // Input and output can share the array because both formats take four samples per pixel.
        cmsDoTransform(transform.get(), samples.data(), samples.data(), static_cast<cmsUInt32Number>(count));

        // For targets other than CMYK the fourth float is not written from the samples, so it
        // keeps its full precision.
        const int channels = target == ColorModel::Cmyk ? 4 : 3;
        // A step of 0 reads the single grey sample for all three channels.
        const int step = target == ColorModel::Gray ? 0 : 1;
        for (std::size_t i = 0; i < count * 4; i += 4) {
            // The fourth float held ink, so it is reset to 1. This must come before the loop
            // below, which fills it again for a CMYK target.
            if (source == ColorModel::Cmyk)
                pixels[i + 3] = 1;
            for (int channel = 0; channel < channels; ++channel)
                pixels[i + channel] = static_cast<float>(samples[i + channel * step]) / 65535;
        }
    }

    Lcms::Transform transform;
    ColorModel source, target;
};

} // namespace

ColorStepPtr MakeTableStep(const ColorProfile& source, const ColorProfile& target, CustomRenderingIntentOption intent) {
    const Lcms::Profile from = Lcms::Open(source.IccBytes()), to = Lcms::Open(target.IccBytes());
    if (!from || !to)
        return nullptr;

    // Both profiles close on return. The transform does not need them once it has been created.
    cmsHPROFILE profiles[] = {from.get(), to.get()};
    cmsUInt32Number intents[] = {IntentOf(intent), IntentOf(intent)};
    const cmsBool compensate = intent == CustomRenderingIntentOption::RelativeColorimetricWithBpc;
    cmsBool blackPointCompensation[] = {compensate, compensate};
    // 1 means an observer fully adapted to the white, and 0 one who is not adapted. Little CMS
    // uses this for absolute intents only.
    const double adapted = intent == CustomRenderingIntentOption::AbsoluteColorimetricUncorrected ? 0 : 1;
    double adaptation[] = {adapted, adapted};
    Lcms::Transform transform(cmsCreateExtendedTransform(nullptr, 2, profiles, blackPointCompensation, intents,
                                                         adaptation, nullptr, 0, FormatOf(source.Model()),
                                                         FormatOf(target.Model()), 0));
    return transform ? std::make_unique<TableStep>(std::move(transform), source.Model(), target.Model()) : nullptr;
}

} // namespace Vistaloom
