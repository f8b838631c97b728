/*
 * Runs the export sub-panel: option components in cards, a row of save buttons, and a preview.
 * Choices flow one way. The shown components fill an ExportProfile, GatherFacts turns it with the
 * files and the destination into plain facts, ComputeExportModifyControls decides from those, and
 * UpdateControls writes the decision back to sections, buttons, rename options and preview. A save
 * takes a fresh profile, validates it, asks before overwriting, then hands over to an export or
 * clipboard job, with `saving` set while the job runs. `isUpdatingControls` is the shared guard:
 * while code changes widgets itself, the signals they send back must not start another refresh.
 */
#include "ExportPanelComponents/ExportModifyComponent.h"

#include "CoreComponents/Card.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "ExportEngine/ExportImageFormatHelper.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportJobs/ExportModifyCustomFilesHelper.h"
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportGeneralOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportImageAdvancedOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportImageEncodingOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputCropComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputGeneralCommonOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputMultiFrameOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "ExportPrintCommonComponents/OutputResizeComponent.h"
#include "ExportPrintCommonComponents/OutputVideoStillComponent.h"
#include "Foundation/FileHelper.h"
#include "Foundation/MathHelperCore.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Delay.h"
#include "Platform/Pool.h"
#include "Settings/Model/AppSettings.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using enum ExportModifySavingType;

// The type also serves as the index into `buttons`, so a button is found by its type and not by
// its place in the table.
struct ButtonRow {
    ExportModifySavingType Type;
    const char* ObjectName;
    const char* Tip;
};

/// In the order they stand. The one that asks where is always first, and the quick export, which shows once a folder
/// is chosen, comes last, so that neither ever takes the other's place or pushes one aside under the pointer.
/// In the order of their places: the one that always shows, then those of a folder, of any one output, and of one
/// output written beside its input, which come and go in that order. A hidden one keeps its place while one after it
/// shows, so that a click where a button was never lands on another.
constexpr ButtonRow ButtonRows[] = {
    {Normal, "exportButton", "Export to a place that you choose"},
    {QuickExport, "quickExportButton", "Export into the folder shown above"},
    {ExportToClipboard, "exportToClipboardButton", "Put the export on the clipboard"},
    {Overwrite, "overwriteButton", "Replace the file with the export"},
    {ExportAlongside, "exportAlongsideButton", "Export into the file's own folder"},
};

// A quick export with no folder chosen falls back to asking for one, instead of failing. The
// clipboard never gets here from Save, which branches off before this is called; it would
// otherwise land in the default and ask for a place too.
ExportFilesDestinationType DestinationOf(ExportModifySavingType type, bool hasSelectedFolder) {
    switch (type) {
    case QuickExport:
        return hasSelectedFolder ? ExportFilesDestinationType::UseSelected : ExportFilesDestinationType::Pick;
    case Overwrite: return ExportFilesDestinationType::Overwrite;
    case ExportAlongside: return ExportFilesDestinationType::UseInput;
    default: return ExportFilesDestinationType::Pick;
    }
}

// Goes back from the destination to the button that counts as busy. It is not an exact inverse: a
// quick export without a folder becomes Pick in DestinationOf, and Pick becomes Normal here, so
// the button that asks where is then the busy one.
ExportModifySavingType SavingOf(ExportFilesDestinationType type) {
    switch (type) {
    case ExportFilesDestinationType::UseSelected: return QuickExport;
    case ExportFilesDestinationType::Overwrite: return Overwrite;
    case ExportFilesDestinationType::UseInput: return ExportAlongside;
    default: return Normal;
    }
}

/// A card around components, under a heading where they have none of their own.
QWidget* InCard(const QString& heading, std::initializer_list<QWidget*> components) {
    auto* card = new Card(heading);
    for (QWidget* component : components)
        card->Body().addWidget(component);
    return card;
}

// Gives the last extension with its dot, in lower case, so that names differing only in case
// compare equal: "Photo.JPG" gives ".jpg" and "a.tar.gz" gives ".gz". A file without a File gives
// an empty string, which still takes a place in the list that GatherFacts builds.
QString ExtensionOf(const CustomFile& file) {
    return file.File() ? QString::fromStdString(file.File()->Path().extension().string()).toLower() : QString();
}

