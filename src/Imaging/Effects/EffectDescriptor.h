// What there is to know about a kind of effect: its identifier, its parameters and its kernel. Copying, comparing,
// repairing, editors and saved records are all driven from it. Immutable; usable from any thread.
#pragma once

#include "Imaging/Effects/EffectParameter.h"

namespace Vistaloom {

class EffectGraph;

struct EffectDescriptor {
    /// The class name without "EffectData".
    std::string_view Kind;
    /// Stored in files, so it never changes.
    Guid TypeId;
    /// In the order in which they are saved and repaired.
    std::vector<EffectParameter> Parameters;
    /// A node that holds the defaults.
    EffectDataPtr (*Create)() = nullptr;
    /// Adds the kernel to the graph. The effect's values have been repaired.
    void (*Realize)(const IEffectData& effect, EffectGraph& graph) = nullptr;

    /// Null when the kind has no such parameter.
    const EffectParameter* FindParameter(std::string_view name) const {
        const auto found = std::ranges::find(Parameters, name, &EffectParameter::Name);
        return found != Parameters.end() ? &*found : nullptr;
    }
};

template <class Kind, void (*Realize)(const Kind&, EffectGraph&)>
EffectDescriptor DescribeEffect(std::string_view kind, const char* typeId, std::vector<EffectParameter> parameters) {
    return {kind, Guid::Parse(QString::fromLatin1(typeId)).value(), std::move(parameters), &Kind::Create,
            [](const IEffectData& effect, EffectGraph& graph) { Realize(static_cast<const Kind&>(effect), graph); }};
}

} // namespace Vistaloom
