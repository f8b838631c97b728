/*
 * Lets the user edit a rename pattern beside four sample names, and stores a pattern as the
 * default. The editor component holds the pattern; the dialog passes it in and out and redraws the
 * samples on the editor's signals. A caller loads a pattern, awaits Show and checks Result before
 * using the pattern, because the editor keeps its edits after a cancel too.
 * SetDefaultExportRenameProfile can then write the pattern to the store of profiles and its label
 * to the settings; when it yields false, ShowDefaultExportRenameProfileNotStored tells the user.
 */
#include "SettingsPanelComponents/Rename/ExportRenameProfileDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "SettingsPanelComponents/Rename/ExportRenameComponent.h"
#include "Workspace/Window/BlockedStoreWarning.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vistaloom {

ExportRenameProfileDialog::ExportRenameProfileDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      editor(new ExportRenameComponent(*uiManager)),
      makeDefault(new QCheckBox("Use this for every export from now on")) {
    SetTitle("Names of exported files");
    // The samples cover several outputs, so IsSingleOutput stays false in the editor. All three
    // kinds of word are shown because the samples include a frame, a size and a scale.
    editor->SetIsMultiOutputForInput(true);
    editor->SetShownMultiOutputWords(true, true, true);
    // The examples first, so that they stay in sight while the pattern is edited below them. A name keeps to one line,
    // whole in its tool tip when it is too long, so that the dialog keeps its size and its buttons their place as the
    // names follow what is typed.
    auto* examples = new QVBoxLayout;
    examples->setSpacing(2);
    // The label pointers are null until this loop has run. UpdatePreview writes through them, so
    // the loop must come before the editor's signals are connected.
    for (auto& [name, explanation] : previews) {
        name = new Label;
        name->SetElideMode(Qt::ElideMiddle);
        explanation = new Label({}, TextRole::Quiet);
        explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
        explanation->setWordWrap(true);
        examples->addWidget(name);
        examples->addWidget(explanation);
    }
    Body().addWidget(new Label("Examples", TextRole::Heading));
    Body().addLayout(examples);
    Body().addWidget(editor);
    makeDefault->setChecked(true);
    Body().addWidget(makeDefault);

    resetButton = AddButton("Reset");
    resetButton->setToolTip("Back to the names that exports are given at first");
    // Resets only what the editor shows. Nothing is stored until the caller acts on a confirmed
    // result.
    connect(resetButton, &QPushButton::clicked, this, [this] { LoadExportRenameProfile(std::nullopt); });
    AddClosingButton("Cancel");
    // Only OK sets the result, so another way out leaves the false that Show wrote.
    connect(AddClosingButton("OK", ButtonKind::Primary), &QPushButton::clicked, this, [this] { result = true; });
    // OptionsChanged reports changes that were entered, ShownProfileChanged also text that is
    // still being typed. Both are needed for the samples to follow each keystroke.
    connect(editor, &ExportRenameComponent::OptionsChanged, this, &ExportRenameProfileDialog::UpdatePreview);
    connect(editor, &ExportRenameComponent::ShownProfileChanged, this, &ExportRenameProfileDialog::UpdatePreview);
    // Reset is enabled only while the entered pattern differs from the factory one. Text that is
    // still being typed does not count here, as GetExportRenameProfile returns the entered
    // pattern.
    connect(editor, &ExportRenameComponent::ProfileChanged, this,
            [this] { resetButton->setEnabled(!GetExportRenameProfile().IsEqualTo(ExportRenameProfile::Default())); });
    // Set by hand for the start; a later ProfileChanged, also one caused by loading a pattern,
    // works it out anew.
    resetButton->setEnabled(false);
}

void ExportRenameProfileDialog::LoadExportRenameProfile(const std::optional<ExportRenameProfile>& profile) {
    editor->LoadRenameProfile(profile);
}

const ExportRenameProfile& ExportRenameProfileDialog::GetExportRenameProfile() const {
    return editor->GetRenameProfile();
}

void ExportRenameProfileDialog::SetShowMakeDefault(bool show) {
    makeDefault->setVisible(show);
}

// A hidden box keeps the tick that the constructor gave it, so the answer reflects a decision of
// the user only while the choice is shown.
bool ExportRenameProfileDialog::MakeDefault() const {
    return makeDefault->isChecked();
}

Task<> ExportRenameProfileDialog::Show() {
    const DateTimeOffset now = DateTimeOffset::Now();
    // The same moment serves as date taken and date modified, and the counter starts at offset 0.
    editor->SetCurrentFileProperties(ExportRenameFileProperties{"input.jpg", ".png", now, now}, 0, true);
    // Called directly so that the samples are filled before the dialog appears, whether or not the
    // new input raised a signal.
    UpdatePreview();
    // Cleared at each showing, so that an earlier OK does not count for this one.
    result = false;
    co_await DialogBase::Show();
}