/// The folder that an output beside the input would go into, when it can be written to.
bool CanWriteInto(const std::filesystem::path& folder) {
    // Creating an entry in a folder needs both write and search permission on it, hence W_OK with
    // X_OK. AT_EACCESS asks for the effective user, the one that the actual write would run as.
    // The answer holds only for the moment of the call.
    return !folder.empty() && faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

// The initialiser of previewSection uses previewComponent, so the class must declare
// previewComponent first: members are initialised in the order of their declaration, whatever the
// order written here. In the body, the components are wired up before the first profile is loaded,
// and the first refresh comes last.
ExportModifyComponent::ExportModifyComponent(CombinedWorkspace& workspace, QWidget* parent)
    : ExportSubPanelBase(workspace, parent),
      generalComponent(new ExportGeneralOptionsComponent),
      generalCommonComponent(new OutputGeneralCommonOptionsComponent),
      cropComponent(new OutputCropComponent),
      resizeComponent(new OutputResizeComponent),
      multiFrameComponent(new OutputMultiFrameOptionsComponent),
      videoStillComponent(new OutputVideoStillComponent),
      encodingComponent(new ExportImageEncodingOptionsComponent),
      advancedComponent(new ExportImageAdvancedOptionsComponent),
      previewComponent(new ExportPreviewComponent),
      previewSection(InCard("Preview", {previewComponent})),
      previewLoop(workspace.GetDispatcher(), Priority::Idle, [this] { UpdatePreview(); }),
      accessCheck(workspace.GetDispatcher(), std::nullopt, [this] { return CheckOutputFolderAccess(); }) {
    QWidget* multiFrameSection = InCard({}, {multiFrameComponent});
    QWidget* videoStillSection = InCard({}, {videoStillComponent});
    // The choices of the files' rotation and effects show only for files that have them, as a click on "All files"
    // may find: below the crop and the resize, so that they push neither of those down under the next click.
    QWidget* editsSection = InCard("Edits", {generalCommonComponent});
    // The order of this list is the order of the cards from top to bottom.
    for (QWidget* card : {InCard({}, {generalComponent}), InCard({}, {cropComponent}), InCard({}, {resizeComponent}),
                          editsSection, multiFrameSection, videoStillSection, InCard("Encoding", {encodingComponent}),
                          InCard({}, {advancedComponent}), previewSection})
        Options().addWidget(card);
    const auto showEdits = [this, editsSection] {
        editsSection->setVisible(generalCommonComponent->IsRotationRowShown() ||
                                 generalCommonComponent->IsEffectsRowShown());
    };
    // The signal reports only later changes, so the first state has to be set by hand.
    showEdits();
    connect(generalCommonComponent, &OutputGeneralCommonOptionsComponent::RowsShownChanged, this, showEdits);
    previewSection->hide();
    // HostedOf finds a component only if it is listed here, and profiles are loaded into and read
    // from just these. The two entries with a section of their own start as not shown, to match
    // the hidden cards below; the two states must agree, because the flag and not the widget
    // decides whether the options count.
    optionComponents = {{generalComponent},
                        {generalCommonComponent},
                        {cropComponent},
                        {resizeComponent},
                        {multiFrameComponent, multiFrameSection, false},
                        {videoStillComponent, videoStillSection, false},
                        {encodingComponent},
                        {advancedComponent}};
    multiFrameSection->hide();
    videoStillSection->hide();
    // Both components keep working on this one cache by its address, so the member must stay in
    // place; Reset empties it by assignment and leaves these pointers valid.
    advancedComponent->SetExportImageOptionsCreationCache(&exportImageOptionsCreationCache);
    previewComponent->SetExportImageOptionsCreationCache(&exportImageOptionsCreationCache);
    previewComponent->SetOutputFileStore(&FileSelection().OutputFileStore());
    previewComponent->SetWorkspace(&workspace);
    // Another preview image changes only the index in the rename options, so they are pushed
    // alone, without a full refresh. The shown state of the multi-frame section stands in for the
    // fact that UpdateControls would gather from the files.
    connect(previewComponent, &ExportPreviewComponent::PreviewImageIndexChanged, this, [this] {
        PushRenameOptions(CreateExportProfileFromCurrentOptions(true), HostedOf(multiFrameComponent).IsSectionShown);
    });
    connect(&RenameWrapper(), &ExportRenameWrapperComponent::PreviewFileNameChanged, this,
            [this] { previewComponent->SetPreviewFileName(RenameWrapper().PreviewFileName()); });
    connect(cropComponent, &OutputCropComponent::ToggleParentPanelRequsted, this,
            [this](const PanelToggleOptions& options) { Workspace().TogglePanel(PanelType::ExportPanel, options); });

    for (const ButtonRow& row : ButtonRows) {
        QPushButton* button = AddButton(row.ObjectName);
        button->setToolTip(row.Tip);
        // Stored by the value of the type, while the row shows the buttons in table order. Code
        // that goes by place, such as KeepPlacesOfHiddenButtons, must go through ButtonRows to get
        // from one to the other.
        buttons[static_cast<std::size_t>(row.Type)] = button;
        connect(button, &QPushButton::clicked, this, [this, type = row.Type] { Save(type); });
    }
    Button(QuickExport).setDefault(true);

    connect(&FileSelection(), &OutputFileSelectionOptionComponent::FilesSelectedChanged, this,
            [this] { UpdateControls(true); });
    connect(&Destination(), &ExportDestinationOptionsComponent::SelectedExportFolderChanged, this,
            [this] { UpdateControls(false); });
    connect(&Destination(), &ExportDestinationOptionsComponent::ChooseExportFolderChanged, this, [this] {
        // Choosing a folder turns renaming on; giving up the folder leaves renaming as it is. The
        // guard swallows a refresh that the switch may set off, so that only the one below runs,
        // with both choices in place.
        if (Destination().ChooseExportFolder()) {
            isUpdatingControls = true;
            RenameWrapper().SetIsRenameOn(true);
            isUpdatingControls = false;
        }
        UpdateControls(false);
    });
    connect(&Workspace().Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            &ExportModifyComponent::HandleViewUpdated);
    connect(&ExportProfilesManager::AppManager(), &ExportProfilesManager::ExportProfileReplaced, this,
            [this](const ExportProfilePtr& profile, const ExportProfilePtr& replaced) {
                // When a profile in the list is replaced by a new object, the association moves on
                // to it, so that it does not keep pointing at the old one. The options on screen
                // are left alone. A profile from another source is not followed, even if it is the
                // same object.
                if (associatedExportProfile && associatedExportProfile == replaced &&
                    associatedExportProfileSource == ExportProfileSource::FromExportProfileList)
                    associatedExportProfile = profile;
            });
    for (const Hosted& hosted : optionComponents) {
        OutputOptionComponentBase* component = hosted.Component;
        component->SetOutputFileStore(&FileSelection().OutputFileStore());
        component->SetWorkspace(&workspace);
        connect(component, &OutputOptionComponentBase::OptionsChanged, this,
                [this, component](bool isMajorChange) { HandleOptionsChanged(component, isMajorChange); });
    }
    // A null profile loads the defaults and leaves no association. This must come before
    // PushCropAndFrameSettings, which reads the rotation choice and the format that the load has
    // just set.
    LoadExportProfileInternal(nullptr, ExportProfileSource::None, false, false);
    PushCropAndFrameSettings();
    UpdateControls(false);
}

ExportModifyComponent::~ExportModifyComponent() = default;

void ExportModifyComponent::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    if (!IsVisible())
        return;
    // The cache is asked only when the update concerns the layout, and a layout update leads to a
    // refresh only if the cache reports a change. The other kinds listed below refresh regardless
    // of it.
    const bool layoutChanged = updates.Contains(Layout) && significantMediaLayoutCache.UpdateCachedLayout(
                                                               Workspace().Layout().State().Properties());
    if (layoutChanged || updates.Concerns({Image, FileInfo, Frame, FrameInfo, Session, Settings, EffectList}))
        UpdateControls(true);
}

