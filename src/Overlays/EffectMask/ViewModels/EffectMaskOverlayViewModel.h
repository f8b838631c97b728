// The state of the mask editor: the layers, each with its name, switch, opacity, feather, fill and bitmap; the
// selected layer; the mask's switch; what the picture shows while editing; whether the mask is drawn over it; and the
// indicators of background work and of saving. The controller fills it from the effect's mask and writes it back after
// every change; the side panel, the tools and the mask picture bind to it. Interface thread.
#pragma once

#include "Imaging/Effects/Masks/EffectMaskOverlayMaskBitmapHelper.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayToolsViewModel.h"
#include "Platform/CustomDeferral.h"

namespace Vistaloom {

class EffectMaskBitmapWrapper;

enum class EffectMaskPreviewOption { UpdatedMask = 0, ExistingMask = 1, NoMask = 2 };

struct EffectMaskPreviewOptionItem {
    QString Name;
    EffectMaskPreviewOption Value{};
};

class EffectMaskOverlayLayerViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    static constexpr double MaxFeatherRadius = 100;
    static constexpr double FeatherRadiusSliderStepFrequency = 0.01;

    EffectMaskOverlayLayerViewModel();
    ~EffectMaskOverlayLayerViewModel() override;

    /// The layer as it was loaded, or an empty one for a new layer. Its pixels count until the layer is edited.
    const EffectMaskLayerData& Data() const { return data; }
    void SetData(EffectMaskLayerData value);

    bool IsEditing() const { return isEditing; }
    void SetIsEditing(bool value);
    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value);
    const QString& NewName() const { return newName; }
    void SetNewName(const QString& value);
    const QString& Name() const { return name; }
    void SetName(const QString& value);
    bool IsEnabled() const { return isEnabled; }
    void SetIsEnabled(bool value);
    Icon VisibilityIcon() const { return isEnabled ? "eye"_icon : "eye-slash"_icon; }

    /// The newest encoding of the bitmap. It replaces the pixels of Data while UseEncodedEffectMaskData is set; none
    /// then means an empty layer.
    std::optional<EncodeEffectMaskDataResultWithExtra> EncodedEffectMaskData;
    bool UseEncodedEffectMaskData = false;
    EffectMaskBitmapWrapper& MaskBitmap() const { return *maskBitmap; }
    const std::shared_ptr<EffectMaskBitmapWrapper>& MaskBitmapPointer() const { return maskBitmap; }

    /// In percent.
    double Opacity() const { return opacity.Value(); }
    void SetOpacity(double value);
    const QString& OpacityRaw() const { return opacity.Raw(); }
    void SetOpacityRaw(const QString& text);
    bool OpacityResetIsEnabled() const { return Opacity() != 100; }
    /// In image pixels.
    double FeatherRadius() const { return featherRadius.Value(); }
    void SetFeatherRadius(double value);
    const QString& FeatherRadiusRaw() const { return featherRadius.Raw(); }
    void SetFeatherRadiusRaw(const QString& text);
    bool FeatherRadiusResetIsEnabled() const { return FeatherRadius() != 0; }
    /// Sets both as a load does, without announcing.
    void LoadNumbers(double opacityPercent, double feather);

    EffectMaskOverlayGradientFillViewModel& GradientFillViewModel() { return gradientFill; }

    /// Forgets the encoded pixels and empties the bitmap.
    void ClearBitmapData(bool newUseEncodedEffectMaskData, bool newHasLoadedInitialData);

Q_SIGNALS:
    /// Something that the mask shows changed.
    void SettingsChanged();
    void IsEnabledChanged();

private:
    EffectMaskLayerData data;
    bool isEditing = false, isSelected = false;
    QString newName, name;
    bool isEnabled = true;
    std::shared_ptr<EffectMaskBitmapWrapper> maskBitmap;
    TextedNumber opacity{0, 0.0, 100.0};
    TextedNumber featherRadius{0, 0.0, MaxFeatherRadius, u"0.######"};
    EffectMaskOverlayGradientFillViewModel gradientFill;
};

using LayerPtr = std::shared_ptr<EffectMaskOverlayLayerViewModel>;
using LayerList = std::vector<LayerPtr>;

