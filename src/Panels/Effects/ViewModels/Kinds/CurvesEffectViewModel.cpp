/*
 * Keeps two copies of each tone curve: the one the editor shows and the points the effect last
 * held. An edit changes the shown copy, signals it and marks it unwritten; Update then copies
 * marked curves into the effect. Load compares the effect with the remembered points, so a curve
 * that was just written comes back without replacing the shown one.
 */
#include "Panels/Effects/ViewModels/Kinds/CurvesEffectViewModel.h"

namespace Vistaloom {

namespace {

// The order is that of the channel numbers used as indexes, and Load picks its curves in the same
// order. The names also build the parameter names: "Red" gives "RedCurve" and "IsRedCurveSmooth".
constexpr std::array<std::string_view, CurvesEffectViewModel::ChannelCount> channelNames{"Red", "Green", "Blue",
                                                                                         "Alpha", "Value"};

} // namespace

CurvesEffectViewModel::CurvesEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string name(channelNames[i]);
        channels[i].CurveParameter = &RequireParameter(Descriptor(), name + "Curve");
        channels[i].SmoothParameter = &RequireParameter(Descriptor(), "Is" + name + "CurveSmooth");
        // With nothing held, this yields (0, 0) and (1, 1), so the shown curve has two points from
        // the start.
        channels[i].Curve = Corrected({}, {});
    }
    channelItems = EffectToneChannelItems();
    EffectColorSpaceGamma.Choose(CustomEffectColorSpaceGamma::Default);
}

bool CurvesEffectViewModel::IsCurveIdentity(const EffectCurve& curve) {
    return curve.empty() || curve == EffectCurve{{0, 0}, {1, 1}};
}

EffectCurve CurvesEffectViewModel::Corrected(EffectCurve curve, const EffectCurve& held) {
    // A point that is no number is left out of what the editor shows and writes.
    std::erase_if(curve, [](Vector2 point) { return !std::isfinite(point.X) || !std::isfinite(point.Y); });
    if (held.size() >= 2 && IsCurveIdentity(curve) && IsCurveIdentity(held))
        return held;
    if (curve.size() >= 2)
        return curve;
    if (curve.empty())
        curve.push_back({0, 0});
    // A lone point gets the far corner as its partner: (0.3, 0.6) is followed by (1, 1), but (0.8,
    // 0.6) by (0, 0), so the result is not sorted by X.
    if (curve.size() == 1)
        curve.push_back(curve.front().X < 0.5F ? Vector2(1, 1) : Vector2(0, 0));
    return curve;
}

void CurvesEffectViewModel::SetSelectedChannel(CurvesEffectSelectedChannel channel) {
    // The range check comes before any indexing, because At does not check. Selecting a channel is
    // no edit, so the effect is not updated.
    if (channel == selectedChannel || static_cast<std::size_t>(channel) >= channels.size())
        return;
    selectedChannel = channel;
    Q_EMIT SelectedChannelChanged();
    NotifyChanged();
}

void CurvesEffectViewModel::SetCurve(CurvesEffectSelectedChannel which, EffectCurve curve, bool raiseCurveChanged,
                                     bool changed) {
    if (static_cast<std::size_t>(which) >= channels.size())
        return;
    Channel& channel = At(which);
    channel.Curve = Corrected(std::move(curve), channel.Curve);
    if (raiseCurveChanged)
        Q_EMIT CurveChanged(which);
    NotifyChanged();
    if (changed) {
        // The mark must be cleared before the update is asked for, since Update skips curves that
        // count as written.
        channel.IsWritten = false;
        OnEffectUpdated();
    }
}

void CurvesEffectViewModel::SetIsCurveSmooth(CurvesEffectSelectedChannel which, bool value) {
    if (static_cast<std::size_t>(which) >= channels.size() || At(which).IsSmooth == value)
        return;
    At(which).IsSmooth = value;
    Q_EMIT IsCurveSmoothChanged(which);
    NotifyChanged();
    OnEffectUpdated();
}

void CurvesEffectViewModel::Load(const CurvesEffectData& effect) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        Channel& channel = channels[i];
        const auto& loaded = i == 0   ? effect.RedCurve
                             : i == 1 ? effect.GreenCurve
                             : i == 2 ? effect.BlueCurve
                             : i == 3 ? effect.AlphaCurve
                                      : effect.ValueCurve;
        // A curve is taken again only when its points differ from those last written or loaded: the effect is
        // a value, so that an unchanged one holds the same points.
        if (loaded != channel.EffectCurve) {
            // The points are remembered as loaded, not as completed; otherwise an empty curve
            // would look changed at each load.
            channel.EffectCurve = loaded;
            channel.Curve = Corrected(loaded, channel.Curve);
            channel.IsWritten = true;
            Q_EMIT CurveChanged(static_cast<CurvesEffectSelectedChannel>(i));
            NotifyChanged();
        }
        const bool smooth = std::get<bool>(channel.SmoothParameter->Get(effect));
        if (smooth != channel.IsSmooth) {
            channel.IsSmooth = smooth;
            Q_EMIT IsCurveSmoothChanged(static_cast<CurvesEffectSelectedChannel>(i));
            NotifyChanged();
        }
    }
}

void CurvesEffectViewModel::Update(CurvesEffectData& effect) {
    for (Channel& channel : channels) {
        if (!channel.IsWritten) {
            // The identity is stored as no points. Remembering that same empty curve lets the next
            // Load see no difference and keep the two shown points.
            channel.EffectCurve = IsCurveIdentity(channel.Curve) ? EffectCurve() : channel.Curve;
            channel.CurveParameter->Set(effect, channel.EffectCurve);
            channel.IsWritten = true;
        }
        channel.SmoothParameter->Set(effect, channel.IsSmooth);
    }
}

} // namespace Vistaloom
