/*
 * Settles which card is due before it builds anything, so a null result leaves no half-made card
 * behind. The card comes back without its effect, view model or services, which have to be set on
 * it afterwards.
 */
#include "Panels/Effects/EffectComponentFactory.h"

#include "Imaging/Effects/GroupedEffectData.h"
#include "Panels/Effects/BuiltInEffectCatalogue.h"
#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/StandardEffectComponentOuter.h"

namespace Vistaloom::EffectComponentFactory {

EffectComponentBase* CreateEffectComponentForEffectData(const EffectDataPtr& effect,
                                                        const EffectEditorRegistry* editors) {
    if (!effect)
        return nullptr;
    if (dynamic_cast<const GroupedEffectData*>(effect.get()))
        return new GroupedEffectComponent;
    const BuiltInEffectDataInfo* entry = BuiltInEffectDisplayDataLists::Find(*effect);
    if (!entry)
        return nullptr;
    auto* card = new StandardEffectComponentOuter;
    card->SetTitle(entry->Title);
    // Without a registry, or when it gives no editor, the card has just its title and is not made
    // collapsible.
    if (std::unique_ptr<StandardEffectComponentBase> editor = editors ? editors->CreateEditor(*effect) : nullptr) {
        card->SetComponent(std::move(editor));
        // A card without an editor has nothing to fold away.
        card->SetCanCollapse(true);
    }
    return card;
}

} // namespace Vistaloom::EffectComponentFactory
