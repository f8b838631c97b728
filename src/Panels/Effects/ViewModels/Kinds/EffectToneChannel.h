// What the levels and curves editors share: the channel that they show, and the state of their histogram.
#pragma once

#include "Foundation/Option.h"
#include "Imaging/Histograms/ImageHistogramChannel.h"
#include "Panels/Effects/ViewModels/EffectViewModelBase.h"

namespace Vistaloom {

/// The channels are stored by the histogram's numbers, so that the editor's histogram shows the one being adjusted.
using LevelsEffectSelectedChannel = ImageHistogramChannel;
using CurvesEffectSelectedChannel = ImageHistogramChannel;

inline Options<ImageHistogramChannel> EffectToneChannelItems() {
    using enum ImageHistogramChannel;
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
