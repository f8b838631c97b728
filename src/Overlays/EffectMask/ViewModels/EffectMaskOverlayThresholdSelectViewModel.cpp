/*
 * Backs the threshold tool's options with fixed lists, and turns every change of a choice into
 * property notifications and signals. The three lists are the source of both the menu entries and
 * the values that the index getters look up. An option setter ends in
 * ThresholdSelectOptionsChanged, the request to compute the selection again. The two status
 * setters run the other way: they record what the tool reports and raise signals that the tools
 * view model listens to. A write that changes nothing raises no signal.
 */
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayThresholdSelectViewModel.h"

namespace Vistaloom {

const std::vector<ThresholdAlphaMaskChannelItem>&
EffectMaskOverlayThresholdSelectViewModel::ThresholdSelectChannelItems() {
    using C = ThresholdAlphaMaskChannel;
    // channelIndex is a position in this list, and Channel() returns the Value found there, so
    // moving an entry changes what an index means. Position 0, "RGB (all)", is the starting
    // choice.
    static const std::vector<ThresholdAlphaMaskChannelItem> items{
        {"RGB (all)", C::RgbAll},
        {"RGBA (all)", C::RgbaAll},
        {"Red", C::Red},
        {"Green", C::Green},
        {"Blue", C::Blue},
        {"Alpha", C::Alpha},
        {"Hue", C::Hue},
        {"Saturation (HSL)", C::SaturationHsl},
        {"Saturation (HSV)", C::SaturationHsv},
        {"Lightness", C::Lightness},
        {"Value", C::Value},
    };
    return items;
}

const std::vector<ThresholdSelectColorSpaceItem>&
EffectMaskOverlayThresholdSelectViewModel::ThresholdSelectColorSpaceItems() {
    using S = ThresholdSelectColorSpace;
    // Looked up by position, not by the enum's own numbers, although the two agree here from 0 to
    // 3.
    static const std::vector<ThresholdSelectColorSpaceItem> items{
        {"sRGB", S::Srgb}, {"Linear (scRGB)", S::ScRgb}, {"Image", S::Image}, {"Display", S::Display}};
    return items;
}

const std::vector<ThresholdSelectInputOptionItem>&
EffectMaskOverlayThresholdSelectViewModel::ThresholdSelectInputOptionItems() {
    using O = ThresholdSelectInputOption;
    static const std::vector<ThresholdSelectInputOptionItem> items{{"Current view", O::CurrentView},
                                                                   {"Disable mask", O::DisableMask},
                                                                   {"Disable current effect", O::DisableCurrentEffect},
                                                                   {"Disable all effects", O::DisableAllEffects}};
    return items;
}

namespace {

// Returns true only when the field took a new value. A refused index leaves the field as it was,
// which is why Channel(), ColorSpace() and InputOption() can index their lists without a check.
// With four colour spaces, -1 and 4 are refused and 3 is taken.
bool SetIndex(int& field, int index, std::size_t count) {
    if (index < 0 || index >= int(count) || index == field)
        return false;
    field = index;
    return true;
}

} // namespace

void EffectMaskOverlayThresholdSelectViewModel::SetThresholdSelectChannelIndex(int index) {
    if (!SetIndex(channelIndex, index, ThresholdSelectChannelItems().size()))
        return;
    Notify("ThresholdSelectChannelItem");
    Q_EMIT ThresholdSelectOptionsChanged();
}

void EffectMaskOverlayThresholdSelectViewModel::SetThresholdSelectColorSpaceIndex(int index) {
    if (!SetIndex(colorSpaceIndex, index, ThresholdSelectColorSpaceItems().size()))
        return;
    Notify("ThresholdSelectColorSpaceItem");
    Q_EMIT ThresholdSelectOptionsChanged();
}

void EffectMaskOverlayThresholdSelectViewModel::SetThresholdSelectInputOptionIndex(int index) {
    if (!SetIndex(inputOptionIndex, index, ThresholdSelectInputOptionItems().size()))
        return;
    Notify("ThresholdSelectInputOptionItem");
    Q_EMIT ThresholdSelectOptionsChanged();
    // This option alone has a second signal, because it changes which effects the compared picture
    // leaves out and not just how its pixels are compared.
    Q_EMIT ThresholdSelectInputOptionChanged();
}

void EffectMaskOverlayThresholdSelectViewModel::SetThresholdSelectThreshold(double value) {
    // The result of Set stays alive in scope until the block ends, so it spans the notifications
    // and the signal. A false result skips them all.
    if (const auto scope = threshold.Set(value)) {
        Notify("ThresholdSelectThreshold");
        Notify("ThresholdSelectThresholdRaw");
        // Derived from the value: the reset is off at the default of 5 and on at 6.
        Notify("ThresholdSelectThresholdResetIsEnabled");
        Q_EMIT ThresholdSelectOptionsChanged();
    }
}

void EffectMaskOverlayThresholdSelectViewModel::SetThresholdSelectThresholdRaw(const QString& text) {
    // A typed number is handed to the ordinary setter, so it raises the same notifications as one
    // set directly.
    SetTypedText(threshold, text, "ThresholdSelectThresholdRaw",
                 [this](double value) { SetThresholdSelectThreshold(value); });
}

void EffectMaskOverlayThresholdSelectViewModel::SetHasSelection(bool value) {
    // std::exchange stores the new value and returns the old one, so equal values end here.
    if (std::exchange(hasSelection, value) == value)
        return;
    Notify("HasSelection");
    Q_EMIT HasSelectionChanged();
}

void EffectMaskOverlayThresholdSelectViewModel::SetIsThresholdSelectOperationInProgress(bool value) {
    if (std::exchange(isOperationInProgress, value) == value)
        return;
    Notify("IsThresholdSelectOperationInProgress");
    Q_EMIT IsThresholdSelectOperationInProgressChanged();
}

} // namespace Vistaloom
