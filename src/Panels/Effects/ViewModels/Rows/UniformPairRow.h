// A pair of numbers (a scale, a size) that is edited as one uniform number or per axis. Switching between the two
// keeps what is written when it can, and reports an edit only when it changes the effect.
#pragma once

#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class UniformPairRow : public EffectViewModelRow {
public:
    /// `spec` describes the uniform number; the axes are its parts 0 and 1.
    UniformPairRow(EffectViewModelBase& owner, const NumberRowSpec& spec);

    NumberRow Uniform;
    NumberRow X;
    NumberRow Y;

    bool IsUniform() const { return isUniform; }
    void SetIsUniform(bool value);

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;

private:
    std::pair<double, double> Written() const;

    bool isUniform = true;
};

} // namespace Vistaloom
