/*
 * Asks for the name and crop choices of a profile about to be saved, or how an imported list joins
 * the stored one, and carries the saving through. The save functions take the options by value,
 * fill a dialog from the associated profile, show it, and let Answered() turn its answers into a
 * named copy that ExportProfileHelperWithUI stores or writes. A dialog is filled before Show() and
 * read after it, Result() first, because cancelling leaves the choices standing in the controls.
 * ApplyCropChoices() serves both saving and the comparison with a stored profile, so the two
 * follow one crop rule.
 */
#include "ExportPrintCommonComponents/ExportProfileDialogs.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/TextBox.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPrintCommonComponents/ExportProfileFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Vistaloom {

SaveExportProfileDialog::SaveExportProfileDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      nameBox(new TextBox),
      overwrite(new QCheckBox("Replace the stored profile")),
      cropAuto(new QCheckBox("Crop as the export panel chooses")),
      cropArea(new QCheckBox("Keep the cropped area")) {
    SetTitle("Save export profile");
    nameBox->setAccessibleName("Name");
    nameBox->setPlaceholderText("Unnamed profile");
    Body().addWidget(new Label("Name"));
    Body().addWidget(nameBox);
    Body().addWidget(overwrite);
    Body().addWidget(cropAuto);
    Body().addWidget(cropArea);
    overwrite->hide();
    cropAuto->setChecked(true);
    // Hidden by hand to match the ticked cropAuto: the toggled handler is connected further down
    // and does not see that first setChecked().
    cropArea->hide();
    // ExportProfileName() returns the name member, not the text in the box, so what the user types
    // reaches the answer through this handler.
    connect(nameBox, &TextBox::Committed, this, [this](const QString& value) {
        name = value;
        nameBox->SetStoredText(name);
    });
    connect(cropAuto, &QCheckBox::toggled, this, [this](bool on) { cropArea->setVisible(!on); });
    AddClosingButton("Cancel");
    // OK takes a name still being typed, before the dialog closes; Enter in the name is OK.
    QPushButton* okButton = AddButton("OK", ButtonKind::Primary);
    connect(okButton, &QPushButton::clicked, this, [this] {
        nameBox->Commit();
        result = true;
        Hide();
    });
    connect(nameBox, &QLineEdit::returnPressed, okButton, &QPushButton::click);
    SetInitialFocus(nameBox);
}

// Sets the member as well as the box, so that confirming without touching the box still gives this
// name.
void SaveExportProfileDialog::SetExportProfileName(const QString& value) {
    name = value;
    nameBox->SetStoredText(name);
    // The name proposed is replaced by the first key typed, as the box has the keys when the dialog opens.
    nameBox->selectAll();
}

// Visibility and tick are separate: OverwriteExportProfile() reads the tick even while the box is
// hidden, so a caller that passes false for canOverwrite should pass false for isOverwriting too.
void SaveExportProfileDialog::SetOverwriteChoice(const QString& nameToOverwrite, bool canOverwrite,
                                                 bool isOverwriting) {
    overwrite->setText(nameToOverwrite.isEmpty()
                           ? QString("Replace the stored profile")
                           : QStringLiteral("Replace the stored profile \u201C%1\u201D").arg(nameToOverwrite));
    overwrite->setVisible(canOverwrite);
    overwrite->setChecked(isOverwriting);
}

bool SaveExportProfileDialog::OverwriteExportProfile() const {
    return overwrite->isChecked();
}

bool SaveExportProfileDialog::CropUseAutoSettings() const {
    return cropAuto->isChecked();
}

// The tick survives hiding: untick cropAuto, tick this, tick cropAuto again, and this still
// returns true. ApplyCropChoices() therefore tests the automatic choice first.
bool SaveExportProfileDialog::CropIncludeArea() const {
    return cropArea->isChecked();
}

void SaveExportProfileDialog::SetCropChoices(bool useAutoSettings, bool includeArea) {
    cropAuto->setChecked(useAutoSettings);
    cropArea->setChecked(includeArea);
    // The toggled signal comes only when the state changes, so the visibility is set here as well
    // instead of being left to the handler.
    cropArea->setVisible(!useAutoSettings);
}

Task<> SaveExportProfileDialog::Show() {
    // Reset before showing, as OK is what sets it; closing in another way then reads as a cancel.
    result = false;
    co_await DialogBase::Show(true);
}

ImportExportProfileListOptionsDialog::ImportExportProfileListOptionsDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      addButton(new QRadioButton("Add them to the stored profiles")),
      replaceButton(new QRadioButton("Replace the stored profiles with them")) {
    SetTitle("Import export profiles");
    auto* group = new QButtonGroup(this);
    group->addButton(addButton);
    group->addButton(replaceButton);
    addButton->setChecked(true);
    Body().addWidget(addButton);
    Body().addWidget(replaceButton);
    AddClosingButton("Cancel");
    connect(AddButton("Import", ButtonKind::Primary), &QPushButton::clicked, this, [this] {
        result = true;
        Hide();
    });
}

bool ImportExportProfileListOptionsDialog::ReplaceCurrentList() const {
    return replaceButton->isChecked();
}

// Checks the wanted button instead of unchecking the other, because an exclusive QButtonGroup does
// not let its checked button be unchecked directly.
void ImportExportProfileListOptionsDialog::SetReplaceCurrentList(bool replace) {
    (replace ? replaceButton : addButton)->setChecked(true);
}

Task<> ImportExportProfileListOptionsDialog::Show(bool closeOnClickOutside, QWidget* showAsFlyoutForTarget) {
    result = false;
    co_await DialogBase::Show(closeOnClickOutside, showAsFlyoutForTarget);
}

