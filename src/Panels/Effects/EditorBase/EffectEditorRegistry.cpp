/*
 * Keys editor makers by the address of a kind's descriptor, so a lookup finds just the object that
 * was registered, and each successful one runs the maker again.
 */
#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"

#include "Imaging/Effects/EffectDescriptor.h"

namespace Vistaloom {

void EffectEditorRegistry::Register(const EffectDescriptor& kind, EditorMaker make) {
    makers[&kind] = std::move(make);
}

std::unique_ptr<StandardEffectComponentBase> EffectEditorRegistry::CreateEditor(const IEffectData& effect) const {
    const auto found = makers.find(&effect.Descriptor());
    return found == makers.end() ? nullptr : found->second();
}

} // namespace Vistaloom
