// The one context that the effects panel of a window shares with the rows of its list, its add menu and the editors
// of effects: the window's settings and theme, the eye dropper, the medium under the effects, and the panel's modes.
// It does no work of its own: the panel sets its values and answers its requests. Interface thread.
#pragma once

#include "ColorPickers/IColorPickerEyeDropperProvider.h"
#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Imaging/Color/CustomDisplayInfo.h"
#include "Imaging/Histograms/ImageHistogramManager.h"
#include "MediaSources/CustomMediaSource.h"
#include "Panels/Effects/EditorBase/SelectEffectMode.h"
#include "Panels/Effects/ViewModels/EffectToInsertData.h"
#include "Storage/Effects/SavedEffectLink.h"

#include <QObject>
#include <QPointer>

#include <any>
#include <filesystem>

namespace Vistaloom {

struct SessionSettings;

class EffectRootViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Null until the panel has a window.
    const SessionSettings* Settings() const { return sessionSettings; }
    const SessionSettings* SavedSessionSettings() const { return savedSessionSettings; }
    /// Objects are told apart by identity: the same two again announce nothing.
    void HandleSessionSettingsChanged(const SessionSettings* settings, const SessionSettings* saved);
    /// Asks the window to put changed settings in force; nothing before the window's have come.
    void UpdateSessionSettings(const SessionSettings& settings);

    UICoreViewModel* UICore() const { return uiCore; }
    void SetUICoreViewModel(UICoreViewModel* viewModel);
    IColorPickerEyeDropperProvider* EyeDropperProvider() const { return eyeDropperProvider; }
    /// Null keeps the one there is.
    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);
    const CustomDisplayInfo* DisplayInfo() const { return displayInfo; }
    void SetDisplayInfo(const CustomDisplayInfo* info);

    bool AreEffectsVisible() const { return areEffectsVisible; }
    void HandleAreEffectsVisibleChanged(bool visible);
    void SetEffectsVisibility(bool visible) { Q_EMIT SetEffectsVisibilityRequested(visible); }

    bool IsEffectsPanelOpen() const { return isEffectsPanelOpen; }
    void SetIsEffectsPanelOpen(bool value);

    const CustomMediaSourcePtr& EffectsImageTarget() const { return imageTarget; }
    void UpdateEffectsImageTarget(CustomMediaSourcePtr source);

    bool HasEffects() const { return hasEffects; }
    void SetHasEffects(bool value);
    /// Effects can be edited now: the medium takes them and the window is not in the grid.
    bool AreEffectsEnabled() const { return areEffectsEnabled; }
    void SetAreEffectsEnabled(bool value);

    Vistaloom::SelectEffectMode SelectEffectMode() const { return selectMode; }
    bool IsInSelectEffectMode() const { return selectMode != SelectEffectMode::None; }
    /// What the selection is for, kept by whoever started it.
    const std::any& SelectEffectData() const { return selectData; }
    void SetSelectEffectMode(Vistaloom::SelectEffectMode mode, std::any data);

    const std::shared_ptr<EffectToInsertData>& EffectToInsert() const { return effectToInsert; }
    void SetEffectToInsert(std::shared_ptr<EffectToInsertData> value);

    /// Controls that change the list are enabled.
    bool IsModifyEffectListEffectEnabled() const { return isModifyEnabled; }
    bool IsCreateGroupButtonEnabled() const { return areEffectsEnabled && hasEffects && !IsInSelectEffectMode(); }

    /// Something edits masks: the mask editor has joined the window.
    bool CanEditEffectMask() const;
    /// The window's histograms, for the editors that show the picture's; null until the panel has a window. The
    /// properties are the shown file's edits that choose its input colour space.
    const ImageHistogramManagerPtr& ImageHistogramManager() const { return histogramManager; }
    EffectSnapshotPtr ImageHistogramManagerExtraImageProperties() const {
        return histogramExtraProperties ? histogramExtraProperties() : nullptr;
    }
    void SetImageHistogramSource(ImageHistogramManagerPtr manager, std::function<EffectSnapshotPtr()> properties);

    /// `completion` runs once the mask has changed.
    void RequestEditEffectMask(const EffectDataPtr& effect, std::function<void()> completion);
    void RequestCopyEffectMaskToOtherEffect(const EffectDataPtr& effect);
    /// Opens the file's folder in the file manager with the file selected; the window tells when it cannot.
    void RequestShowInFolder(const std::filesystem::path& file) { Q_EMIT ShowInFolderRequested(file); }

Q_SIGNALS:
    void SessionSettingsChanged();
    void UpdateSessionSettingsRequested(const Vistaloom::SessionSettings& settings);
    void ThemeChanged();
    void EyeDropperProviderChanged();
    void DisplayInfoChanged();
    void SetEffectsVisibilityRequested(bool visible);
    void AreEffectsVisibleChanged();
    void IsEffectsPanelOpenChanged();
    void EffectsImageTargetChanged();
    void EffectsImageTargetFrameChanged();
    void EffectsImageTargetIsPlayingChanged();
    void HasEffectsChanged();
    void AreEffectsEnabledChanged();
    void SelectEffectModeChanged();
    void EffectToInsertChanged();
    void IsModifyEffectListEffectEnabledChanged();
    /// Either of the two before, or the mode, has changed.
    void IsCreateGroupButtonEnabledChanged();
    void EditEffectMaskRequested(const Vistaloom::EffectDataPtr& effect, const std::function<void()>& completion);
    void CopyEffectMaskToOtherEffectRequested(const Vistaloom::EffectDataPtr& effect);
    void ShowInFolderRequested(const std::filesystem::path& file);
    void ImageHistogramManagerExtraImagePropertiesChanged();

private:
    void UpdateIsModifyEffectListEffectEnabled();

    const SessionSettings* sessionSettings = nullptr;
    const SessionSettings* savedSessionSettings = nullptr;
    QPointer<UICoreViewModel> uiCore;
    QPointer<IColorPickerEyeDropperProvider> eyeDropperProvider;
    QPointer<const CustomDisplayInfo> displayInfo;
    bool areEffectsVisible = true;
    bool isEffectsPanelOpen = false;
    CustomMediaSourcePtr imageTarget;
    QMetaObject::Connection frameConnection;
    QMetaObject::Connection playingConnection;
    bool hasEffects = false;
    bool areEffectsEnabled = true;
    Vistaloom::SelectEffectMode selectMode = SelectEffectMode::None;
    std::any selectData;
    std::shared_ptr<EffectToInsertData> effectToInsert;
    bool isModifyEnabled = true;
    ImageHistogramManagerPtr histogramManager;
    std::function<EffectSnapshotPtr()> histogramExtraProperties;
};

} // namespace Vistaloom