void ExportRenameProfileDialog::UpdatePreview() {
    // Loading a pattern before Show can bring a signal here while the editor has no input yet. The
    // fallback has the same names but no dates.
    const ExportRenameFileProperties input =
        editor->CurrentFileProperties().value_or(ExportRenameFileProperties{"input.jpg", ".png"});
    const QString name = input.FileName;
    // Splits at the last dot: "input.jpg" gives ".jpg" here and "input.gif" below.
    const QString extension = name.mid(name.lastIndexOf(u'.'));
    const QString gif = name.left(name.lastIndexOf(u'.')) + QStringLiteral(".gif");
    const ExportRenameProfile shown = editor->ShownRenameProfile();
    // Builds one sample from the shared input, dates and counter; `adjust` then sets only what
    // makes that case special.
    const auto make = [&](const QString& inputName, const QString& outputExtension, auto&& adjust) {
        ExportFileNameRequest request{.InputName = inputName,
                                      .OutputExtension = outputExtension,
                                      .CounterCurrentOffset = editor->CounterCurrentOffset(),
                                      .InputDateTaken = input.FileDateTaken,
                                      .InputDateModified = input.FileDateModified};
        adjust(request);
        return ExportRenameProfileHelper::GetExportFileName(shown, request);
    };
    const auto nothing = [](ExportFileNameRequest&) {};
    // The caption names the format without its dot: ".png" becomes "PNG".
    QString format = input.SuggestedExtension;
    while (format.startsWith(u'.'))
        format.remove(0, 1);
    // The first two samples take the suggested extension, ".png"; the last two keep ".jpg", as
    // resizing alone does not change the format.
    const std::array<std::pair<QString, QString>, 4> texts{{
        {make(name, input.SuggestedExtension, nothing), name + " exported as " + format.toUpper()},
        {make(gif, input.SuggestedExtension, [](auto& r) { r.FrameIndex = 0; }), gif + " as separate frames"},
        {make(name, extension, [](auto& r) { r.ResizeSize = Size{0, 1080}; }), name + " at multiple sizes"},
        {make(name, extension, [](auto& r) { r.ResizeScale = Size{2, 1}; }), name + " at multiple scales"},
    }};
    for (std::size_t i = 0; i < previews.size(); ++i) {
        previews[i].first->setText(ExportRenameProfileHelper::FileNameOrRefusal(texts[i].first));
        previews[i].second->setText(texts[i].second);
    }
}

// No pattern stands for the factory one, so a pattern equal to that is dropped first. If the store
// refuses the pattern, the function returns before it touches the settings, so their label does
// not change for a pattern that was not accepted.
Task<bool> SetDefaultExportRenameProfile(std::optional<ExportRenameProfile> profile) {
    if (profile && profile->IsEqualTo(ExportRenameProfile::Default()))
        profile.reset();
    auto& store = ExportProfilesManager::AppManager();
    co_await store.EnsureLoaded();
    if (!store.SetDefaultRenameProfile(profile))
        co_return false;
    const QString label = ExportRenameProfileHelper::GetProfileLabel(profile ? &*profile : nullptr);
    auto& settings = AppSettingsManager::AppManager();
    // A write that fails is told by ShowDefaultExportRenameProfileNotStored.
    const CustomDeferral toldOfProfiles = store.TellWriteFailureHere();
    const CustomDeferral toldOfSettings = settings.TellWriteFailureHere();
    std::optional<Task<bool>> settingsSaved;
    // With an equal label there is nothing to write; settingsSaved then stays empty and counts as
    // a success below.
    if (settings.Settings().DefaultExportRenameProfile != label) {
        AppSettings changed = settings.Settings();
        changed.DefaultExportRenameProfile = label;
        settingsSaved = settings.UpdateSettings(std::move(changed));
    }
    const bool isStored = co_await store.SaveIfNeeded();
    // The settings task is awaited before isStored is tested. The other way round, a failed save
    // of the store would skip that await and leave the outcome of the settings unread.
    const bool isSaved = (!settingsSaved || co_await *settingsSaved) && isStored;
    if (!isSaved) {
        store.TakeWriteNotice(true);
        settings.TakeWriteNotice(true);
    }
    co_return isSaved;
}

// Reads the state of the stores at the time of the call, so it belongs directly after the failure.
// Trimming removes the spaces left at the end when a reason is empty.
Task<> ShowDefaultExportRenameProfileNotStored(IUIManager* uiManager) {
    auto& store = ExportProfilesManager::AppManager();
    if (store.IsSavingBlocked())
        co_await ShowBlockedStoreWarning(uiManager, &store,
                                         "The export profiles list is disabled due to an error loading the data.",
                                         BlockedData::Other);
    else
        co_await ShowError(uiManager, QString("The names of exported files could not be stored as the default. Saving "
                                              "is tried again later. %1")
                                          .arg(store.UnsavedChangesReason() + ' ' +
                                               AppSettingsManager::AppManager().UnsavedChangesReason())
                                          .trimmed());
}

} // namespace Vistaloom
