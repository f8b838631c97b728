// The curves editor: five tone curves, each of at least two points, with a smoothing switch. Only the curves that
// changed are copied into the effect, and a loaded curve is taken again only when its points differ.
#pragma once

#include "Imaging/Effects/BuiltIn/CurvesEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Kinds/EffectToneChannel.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"

#include <array>

namespace Vistaloom {

class CurvesEffectViewModel final : public EffectViewModelOf<CurvesEffectData> {
    Q_OBJECT

public:
    static constexpr std::uint32_t MaxCurveSize = CurvesEffectData::MaxCurveSize;
    static constexpr int ChannelCount = 5;

    explicit CurvesEffectViewModel(QObject* parent = nullptr);

    /// No curve, or exactly (0, 0) and (1, 1).
    static bool IsCurveIdentity(const EffectCurve& curve);

    const Options<CurvesEffectSelectedChannel>& SelectedChannelItems() const { return channelItems; }
    CurvesEffectSelectedChannel SelectedChannel() const { return selectedChannel; }
    void SetSelectedChannel(CurvesEffectSelectedChannel channel);
    bool ShowChannel(CurvesEffectSelectedChannel channel) const { return channel == selectedChannel; }

    const EffectCurve& Curve(CurvesEffectSelectedChannel channel) const { return At(channel).Curve; }
    /// Completes a curve of fewer than two points. With `changed` it is an edit, written by the next UpdateEffect.
    void SetCurve(CurvesEffectSelectedChannel channel, EffectCurve curve, bool raiseCurveChanged = true,
                  bool changed = true);
    /// Back to the identity, as an edit.
    void ResetChannel(CurvesEffectSelectedChannel channel) { SetCurve(channel, {}); }
    bool ResetIsEnabled(CurvesEffectSelectedChannel channel) const { return !IsCurveIdentity(Curve(channel)); }

    bool IsCurveSmooth(CurvesEffectSelectedChannel channel) const { return At(channel).IsSmooth; }
    void SetIsCurveSmooth(CurvesEffectSelectedChannel channel, bool value);

    const EffectCurve& SelectedCurve() const { return Curve(selectedChannel); }
    bool IsSelectedCurveSmooth() const { return IsCurveSmooth(selectedChannel); }
    void SetIsSelectedCurveSmooth(bool value) { SetIsCurveSmooth(selectedChannel, value); }
    bool CanResetSelectedChannel() const { return ResetIsEnabled(selectedChannel); }

    ChoiceRow<CustomEffectColorSpaceGamma> EffectColorSpaceGamma{
        *this, "EffectColorSpaceGamma", EffectViewModelCommon::GetCustomEffectColorSpaceGammaItemList()};

    EffectHistogramFlags Histogram{*this};

Q_SIGNALS:
    void SelectedChannelChanged();
    void CurveChanged(CurvesEffectSelectedChannel channel);
    void IsCurveSmoothChanged(CurvesEffectSelectedChannel channel);

private:
    struct Channel {
        const EffectParameter* CurveParameter;
        const EffectParameter* SmoothParameter;
        EffectCurve Curve;
        bool IsSmooth = false;
        /// The held curve is the effect's.
        bool IsWritten = true;
        /// The points that the effect held at the last write or load.
        EffectCurve EffectCurve;
    };

    static EffectCurve Corrected(EffectCurve curve, const EffectCurve& held);
    Channel& At(CurvesEffectSelectedChannel channel) { return channels[static_cast<std::size_t>(channel)]; }
    const Channel& At(CurvesEffectSelectedChannel channel) const { return channels[static_cast<std::size_t>(channel)]; }

    void Load(const CurvesEffectData& effect) override;
    void Update(CurvesEffectData& effect) override;

    std::array<Channel, ChannelCount> channels;
    Options<CurvesEffectSelectedChannel> channelItems;
    CurvesEffectSelectedChannel selectedChannel = CurvesEffectSelectedChannel::Value;
};

} // namespace Vistaloom
