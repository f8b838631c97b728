// What the threshold tool offers in the tools menu: the channel compared, how far a pixel may differ, the colour
// space compared in and which effects the compared picture leaves out; and what the tool reports back: whether it has
// a selection and whether one is being computed. Interface thread.
#pragma once

#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskViewModelBase.h"

#include <vector>

namespace Vistaloom {

enum class ThresholdSelectColorSpace { Srgb = 0, ScRgb = 1, Image = 2, Display = 3 };
enum class ThresholdSelectInputOption {
    CurrentView = 0,
    DisableMask = 1,
    DisableCurrentEffect = 2,
    DisableAllEffects = 3
};

template <class T>
struct ThresholdSelectOptionItem {
    QString Name;
    T Value{};
};

using ThresholdAlphaMaskChannelItem = ThresholdSelectOptionItem<ThresholdAlphaMaskChannel>;
using ThresholdSelectColorSpaceItem = ThresholdSelectOptionItem<ThresholdSelectColorSpace>;
using ThresholdSelectInputOptionItem = ThresholdSelectOptionItem<ThresholdSelectInputOption>;

class EffectMaskOverlayThresholdSelectViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    static constexpr double DefaultThresholdSelectThreshold = 5;

    static const std::vector<ThresholdAlphaMaskChannelItem>& ThresholdSelectChannelItems();
    static const std::vector<ThresholdSelectColorSpaceItem>& ThresholdSelectColorSpaceItems();
    static const std::vector<ThresholdSelectInputOptionItem>& ThresholdSelectInputOptionItems();

    using EffectMaskViewModelBase::EffectMaskViewModelBase;

    /// Indices into the lists above.
    int ThresholdSelectChannelIndex() const { return channelIndex; }
    void SetThresholdSelectChannelIndex(int index);
    ThresholdAlphaMaskChannel Channel() const { return ThresholdSelectChannelItems()[channelIndex].Value; }
    int ThresholdSelectColorSpaceIndex() const { return colorSpaceIndex; }
    void SetThresholdSelectColorSpaceIndex(int index);
    ThresholdSelectColorSpace ColorSpace() const { return ThresholdSelectColorSpaceItems()[colorSpaceIndex].Value; }
    int ThresholdSelectInputOptionIndex() const { return inputOptionIndex; }
    void SetThresholdSelectInputOptionIndex(int index);
    ThresholdSelectInputOption InputOption() const { return ThresholdSelectInputOptionItems()[inputOptionIndex].Value; }

    /// In percent, 0 to 100.
    double ThresholdSelectThreshold() const { return threshold.Value(); }
    void SetThresholdSelectThreshold(double value);
    const QString& ThresholdSelectThresholdRaw() const { return threshold.Raw(); }
    void SetThresholdSelectThresholdRaw(const QString& text);
    bool ThresholdSelectThresholdResetIsEnabled() const {
        return ThresholdSelectThreshold() != DefaultThresholdSelectThreshold;
    }

    bool HasSelection() const { return hasSelection; }
    void SetHasSelection(bool value);
    bool IsThresholdSelectOperationInProgress() const { return isOperationInProgress; }
    void SetIsThresholdSelectOperationInProgress(bool value);

    /// The overlay raises it once it has changed which effects are off for the tool.
    void InvokeThresholdSelectionSourceChanged() { Q_EMIT ThresholdSelectionSourceChangedInvoked(); }

Q_SIGNALS:
    void HasSelectionChanged();
    /// The selection must be computed again, from the same point.
    void ThresholdSelectOptionsChanged();
    void ThresholdSelectInputOptionChanged();
    void IsThresholdSelectOperationInProgressChanged();
    void ThresholdSelectionSourceChangedInvoked();

private:
    int channelIndex = 0, colorSpaceIndex = 0, inputOptionIndex = 0;
    TextedNumber threshold{DefaultThresholdSelectThreshold, 0.0, 100.0};
    bool hasSelection = false, isOperationInProgress = false;
};

} // namespace Vistaloom
