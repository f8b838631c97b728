/*
 * Keeps the state of the mask editor and its layers and turns each accepted change into signals. A
 * setter stores the value, announces the property names that depend on it and then raises the
 * broader signals, so listeners to those find the state complete. The editor forwards its layers'
 * signals as its own and recounts their switches when one reports IsEnabled. Selecting a layer
 * also points the gradient tools at that layer's fill. Free functions between the two classes
 * translate a layer's fill into the types that the mask itself uses, changing percent to fractions
 * and degrees to radians.
 */
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayViewModel.h"

#include "Overlays/EffectMask/EffectMaskBitmapWrapper.h"

#include <numbers>

namespace Vistaloom {

// A layer.

EffectMaskOverlayLayerViewModel::EffectMaskOverlayLayerViewModel()
    : maskBitmap(std::make_shared<EffectMaskBitmapWrapper>()) {
    // A change of the fill counts as a change of the layer, so the editor needs no connection to
    // the fill itself.
    connect(&gradientFill, &EffectMaskOverlayGradientFillViewModel::SettingsChanged, this,
            &EffectMaskOverlayLayerViewModel::SettingsChanged);
}

EffectMaskOverlayLayerViewModel::~EffectMaskOverlayLayerViewModel() = default;

// Announces without comparing, and raises no SettingsChanged: taking over loaded data is not an
// edit.
void EffectMaskOverlayLayerViewModel::SetData(EffectMaskLayerData value) {
    data = std::move(value);
    Notify("Data");
}

void EffectMaskOverlayLayerViewModel::SetIsEditing(bool value) {
    if (std::exchange(isEditing, value) != value)
        Notify("IsEditing");
}

void EffectMaskOverlayLayerViewModel::SetIsSelected(bool value) {
    if (std::exchange(isSelected, value) != value)
        Notify("IsSelected");
}

// The name being typed is announced as a property alone; SetName is what also reports a changed
// mask.
void EffectMaskOverlayLayerViewModel::SetNewName(const QString& value) {
    if (std::exchange(newName, value) != value)
        Notify("NewName");
}

void EffectMaskOverlayLayerViewModel::SetName(const QString& value) {
    if (std::exchange(name, value) == value)
        return;
    Notify("Name");
    Q_EMIT SettingsChanged();
}

// The order matters: the editor recounts its layers on the "IsEnabled" notification, so its
// AreLayersEnabled is already right when SettingsChanged and IsEnabledChanged arrive.
void EffectMaskOverlayLayerViewModel::SetIsEnabled(bool value) {
    if (std::exchange(isEnabled, value) == value)
        return;
    Notify("IsEnabled");
    Notify("VisibilityIcon");
    Q_EMIT SettingsChanged();
    Q_EMIT IsEnabledChanged();
}

// The inner block bounds the life of the scope. While it lives, a slider or text box that writes
// back during the notifications is ignored; it ends before SettingsChanged, whose listeners may
// set the opacity again. A value beyond the limits still passes: 150 at a stored 100 is cut to 100
// and announced, which makes the controls show 100 again.
void EffectMaskOverlayLayerViewModel::SetOpacity(double value) {
    {
        const auto scope = opacity.Set(value);
        if (!scope)
            return;
        Notify("Opacity");
        Notify("OpacityRaw");
        Notify("OpacityResetIsEnabled");
    }
    Q_EMIT SettingsChanged();
}

// A text that means another number takes the path of the slider through SetOpacity, limits
// included; any other text that differs from the shown one brings the old text back.
void EffectMaskOverlayLayerViewModel::SetOpacityRaw(const QString& text) {
    SetTypedText(opacity, text, "OpacityRaw", [this](double value) { SetOpacity(value); });
}

// Works as SetOpacity does, with the guard released before SettingsChanged.
void EffectMaskOverlayLayerViewModel::SetFeatherRadius(double value) {
    {
        const auto scope = featherRadius.Set(value);
        if (!scope)
            return;
        Notify("FeatherRadius");
        Notify("FeatherRadiusRaw");
        Notify("FeatherRadiusResetIsEnabled");
    }
    Q_EMIT SettingsChanged();
}

void EffectMaskOverlayLayerViewModel::SetFeatherRadiusRaw(const QString& text) {
    SetTypedText(featherRadius, text, "FeatherRadiusRaw", [this](double value) { SetFeatherRadius(value); });
}

// TextedNumber::Load applies no limits, so they are applied here: an opacity of 120 loads as 100
// and a feather of -3 as 0. Since nothing is announced, bound controls learn of the numbers by
// other means.
void EffectMaskOverlayLayerViewModel::LoadNumbers(double opacityPercent, double feather) {
    opacity.Load(std::clamp(opacityPercent, 0.0, 100.0));
    featherRadius.Load(std::clamp(feather, 0.0, MaxFeatherRadius));
}

// The first flag decides what the layer holds afterwards: with true and no encoding it counts as
// empty, with false the pixels of Data count again.
void EffectMaskOverlayLayerViewModel::ClearBitmapData(bool newUseEncodedEffectMaskData, bool newHasLoadedInitialData) {
    EncodedEffectMaskData.reset();
    UseEncodedEffectMaskData = newUseEncodedEffectMaskData;
    (void)maskBitmap->Clear(newHasLoadedInitialData);
}

// Fill conversions.

namespace EffectMaskOverlayPropertyHelper {

// A value outside the enumeration falls through to Solid. Leaving out a default case lets the
// compiler warn when a new fill type is not handled.
CustomFillType EffectMaskOverlayFillTypeToCustomFillType(EffectMaskOverlayFillType input) {
    switch (input) {
    case EffectMaskOverlayFillType::LinearGradient: return CustomFillType::LinearGradient;
    case EffectMaskOverlayFillType::RadialGradient: return CustomFillType::RadialGradient;
    case EffectMaskOverlayFillType::Solid: break;
    }
    return CustomFillType::Solid;
}

EffectMaskOverlayFillType EffectMaskOverlayFillTypeFromCustomFillType(CustomFillType input) {
    switch (input) {
    case CustomFillType::LinearGradient: return EffectMaskOverlayFillType::LinearGradient;
    case CustomFillType::RadialGradient: return EffectMaskOverlayFillType::RadialGradient;
    case CustomFillType::Solid: break;
    }
    return EffectMaskOverlayFillType::Solid;
}

// The colour stays black and the alpha alone carries the mask's strength. Percent become
// fractions: a stop with opacity 50 at position 25 gives alpha 0.5 at 0.25. No model gives no
// stops.
std::vector<CustomFillStop> GetCustomFillStopsForLayerViewModel(const EffectMaskOverlayGradientFillViewModel* model) {
    std::vector<CustomFillStop> stops;
    if (model)
        for (const auto& stop : model->FillStops())
            stops.push_back(
                {.Color = {0, 0, 0, float(stop->Opacity() / 100)}, .Position = float(stop->Position() / 100)});
    return stops;
}

// The points pass through unscaled; without a model the properties keep their defaults.
CustomLinearGradientProperties
GetCustomLinearGradientPropertiesForLayerViewModel(const EffectMaskOverlayGradientFillViewModel* model) {
    if (!model)
        return {};
    using N = EffectMaskOverlayGradientFillViewModel::Number;
    return {.StartPoint = {model->Value(N::LinearGradientStartX), model->Value(N::LinearGradientStartY)},
            .EndPoint = {model->Value(N::LinearGradientEndX), model->Value(N::LinearGradientEndY)}};
}

// Only the rotation is converted, from degrees to radians: 90 becomes about 1.571. Without a model
// the properties keep their defaults.
CustomRadialGradientProperties
GetCustomRadialGradientPropertiesForLayerViewModel(const EffectMaskOverlayGradientFillViewModel* model) {
    if (!model)
        return {};
    using N = EffectMaskOverlayGradientFillViewModel::Number;
    return {
        .Center = {model->Value(N::RadialGradientCenterX), model->Value(N::RadialGradientCenterY)},
        .OriginOffset = {model->Value(N::RadialGradientOriginOffsetX), model->Value(N::RadialGradientOriginOffsetY)},
        .RadiusX = float(model->Value(N::RadialGradientRadiusX)),
        .RadiusY = float(model->Value(N::RadialGradientRadiusY)),
        .Rotation = float(model->Value(N::RadialGradientRotation) * std::numbers::pi / 180)};
}

} // namespace EffectMaskOverlayPropertyHelper

// The editor.

EffectMaskOverlayViewModel::EffectMaskOverlayViewModel(QObject* parent)
    : EffectMaskViewModelBase(parent), visualizationDeferrals([this] {
          // The flag keeps the end of a deferral silent when nothing changed during it.
          if (!visualizationDeferrals.IsDeferred() && wasVisualizationUpdateDeferred)
              UpdateVisualizationOptions();
      }) {
    // The bridge holds on to the tools, which are declared before it and so are destroyed after
    // it.
    gradientBridge.SetToolsViewModel(&tools.GradientToolsViewModel());
    connect(&ongoingTasks, &DelayedFlag::ValueChanged, this, [this] { Notify("ShowHasOngoingTasks"); });
}

// Layers are shared and may outlive the editor. QObject would cut the connections only in its own
// destructor, after the members here are gone, so they are cut while the members still exist.
EffectMaskOverlayViewModel::~EffectMaskOverlayViewModel() {
    for (const auto& connection : layerConnections)
        disconnect(connection);
}

const std::vector<EffectMaskPreviewOptionItem>& EffectMaskOverlayViewModel::PreviewOptionItems() {
    static const std::vector<EffectMaskPreviewOptionItem> items{
        {"Updated mask", EffectMaskPreviewOption::UpdatedMask},
        {"Existing mask", EffectMaskPreviewOption::ExistingMask},
        {"No mask", EffectMaskPreviewOption::NoMask}};
    return items;
}

// Replaces the list and moves the connections over to it. The selection is left as it is, so a
// caller that takes out the selected layer has to select another or none.
void EffectMaskOverlayViewModel::SetLayers(LayerList value) {
    std::erase(value, nullptr);
    // Compares pointers in order, not contents: the same layers in another order differ. It has to
    // happen before the move below empties the new list.
    const bool differ = value != layers;
    if (!differ && !value.empty() && value.data() == layers.data())
        return;
    // A layer that is in both lists would otherwise be connected twice and report each change
    // twice.
    for (const auto& connection : layerConnections)
        disconnect(connection);
    layerConnections.clear();
    layers = std::move(value);
    for (const auto& layer : layers) {
        const auto* raw = layer.get();
        layerConnections.push_back(connect(raw, &EffectMaskOverlayLayerViewModel::SettingsChanged, this,
                                           &EffectMaskOverlayViewModel::SettingsChanged));
        layerConnections.push_back(connect(raw, &EffectMaskOverlayLayerViewModel::IsEnabledChanged, this,
                                           &EffectMaskOverlayViewModel::IsEnabledChanged));
        // PropertyChanged carries each property of the layer; UpdateLayersEnabled picks out the
        // one that matters.
        layerConnections.push_back(connect(raw, &EffectMaskViewModelBase::PropertyChanged, this,
                                           &EffectMaskOverlayViewModel::UpdateLayersEnabled));
    }
    Notify("Layers");
    Notify("HasLayers");
    // An empty name forces the recount, as the new list may mix switches differently.
    UpdateLayersEnabled({});
    Q_EMIT SettingsChanged();
    if (differ)
        Q_EMIT IsEnabledChanged();
}

// Runs for each property change of a layer and lets through "IsEnabled" or an empty name.
void EffectMaskOverlayViewModel::UpdateLayersEnabled(const QString& name) {
    if (!name.isEmpty() && name != u"IsEnabled")
        return;
    // Of three layers, three enabled give true, none gives false and two give no value. The test
    // for all comes first, so an empty list, 0 of 0, counts as enabled.
    const auto enabled = std::ranges::count_if(layers, [](const LayerPtr& layer) { return layer->IsEnabled(); });
    const std::optional<bool> value = enabled == std::ssize(layers) ? std::optional(true)
                                      : enabled == 0                ? std::optional(false)
                                                                    : std::nullopt;
    if (std::exchange(areLayersEnabled, value) == value)
        return;
    Notify("AreLayersEnabled");
    Notify("LayersVisibilityIcon");
}

// The test for a value comes first, since reading the mixed state would be undefined; mixed shows
// the filled eye.
Icon EffectMaskOverlayViewModel::LayersVisibilityIcon() const {
    return !areLayersEnabled ? "eye-fill"_icon : *areLayersEnabled ? "eye"_icon : "eye-slash"_icon;
}

// The old layer is deselected before the new one is selected, so the two are not marked at once.
// Null selects nothing and takes the fill away from the gradient tools.
void EffectMaskOverlayViewModel::SetSelectedLayer(LayerPtr layer) {
    if (layer == selectedLayer)
        return;
    if (selectedLayer)
        selectedLayer->SetIsSelected(false);
    selectedLayer = std::move(layer);
    if (selectedLayer)
        selectedLayer->SetIsSelected(true);
    gradientBridge.SetCurrentGradientFillViewModel(selectedLayer ? &selectedLayer->GradientFillViewModel() : nullptr);
    Notify("SelectedLayer");
    // Raised last, when the gradient tools already work on the new layer's fill.
    Q_EMIT SelectedLayerChanged(selectedLayer);
}

void EffectMaskOverlayViewModel::SetIsMaskEnabled(bool value) {
    if (std::exchange(isMaskEnabled, value) == value)
        return;
    Notify("IsMaskEnabled");
    Q_EMIT SettingsChanged();
}

void EffectMaskOverlayViewModel::SetPreviewOption(EffectMaskPreviewOption value) {
    if (std::exchange(previewOption, value) == value)
        return;
    Notify("PreviewOptionItem");
    Q_EMIT PreviewOptionChanged();
}

// The property is announced at once, while the signal about the picture's look may wait for a
// deferral to end.
void EffectMaskOverlayViewModel::SetShowMaskVisual(bool value) {
    if (std::exchange(showMaskVisual, value) == value)
        return;
    Notify("ShowMaskVisual");
    UpdateVisualizationOptions();
}

// However many changes come during a deferral, they leave one flag behind, and the callback given
// to the deferral source calls this again when the last one ends.
void EffectMaskOverlayViewModel::UpdateVisualizationOptions() {
    if (visualizationDeferrals.IsDeferred()) {
        wasVisualizationUpdateDeferred = true;
        return;
    }
    // Cleared before the signal: a listener that defers and changes something again can set it
    // anew without losing it.
    wasVisualizationUpdateDeferred = false;
    Q_EMIT VisualizationOptionsChanged();
}

// The condition is announced here at once; the delayed flag that the indicator shows is announced
// from the connection in the constructor.
void EffectMaskOverlayViewModel::SetHasOngoingTasks(bool value) {
    if (ongoingTasks.Condition() == value)
        return;
    ongoingTasks.SetCondition(value);
    Notify("HasOngoingTasks");
}

// IsSaving and CanDeleteEffectMask derive from the count and are announced with each change of it,
// even where they stay the same, as from 1 to 2.
void EffectMaskOverlayViewModel::SetIsSavingCount(int value) {
    if (std::exchange(isSavingCount, value) == value)
        return;
    Notify("IsSavingCount");
    Notify("IsSaving");
    Notify("CanDeleteEffectMask");
}

void EffectMaskOverlayViewModel::SetHasExistingEffectMask(bool value) {
    if (std::exchange(hasExistingEffectMask, value) == value)
        return;
    Notify("HasExistingEffectMask");
    Notify("CanDeleteEffectMask");
}

} // namespace Vistaloom