// Hiding the sub-panel does not touch the IsSectionShown flags, so showing it again brings back
// just the sections that were chosen for the files, and the profile is put together from the same
// sections as before.
void ExportModifyComponent::SetOwnComponentsVisible(bool visible) {
    for (const Hosted& hosted : optionComponents)
        hosted.Component->SetIsVisible(visible && hosted.IsSectionShown);
    previewComponent->SetIsVisible(visible && isPreviewSectionShown);
}

void ExportModifyComponent::UpdatePreview() {
    // Checked again here because this runs later than the request for it, and the panel or the
    // preview section may have been hidden in between.
    if (!IsVisible() || !isPreviewSectionShown)
        return;
    const ExportProfile profile = CreateExportProfileFromCurrentOptions(true);
    previewComponent->SetExportProfile(&profile);
}

// The component must be one of optionComponents, as the result of the search is used directly. The
// preview component is not among them. The reference leads into the list itself, so
// SetSectionShown changes the stored entry.
ExportModifyComponent::Hosted& ExportModifyComponent::HostedOf(const OutputOptionComponentBase* component) {
    return *std::ranges::find(optionComponents, component, &Hosted::Component);
}

// Keeps three things in step: the flag that decides whether the options go into the profile, the
// card on screen, and the component's own visibility, which also needs the whole sub-panel to be
// visible.
void ExportModifyComponent::SetSectionShown(Hosted& hosted, bool shown) {
    hosted.IsSectionShown = shown;
    hosted.Section->setVisible(shown);
    hosted.Component->SetIsVisible(IsVisible() && shown);
}

