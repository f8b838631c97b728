/*
 * Keeps an output-name pattern editor, its on/off switch, its default pattern and a preview of the
 * resulting name in step with the files on show. A refresh collects what the previewed file's name
 * depends on, compares it with the inputs of the last pass and hands the editor new file
 * properties only when something differs. The preview text is then built from the editor's
 * pattern, those properties and the counter. Edits come back through the editor's signals, which
 * set the flags that decide whether a default may later replace the user's pattern. Two steps run
 * as coroutines: waiting for the stored default, and loading dates or frame counts that the name
 * still lacks.
 */
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPrintCommonComponents/OutputFileNameLine.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "SettingsPanelComponents/Rename/ExportRenameComponent.h"
#include "SettingsPanelComponents/Rename/ExportRenameProfileDialog.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QCheckBox>
#include <QPushButton>

namespace Vistaloom {

namespace {

bool NeedsDate(const ExportRenameProfile& profile) {
    return ExportRenameProfileHelper::ProfileRequiresDateModified(&profile);
}

/// The file at the index, else the first; none for no files.
const CustomFilePtr* PreviewedFile(const CustomFileList& files, int index) {
    // The result points into the caller's list, so it may be used only while that list exists
    // unchanged.
    if (files.empty())
        return nullptr;
    // With three files, index 2 gives the last one, while 3 or -1 falls back to the first.
    return index >= 0 && std::size_t(index) < files.size() ? &files[std::size_t(index)] : &files.front();
}

// The media source's count comes first, then the one in the photo properties. A file with neither,
// such as one whose properties are not loaded yet, counts as a single frame, so the tests for more
// than one frame fail until a load has supplied the number.
std::uint32_t FrameCountOf(const CustomFile& file) {
    if (const auto& source = file.ExtraPropertiesFromMediaSource())
        return source->FrameCount;
    if (const auto* photo = dynamic_cast<const ExtraPhotoProperties*>(file.ExtraMediaProperties().get());
        photo && photo->FrameCount)
        return *photo->FrameCount;
    return 1;
}

// Judges by the file name's type alone, so it can be asked before any properties are loaded. No
// underlying file or an unknown type means no frames.
bool MayHaveFrames(const CustomFile& file) {
    const auto* type = file.File() ? FileTypeHelper::GetFileType(file.File()->Name().toStdString()) : nullptr;
    return type && type->CanHaveMultipleFrames;
}

/// Neither there nor loaded already, which a load that failed also is.
bool IsUnloaded(const CustomFile& file, CustomFilePart part, bool isThere) {
    return !isThere && file.GetLoadState(part) != CustomFileDataLoadState::Loaded;
}

} // namespace

// The flyout is made from the menu in the initializer list, so profilesMenu must stay declared
// before profilesFlyout in the class.
ExportRenameWrapperComponent::ExportRenameWrapperComponent(IUIManager& uiManager, QWidget* parent)
    : OutputOptionComponentBase(parent),
      uiManager(uiManager),
      editor(new ExportRenameComponent(uiManager)),
      renameToggle(new QCheckBox("Rename the exported files")),
      profilesMenu(new FlyoutMenu),
      profilesFlyout(profilesMenu->MakeFlyout(this)),
      previewLine(new OutputFileNameLine),
      defaultLabel(new Label({}, TextRole::Quiet)) {
    auto* resetButton = new QPushButton("Reset");
    resetButton->setToolTip("Back to the default names and the first number");
    auto* profilesButton = new QPushButton("Defaults");
    profilesButton->setToolTip("Load, store or clear the default names of exported files");
    renameButtons = Group(Row({resetButton, profilesButton, Stretch{}}));
    previewLine->hide();
    renameMain = Group(Column({editor}));
    setLayout(Column({renameToggle, renameButtons, renameMain, previewLine}));

    loadDefaultRow =
        profilesMenu->AddCommand({}, "Load the default names", [this] { LoadDefaultExportRenameProfile(true); });
    // Goes straight to the editor, so lastLoadedDefault still holds the default that was loaded
    // before.
    profilesMenu->AddCommand({}, "Load the names exports are given at first",
                             [this] { editor->LoadRenameProfile(ExportRenameProfile::Default(), true); });
    // The profile is copied into the argument here, so editing on while the task runs does not
    // alter what is stored.
    profilesMenu->AddCommand({}, "Make these the default", [this] { SetAsDefault(editor->GetRenameProfile()); });
    clearDefaultRow = profilesMenu->AddCommand({}, "Clear the default", [this] { SetAsDefault(std::nullopt); });
    profilesMenu->AddCommand({}, "Edit the default…", [this] { PromptChooseDefaultSettings(); });
    defaultLabel->setWordWrap(true);
    profilesMenu->AddControl(defaultLabel);

    connect(renameToggle, &QCheckBox::toggled, this, &ExportRenameWrapperComponent::SetIsRenameOn);
    // Leaves the rename switch as it is, unlike Reset.
    connect(resetButton, &QPushButton::clicked, this, [this] {
        LoadDefaultExportRenameProfile(true);
        hasUserChangedRenameProfile = hasUserChangedRenameOutputName = false;
        SetCounterCurrentOffset(0);
    });
    connect(profilesButton, &QPushButton::clicked, this, [this, profilesButton] {
        // Refreshed before showing, so that the menu's rows and its default label match the
        // settings and the store at this moment.
        UpdateControls();
        profilesFlyout->ShowAt(*profilesButton);
    });
    connect(editor, &ExportRenameComponent::OptionsChanged, this, &ExportRenameWrapperComponent::HandleOptionsChanged);
    connect(editor, &ExportRenameComponent::ProfileChanged, this, &ExportRenameWrapperComponent::HandleProfileChanged);
    // The name line follows the name as it is typed; the job takes it once it is entered.
    connect(editor, &ExportRenameComponent::ShownOutputFileNameChanged, this,
            &ExportRenameWrapperComponent::UpdatePreviewFileName);
    // The starting point for HandleProfileChanged, which compares each new pattern with this one
    // to see whether the need for a date has changed.
    cachedProfile = editor->GetRenameProfile();
    // Matches isRenameOn, which starts false; from then on RefreshControls sets the visibility of
    // both groups.
    renameMain->hide();
    renameButtons->hide();
    MarkInitialized();
}

// The new value is stored before the check box is set. Setting the box raises toggled, which calls
// this method again with the same value, and that inner call returns at once; so one change gives
// one IsRenameOnChanged, whether it came from the user or from code.
void ExportRenameWrapperComponent::SetIsRenameOn(bool on) {
    if (std::exchange(isRenameOn, on) == on)
        return;
    renameToggle->setChecked(on);
    UpdatePreviewFileName();
    UpdateControls();
    Q_EMIT IsRenameOnChanged();
}

void ExportRenameWrapperComponent::SetShowPreview(bool show) {
    showsPreview = show;
    previewLine->setVisible(show);
}

const ExportRenameProfile& ExportRenameWrapperComponent::GetRenameProfile() const {
    return editor->GetRenameProfile();
}

ExportRenameFilesOptions ExportRenameWrapperComponent::GetExportRenameFilesOptions() const {
    return {.IsRenameOn = isRenameOn,
            .RenameProfile = GetRenameProfile(),
            .SingleInputOutputFileNameWithExtension = editor->SingleInputOutputFileNameWithExtension(),
            .CounterCurrentOffset = editor->CounterCurrentOffset()};
}

std::int64_t ExportRenameWrapperComponent::CounterCurrentOffset() const {
    return editor->CounterCurrentOffset();
}

void ExportRenameWrapperComponent::SetCounterCurrentOffset(std::int64_t offset) {
    editor->SetCounterCurrentOffset(offset);
}

void ExportRenameWrapperComponent::LoadExportRenameProfile(const std::optional<ExportRenameProfile>& profile,
                                                           bool updateSuggestedName) {
    editor->LoadRenameProfile(profile, updateSuggestedName);
}

// Keeps the rename switch and the name cache, which Reset also clears.
void ExportRenameWrapperComponent::ResetExportRenameOptions(bool updateSuggestedName, bool resetRenameCounter) {
    LoadDefaultExportRenameProfile(updateSuggestedName);
    if (resetRenameCounter)
        SetCounterCurrentOffset(0);
}

// Dropping the name cache makes the next pass treat the previewed file as new, so its suggested
// name is set again. The flags are cleared after the default is loaded, so that nothing the editor
// signals during the load is left counting as a user's change.
void ExportRenameWrapperComponent::Reset(bool resetRenameCounter) {
    SetIsRenameOn(false);
    nameCache.reset();
    LoadDefaultExportRenameProfile(true);
    hasUserChangedRenameProfile = hasUserChangedRenameOutputName = false;
    if (resetRenameCounter)
        SetCounterCurrentOffset(0);
    UpdateControls();
}

void ExportRenameWrapperComponent::SetGivenOptions(const ExportRenameWrapperComponentOptions& options) {
    if (options == givenOptions)
        return;
    givenOptions = options;
    editor->SetIsMultiOutputForInput(options.IsMultiOutputForInput);
    editor->SetShownMultiOutputWords(options.ShowMultiFrameOptions, options.ShowMultiResizeSizeOptions,
                                     options.ShowMultiResizeScaleOptions);
    // The export format and the preview index are not themselves part of NameInputs, so the cache
    // could look current after they change. Without it, the next pass gives the editor the file's
    // properties again and resets the suggested name.
    nameCache.reset();
    UpdateControls();
}

// The sizes affect only the preview text, so no full refresh is needed. Each is used only while
// the matching ShowMulti option is on.
void ExportRenameWrapperComponent::SetExtraPreviewOptions(std::optional<Size> resizeSize,
                                                          std::optional<Size> resizeScale) {
    if (resizeSize == previewResizeSize && resizeScale == previewResizeScale)
        return;
    previewResizeSize = resizeSize;
    previewResizeScale = resizeScale;
    UpdatePreviewFileName();
}

// The task is kept after it finishes, so later calls get the finished one and do not load the
// default over the user's pattern again.
Task<> ExportRenameWrapperComponent::EnsureInitialDefaultsAreLoaded() {
    if (!initialDefaults)
        initialDefaults = LoadInitialDefaults();
    return *initialDefaults;
}

Task<> ExportRenameWrapperComponent::LoadInitialDefaults() {
    // The default is read from the manager only after this wait; asked earlier, it could be
    // missing and the factory pattern would be taken instead.
    co_await ExportProfilesManager::AppManager().EnsureLoaded();
    LoadDefaultExportRenameProfile(true);
    UpdateControls();
}

ExportRenameProfile ExportRenameWrapperComponent::GetDefaultExportRenameProfile() const {
    const auto& stored = ExportProfilesManager::AppManager().DefaultRenameProfile();
    // Both halves are needed: a name in the settings and a pattern in the store. If either is
    // missing, the factory pattern is used.
    if (AppSettingsManager::AppManager().Settings().DefaultExportRenameProfile.isEmpty() || !stored)
        return ExportRenameProfile::Default();
    return *stored;
}

void ExportRenameWrapperComponent::LoadDefaultExportRenameProfile(bool updateSuggestedName) {
    // Remembered so that LoadDefaultExportRenameProfileIfNeeded can tell whether the default has
    // changed since it was last loaded.
    lastLoadedDefault = GetDefaultExportRenameProfile();
    editor->LoadRenameProfile(lastLoadedDefault, updateSuggestedName);
    hasUserChangedRenameProfile = false;
    // A typed name stays marked as the user's only if this load left the suggested name alone;
    // with updateSuggestedName true the mark is always cleared.
    hasUserChangedRenameOutputName = hasUserChangedRenameOutputName && !updateSuggestedName;
}

// Without force, this only notes which file is visible. The pointer serves for comparison and is
// not followed.
void ExportRenameWrapperComponent::LoadDefaultExportRenameProfileIfNeeded(bool force) {
    const CustomFile* visible = Workspace() ? Workspace()->Media().CurrentlyVisibleFile().get() : nullptr;
    const bool isOtherFile = std::exchange(cachedVisibleFile, visible) != visible;
    if (!force)
        return;
    if (isOtherFile)
        hasUserChangedRenameProfile = hasUserChangedRenameOutputName = false;
    if (hasUserChangedRenameProfile)
        return;
    const ExportRenameProfile defaultProfile = GetDefaultExportRenameProfile();
    // An unchanged default is not loaded again. When it has changed, a name the user typed is
    // kept, because the suggested name is updated only while hasUserChangedRenameOutputName is
    // false.
    if (!lastLoadedDefault || !lastLoadedDefault->IsEqualTo(defaultProfile))
        LoadDefaultExportRenameProfile(!hasUserChangedRenameOutputName);
}

void ExportRenameWrapperComponent::OnShown() {
    LoadDefaultExportRenameProfileIfNeeded(true);
}

void ExportRenameWrapperComponent::RefreshControls(const CustomFileList& files) {
    LoadDefaultExportRenameProfileIfNeeded(false);
    // An empty list counts as a single input here, whereas UpdatePreviewFileName uses the typed
    // name only for exactly one file.
    editor->SetIsSingleInput(files.size() <= 1);
    UpdateExportFileName(files);
    renameMain->setVisible(isRenameOn);
    renameButtons->setVisible(isRenameOn);
    const QString label = AppSettingsManager::AppManager().Settings().DefaultExportRenameProfile;
    const bool hasDefault = !label.isEmpty() || ExportProfilesManager::AppManager().DefaultRenameProfile();
    loadDefaultRow->setEnabled(hasDefault);
    clearDefaultRow->setEnabled(hasDefault);
    defaultLabel->setText(label.isEmpty() ? QString("No default is stored.") : "Default: " + label);
}

// Gathers everything the name depends on into NameInputs and calls the editor only if that differs
// from the last pass, so repeated refreshes with the same inputs leave its name field alone.
void ExportRenameWrapperComponent::UpdateExportFileName(const CustomFileList& files) {
    const CustomFilePtr* previewed = PreviewedFile(files, givenOptions.PreviewIndex);
    NameInputs inputs{.FirstFile = files.empty() ? nullptr : files.front().get(),
                      .PreviewedFile = previewed ? previewed->get() : nullptr,
                      .NeedsDate = NeedsDate(GetRenameProfile()),
                      .CounterOffset = editor->CounterCurrentOffset()};
    if (previewed) {
        previewProperties = ExportComponentRenameHelper::GetFileProperties(**previewed, givenOptions.ExportFormat);
        inputs.Name = previewProperties.FileName;
        inputs.Extension = previewProperties.SuggestedExtension;
        previewHasFrames = FrameCountOf(**previewed) > 1;
        inputs.NeedsFrameCount = givenOptions.ShowMultiFrameOptions;
    } else {
        // Cleared so that the preview does not go on naming a file that has left the list; the
        // empty file name is also what lets UpdatePreviewFileName show nothing.
        previewProperties = {};
        previewHasFrames = false;
    }
    fileCount = files.size();
    if (nameCache != inputs) {
        // A name that the user typed survives a new number; one that is still the suggestion follows it.
        bool resetSuggestedName = true;
        // For the same file, name and date need, the name is reset only if the number moved and
        // the field still holds the suggestion for the old number. Say the offset goes from 0 to
        // 5: a field still equal to the suggestion for 0 is renewed for 5, while a typed
        // "beach.jpg" stays.
        if (nameCache && nameCache->PreviewedFile == inputs.PreviewedFile && nameCache->Name == inputs.Name &&
            nameCache->NeedsDate == inputs.NeedsDate)
            resetSuggestedName = nameCache->CounterOffset != inputs.CounterOffset &&
                                 editor->SingleInputOutputFileNameWithExtension() ==
                                     editor->GetSuggestedOutputFileNameWithExtension(false, nameCache->CounterOffset);
        // Must be worked out before the cache is overwritten, since afterwards both sides would be
        // the same file.
        const bool isOtherFile = !nameCache || nameCache->PreviewedFile != inputs.PreviewedFile;
        nameCache = inputs;
        // While this is set, HandleOptionsChanged returns early, so a name put in by this pass is
        // not taken for one the user typed.
        isUpdatingName = true;
        editor->SetCurrentFileProperties(previewed ? std::optional(previewProperties) : std::nullopt,
                                         inputs.CounterOffset, resetSuggestedName);
        isUpdatingName = false;
        if (previewed && isOtherFile)
            LoadMissingProperties(*previewed, inputs.NeedsDate, inputs.NeedsFrameCount, resetSuggestedName);
    }
    UpdatePreviewFileName();
}

// The file is taken by value, so the coroutine keeps it alive across its waits even if it leaves
// the list meanwhile.
Task<> ExportRenameWrapperComponent::LoadMissingProperties(CustomFilePtr file, bool needsDate, bool needsFrameCount,
                                                           bool resetSuggestedName) {
    // The name of a file that has not been looked at yet needs its dates, and perhaps its frames, loaded first.
    auto* loader = file->MediaLoader();
    if (!loader)
        co_return;
    bool hasLoaded = false;
    if (needsDate && IsUnloaded(*file, CustomFilePart::BasicProperties, bool(file->BasicMediaProperties()))) {
        co_await loader->LoadFileDataAndWait(file, CustomFilePart::BasicProperties, {.Owner = this});
        hasLoaded = true;
    }
    if (needsFrameCount && MayHaveFrames(*file) && !file->ExtraPropertiesFromMediaSource() &&
        IsUnloaded(*file, CustomFilePart::ExtraProperties, bool(file->ExtraMediaProperties()))) {
        co_await loader->LoadFileDataAndWait(file, CustomFilePart::ExtraProperties, {.Owner = this});
        hasLoaded = true;
    }
    // Meanwhile another file may have come into the preview; its own pass names it.
    if (!hasLoaded || !nameCache || nameCache->PreviewedFile != file.get())
        co_return;
    // Read again because the properties were taken before the load; the counter too comes from the
    // editor as it is now, as it may have moved during the wait.
    previewProperties = ExportComponentRenameHelper::GetFileProperties(*file, givenOptions.ExportFormat);
    previewHasFrames = FrameCountOf(*file) > 1;
    isUpdatingName = true;
    editor->SetCurrentFileProperties(previewProperties, editor->CounterCurrentOffset(), resetSuggestedName);
    isUpdatingName = false;
    UpdatePreviewFileName();
}

// Builds the name from stored state without touching the editor, so it can run on each keystroke.
void ExportRenameWrapperComponent::UpdatePreviewFileName() {
    const ExportRenameProfile& profile = GetRenameProfile();
    const SuggestedOutputName output{
        .IsRenameOn = isRenameOn,
        .UseSingleInputOutputFileName = fileCount == 1,
        .SingleInputOutputFileName = editor->ShownOutputFileNameWithExtension(),
        .FrameIndex =
            givenOptions.ShowMultiFrameOptions && previewHasFrames ? std::optional<std::int64_t>(0) : std::nullopt,
        .ResizeSize = givenOptions.ShowMultiResizeSizeOptions ? previewResizeSize : std::nullopt,
        .ResizeScale = givenOptions.ShowMultiResizeScaleOptions ? previewResizeScale : std::nullopt,
        .CounterCurrentOffset =
            std::int64_t(profile.CounterIncrement) * givenOptions.PreviewIndex + editor->CounterCurrentOffset()};
    const QString name =
        previewProperties.FileName.isEmpty() && fileCount == 0
            ? QString()
            : ExportComponentRenameHelper::GetSuggestedOutputFileName(profile, previewProperties, output);
    const QString file = fileCount == 1 ? QStringLiteral("The file") : QStringLiteral("The first file");
    previewLine->SetName(name, file + " is named ");
    if (std::exchange(previewFileName, name) != name)
        Q_EMIT PreviewFileNameChanged();
}

// Changes made during a refresh or by a naming pass are ignored, as the code doing them updates
// the preview itself. A new counter offset needs a full refresh, because the offset is one of the
// cached name inputs.
void ExportRenameWrapperComponent::HandleOptionsChanged(std::int64_t oldCounterOffset) {
    if (IsUpdatingControls() || isUpdatingName)
        return;
    if (oldCounterOffset != editor->CounterCurrentOffset())
        UpdateControls();
    hasUserChangedRenameOutputName =
        hasUserChangedRenameOutputName ||
        editor->SingleInputOutputFileName() != editor->GetSuggestedOutputFileNameWithExtension(false);
    UpdatePreviewFileName();
}

void ExportRenameWrapperComponent::HandleProfileChanged() {
    const ExportRenameProfile& profile = GetRenameProfile();
    const bool isDateNeedChanged = NeedsDate(profile) != NeedsDate(cachedProfile);
    // Stored before the refresh below, so that a further signal is compared with the new pattern.
    cachedProfile = profile;
    if (isDateNeedChanged)
        UpdateControls();
    // Once set, the flag stays set even if the user edits the pattern back to the default; loading
    // the default or resetting clears it. A pattern equal to the default does not set it.
    if (!hasUserChangedRenameProfile)
        hasUserChangedRenameProfile = !profile.IsEqualTo(GetDefaultExportRenameProfile());
}

// Leaving the dialog without a result changes nothing. Otherwise the pattern goes into the editor
// whether or not it also becomes the default.
Task<> ExportRenameWrapperComponent::PromptChooseDefaultSettings() {
    ExportRenameProfileDialog dialog(&uiManager);
    dialog.LoadExportRenameProfile(GetRenameProfile());
    co_await dialog.Show();
    if (!dialog.Result())
        co_return;
    editor->LoadRenameProfile(dialog.GetExportRenameProfile(), true);
    if (dialog.MakeDefault())
        co_await SetAsDefault(dialog.GetExportRenameProfile());
}

// No profile clears the default. If storing fails, the user is told first, and the controls are
// refreshed either way so that the menu shows what the settings and the store now hold.
Task<> ExportRenameWrapperComponent::SetAsDefault(std::optional<ExportRenameProfile> profile) {
    if (!co_await SetDefaultExportRenameProfile(std::move(profile)))
        co_await ShowDefaultExportRenameProfileNotStored(&uiManager);
    UpdateControls();
}

} // namespace Vistaloom
