// Which editor each kind of effect gets. The program fills one table at start-up with the built-in editors and hands
// it to the effects panel; a card whose kind has no row shows its header only. Filled before the first window, then
// only read.
//     EffectEditorRegistry editors;
//     editors.Register<ExposureEffectData>([] { return std::make_unique<ExposureEffectComponent>(); });
#pragma once

#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace Vistaloom {

struct EffectDescriptor;

class EffectEditorRegistry {
public:
    using EditorMaker = std::function<std::unique_ptr<StandardEffectComponentBase>()>;

    /// A second row for a kind replaces the first.
    void Register(const EffectDescriptor& kind, EditorMaker make);
    template <class Kind>
    void Register(EditorMaker make) {
        Register(Kind::Describe(), std::move(make));
    }

    bool Has(const EffectDescriptor& kind) const { return makers.contains(&kind); }
    /// A new editor for the effect's kind, without its effect yet; null for a kind without one, and for a group.
    std::unique_ptr<StandardEffectComponentBase> CreateEditor(const IEffectData& effect) const;
    std::size_t Size() const { return makers.size(); }

private:
    std::unordered_map<const EffectDescriptor*, EditorMaker> makers;
};

} // namespace Vistaloom
