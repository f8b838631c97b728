/*
 * Converts pixels between two matrix spaces in a single pass. MakeMatrixStep first checks whether
 * anything would change, and returns null if not. Otherwise it folds the source matrix, the
 * intent's white change and the target's inverse into one matrix. MatrixStep packs that with the
 * curves, clipping flags and optional tone curve into a MatrixConversion, which Apply hands to
 * ConvertPixels.
 */
#include "Imaging/Color/ColorKernels.h"
#include "Imaging/Color/ColorStep.h"
#include "Imaging/Color/MatrixColorSpace.h"

namespace Vistaloom {
namespace {

/// What the intent does to XYZ between the two spaces. With black at zero in both, only the absolute ones do anything.
Matrix3 WhiteChange(const MatrixColorSpace& source, const MatrixColorSpace& target,
                    CustomRenderingIntentOption intent) {
    // Divides by the target's media white and multiplies by the source's, so equal whites give the
    // identity.
    const Matrix3 media = Matrix3::Diagonal(source.MediaWhite) * Matrix3::Diagonal(target.MediaWhite).Inverse();
    switch (intent) {
    case CustomRenderingIntentOption::AbsoluteColorimetricCorrected: return media;
    case CustomRenderingIntentOption::AbsoluteColorimetricUncorrected:
        // Undoes the source's adaptation to D50, then applies the target's.
        return target.Adaptation * source.Adaptation.Inverse() * media;
    // A default Matrix3 is the identity, not zero.
    default: return {};
    }
}

class MatrixStep final : public ColorStep {
public:
    MatrixStep(const MatrixColorSpace& source, const MatrixColorSpace& target, const Matrix3& matrix,
               const ToneMapping& toneMapping)
        : sourceCurves(source.Curves), targetCurves(target.Curves) {
        conversion.ClipInput = !source.IsUnbounded;
        conversion.ClipOutput = !target.IsUnbounded;
        for (int row = 0; row < 3; ++row) {
            // A null table marks a linear channel, here and for Encode. FromLinear may have to
            // build its table, so that cost falls here rather than in Apply.
            conversion.Decode[row] = sourceCurves[row]->IsLinear() ? nullptr : &sourceCurves[row]->ToLinear();
            conversion.Encode[row] = targetCurves[row]->IsLinear() ? nullptr : &targetCurves[row]->FromLinear();
            for (int column = 0; column < 3; ++column)
                conversion.Matrix[row][column] = static_cast<float>(matrix.Rows[row][column]);
        }
        if (toneMapping.Curve != HdrToneMappingOption::None) {
            conversion.Tone = &tone.emplace([&](double light) { return toneMapping.Map(static_cast<float>(light)); });
            conversion.TonePerChannel = toneMapping.ActsPerChannel();
        }
    }

    void Apply(float* pixels, std::size_t count) const override { ConvertPixels(conversion, pixels, count); }

private:
    // `conversion` holds bare pointers into these curves' tables, so the step must share ownership
    // of them.
    std::array<TransferCurvePtr, 3> sourceCurves, targetCurves;
    // `conversion` points at this member too, so a copy of the step would refer to the original's
    // table.
    std::optional<CurveTable> tone;
    MatrixConversion conversion;
};

} // namespace

ColorStepPtr MakeMatrixStep(const MatrixColorSpace& source, const MatrixColorSpace& target,
                            CustomRenderingIntentOption intent, const ToneMapping& toneMapping) {
    const Matrix3 whiteChange = WhiteChange(source, target, intent);

    // Grey pixels are already RGB ones, and bounded pixels already unbounded ones.
    MatrixColorSpace widened = source;
    // Only grey to grey stays grey. A grey source can thus match an RGB target, while RGB to grey
    // still needs a step.
    widened.IsGray &= target.IsGray;
    // An unbounded source still differs from a bounded target, because its values have to be
    // clipped.
    widened.IsUnbounded |= target.IsUnbounded;
    if (toneMapping.Curve == HdrToneMappingOption::None && whiteChange.IsCloseTo({}, 0.0005) &&
        widened.IsCloseTo(target))
        return nullptr;

    // Products apply from the right: source RGB to XYZ, then the white change.
    Matrix3 matrix = whiteChange * source.ToXyz;
    // Row 1 yields Y, the luminance. Copied to every row, it gives three equal channels.
    if (target.IsGray)
        matrix.Rows.fill(Tristimulus(matrix.Rows[1]));
    else
        matrix = target.ToXyz.Inverse() * matrix;
    return std::make_unique<MatrixStep>(source, target, matrix, toneMapping);
}

} // namespace Vistaloom
