// The saved effect groups belong to a store above the effect model, which only holds them by pointer. These tests
// stand in for them with records that carry only a name.
#pragma once

#include "Storage/Effects/SavedEffectLink.h"

#include <QString>

namespace Vistaloom {

class GroupedSavedEffectData {
public:
    QString Name;
};
enum class GroupedSavedEffectDataSource { None = 0, FromFile = 1, FromSavedEffectList = 2, BuiltIn = 3 };

} // namespace Vistaloom
