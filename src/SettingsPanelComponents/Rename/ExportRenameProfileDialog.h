// Edits a rename pattern away from any export, with the names it gives in four typical cases, a reset to the factory
// pattern, and a choice to make it the default where the caller offers one. Interface thread.
//     ExportRenameProfileDialog dialog(&uiManager);
//     dialog.LoadExportRenameProfile(store.DefaultRenameProfile());
//     co_await dialog.Show();
//     if (dialog.Result()) ... dialog.GetExportRenameProfile() ...
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/Profiles/ExportRenameProfile.h"

class QCheckBox;

namespace Vistaloom {

class ExportRenameComponent;
class Label;

class ExportRenameProfileDialog : public DialogBase {
    Q_OBJECT

public:
    explicit ExportRenameProfileDialog(IUIManager* uiManager);

    /// Null shows the factory pattern.
    void LoadExportRenameProfile(const std::optional<ExportRenameProfile>& profile);
    const ExportRenameProfile& GetExportRenameProfile() const;
    /// Whether the user confirmed.
    bool Result() const { return result; }

    /// The make-default choice, shown unless the caller hides it.
    void SetShowMakeDefault(bool show);
    bool MakeDefault() const;

    /// With a sample input made now, "input.jpg" exported as PNG.
    Task<> Show();

private:
    void UpdatePreview();

    ExportRenameComponent* editor;
    QCheckBox* makeDefault;
    QPushButton* resetButton;
    std::array<std::pair<Label*, Label*>, 4> previews;
    bool result = false;
};

/// Stores the default pattern, none for the factory one, and its label in the settings. False when a write failed or
/// the store refused it (blocked by a file it could not read).
Task<bool> SetDefaultExportRenameProfile(std::optional<ExportRenameProfile> profile);
/// Says why SetDefaultExportRenameProfile failed: the blocked store, with its choices, or a write that failed.
Task<> ShowDefaultExportRenameProfileNotStored(IUIManager* uiManager);

} // namespace Vistaloom
