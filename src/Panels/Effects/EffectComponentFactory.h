// Makes the card of an effect: a group card for a group, otherwise the standard card with the kind's title and, when
// the kind has one, its editor. A kind outside the catalogue gets no card. Interface thread.
#pragma once

#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

class EffectComponentBase;
class EffectEditorRegistry;

namespace EffectComponentFactory {

/// A new card without a parent, which the caller owns; null for a kind without one. `editors` may be null.
EffectComponentBase* CreateEffectComponentForEffectData(const EffectDataPtr& effect,
                                                        const EffectEditorRegistry* editors);

} // namespace EffectComponentFactory

} // namespace Vistaloom
