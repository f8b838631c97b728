// A file's own colour and tone-mapping choices. Each is unset while the window's setting applies to the file.
// A plain object of the interface thread; a file keeps a copy of the window's while it is not shown.
#pragma once

#include "Imaging/Color/ColorOptions.h"

#include <functional>
#include <optional>
#include <tuple>

namespace Vistaloom {

/// The values, in one table. Luminances are in cd/m².
struct EffectRelatedValues {
    std::optional<HdrToneMappingOption> HdrToneMappingForInput;
    std::optional<HdrToneMappingOption> HdrToneMappingForDisplayOutput;
    std::optional<HdrToneMappingOption> HdrToneMappingForExportOutput;
    std::optional<Vistaloom::HdrToneMappingPrecision> HdrToneMappingPrecision;
    std::optional<double> DisplaySdrLuminance;
    std::optional<double> DisplayMaxPcsLuminance;
    std::optional<bool> DisableHdrDisplayOutput;
    std::optional<bool> DisableInputColorTransform;
    std::optional<bool> DisableOutputColorTransformForDisplay;
    std::optional<bool> DisableOutputColorTransformForExport;

    /// Every member, in the order in which they are copied.
    static constexpr auto Members = std::tuple{
        &EffectRelatedValues::HdrToneMappingForInput,
        &EffectRelatedValues::HdrToneMappingForDisplayOutput,
        &EffectRelatedValues::HdrToneMappingForExportOutput,
        &EffectRelatedValues::HdrToneMappingPrecision,
        &EffectRelatedValues::DisplaySdrLuminance,
        &EffectRelatedValues::DisplayMaxPcsLuminance,
        &EffectRelatedValues::DisableHdrDisplayOutput,
        &EffectRelatedValues::DisableInputColorTransform,
        &EffectRelatedValues::DisableOutputColorTransformForDisplay,
        &EffectRelatedValues::DisableOutputColorTransformForExport,
    };

    /// A NaN luminance equals nothing, itself included.
    bool operator==(const EffectRelatedValues&) const = default;
};

class EffectRelatedDataForFile {
public:
    /// The bounds that the panel keeps DisplaySdrLuminance within. The object itself stores any value.
    static constexpr double MinDisplaySdrLuminance = 10.0;
    static constexpr double MaxDisplaySdrLuminance = 10000.0;

    /// One shared instance with every value unset.
    static const EffectRelatedDataForFile& Default();

    EffectRelatedDataForFile() = default;
    EffectRelatedDataForFile(const EffectRelatedDataForFile&) = delete;
    EffectRelatedDataForFile& operator=(const EffectRelatedDataForFile&) = delete;

    /// Called after each change, once for a deferred run of them. Not copied by Clone.
    std::function<void()> EffectRelatedDataChanged;

    const EffectRelatedValues& Values() const { return values; }

    /// Announces a change only when the value differs.
    template <class T>
    void Set(std::optional<T> EffectRelatedValues::* member, std::optional<T> value) {
        std::optional<T>& stored = values.*member;
        if (stored == value)
            return;
        stored = value;
        OnEffectRelatedDataChanged();
    }

    /// Null stands for Default. Announces at most once.
    void Load(const EffectRelatedDataForFile* other);
    std::shared_ptr<EffectRelatedDataForFile> Clone() const;
    /// Whether any value is set.
    bool HasData() const;

    void DeferEffectRelatedDataChanged() { ++deferredCount; }
    void UndeferEffectRelatedDataChanged();

private:
    void OnEffectRelatedDataChanged();

    EffectRelatedValues values;
    int deferredCount = 0;
    bool isDeferred = false;
};

} // namespace Vistaloom