void ExportModifyComponent::PushCropAndFrameSettings() {
    cropComponent->SetIncludeCurrentRotation(generalCommonComponent->IncludeCurrentRotation());
    multiFrameComponent->SetSelectedExportFormat(generalComponent->ExportImageFormat());
}

// A minor change skips the refresh of the controls and only asks for a new preview, plus new
// rename options for a size. A major one refreshes everything. If it arrives while
// isUpdatingControls is set, UpdateControls returns at once, but the crop and frame settings are
// still pushed, so they follow a profile being loaded.
void ExportModifyComponent::HandleOptionsChanged(OutputOptionComponentBase* component, bool isMajorChange) {
    if (!isMajorChange) {
        // A typed size names the outputs too.
        if (component == resizeComponent)
            PushRenameOptions(CreateExportProfileFromCurrentOptions(true),
                              HostedOf(multiFrameComponent).IsSectionShown);
        previewLoop.Request();
        return;
    }
    if (component == generalComponent || component == generalCommonComponent)
        PushCropAndFrameSettings();
    UpdateControls(true);
}

Task<> ExportModifyComponent::LoadOwnInitialDefaults() {
    ExportProfilesManager& store = ExportProfilesManager::AppManager();
    // The default profile is looked up by name, which needs the list of profiles loaded. With no
    // name set there is nothing to look up, and the wait is left out.
    if (!Workspace().SettingsManager().SavedAppSettings().DefaultExportProfile.isEmpty())
        co_await store.EnsureLoaded();
    LoadDefaultExportProfile(false);
}

ExportProfilePtr ExportModifyComponent::GetDefaultExportProfile() const {
    const QString& name = Workspace().SettingsManager().SavedAppSettings().DefaultExportProfile;
    return name.isEmpty() ? nullptr : ExportProfilesManager::AppManager().FindExportProfileByName(name);
}

void ExportModifyComponent::LoadDefaultExportProfile(bool updateControls) {
    ExportProfilePtr profile = GetDefaultExportProfile();
    // Worked out before the call, because the call moves the pointer away. A default that is not
    // set or not found gives the source None and loads the plain defaults.
    const ExportProfileSource source = profile ? ExportProfileSource::FromExportProfileList : ExportProfileSource::None;
    LoadExportProfileInternal(std::move(profile), source, true, updateControls);
}

void ExportModifyComponent::LoadExportProfile(ExportProfilePtr profile, ExportProfileSource source) {
    LoadExportProfileInternal(std::move(profile), source, true, true);
}

void ExportModifyComponent::LoadExportProfileInternal(ExportProfilePtr profile, ExportProfileSource source,
                                                      bool updateAssociatedExportProfile, bool updateControls) {
    if (updateAssociatedExportProfile)
        SetAssociatedExportProfile(profile, source);
    {
        // The encoding options see the format that the profile sets before they load, so that what they offer,
        // and keep, is what that format allows, not what the format shown before allowed.
        const ExportImageProfile& loaded = profile ? *profile : ExportImageProfile::Default();
        // The CanModifyMetadataOnly left out here is filled in by PushEncodingOptions from the
        // last computed controls, not from the profile being loaded.
        PushEncodingOptions({.ExportFormat = loaded.ExportFormat,
                             .IncludeCurrentRotation = loaded.IncludeCurrentRotation,
                             .IncludeCurrentEffects = loaded.IncludeCurrentEffects,
                             .ExportPixelFormat = loaded.ImageEncoding.PixelFormat},
                            loaded.ModifyMetadataOnly);
        // The guard covers only this block. It has to end before the UpdateControls below, which
        // would otherwise return without doing anything.
        isUpdatingControls = true;
        const auto restore = qScopeGuard([this] { isUpdatingControls = false; });
        for (const Hosted& hosted : optionComponents)
            hosted.Component->LoadExportProfile(profile.get());
    }
    if (updateControls)
        UpdateControls(true);
}

void ExportModifyComponent::SetAssociatedExportProfile(ExportProfilePtr profile, ExportProfileSource source) {
    // Without a profile there is no source either, whatever the caller passed. The test has to
    // come before the move, after which the pointer is empty.
    associatedExportProfileSource = profile ? source : ExportProfileSource::None;
    associatedExportProfile = std::move(profile);
}

