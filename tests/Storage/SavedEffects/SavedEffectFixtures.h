// Saved groups for the tests of the saved effects and of those who use them.
#pragma once

#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Storage/SavedEffects/SavedEffectData.h"

namespace Vistaloom::Testing {

/// A group of one exposure, with a mask of these bytes when there are any.
inline GroupedSavedEffectPtr SavedGroup(const QString& name, QByteArray maskBytes = {}, float amount = 1) {
    auto exposure = std::make_shared<ExposureEffectData>();
    exposure->Amount = amount;
    if (!maskBytes.isEmpty()) {
        EffectMaskLayerData layer;
        layer.DataType = EffectMaskDataType::BitmapA8;
        layer.DataDimensions = {static_cast<float>(maskBytes.size()), 1};
        layer.Data = std::move(maskBytes);
        exposure->EffectMask = std::make_shared<EffectMaskData>();
        exposure->EffectMask->Layers = {layer};
    }
    GroupedEffectData group;
    group.Name = name;
    group.SetEffectList({exposure});
    return CreateGroupedSavedEffectData(group);
}

} // namespace Vistaloom::Testing
