/*
 * Builds a column of choices over two stores of the window's effect manager: the extra processing
 * data, which holds the color space override and its profile, and the EffectRelatedDataForFile
 * options. A choice is written to its store first, then ReportChanged tells the workspace and
 * reloads every control from the stores. The controls thus show what is stored and keep no state
 * of their own, apart from the export list, whose "Same as display" entry is read while the
 * display's curve changes. Related options register a function in `loaders`, which
 * LoadFromEffectManager runs.
 */
#include "Panels/Effects/EffectFixedOptionsView.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/OptionComboBox.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Platform/Desktop/FilePicker.h"
#include "SettingsPanelComponents/Rendering/ImageRenderingViewModelCommon.h"
#include "SettingsPanelComponents/Rows/ChosenPathRow.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/WorkspaceFileManager.h"

#include <QVBoxLayout>

namespace Vistaloom {

namespace {

// Three states: an unset value is stored differently from an explicit "No", which overrides the
// settings.
Options<std::optional<bool>> DefaultNoYes() {
    return {{std::nullopt, "Default"}, {false, "No"}, {true, "Yes"}};
}

// Wraps each value in an optional and puts the unset entry first. Two options give a list of
// three.
template <class T>
Options<std::optional<T>> WithDefault(const Options<T>& options, const QString& defaultName = "Default") {
    Options<std::optional<T>> list{{std::nullopt, defaultName}};
    for (const Option<T>& option : options)
        list.push_back({option.Value, option.Name});
    return list;
}

/// One option of EffectRelatedDataForFile; its first entry leaves it to the settings. `follow` makes the options that
/// depend on it match, in the same announced change.
template <class T>
QWidget* MakeRelatedChoice(QWidget& owner, std::vector<std::function<void()>>& loaders, EffectRelatedDataForFile& data,
                           std::optional<T> EffectRelatedValues::* member, const Options<std::optional<T>>& options,
                           const std::function<void()>& changed, const std::function<void()>& follow = {}) {
    auto* box = new OptionComboBox<std::optional<T>>(options);
    box->OnChosen(&owner, [&data, member, changed, follow](const std::optional<T>& value) {
        // The announcement is held back until `follow` has run, so listeners see the display and
        // export curves change together. `changed` comes last because it reloads the controls from
        // the finished data.
        data.DeferEffectRelatedDataChanged();
        data.Set(member, value);
        if (follow)
            follow();
        data.UndeferEffectRelatedDataChanged();
        changed();
    });
    // Both this loader and the handler above keep a reference to `data`, so that object has to
    // outlive the view's use of them.
    loaders.push_back([box, &data, member] { box->SetValue(data.Values().*member); });
    return box;
}

/// An entry of the export tone-mapping list. "Same as display" and "Default" both carry no curve of their own: the
/// first stores the display's choice for export too, and follows it; the second leaves export to the settings.
struct ExportToneMappingItem {
    std::optional<HdrToneMappingOption> Value;
    bool MatchOther = false;
    // Compares both fields, which is what keeps the two entries without a curve apart.
    bool operator==(const ExportToneMappingItem&) const = default;
};

Options<ExportToneMappingItem> ExportToneMappingItems() {
    Options<ExportToneMappingItem> list{{{std::nullopt, true}, "Same as display"}, {{std::nullopt, false}, "Default"}};
    for (const auto& option : ImageRenderingViewModelCommon::GetHdrToneMappingOptionItems())
        list.push_back({{option.Value, false}, option.Name});
    return list;
}

/// A file whose stored export and display curves are equal shows "Same as display".
ExportToneMappingItem ExportToneMappingItemOf(const EffectRelatedValues& values) {
    // Two unset curves are equal as well, so a file with neither stored shows "Same as display".
    // With a display curve stored and no export curve it shows "Default"; with two different
    // curves it shows the export one.
    if (values.HdrToneMappingForExportOutput == values.HdrToneMappingForDisplayOutput)
        return {std::nullopt, true};
    return {values.HdrToneMappingForExportOutput, false};
}

} // namespace

EffectFixedOptionsView::EffectFixedOptionsView(CombinedWorkspace& workspace, const FeatureRegistry& features,
                                               QWidget* parent)
    : QWidget(parent),
      workspace(workspace),
      overrideColorSpace(new OptionComboBox<std::optional<ImageFallbackColorSpaceWithExtra>>),
      profileRow(new ChosenPathRow("No profile chosen")),
      showProfileFolder(new LinkButton("Show in folder")),
      resetAll(new LinkButton("Reset all")) {
    Options<std::optional<ImageFallbackColorSpaceWithExtra>> spaces{{std::nullopt, "No override"}};
    for (const auto& option : ImageRenderingViewModelCommon::GetImageFallbackColorSpaceItems())
        spaces.push_back({option.Value, option.Name});
    overrideColorSpace->SetOptions(spaces);
    overrideColorSpace->setAccessibleName("Color space of the image");
    overrideColorSpace->OnChosen(this, [this](const auto& value) { SetOverride(value); });
    connect(profileRow, &ChosenPathRow::SelectRequested, this, [this] { PickProfile(); });
    connect(showProfileFolder, &LinkButton::clicked, this, [this] {
        // Looked up at each click, as the manager's data may have been created or replaced since
        // the view was built.
        const CombinedExtraEffectData* data = this->workspace.Effects().EffectManager().Data().get();
        if (data && data->ExtraData) {
            const std::filesystem::path path = data->ExtraData->OverrideInputColorProfileFile.Path();
            this->workspace.Files().ShowInFolder(path.parent_path(), {path});
        }
    });
    connect(resetAll, &LinkButton::clicked, this, &EffectFixedOptionsView::ResetAll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Gives a control its visible title and uses the same words as its accessible name.
    const auto add = [column](const QString& label, QWidget* control) {
        auto* title = new Label(label, TextRole::Quiet);
        title->setBuddy(control);
        control->setAccessibleName(label);
        column->addWidget(Group(Column({title, control})));
    };
    add("Color space of the image", overrideColorSpace);
    // These two rows are added for every file; LoadFromEffectManager shows them only for a custom
    // color space.
    column->addWidget(profileRow);
    column->addWidget(Group(Row({showProfileFolder, Stretch{}})));

    EffectRelatedDataForFile& data = workspace.Effects().EffectManager().EffectRelatedData();
    // The related options are not part of the extra processing data and name no file, so neither
    // flag is set.
    const auto changed = [this] { ReportChanged(false, false); };
    const auto toneMapping = WithDefault(ImageRenderingViewModelCommon::GetHdrToneMappingOptionItems());
    add("Tone mapping of the image",
        MakeRelatedChoice(*this, loaders, data, &EffectRelatedValues::HdrToneMappingForInput, toneMapping, changed));
    // Without either panel the pointer stays null and the export rows are not built. The list is
    // created here, ahead of its place in the column, because the display row's `follow` function
    // needs it.
    const bool exportsOrPrints = features.Has(PanelType::ExportPanel) || features.Has(PanelType::PrintSetupPanel);
    auto* exportToneMapping =
        exportsOrPrints ? new OptionComboBox<ExportToneMappingItem>(ExportToneMappingItems()) : nullptr;
    // Asks the list, not the stored values: when this runs the display's new curve is already
    // stored, so the two no longer compare equal. With both at curve A and the list at "Same as
    // display", choosing B for the display stores B for export too.
    const auto exportFollowsDisplay = [&data, exportToneMapping] {
        // Export set to "Same as display" takes the display's new curve.
        if (exportToneMapping && exportToneMapping->Value() && exportToneMapping->Value()->MatchOther)
            data.Set(&EffectRelatedValues::HdrToneMappingForExportOutput, data.Values().HdrToneMappingForDisplayOutput);
    };
    add("Tone mapping for the display",
        MakeRelatedChoice(*this, loaders, data, &EffectRelatedValues::HdrToneMappingForDisplayOutput, toneMapping,
                          changed, exportFollowsDisplay));
    add("Tone mapping precision",
        MakeRelatedChoice(*this, loaders, data, &EffectRelatedValues::HdrToneMappingPrecision,
                          WithDefault(ImageRenderingViewModelCommon::GetHdrToneMappingPrecisionItems()), changed));
    add("Skip converting from the image's color space",
        MakeRelatedChoice(*this, loaders, data, &EffectRelatedValues::DisableInputColorTransform, DefaultNoYes(),
                          changed));
    add("Skip converting to the display's color space",
        MakeRelatedChoice(*this, loaders, data, &EffectRelatedValues::DisableOutputColorTransformForDisplay,
                          DefaultNoYes(), changed));
    // The display is never HDR here: its SDR white, peak luminance and HDR output rows would do nothing.
    if (exportToneMapping) {
        exportToneMapping->OnChosen(this, [&data, changed](const ExportToneMappingItem& item) {
            // "Same as display" is stored as a copy of the display's present curve, not as a link
            // to it.
            data.Set(&EffectRelatedValues::HdrToneMappingForExportOutput,
                     item.MatchOther ? data.Values().HdrToneMappingForDisplayOutput : item.Value);
            changed();
        });
        loaders.push_back(
            [exportToneMapping, &data] { exportToneMapping->SetValue(ExportToneMappingItemOf(data.Values())); });
        add("Tone mapping for export", exportToneMapping);
        add("Skip converting to the color space of an export",
            MakeRelatedChoice(*this, loaders, data, &EffectRelatedValues::DisableOutputColorTransformForExport,
                              DefaultNoYes(), changed));
    }
    column->addWidget(Group(Row({resetAll, Stretch{}})));
    // Runs last, when all loaders are registered, so the first fill covers every row.
    LoadFromEffectManager();
}

void EffectFixedOptionsView::LoadFromEffectManager() {
    // A call made while the controls are being filled returns at once, which keeps the fill from
    // starting again inside itself.
    if (std::exchange(isLoading, true))
        return;
    const EffectManager& manager = workspace.Effects().EffectManager();
    const CombinedExtraEffectData* data = manager.Data().get();
    const ExtraProcessingEffectData* extra = data ? data->ExtraData.get() : nullptr;
    overrideColorSpace->SetValue(extra ? extra->OverrideInputColorSpace : std::nullopt);
    // True only when `extra` and its override both exist, so the code guarded by it can use them
    // without another check.
    const bool isCustom = extra && extra->OverrideInputColorSpace &&
                          extra->OverrideInputColorSpace->Option == ImageFallbackColorSpace::Custom;
    profileRow->setVisible(isCustom);
    showProfileFolder->setVisible(isCustom && !extra->OverrideInputColorProfileFile.IsEmpty());
    if (isCustom) {
        profileRow->SetPath(extra->OverrideInputColorProfileFile.Path());
        profileRow->SetError(extra->OverrideInputColorProfileFile.FailedToLoad
                                 ? "This profile could not be loaded. Please choose another."
                                 : QString());
    }
    for (const auto& load : loaders)
        load();
    // Enabled when either store holds something, since ResetAll works on both.
    resetAll->setEnabled((extra && extra->HasData(true)) || manager.EffectRelatedData().HasData());
    isLoading = false;
}

void EffectFixedOptionsView::SetOverride(const std::optional<ImageFallbackColorSpaceWithExtra>& value) {
    EffectManager& manager = workspace.Effects().EffectManager();
    std::shared_ptr<CombinedExtraEffectData> data = manager.Data();
    // With no data and no override there is nothing to clear, so no empty data object is created.
    if (!data && !value)
        return;
    // Reached only with a real override, because the unset case has returned above. The chain then
    // gets its data object before the choice is written into it.
    if (!data) {
        data = std::make_shared<CombinedExtraEffectData>();
        manager.SetData(data, false, true);
    }
    if (!data->ExtraData)
        data->ExtraData = std::make_shared<ExtraProcessingEffectData>();
    data->ExtraData->OverrideInputColorSpace = value;
    // Of the choices here only Custom depends on a profile file, so only it reports changed
    // assets.
    ReportChanged(true, value && value->Option == ImageFallbackColorSpace::Custom);
}

// Suspends while the picker is open and goes on when it has returned.
Task<> EffectFixedOptionsView::PickProfile() {
    const auto path = co_await PickSingleFile(window(), {.SettingsIdentifier = "EffectColorProfilePicker",
                                                         .CommitButtonText = "Select",
                                                         .FileTypes = {{"Color profiles", {".icc", ".icm"}}},
                                                         .SuggestedStartLocation = PickerStartLocation::Home,
                                                         .SuggestedFileName = {}});
    // Read after the wait, because the data may have been replaced or reset while the picker was
    // open. A pick without extra data to hold it is dropped.
    const std::shared_ptr<CombinedExtraEffectData> data = workspace.Effects().EffectManager().Data();
    if (!path || !data || !data->ExtraData)
        co_return;
    const StorageFilePtr file = StorageFile::FromPath(*path);
    // Replaces the whole entry, so a FailedToLoad left from the earlier profile is not carried
    // over to the new one.
    data->ExtraData->OverrideInputColorProfileFile = {.File = file, .FilePath = *path};
    ReportChanged(true, true);
}

void EffectFixedOptionsView::ResetAll() {
    EffectManager& manager = workspace.Effects().EffectManager();
    // Drops only the extra processing part; whatever else the combined data holds stays.
    if (const auto& data = manager.Data(); data && data->ExtraData)
        data->ExtraData = nullptr;
    manager.EffectRelatedData().Load(nullptr);
    ReportChanged(true, false);
}

// The workspace hears of the change before the controls reload, so they show the state that
// results from it. The reload also updates what depends on other choices: the profile rows, the
// reset button, and an export curve picked to equal the display's, which turns into "Same as
// display".
void EffectFixedOptionsView::ReportChanged(bool extraProcessingChanged, bool assetsChanged) {
    workspace.Effects().HandleEffectPropertiesUpdated(assetsChanged, extraProcessingChanged, assetsChanged);
    LoadFromEffectManager();
}

} // namespace Vistaloom