// With true, the result is what an export would use now, without the options of hidden sections.
// With false, it holds the options of all sections, hidden or not; SetOptions uses that to change
// a few values and load the rest back unchanged.
ExportProfile ExportModifyComponent::CreateExportProfileFromCurrentOptions(bool useCurrentVisibilities) const {
    ExportProfile profile;
    profile.Name = "";
    for (const Hosted& hosted : optionComponents)
        // A section hidden for these files leaves its options at the defaults of an export.
        if (!useCurrentVisibilities || hosted.IsSectionShown)
            hosted.Component->PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
    // Has to follow the loop, which fills the sizes in. With resizing off and two sizes kept, they
    // would otherwise still be there when HasMultipleOutputs counts the outputs of this profile.
    if (useCurrentVisibilities && !profile.ResizeIsOn) {
        // Sizes kept for later make no outputs while resizing is off; the jobs and this panel count what is left.
        profile.Resize.ResizeSizes.reset();
        profile.Resize.ResizeScales.reset();
    }
    return profile;
}

bool ExportModifyComponent::IsMetadataRotationPossible(const CustomFileList& files,
                                                       const ExportProfile& profile) const {
    using enum CustomExportImageFormat;
    // A chosen format decides for all the files, and only three formats qualify. With none chosen,
    // each file's own type must support it, and an unknown type counts as no; entries without a
    // File are passed over. A JPEG export of a file turned by 90 degrees passes both tests, one
    // turned by 45 degrees fails the second, and a PNG export fails here. An empty list passes
    // with no format chosen.
    if (const auto format = profile.ExportFormat) {
        if (*format != Jpeg && *format != JpegXr && *format != Heic)
            return false;
    } else {
        for (const CustomFilePtr& file : files) {
            if (!file->File())
                continue;
            const CanonicalFileExtension* type = FileTypeHelper::GetFileType(file->File()->PathBytes());
            if (!type || !type->IsExportMetadataRotationSupported)
                return false;
        }
    }
    return std::ranges::all_of(files, [this](const CustomFilePtr& file) {
        return MathHelperCore::IsRightAngleRotation(
            OutputCustomFileCurrentPropertiesHelper::GetCurrentFlipRotationForFile(&Workspace(), file.get()).Rotation);
    });
}

// Collects in one place what the controls depend on, so that ComputeExportModifyControls decides
// from values alone. The folder access is the answer of the last finished check; a check still
// running brings its own refresh if the answer changes.
ExportModifyFacts ExportModifyComponent::GatherFacts(const CustomFileList& files, const ExportProfile& profile) {
    ExportModifyFacts facts;
    facts.Saving = saving;
    // The one rule of the jobs: what the profile would hold for this export.
    facts.HasMultipleOutputs = ExportPrintCommonCustomFilesCoreHelper::HasMultipleOutputs(files, &profile);
    facts.ChooseExportFolder = Destination().ChooseExportFolder();
    facts.HasSelectedExportFolder = Destination().SelectedExportFolder() != nullptr;
    facts.CanAccessCurrentFileOutputFolder = canAccessCurrentFileOutputFolder;
    // With no format chosen there is nothing to compare, and the fact keeps its initial value.
    if (profile.ExportFormat) {
        std::vector<QString> extensions;
        for (const CustomFilePtr& file : files)
            extensions.push_back(ExtensionOf(*file));
        const auto data =
            ExportImageFormatHelper::GetComputedInputOutputImageFormatData(extensions, profile.ExportFormat);
        facts.OutputFormatMatchesInput = data.CommonInputFormat == profile.ExportFormat;
    }
    facts.AnyFileMultiFrame = OutputCustomFileCurrentPropertiesHelper::AreAnyFilesMultiFrame(files);
    facts.AnyFileVideo = std::ranges::any_of(files, [](const CustomFilePtr& file) { return file->IsVideo(); });
    facts.ShowPreview = Workspace().Settings().ExportPreview;
    facts.IsCropOn = profile.CropIsOn;
    facts.IsResizeOn = profile.ResizeIsOn;
    facts.IncludeCurrentRotation = profile.IncludeCurrentRotation;
    facts.MetadataRotationPossible = IsMetadataRotationPossible(files, profile);
    facts.NeedsFramesRendered = multiFrameComponent->HasNonMetdataOnlyMultiFrameOption();
    return facts;
}

