// The kinds of effect that a user can add, with their names and the menu categories they are listed under, in menu
// order. Both add-effect menus and the rows of the effect list read it. Built once; any thread may read it.
#pragma once

#include "Imaging/Effects/IEffectData.h"

#include <QString>

#include <span>

namespace Vistaloom {

enum class BuiltInEffectCategory {
    None = 0,
    BrightnessAndContrast = 1,
    Color = 2,
    LevelsAndCurves = 3,
    SharpenAndBlur = 4,
    Scene = 5,
    CompositionAndBlending = 6,
    OtherFilters = 7,
};

struct BuiltInEffectDataInfo {
    /// In the add-effect menu.
    QString Name;
    /// On the effect's card.
    QString Title;
    BuiltInEffectCategory Category = BuiltInEffectCategory::None;
    const EffectDescriptor* Descriptor = nullptr;

    /// A new effect of the kind, with its defaults.
    EffectDataPtr Create() const;
};

struct BuiltInEffectCategoryInfo {
    QString Name;
    BuiltInEffectCategory Category = BuiltInEffectCategory::None;
};

namespace BuiltInEffectDisplayDataLists {

std::span<const BuiltInEffectDataInfo> Effects();
std::span<const BuiltInEffectCategoryInfo> EffectCategories();
/// The entry of the effect's kind; null for a group.
const BuiltInEffectDataInfo* Find(const IEffectData& effect);

} // namespace BuiltInEffectDisplayDataLists

} // namespace Vistaloom