namespace ExportProfileHelperWithUIExtra {

namespace {

/// The profile that the dialog's answers make of the options, under the name given; null when the user cancelled.
std::shared_ptr<ExportProfile> Answered(const SaveExportProfileDialog& dialog, ExportProfile options) {
    if (!dialog.Result())
        return nullptr;
    UpdateProfileFromExportProfileDialogSettings(dialog, options);
    auto answered = options.Clone();
    // The trimmed name goes in before DisplayName() is asked, so the fallback comes from an
    // unnamed profile and not from the name the options had before. "  Web " is stored as "Web"; "
    // " trims to nothing and takes the display name.
    answered->Name = dialog.ExportProfileName().trimmed();
    if (answered->Name.isEmpty())
        answered->Name = answered->DisplayName();
    return answered;
}

} // namespace

// Without a profile the dialog starts with the automatic crop and no area. The area is ticked only
// for a profile that has one and whose crop is not automatic, in line with what ApplyCropChoices()
// would keep.
void SetExportProfileDialogSettingsFromProfile(SaveExportProfileDialog& dialog, const ExportProfile* profile) {
    if (!profile)
        dialog.SetCropChoices(true, false);
    else
        dialog.SetCropChoices(profile->CropUseAutoSettings,
                              !profile->CropUseAutoSettings && profile->Crop.CropArea.has_value());
}

namespace {

/// The options as a profile saved with these crop choices holds them.
void ApplyCropChoices(ExportProfile& profile, bool useAutoSettings, bool includeArea) {
    // Three outcomes: automatic puts back the default switch and type and drops the area, whatever
    // includeArea says; not automatic without the area drops just the area; not automatic with it
    // leaves the crop as it is.
    profile.CropUseAutoSettings = useAutoSettings;
    if (useAutoSettings) {
        profile.CropIsOn = ExportProfile::Default().CropIsOn;
        profile.Crop.CropType = ExportProfile::Default().Crop.CropType;
        profile.Crop.CropArea.reset();
    } else if (!includeArea) {
        profile.Crop.CropArea.reset();
    }
}

} // namespace

void UpdateProfileFromExportProfileDialogSettings(const SaveExportProfileDialog& dialog, ExportProfile& profile) {
    ApplyCropChoices(profile, dialog.CropUseAutoSettings(), dialog.CropIncludeArea());
}

bool AreOptionsOfStoredProfile(ExportProfile options, const ExportProfile& stored) {
    // Compared unchanged first, because a stored profile need not have the form that
    // ApplyCropChoices() produces, and it must still match itself.
    if (stored.IsEqualTo(options))
        return true;
    // Works on the by-value copy, so the caller's options stay as they are. If the stored crop is
    // automatic and the options differ by a crop area alone, the area is dropped here and they
    // match; if the stored profile keeps an area, the options keep theirs and a different one
    // still counts as a change.
    ApplyCropChoices(options, stored.CropUseAutoSettings, stored.Crop.CropArea.has_value());
    return stored.IsEqualTo(options);
}

Task<ExportProfilePtr> SaveExportProfileToList(ExportProfile profile, ExportProfilePtr associated,
                                               bool isAssociatedFromList, IUIManager* uiManager) {
    if (!uiManager)
        co_return nullptr;
    auto& store = ExportProfilesManager::AppManager();
    co_await store.EnsureLoaded();
    SaveExportProfileDialog dialog(uiManager);
    SetExportProfileDialogSettingsFromProfile(dialog, associated.get());
    const auto listed = store.GetExportProfileList();
    // Overwriting is offered only for a profile that is itself in the loaded list; the search
    // compares pointers, so an equal copy does not count.
    const bool isInList = associated && isAssociatedFromList && std::ranges::find(listed, associated) != listed.end();
    dialog.SetOverwriteChoice(isInList ? associated->Name : QString(), isInList, isInList);
    dialog.SetExportProfileName(associated ? associated->Name : QString());
    co_await dialog.Show();
    const auto answered = Answered(dialog, std::move(profile));
    if (!answered)
        co_return nullptr;
    // With "Web" ticked for overwriting and the name changed to "Web 2", "Web" is replaced by the
    // renamed copy. Unticked, null is passed, and keeping the name "Web" leads SaveExportProfile()
    // to ask before replacing.
    const ExportProfilePtr toReplace = isInList && dialog.OverwriteExportProfile() ? associated : nullptr;
    co_return co_await ExportProfileHelperWithUI::SaveExportProfile(answered, toReplace, uiManager)
        ? ExportProfilePtr(answered)
        : nullptr;
}

Task<ExportProfilePtr> SaveExportProfileToFile(ExportProfile profile, ExportProfilePtr associated,
                                               IUIManager* uiManager, QWidget* window) {
    if (!uiManager)
        co_return nullptr;
    SaveExportProfileDialog dialog(uiManager);
    SetExportProfileDialogSettingsFromProfile(dialog, associated.get());
    // SetOverwriteChoice() is not called here, so the overwrite box stays hidden as the
    // constructor left it.
    dialog.SetExportProfileName(associated ? associated->Name : QString());
    co_await dialog.Show();
    const auto answered = Answered(dialog, std::move(profile));
    if (!answered)
        co_return nullptr;
    co_return co_await ExportProfileHelperWithUI::SaveExportProfileToFile(answered, uiManager, window)
        ? ExportProfilePtr(answered)
        : nullptr;
}

} // namespace ExportProfileHelperWithUIExtra

} // namespace Vistaloom