// A call while the panel is hidden, blocked or already in a refresh is dropped, not put off, so
// whoever blocks or guards must call this afterwards. Callers pass false for `updatePreview` when
// only the destination, the saving state or the folder access has changed, which leaves the
// picture as it is.
void ExportModifyComponent::UpdateControls(bool updatePreview) {
    if (!IsVisible() || isUpdatingControls || IsUpdateControlsBlocked())
        return;
    isUpdatingControls = true;
    const auto restore = qScopeGuard([this] { isUpdatingControls = false; });
    significantMediaLayoutCache.UpdateCachedLayout(Workspace().Layout().State().Properties());
    const CustomFileList files = GetFiles();
    const ExportProfile profile = CreateExportProfileFromCurrentOptions(true);
    const ExportModifyFacts facts = GatherFacts(files, profile);
    controls = ComputeExportModifyControls(facts);
    // Asked for at each refresh, which does not go on for ever: the check refreshes only when its
    // answer changes, and the request made by that refresh then finds the same file already
    // checked.
    accessCheck.Request();
    SetSectionShown(HostedOf(multiFrameComponent), controls.MultiFrameSection);
    SetSectionShown(HostedOf(videoStillComponent), controls.VideoStillSection);
    // Comes after the new controls are stored, because PushEncodingOptions takes
    // CanModifyMetadataOnly from them.
    PushEncodingOptions({.ExportFormat = profile.ExportFormat,
                         .IncludeCurrentRotation = generalCommonComponent->IncludeCurrentRotation(),
                         .IncludeCurrentEffects = generalCommonComponent->IncludeCurrentEffects(),
                         .ExportPixelFormat = advancedComponent->ExportPixelFormat()},
                        encodingComponent->ModifyMetadataOnly());

    SetRenameSectionVisible(controls.RenameSection);
    PushRenameOptions(profile, facts.AnyFileMultiFrame);
    Destination().SetHasMultipleOutputs(facts.HasMultipleOutputs);
    // The index is the value of the type here, in `buttons` and in `controls.Buttons` alike. A
    // state without a Visible value leaves the button shown or hidden as it was, while its text
    // and enabled state are set each time.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ExportModifyButtonState& state = controls.Buttons[i];
        buttons[i]->setEnabled(state.Enabled);
        buttons[i]->setText(state.Text);
        if (state.Visible)
            buttons[i]->setVisible(*state.Visible);
    }
    // Follows the loop above because it depends on which buttons are now hidden. The same goes for
    // the default button below: isHidden asks whether the button itself was hidden, so a hidden
    // parent does not make the quick export look absent.
    KeepPlacesOfHiddenButtons([&](int place) { return controls.Button(ButtonRows[place].Type).KeepsPlace; });
    // The main button is the quick export while it shows, and otherwise the one that asks where to export.
    Button(Normal).setDefault(Button(QuickExport).isHidden());
    if (updatePreview)
        previewLoop.Request();
    isPreviewSectionShown = controls.PreviewSection;
    previewSection->setVisible(isPreviewSectionShown);
    previewComponent->SetIsVisible(IsVisible() && isPreviewSectionShown);
    previewComponent->SetShowPreviewFileName(controls.PreviewShowsFileName);
}

void ExportModifyComponent::PushEncodingOptions(ExportImageEncodingOptionsComponentOptions options,
                                                bool modifyMetadataOnly) {
    // Overwrites whatever the caller put there, so that the one rule in the computed controls
    // applies to a profile load and to a refresh alike. The options come by value, so the caller's
    // own are untouched.
    options.CanModifyMetadataOnly = controls.CanModifyMetadataOnly;
    encodingComponent->SetGivenOptions(options);
    advancedComponent->SetGivenOptions(
        {.ExportFormat = options.ExportFormat, .ModifyMetadataOnly = modifyMetadataOnly});
}

void ExportModifyComponent::PushRenameOptions(const ExportProfile& profile, bool anyFileMultiFrame) {
    // The profile of this export already holds only the sizes, scales and frames that make outputs.
    const ExportProfileResize& resize = profile.Resize;
    // The type and the presence of the list are tested before its size, since the list may be
    // absent. One size is not several: only from two on do the names need to tell sizes apart.
    const bool severalSizes = resize.ResizeType == ExportProfileResizeType::SpecifyPixels && resize.ResizeSizes &&
                              resize.ResizeSizes->size() > 1;
    const bool severalScales = resize.ResizeType == ExportProfileResizeType::SpecifyScale && resize.ResizeScales &&
                               resize.ResizeScales->size() > 1;
    const bool framesSeparately =
        anyFileMultiFrame && profile.MultiFrameImage.FrameOption == OutputFrameOption::AllSeparate;
    RenameWrapper().SetGivenOptions({.ExportFormat = profile.ExportFormat,
                                     .IsMultiOutputForInput = framesSeparately || severalScales,
                                     .ShowMultiFrameOptions = framesSeparately,
                                     .ShowMultiResizeSizeOptions = severalSizes,
                                     .ShowMultiResizeScaleOptions = severalScales,
                                     .PreviewIndex = previewComponent->GetCorrectedPreviewImageIndex()});
    // Taking the front is valid only because both flags mean a list of two or more. For sizes of
    // 800 by 600 and 1600 by 1200, the name preview gets 800 by 600.
    RenameWrapper().SetExtraPreviewOptions(
        severalSizes ? std::optional(Size{resize.ResizeSizes->front().X, resize.ResizeSizes->front().Y}) : std::nullopt,
        severalScales ? std::optional(Size{resize.ResizeScales->front().X, resize.ResizeScales->front().Y})
                      : std::nullopt);
}

