// A large group as a user builds one: Exposure, Grayscale and Contrast in turn, each by 0.001, unclamped.
#pragma once

#include "Imaging/Effects/BuiltIn/ContrastEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/GrayscaleEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"

namespace Vistaloom::Testing {

// Gathers `count` effects in a list and hands the whole list to a new group in one move, then
// returns the group. Each effect is an object of its own, so changing one leaves the others as
// they are. A count of 0 gives a named group that is handed an empty list.
inline std::shared_ptr<GroupedEffectData> MixedGroup(const QString& name, std::size_t count) {
    std::vector<EffectDataPtr> effects;
    for (std::size_t i = 0; i < count; ++i) {
        // The remainder picks the kind, so a count that is no multiple of 3 ends part-way through
        // a turn: 4 gives Exposure, Grayscale, Contrast, Exposure.
        if (i % 3 == 0) {
            auto exposure = std::make_shared<ExposureEffectData>();
            exposure->Amount = 0.001;
            effects.push_back(std::move(exposure));
        } else if (i % 3 == 1) {
            auto grayscale = std::make_shared<GrayscaleEffectData>();
            grayscale->Amount = 0.001;
            effects.push_back(std::move(grayscale));
        } else {
            auto contrast = std::make_shared<ContrastEffectData>();
            contrast->Amount = 0.001;
            effects.push_back(std::move(contrast));
        }
    }
    auto group = std::make_shared<GroupedEffectData>();
    group->Name = name;
    group->SetEffectList(std::move(effects));
    return group;
}

} // namespace Vistaloom::Testing
