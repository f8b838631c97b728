// The saved form of a mask is the live form: the same values, its bitmap held as bytes, as a file, or both. What
// differs is how it is compared and written. The bytes are one immutable buffer, shared by the record, the live
// layers made from it and their copies.
#pragma once

#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Platform/JsonForward.h"

namespace Vistaloom {

using EffectMaskSavedData = EffectMaskData;
using EffectMaskLayerSavedData = EffectMaskLayerData;

/// A layer is written with its bytes inline unless it names a file. A file in memory is only a path in the document.
Json SavedMaskToJson(const EffectMaskSavedData& mask);
/// Undefined members of enumerations are repaired; Base64 that cannot be read gives no bytes. Throws JsonError for a
/// value of the wrong type.
std::shared_ptr<EffectMaskSavedData> SavedMaskFromJson(const Json& value);

/// The bytes count as equal only as the same buffer, which is what a live layer made from the record holds. Files
/// compare by path.
bool IsSavedMaskEqualTo(const EffectMaskSavedData& saved, const EffectMaskData& live);

/// The layer has pixels that a file or the document must keep.
bool HasLayerBitmap(const EffectMaskLayerSavedData& layer);

} // namespace Vistaloom
