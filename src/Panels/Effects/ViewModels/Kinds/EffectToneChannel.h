// What the levels and curves editors share: the channel that they show, and the state of their histogram.
#pragma once

#include "Foundation/Option.h"
#include "Panels/Effects/ViewModels/EffectViewModelBase.h"

namespace Vistaloom {

/// Value adjusts red, green and blue at once.
enum class EffectToneChannel { Red = 0, Green = 1, Blue = 2, Alpha = 3, Value = 4 };
using LevelsEffectSelectedChannel = EffectToneChannel;
using CurvesEffectSelectedChannel = EffectToneChannel;

inline Options<EffectToneChannel> EffectToneChannelItems() {
    using enum EffectToneChannel;
    return {{Value, "RGB"}, {Red, "Red"}, {Green, "Green"}, {Blue, "Blue"}, {Alpha, "Alpha"}};
}

/// What the editor's histogram shows, which it sets itself.
class EffectHistogramFlags {
public:
    explicit EffectHistogramFlags(EffectViewModelBase& owner) : owner(owner) {}

    bool ShowHistogram() const { return showHistogram; }
    void SetShowHistogram(bool value) { Set(showHistogram, value); }
    bool ShowHistogramLoading() const { return showHistogramLoading; }
    void SetShowHistogramLoading(bool value) { Set(showHistogramLoading, value); }
    bool ShowHistogramUnavailable() const { return showHistogramUnavailable; }
    void SetShowHistogramUnavailable(bool value) { Set(showHistogramUnavailable, value); }
    bool IsHistogramLogScale() const { return isHistogramLogScale; }
    void SetIsHistogramLogScale(bool value) { Set(isHistogramLogScale, value); }

    bool ShowHistogramComputed() const { return showHistogram && !showHistogramLoading && !showHistogramUnavailable; }
    bool ShowHistogramLoadingComputed() const { return showHistogramLoading && !showHistogramUnavailable; }

private:
    void Set(bool& flag, bool value) {
        if (flag != value) {
            flag = value;
            owner.NotifyChanged();
        }
    }

    EffectViewModelBase& owner;
    bool showHistogram = false;
    bool showHistogramLoading = false;
    bool showHistogramUnavailable = false;
    bool isHistogramLogScale = false;
};

} // namespace Vistaloom
