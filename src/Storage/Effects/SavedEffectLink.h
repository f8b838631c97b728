// How the effect model refers to the saved effect groups, which live in a store of their own above it. Groups are
// compared by identity; the source is the store's enumeration, of which only the values below are named here.
#pragma once

#include <memory>

namespace Vistaloom {

class GroupedSavedEffectData;
enum class GroupedSavedEffectDataSource;

using GroupedSavedEffectDataPtr = std::shared_ptr<const GroupedSavedEffectData>;

/// The values that the store gives these names: None 0, FromFile 1, FromSavedEffectList 2, BuiltIn 3.
inline constexpr auto SavedEffectSourceNone = GroupedSavedEffectDataSource{0};
inline constexpr auto SavedEffectSourceFromFile = GroupedSavedEffectDataSource{1};
inline constexpr auto SavedEffectSourceFromSavedEffectList = GroupedSavedEffectDataSource{2};
inline constexpr auto SavedEffectSourceBuiltIn = GroupedSavedEffectDataSource{3};

} // namespace Vistaloom
