/*
 * Holds the values that the panel hands in and turns a real change of one into a signal. A setter
 * compares the new value with the stored one, stores it and only then emits, so a slot that calls
 * the getter reads the new value. Two flags derive from stored values: isModifyEnabled is cached
 * and recomputed when an input changes, while IsCreateGroupButtonEnabled is worked out on each
 * read and only announced from here. Requests are passed on as signals without changing any state.
 */
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"

#include "ColorPickers/IColorPickerEyeDropperProvider.h"
#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Imaging/Color/CustomDisplayInfo.h"
#include "MediaSources/CustomCanvasBitmapSource.h"

#include <QMetaMethod>

namespace Vistaloom {

void EffectRootViewModel::HandleSessionSettingsChanged(const SessionSettings* settings, const SessionSettings* saved) {
    // If either pointer is null the former pair stays, so listeners never find half of a new pair.
    // A change of just one of the two is enough to go on and announce both.
    if (!settings || !saved || (settings == sessionSettings && saved == savedSessionSettings))
        return;
    sessionSettings = settings;
    savedSessionSettings = saved;
    Q_EMIT SessionSettingsChanged();
}

void EffectRootViewModel::UpdateSessionSettings(const SessionSettings& settings) {
    // The stored pointers don't change here: different settings come into force only when
    // HandleSessionSettingsChanged is called with them.
    if (sessionSettings)
        Q_EMIT UpdateSessionSettingsRequested(settings);
}

void EffectRootViewModel::SetUICoreViewModel(UICoreViewModel* viewModel) {
    if (viewModel == uiCore)
        return;
    // Without this, theme changes of the former view model would still be forwarded.
    if (uiCore)
        disconnect(uiCore, nullptr, this, nullptr);
    uiCore = viewModel;
    if (uiCore)
        connect(uiCore, &UICoreViewModel::ThemeChanged, this, &EffectRootViewModel::ThemeChanged);
    // Sent even when the new view model is null, since whatever listeners read from the former one
    // no longer holds.
    Q_EMIT ThemeChanged();
}

void EffectRootViewModel::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    if (!provider || provider == eyeDropperProvider)
        return;
    eyeDropperProvider = provider;
    Q_EMIT EyeDropperProviderChanged();
}

void EffectRootViewModel::SetDisplayInfo(const CustomDisplayInfo* info) {
    if (info == displayInfo)
        return;
    displayInfo = info;
    Q_EMIT DisplayInfoChanged();
}

void EffectRootViewModel::HandleAreEffectsVisibleChanged(bool visible) {
    // std::exchange stores the new value and returns the former one: true stored and false coming
    // in gives true != false, so the signal goes out; false again gives false != false and stays
    // silent.
    if (std::exchange(areEffectsVisible, visible) != visible)
        Q_EMIT AreEffectsVisibleChanged();
}

void EffectRootViewModel::SetIsEffectsPanelOpen(bool value) {
    if (std::exchange(isEffectsPanelOpen, value) != value)
        Q_EMIT IsEffectsPanelOpenChanged();
}

void EffectRootViewModel::UpdateEffectsImageTarget(CustomMediaSourcePtr source) {
    if (source == imageTarget)
        return;
    // Both connections belong to the former target, whose frames must not be announced as those of
    // the new one.
    disconnect(frameConnection);
    disconnect(playingConnection);
    imageTarget = std::move(source);
    // Other kinds of source, and null, fail the cast and leave both connections cut.
    if (const auto* canvas = qobject_cast<const CustomCanvasBitmapSource*>(imageTarget.get())) {
        frameConnection = connect(canvas, &CustomCanvasBitmapSource::FrameChanged, this,
                                  &EffectRootViewModel::EffectsImageTargetFrameChanged);
        playingConnection = connect(canvas, &CustomCanvasBitmapSource::IsPlayingChanged, this,
                                    &EffectRootViewModel::EffectsImageTargetIsPlayingChanged);
    }
    Q_EMIT EffectsImageTargetChanged();
    // A new target also means a new picture, so listeners that follow only the frames are told as
    // well.
    Q_EMIT EffectsImageTargetFrameChanged();
}

void EffectRootViewModel::SetHasEffects(bool value) {
    if (std::exchange(hasEffects, value) == value)
        return;
    Q_EMIT HasEffectsChanged();
    // Announced because hasEffects is one of its inputs; the result itself may be the same as
    // before, for example while a selection is running.
    Q_EMIT IsCreateGroupButtonEnabledChanged();
}

void EffectRootViewModel::SetAreEffectsEnabled(bool value) {
    if (std::exchange(areEffectsEnabled, value) == value)
        return;
    Q_EMIT AreEffectsEnabledChanged();
    UpdateIsModifyEffectListEffectEnabled();
    Q_EMIT IsCreateGroupButtonEnabledChanged();
}

void EffectRootViewModel::SetSelectEffectMode(Vistaloom::SelectEffectMode mode, std::any data) {
    // The data is replaced even when the mode stays the same, in which case no signal follows.
    // Storing it before the mode is announced lets slots find the data that belongs to the new
    // mode.
    selectData = std::move(data);
    if (std::exchange(selectMode, mode) == mode)
        return;
    Q_EMIT SelectEffectModeChanged();
    UpdateIsModifyEffectListEffectEnabled();
    Q_EMIT IsCreateGroupButtonEnabledChanged();
}

void EffectRootViewModel::SetEffectToInsert(std::shared_ptr<EffectToInsertData> value) {
    if (value == effectToInsert)
        return;
    effectToInsert = std::move(value);
    Q_EMIT EffectToInsertChanged();
}

void EffectRootViewModel::UpdateIsModifyEffectListEffectEnabled() {
    // With effects enabled and mode Single this gives true && false, so false; going back to None
    // makes it true again and emits once more.
    const bool value = areEffectsEnabled && selectMode == SelectEffectMode::None;
    if (std::exchange(isModifyEnabled, value) != value)
        Q_EMIT IsModifyEffectListEffectEnabledChanged();
}

bool EffectRootViewModel::CanEditEffectMask() const {
    // The answer is read from the signal's connections at the time of the call, so it can change
    // without any notification.
    return isSignalConnected(QMetaMethod::fromSignal(&EffectRootViewModel::EditEffectMaskRequested));
}

void EffectRootViewModel::RequestEditEffectMask(const EffectDataPtr& effect, std::function<void()> completion) {
    if (effect && IEffectData::CanHaveEffectMask())
        Q_EMIT EditEffectMaskRequested(effect, completion);
}

void EffectRootViewModel::RequestCopyEffectMaskToOtherEffect(const EffectDataPtr& effect) {
    if (effect && effect->EffectMask)
        Q_EMIT CopyEffectMaskToOtherEffectRequested(effect);
}

void EffectRootViewModel::SetImageHistogramSource(ImageHistogramManagerPtr manager,
                                                  std::function<EffectSnapshotPtr()> properties) {
    // Nothing is compared here, as two std::function objects cannot be tested for equality; each
    // call announces.
    histogramManager = std::move(manager);
    histogramExtraProperties = std::move(properties);
    Q_EMIT ImageHistogramManagerExtraImagePropertiesChanged();
}

} // namespace Vistaloom
