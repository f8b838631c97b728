// One side of a colour conversion: a colour space chosen from the pipeline's, the built-in ones or a profile file.
// Leaving "Custom" drops the file; choosing it changes the effect's assets.
#pragma once

#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/FileRow.h"

namespace Vistaloom {

class ColorProfileSideRow : public EffectViewModelRow {
public:
    using Space = ColorManagementRelatedEffectColorSpaceWithExtra;

    /// `side` is "Source" or "Target", which name the parameters.
    ColorProfileSideRow(EffectViewModelBase& owner, std::string_view side, Options<Space> spaces);

    ChoiceRow<Space> ColorSpace;
    FileRow ColorProfileFile;

    /// Whether the chosen space, or the default's when none is, is a profile file.
    bool IsCustomSelected() const;

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;
};

/// The black point compensation of a conversion, in percent: up to 100 unless the limit is lifted, then up to what the
/// effect allows, but no more than 200. A limit chosen by the user lasts while the same effect is loaded again.
class BlackPointCompensationRow : public EffectViewModelRow {
public:
    explicit BlackPointCompensationRow(EffectViewModelBase& owner);

    NumberRow Value;

    bool ImposeLimit() const { return imposeLimit; }
    void SetImposeLimit(bool value);
    double MaxValue() const;

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override { Value.Write(effect); }

private:
    bool imposeLimit = true;
    std::optional<std::int64_t> lastEffectInstanceId;
};

} // namespace Vistaloom
