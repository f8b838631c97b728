// How the records write and read one parameter, and the few things that some kinds do differently from the rest.
// Internal to the saved effects.
#pragma once

#include "Imaging/Effects/EffectDescriptor.h"
#include "Platform/JsonForward.h"

namespace Vistaloom {

Json SavedEffectValueToJson(const EffectValue& value);
/// Reads into `value`, whose type it keeps. Throws JsonError when the JSON does not fit it.
void ReadSavedEffectValue(const Json& json, EffectValue& value);

namespace SavedEffectHooks {

/// The parameters' keys in order: their names, but "…Path" for a file, which the document holds by path.
const std::vector<std::string>& KeysOf(const EffectDescriptor& kind);
/// Whether the kind uses a file parameter as things stand: a profile only for a custom colour space, a texture file
/// only without a built-in key.
bool IsFileInUse(const IEffectData& values, const EffectParameter& file);
/// The built-in texture that stands in for a file parameter; empty when there is none.
QString BuiltInKeyOf(const IEffectData& values, const EffectParameter& file);
/// Keys that older documents wrote. False when the kind has no such key.
bool ReadLegacyKey(IEffectData& values, std::string_view key, const Json& value);

} // namespace SavedEffectHooks

} // namespace Vistaloom
