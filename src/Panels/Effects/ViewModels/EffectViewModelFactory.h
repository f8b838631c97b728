// Makes the view model of an effect's kind, for the card that edits it.
#pragma once

#include "Panels/Effects/ViewModels/EffectViewModelBase.h"

#include <memory>

namespace Vistaloom {

/// Null for a kind that has no view model.
std::unique_ptr<EffectViewModelBase> CreateEffectViewModel(const EffectDescriptor& kind, QObject* parent = nullptr);

} // namespace Vistaloom
