// Effects and view models for the tests of the effect editors' view models.
#pragma once

#include "Imaging/Effects/BuiltInEffects.h"
#include "Panels/Effects/ViewModels/EffectViewModelFactory.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {

/// An effect of the kind whose parameters all differ from the defaults, within their limits.
EffectDataPtr ChangedEffect(const EffectDescriptor& kind);
/// The names of the parameters whose values differ.
std::vector<std::string_view> DifferingParameters(const IEffectData& a, const IEffectData& b);

/// Counts EffectUpdated and remembers its last flag.
struct UpdateCounter {
    explicit UpdateCounter(EffectViewModelBase& viewModel);

    int Count = 0;
    bool LastAssetsChanged = false;
};

template <class Kind>
std::shared_ptr<Kind> NewEffect() {
    return std::static_pointer_cast<Kind>(Kind::Create());
}

} // namespace Vistaloom::Testing
