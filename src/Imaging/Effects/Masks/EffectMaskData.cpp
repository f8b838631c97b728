/*
 * Tells whether a mask refers to pixels and lets a layer's bytes and its file replace each other.
 */
#include "Imaging/Effects/Masks/EffectMaskData.h"

namespace Vistaloom {

bool EffectMaskLayerData::HasMaskData() const {
    return DataType != EffectMaskDataType::None && (!Data.isEmpty() || !DataFile.IsEmpty());
}

void EffectMaskLayerData::SetData(QByteArray value, bool clearDataFile) {
    Data = std::move(value);
    // Passes false for clearData, or the bytes just stored would be lost.
    if (clearDataFile)
        SetDataFile({}, false, false);
}

void EffectMaskLayerData::SetDataFile(EffectAssetFile file, bool fileIsManual, bool clearData) {
    DataFile = std::move(file);
    DataFileIsManual = fileIsManual;
    if (clearData)
        Data.clear();
}

bool EffectMaskData::HasMaskData() const {
    // Layers that are switched off count as well.
    return std::ranges::any_of(Layers, &EffectMaskLayerData::HasMaskData);
}

} // namespace Vistaloom
