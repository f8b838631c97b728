/*
 * Joins a histogram strip to the root view model of the effects panel. Signals of the root make
 * the strip look again at what it needs, the strip calls Request to learn what to count, and its
 * resulting state is copied into the flags that the editor's view model holds. Without a root the
 * strip is inactive and Request gives nothing.
 */
#include "Panels/Effects/Editors/EditorHistogram.h"

#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/ViewModels/EffectImageHistogramHelper.h"

namespace Vistaloom {

// The flags are kept by reference and must outlive this object. The strip calls Request through a
// captured pointer to this object.
EditorHistogram::EditorHistogram(EffectHistogramFlags& flags, Source source, HistogramStrip::Appearance appearance,
                                 QObject* parent)
    : QObject(parent),
      flags(flags),
      source(std::move(source)),
      strip(new HistogramStrip([this] { return Request(); })) {
    strip->SetAppearance(appearance);
    // A backdrop lies under another control and lets the mouse through; with another appearance
    // the strip receives it.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents, appearance == HistogramStrip::Appearance::Backdrop);
    connect(strip, &HistogramStrip::StateChanged, this, [this] {
        // One state sets three flags, so at most one of them is true when the handler ends, and a
        // state other than these three clears them all.
        const HistogramStrip::State state = strip->CurrentState();
        this->flags.SetShowHistogram(state == HistogramStrip::State::Shown);
        this->flags.SetShowHistogramLoading(state == HistogramStrip::State::Loading);
        this->flags.SetShowHistogramUnavailable(state == HistogramStrip::State::Unavailable);
    });
}

// Gives nothing without a root, for a target that is not a bitmap source, or without a manager.
// The root is a QPointer, so one that has been destroyed counts as none.
std::optional<HistogramStripRequest> EditorHistogram::Request() const {
    if (!root)
        return std::nullopt;
    const auto* target = dynamic_cast<const CustomCanvasBitmapSource*>(root->EffectsImageTarget().get());
    if (!target || !root->ImageHistogramManager())
        return std::nullopt;
    HistogramStripRequest request{root->ImageHistogramManager(), {}};
    request.Request.Channel = source.Channel();
    request.Request.ImageKey = target->Key();
    // A playing medium is requested without a frame; otherwise the request names the frame on
    // display.
    request.Request.Frame = target->IsPlaying() ? nullptr : target->CurrentFrameForDisplay();
    request.Request.ComputeInColorSpace =
        EffectImageHistogramHelper::EffectProcessingColorSpaceGammaToImageHistogramColorSpace(source.Gamma());
    request.Request.IncludeHdrPart = false;
    request.Request.ExtraImageProperties = root->ImageHistogramManagerExtraImageProperties();
    return request;
}

// The old connections are cut first, or a root that is still alive would go on driving the strip
// after its replacement. Null is allowed and just detaches.
void EditorHistogram::SetRootViewModel(EffectRootViewModel* newRoot) {
    for (const auto& connection : connections)
        disconnect(connection);
    connections.clear();
    root = newRoot;
    if (root) {
        // Changed settings let a running request go on, while a new target, frame or playing state
        // makes its result stale, so that one is cancelled.
        const auto ensure = [this] { Ensure(false); };
        const auto renew = [this] { Ensure(true); };
        connections = {
            connect(root, &EffectRootViewModel::SessionSettingsChanged, this, ensure),
            connect(root, &EffectRootViewModel::ImageHistogramManagerExtraImagePropertiesChanged, this, ensure),
            connect(root, &EffectRootViewModel::EffectsImageTargetChanged, this, renew),
            connect(root, &EffectRootViewModel::EffectsImageTargetFrameChanged, this, renew),
            connect(root, &EffectRootViewModel::EffectsImageTargetIsPlayingChanged, this, renew),
            connect(root, &EffectRootViewModel::IsEffectsPanelOpenChanged, this,
                    [this] { strip->SetActive(root && root->IsEffectsPanelOpen()); }),
        };
    }
    // The activity is set before the histogram is asked for, so that the strip already knows
    // whether the panel is open.
    strip->SetActive(root && root->IsEffectsPanelOpen());
    Ensure(false);
}

void EditorHistogram::Ensure(bool cancelExisting) {
    strip->EnsureHistogram(cancelExisting);
}

// Nothing here listens for a change of the flag, so the caller has to run this after one.
void EditorHistogram::SyncLogScale() {
    strip->SetLogScale(flags.IsHistogramLogScale());
}

} // namespace Vistaloom
