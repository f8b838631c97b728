// Every kind of effect, for those who know a kind only by its identifier or want to go through them all.
#pragma once

#include "Imaging/Effects/EffectDescriptor.h"

namespace Vistaloom {

/// The 35 kinds, in the order in which they are offered. The group is not among them.
std::span<const EffectDescriptor* const> BuiltInEffects();

/// Also finds the group. Null for an unknown identifier.
const EffectDescriptor* FindEffectDescriptor(const Guid& typeId);

} // namespace Vistaloom