namespace EffectMaskOverlayPropertyHelper {

CustomFillType EffectMaskOverlayFillTypeToCustomFillType(EffectMaskOverlayFillType input);
EffectMaskOverlayFillType EffectMaskOverlayFillTypeFromCustomFillType(CustomFillType input);
std::vector<CustomFillStop> GetCustomFillStopsForLayerViewModel(const EffectMaskOverlayGradientFillViewModel* model);
CustomLinearGradientProperties
GetCustomLinearGradientPropertiesForLayerViewModel(const EffectMaskOverlayGradientFillViewModel* model);
CustomRadialGradientProperties
GetCustomRadialGradientPropertiesForLayerViewModel(const EffectMaskOverlayGradientFillViewModel* model);

} // namespace EffectMaskOverlayPropertyHelper

class EffectMaskOverlayViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds HasOngoingTasksDelay{200};

    explicit EffectMaskOverlayViewModel(QObject* parent = nullptr);
    ~EffectMaskOverlayViewModel() override;

    /// Bottom first. Replaced whole, never edited in place.
    const LayerList& Layers() const { return layers; }
    void SetLayers(LayerList value);
    bool HasLayers() const { return !layers.empty(); }
    const LayerPtr& SelectedLayer() const { return selectedLayer; }
    void SetSelectedLayer(LayerPtr layer);
    /// Whether every layer is on, none is, or some are (none).
    std::optional<bool> AreLayersEnabled() const { return areLayersEnabled; }
    Icon LayersVisibilityIcon() const;
    bool IsMaskEnabled() const { return isMaskEnabled; }
    void SetIsMaskEnabled(bool value);

    EffectMaskOverlayToolsViewModel& Tools() { return tools; }

    static const std::vector<EffectMaskPreviewOptionItem>& PreviewOptionItems();
    EffectMaskPreviewOption PreviewOption() const { return previewOption; }
    void SetPreviewOption(EffectMaskPreviewOption value);
    bool ShowMaskVisual() const { return showMaskVisual; }
    void SetShowMaskVisual(bool value);
    /// Changes of how the mask looks made meanwhile are announced once, as the last deferral ends.
    CustomDeferral DeferVisualizationOptionsChanged() { return visualizationDeferrals.GetDeferral(); }
    /// A visual setting changed.
    void OnVisualSettingsChanged() { UpdateVisualizationOptions(); }

    bool HasOngoingTasks() const { return ongoingTasks.Condition(); }
    void SetHasOngoingTasks(bool value);
    /// Work has been pending for at least 200 ms.
    bool ShowHasOngoingTasks() const { return ongoingTasks.Value(); }
    int IsSavingCount() const { return isSavingCount; }
    void SetIsSavingCount(int value);
    bool IsSaving() const { return isSavingCount > 0; }
    bool HasExistingEffectMask() const { return hasExistingEffectMask; }
    void SetHasExistingEffectMask(bool value);
    bool CanDeleteEffectMask() const { return hasExistingEffectMask && isSavingCount <= 0; }

    void OnSettingsChanged() { Q_EMIT SettingsChanged(); }

Q_SIGNALS:
    /// Something that the effect's mask holds changed.
    void SettingsChanged();
    /// The set of layers changed, or a layer was switched.
    void IsEnabledChanged();
    void SelectedLayerChanged(const Vistaloom::LayerPtr& layer);
    void PreviewOptionChanged();
    /// How the mask picture looks changed.
    void VisualizationOptionsChanged();

private:
    void UpdateLayersEnabled(const QString& name);
    void UpdateVisualizationOptions();

    LayerList layers;
    std::vector<QMetaObject::Connection> layerConnections;
    LayerPtr selectedLayer;
    std::optional<bool> areLayersEnabled = true;
    bool isMaskEnabled = true;
    EffectMaskOverlayToolsViewModel tools;
    EffectMaskOverlayGradientViewModelBridge gradientBridge;
    EffectMaskPreviewOption previewOption = EffectMaskPreviewOption::UpdatedMask;
    bool showMaskVisual = false;
    CustomDeferralSource visualizationDeferrals;
    bool wasVisualizationUpdateDeferred = false;
    DelayedFlag ongoingTasks{HasOngoingTasksDelay};
    int isSavingCount = 0;
    bool hasExistingEffectMask = false;
};

} // namespace Vistaloom
