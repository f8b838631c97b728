// The two small dialogs around stored export profiles: the name and crop choices of a profile about to be saved, and
// whether an imported list joins the stored one or replaces it. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/Profiles/ExportProfile.h"

class QCheckBox;
class QRadioButton;

namespace Vistaloom {

class Label;
class TextBox;

class SaveExportProfileDialog : public DialogBase {
    Q_OBJECT

public:
    explicit SaveExportProfileDialog(IUIManager* uiManager);

    /// A name still being typed counts when the user confirms.
    QString ExportProfileName() const { return name; }
    void SetExportProfileName(const QString& value);
    /// The stored profile that the options came from, which may be overwritten.
    void SetOverwriteChoice(const QString& nameToOverwrite, bool canOverwrite, bool overwrite);
    bool OverwriteExportProfile() const;
    /// Keep the crop automatic: no area, the default switch and type.
    bool CropUseAutoSettings() const;
    /// Keep the crop's area, where the crop is not automatic.
    bool CropIncludeArea() const;
    void SetCropChoices(bool useAutoSettings, bool includeArea);

    bool Result() const { return result; }
    Task<> Show();

private:
    TextBox* nameBox;
    QCheckBox* overwrite;
    QCheckBox* cropAuto;
    QCheckBox* cropArea;
    QString name;
    bool result = false;
};

class ImportExportProfileListOptionsDialog : public DialogBase {
    Q_OBJECT

public:
    explicit ImportExportProfileListOptionsDialog(IUIManager* uiManager);

    /// Kept from one showing to the next; at first the profiles are added.
    bool ReplaceCurrentList() const;
    void SetReplaceCurrentList(bool replace);
    bool Result() const { return result; }
    Task<> Show(bool closeOnClickOutside = true, QWidget* showAsFlyoutForTarget = nullptr);

private:
    QRadioButton* addButton;
    QRadioButton* replaceButton;
    bool result = false;
};

namespace ExportProfileHelperWithUIExtra {

/// Asks for the name and crop choices, then stores a copy of `profile`, in place of `associated` when the user keeps
/// overwriting it. The stored copy, or null.
Task<ExportProfilePtr> SaveExportProfileToList(ExportProfile profile, ExportProfilePtr associated,
                                               bool isAssociatedFromList, IUIManager* uiManager);
/// The same, into a file the user picks in `window`.
Task<ExportProfilePtr> SaveExportProfileToFile(ExportProfile profile, ExportProfilePtr associated,
                                               IUIManager* uiManager, QWidget* window);

/// The crop choices that a profile stands for, and the profile that the choices make.
void SetExportProfileDialogSettingsFromProfile(SaveExportProfileDialog& dialog, const ExportProfile* profile);
void UpdateProfileFromExportProfileDialogSettings(const SaveExportProfileDialog& dialog, ExportProfile& profile);
/// Whether the options are those of `stored`, or those that, saved again with the crop choices that `stored` was
/// saved with, would make it.
bool AreOptionsOfStoredProfile(ExportProfile options, const ExportProfile& stored);

} // namespace ExportProfileHelperWithUIExtra

} // namespace Vistaloom
