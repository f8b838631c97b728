// Saved groups for the tests of the saved effects and of those who use them.
#pragma once

#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/Json.h"
#include "Storage/SavedEffects/SavedEffectData.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"

#include <string>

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

/// The text of a group file: the group above, with its exposure `effects` times over.
inline std::string GroupFileText(const QString& name, std::size_t effects) {
    Json group = SavedGroup(name)->ToJson();
    const std::string effect = WriteJson(group["EffectList"][0]).toStdString();
    group["EffectList"] = Json::array();
    std::string text = WriteJson(group).toStdString();
    std::string list;
    list.reserve(effects * (effect.size() + 1));
    for (std::size_t i = 0; i < effects; ++i)
        list.append(i ? "," : "").append(effect);
    const std::string empty = "\"EffectList\":[";
    text.insert(text.find(empty) + empty.size(), list);
    return text;
}

/// A library file as it was written, with its first group grown by one effect past what a group may hold: the list
/// leaves it out at the next read, while the mask files that it names stay named.
inline QByteArray WithFirstGroupBeyondTheBounds(Json library) {
    Json& effects = library["SavedEffectList"][0]["EffectList"];
    const Json effect = ParseJson(GroupFileText("Any", 1))["EffectList"][0];
    while (effects.size() <= SavedEffectFileBounds::MaxEffectsInGroup)
        effects.push_back(effect);
    return WriteJson(library);
}

} // namespace Vistaloom::Testing