// The steps change the options without refreshing, and one refresh at the end shows the result.
// The task of the destination's Reset is not waited for; a folder change that comes later
// refreshes the controls through the SelectedExportFolderChanged connection.
void ExportModifyComponent::Reset(bool resetRenameCounter, bool clearExportOptionsCache) {
    if (clearExportOptionsCache)
        exportImageOptionsCreationCache = {};
    FileSelection().Reset();
    LoadDefaultExportProfile(false);
    advancedComponent->ToggleOptionsVisibility(false);
    RenameWrapper().Reset(resetRenameCounter);
    // Back to the default folder and the settings' choice of a folder, as at the first showing.
    Destination().Reset();
    isUpdatingControls = true;
    RenameWrapper().SetIsRenameOn(Destination().ChooseExportFolder());
    isUpdatingControls = false;
    UpdateControls(true);
}

void ExportModifyComponent::SetOptions(const ExportModifyChosenOptions& options) {
    // Reset ends in a refresh of its own, which would show the plain defaults for a moment.
    // Blocking holds it back until the wanted options are in place as well.
    BlockUpdateControls();
    Reset(false, false);
    auto profile = std::make_shared<ExportProfile>(CreateExportProfileFromCurrentOptions(false));
    profile->IncludeCurrentRotation = options.IncludeCurrentFlipRotation;
    profile->ModifyMetadataOnly = options.ModifyMetadataOnly;
    profile->PreserveMetadata = options.PreserveMetadata;
    // No crop option leaves the crop as the defaults have it, whereas None turns it off. A value
    // other than the two handled below turns the crop on and keeps the crop type of the defaults.
    if (options.CropOption) {
        profile->CropIsOn = *options.CropOption != ExportModifyChosenCropOption::None;
        if (*options.CropOption == ExportModifyChosenCropOption::ToVisible)
            profile->Crop.CropType = ExportProfileCropType::ToVisible;
        else if (*options.CropOption == ExportModifyChosenCropOption::ToClip)
            profile->Crop.CropType = ExportProfileCropType::ToClip;
    }
    // The association is left as Reset set it, so the panel still belongs to the default profile
    // although some options now differ from it.
    LoadExportProfileInternal(profile, ExportProfileSource::None, false, false);
    // A change of the selection would call UpdateControls through FilesSelectedChanged; the guard
    // leaves that to the single call at the end.
    isUpdatingControls = true;
    FileSelection().SetOutputFileSelectionOption(options.FileSelectionOption);
    isUpdatingControls = false;
    UnblockUpdateControls();
    UpdateControls(true);
}

// The rename switch alone does not decide: the number of outputs and the choice of a folder go
// into the rule too. Save validates with the result and RunExport exports with it, so both must
// get it from here to agree.
ExportRenameFilesOptions ExportModifyComponent::GetJobRenameOptions(const CustomFileList& files,
                                                                    const ExportProfile& profile) const {
    ExportRenameFilesOptions rename = RenameWrapper().GetExportRenameFilesOptions();
    rename.IsRenameOn = ExportModifyCustomFilesCoreHelper::GetComputedIsRenameOn(
        rename.IsRenameOn, ExportPrintCommonCustomFilesCoreHelper::HasMultipleOutputs(files, &profile),
        Destination().ChooseExportFolder());
    return rename;
}

// The tests run from cheap to costly, and validation comes before the overwrite question, so that
// nobody is asked to confirm an export that cannot run. An empty list still reports completion, as
// not failed, while a save refused later on ends without the signal.
Task<> ExportModifyComponent::Save(ExportModifySavingType type) {
    if (saving)
        co_return;
    const CustomFileList files = GetFiles();
    if (files.empty()) {
        Q_EMIT ExportCompleted(false);
        co_return;
    }
    // These two work on one file only; with two or more selected the call does nothing.
    if ((type == ExportAlongside || type == ExportToClipboard) && files.size() > 1)
        co_return;
    // True for overwriting, exporting alongside and the clipboard; only the normal and the quick
    // export have their file names validated.
    const bool ignoreFileNameValidation = type != Normal && type != QuickExport;
    const ExportProfile profile = CreateExportProfileFromCurrentOptions(true);
    const ExportRenameFilesOptions rename = GetJobRenameOptions(files, profile);
    const ExportDestinationOptions destination = GetJobDestinationOptions();
    if (!ExportModifyCustomFilesHelper::ValidateExportAndShowErrors(files, ignoreFileNameValidation, &profile, &rename,
                                                                    &destination, &Workspace()))
        co_return;
    if (type == Overwrite) {
        const QString name = files.front()->File() ? files.front()->File()->Name() : QString();
        if (!co_await ConfirmLoss(&Workspace(), "Warning", ExportOverwriteQuestion(files.size(), name)))
            co_return;
    }
    if (type == ExportToClipboard)
        co_await CopyToClipboard(files.front());
    else
        co_await RunExport(files, DestinationOf(type, Destination().SelectedExportFolder() != nullptr));
}

