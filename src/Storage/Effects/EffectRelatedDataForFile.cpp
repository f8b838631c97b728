#include "Storage/Effects/EffectRelatedDataForFile.h"

namespace Vistaloom {

const EffectRelatedDataForFile& EffectRelatedDataForFile::Default() {
    static const EffectRelatedDataForFile defaults;
    return defaults;
}

void EffectRelatedDataForFile::Load(const EffectRelatedDataForFile* other) {
    const EffectRelatedValues& source = (other ? *other : Default()).values;
    DeferEffectRelatedDataChanged();
    std::apply([&](auto... member) { (Set(member, source.*member), ...); }, EffectRelatedValues::Members);
    UndeferEffectRelatedDataChanged();
}

std::shared_ptr<EffectRelatedDataForFile> EffectRelatedDataForFile::Clone() const {
    auto copy = std::make_shared<EffectRelatedDataForFile>();
    copy->Load(this);
    return copy;
}

bool EffectRelatedDataForFile::HasData() const {
    return std::apply([&](auto... member) { return ((values.*member).has_value() || ...); },
                      EffectRelatedValues::Members);
}

void EffectRelatedDataForFile::UndeferEffectRelatedDataChanged() {
    if (deferredCount <= 0)
        return;
    if (--deferredCount <= 0 && isDeferred)
        OnEffectRelatedDataChanged();
}

void EffectRelatedDataForFile::OnEffectRelatedDataChanged() {
    if (deferredCount > 0) {
        isDeferred = true;
        return;
    }
    isDeferred = false;
    if (EffectRelatedDataChanged)
        EffectRelatedDataChanged();
}

} // namespace Vistaloom
