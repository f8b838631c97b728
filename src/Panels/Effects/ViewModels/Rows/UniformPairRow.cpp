/*
 * Keeps three number rows over one parameter, one for the mean and one for each axis, and lets the
 * uniform flag decide which of them are written. The inner rows are unlisted because this row
 * loads and writes them itself.
 */
#include "Panels/Effects/ViewModels/Rows/UniformPairRow.h"

namespace Vistaloom {

namespace {

NumberRowSpec WithPart(NumberRowSpec spec, int part) {
    spec.Part = part;
    return spec;
}

} // namespace

UniformPairRow::UniformPairRow(EffectViewModelBase& owner, const NumberRowSpec& spec)
    : EffectViewModelRow(owner),
      Uniform(owner, WithPart(spec, EffectValueParts::MeanOfXY), Unlisted),
      X(owner, WithPart(spec, 0), Unlisted),
      Y(owner, WithPart(spec, 1), Unlisted) {}

std::pair<double, double> UniformPairRow::Written() const {
    return isUniform ? std::pair(Uniform.EffectNumber(), Uniform.EffectNumber())
                     : std::pair(X.EffectNumber(), Y.EffectNumber());
}

void UniformPairRow::SetIsUniform(bool value) {
    if (value == isUniform)
        return;
    // Must be read before the flag flips, since Written depends on it. Assign raises no report, so
    // the comparison below decides alone.
    const auto before = Written();
    isUniform = value;
    // Axes of 100 and 50 become a uniform 75, within the limits.
    if (value)
        Uniform.Assign(X.Value() == Y.Value() ? X.Value() : (X.Value() + Y.Value()) * 0.5);
    else if (X.Value() != Uniform.Value() || Y.Value() != Uniform.Value()) {
        X.Assign(Uniform.Value());
        Y.Assign(Uniform.Value());
    }
    NotifyChanged();
    if (Written() != before)
        NotifyEffectUpdated();
}

void UniformPairRow::Load(const IEffectData& effect) {
    X.Load(effect);
    Y.Load(effect);
    Uniform.Load(effect);
    // Compares the effect's numbers, because different ones can be limited to the same shown
    // value.
    const bool uniform = X.EffectNumber() == Y.EffectNumber();
    if (uniform != isUniform) {
        isUniform = uniform;
        NotifyChanged();
    }
}

void UniformPairRow::Write(IEffectData& effect) const {
    if (isUniform) {
        Uniform.Write(effect);
    } else {
        X.Write(effect);
        Y.Write(effect);
    }
}

} // namespace Vistaloom