// The list is taken by value because the coroutine goes on using it after its first wait, when the
// caller's list may be gone. The options are read anew here, after a possible question to the
// user, while the files stay those that Save began with.
Task<> ExportModifyComponent::RunExport(CustomFileList files, ExportFilesDestinationType destinationType) {
    // Set before the first wait, so that another Save returns at once, and before the refresh,
    // which shows the saving state on the buttons.
    saving = SavingOf(destinationType);
    UpdateControls(false);
    const auto profile = std::make_shared<const ExportProfile>(CreateExportProfileFromCurrentOptions(true));
    const ExportRenameFilesOptions rename = GetJobRenameOptions(files, *profile);
    std::optional<ExportCustomFilesResult> result;
    try {
        result = co_await ExportModifyCustomFilesHelper::ExportFiles(files, profile, rename, destinationType,
                                                                     GetJobDestinationOptions(), &Workspace(),
                                                                     &exportImageOptionsCreationCache);
    } catch (...) {
        EndSaving();
        throw;
    }
    // Cleared before the result is taken in, so that a refresh set off by a new folder already
    // sees the panel as idle. A job that gives no result skips that step and reports completion as
    // not failed. The signal comes last, when a listener can start the next save. After a throw it
    // is not sent.
    saving.reset();
    if (result)
        TakeJobResult(*result, rename.IsRenameOn);
    EndSaving();
    Q_EMIT ExportCompleted(result && result->HasFailed);
}

void ExportModifyComponent::EndSaving() {
    // However the job ended, a throw included, the sub-panel can save again.
    saving.reset();
    UpdateControls(false);
}

// A file without a File ends this before the saving state is touched, and without a signal. Rename
// and destination options play no part in the job, as the output gets no place of its own.
Task<> ExportModifyComponent::CopyToClipboard(CustomFilePtr file) {
    if (!file->File())
        co_return;
    saving = ExportToClipboard;
    UpdateControls(false);
    ExportCustomFilesResult result;
    try {
        result = co_await ExportModifyCustomFilesHelper::ExportFileToClipboard(
            file, std::make_shared<const ExportProfile>(CreateExportProfileFromCurrentOptions(true)), &Workspace(),
            &exportImageOptionsCreationCache);
    } catch (...) {
        EndSaving();
        throw;
    }
    EndSaving();
    Q_EMIT ExportCompleted(result.HasFailed);
}

// Remembers the answer under the file's path, so that refreshes for the same file cost nothing.
// File A is checked once and its path kept; a second request finds the same path and ends.
// Selecting two files sets the answer to false and clears the path, so coming back to A checks its
// folder again.
Task<> ExportModifyComponent::CheckOutputFolderAccess() {
    const CustomFileList files = GetFiles();
    const bool old = canAccessCurrentFileOutputFolder;
    if (files.size() != 1 || !files.front()->File()) {
        canAccessCurrentFileOutputFolder = false;
        canAccessCurrentFileOutputFolderKey.clear();
    } else if (std::string key = files.front()->File()->PathBytes(); key != canAccessCurrentFileOutputFolderKey) {
        const std::filesystem::path folder = FileHelper::GetDirectoryName(files.front()->File()->Path());
        // Off the interface thread: the folder may lie on a slow or gone network share.
        canAccessCurrentFileOutputFolder = co_await RunOnPool([folder] { return CanWriteInto(folder); });
        // Stored before the refresh, whose own request must find this file as already checked. The
        // wait below keeps this run going for another 100 milliseconds, which spaces out the
        // checks when the user steps through files quickly.
        canAccessCurrentFileOutputFolderKey = std::move(key);
        if (canAccessCurrentFileOutputFolder != old)
            UpdateControls(false);
        co_await Delay(std::chrono::milliseconds(100));
        co_return;
    }
    // Reached without a check: either there is no single file, which may have turned the answer to
    // false, or the file is the one already checked and nothing has changed.
    if (canAccessCurrentFileOutputFolder != old)
        UpdateControls(false);
}

} // namespace Vistaloom
