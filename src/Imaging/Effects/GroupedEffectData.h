// An ordered list of effects that is switched, masked and saved as one. The root of a chain is a group too.
#pragma once

#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

class GroupedEffectData final : public EffectDataOf<GroupedEffectData> {
public:
    static const EffectDescriptor& Describe();

    QString Name;

    /// In the order in which they act. Never holds null.
    const std::vector<EffectDataPtr>& EffectList() const { return effects; }
    /// The caller makes sure that the group does not come to contain itself.
    void SetEffectList(std::vector<EffectDataPtr> list);

    std::span<const EffectDataPtr> GetChildren() const override { return effects; }
    /// The children become clones of the other group's.
    void Load(const IEffectData& other, bool includeMask = true) override;
    void LoadExcludingEffectList(const GroupedEffectData& other, bool includeMask = true);

private:
    std::vector<EffectDataPtr> effects;
};

} // namespace Vistaloom
