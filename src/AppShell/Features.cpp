/*
 * Fills a registry with the functions that make a window's thumbnail grid, overlays, panels and
 * dialogs, and returns it by value. Nothing is built here: an entry is a function to be called
 * later. The information and effects features put in their own entries through the registry that
 * is passed to them.
 */
#include "AppShell/Features.h"

#include "ImageGridComponent/ImageGrid.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlay.h"
#include "Overlays/Clock/ClockOverlay.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayTools.h"
#include "Overlays/QuickSelect/QuickSelectOverlay.h"
#include "Panels/Effects/Editors/BuiltInEffectEditors.h"
#include "Panels/Effects/EffectsFeatures.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"
#include "Panels/ExportColorProfile/ExportBuiltInColorProfilePanel.h"
#include "Panels/ImageInspector/ImageInspectorPanel.h"
#include "Panels/Information/InformationFeatures.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Panels/MetadataDetails/MetadataDetailsPanel.h"
#include "Panels/Rotation/RotationPanel.h"
#include "Panels/Settings/SettingsPanel.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsEditDialog.h"

namespace Vistaloom {

FeatureRegistry CreateFeatureRegistry() {
    FeatureRegistry features;
    features.ThumbnailGrid = Make<ImageGrid>;

    // Filed by type, so a second assignment for the same type would replace the first without a
    // word.
    features.Overlays[OverlayType::QuickSelect] = Make<QuickSelectOverlay>;
    features.Overlays[OverlayType::Clock] = Make<ClockOverlay>;
    features.Overlays[OverlayType::AdvancedSelect] = Make<AdvancedSelectOverlay>;
    // The mask editor; its tools register with it as it is made.
    features.Overlays[OverlayType::EffectMask] = [](const WindowContext& context) {
        // Not through Make, as this constructor also takes the function that registers the tools,
        // which is passed here and not called.
        return new EffectMaskOverlay(context, RegisterEffectMaskOverlayTools);
    };

    features.Panels[PanelType::SettingsPanel] = Make<SettingsPanel>;
    features.Panels[PanelType::ImageInspectorPanel] = Make<ImageInspectorPanel>;
    features.Panels[PanelType::MetadataDetailsPanel] = Make<MetadataDetailsPanel>;
    features.Panels[PanelType::MediaInfoPanel] = Make<MediaInfoPanel>;
    features.Panels[PanelType::ExportPanel] = Make<ExportPanel>;
    features.Panels[PanelType::RotationPanel] = Make<RotationPanel>;
    features.Panels[PanelType::ExportAsBase64Panel] = Make<ExportAsBase64Panel>;
    features.Panels[PanelType::ExportBuiltInColorProfilePanel] = Make<ExportBuiltInColorProfilePanel>;

    // The function itself is stored, not its result, so no dialog opens here.
    features.ViewDialogs[ViewDialogType::KeyboardShortcutsEditDialog] = ShowKeyboardShortcutsEditDialog;

    AddInformationFeatures(features);
    // Has to be filled before it is moved from below: an editor registered after that would not
    // reach the effects features.
    EffectEditorRegistry effectEditors;
    RegisterBuiltInEffectEditors(effectEditors);
    AddEffectsFeatures(features, std::move(effectEditors));

    return features;
}

} // namespace Vistaloom
