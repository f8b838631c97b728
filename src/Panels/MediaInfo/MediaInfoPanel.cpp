/*
 * Shows the properties of the selected or visible files in a panel and lets single fields be
 * edited in place. Session and workspace events arrive at InvalidateFiles or request one of the
 * loops, which end in UpdateControls; that builds a FileInfo and loads it into the view model,
 * whose change signal leads to ShowInfo filling the widgets. UpdateItemVisibilities then decides
 * which rows appear, from the values, the settings and the edit state. Large selections are
 * described on a pool instead, with describeRound telling an outdated pass from the current one.
 * Edits run from the field editors' signals to editManager, and the save option decides whether
 * Enter, a lost focus or the rating's change also saves.
 */
#include "Panels/MediaInfo/MediaInfoPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/PanelOptions.h"
#include "CoreComponents/CustomRatingControl.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/LostFocusGroup.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/ProgressRing.h"
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Panels/MediaInfo/MediaInfoEditCustomFilesHelper.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Platform/Desktop/Launcher.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/Effects/EffectRelatedDataForFile.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <set>

namespace Vistaloom {
namespace {

using enum MediaInfoField;
using Kind = MediaInfoEditorKind;
using Update = ViewUpdateType;

/// An item's caption and its value, as plain text that wraps.
QWidget* InfoRow(const QString& caption, Label* value) {
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QWidget* row = Group(Column({new Label(caption, TextRole::Quiet), value}));
    row->layout()->setSpacing(2);
    return row;
}

bool HasText(const QString& text) {
    return !text.isEmpty();
}

} // namespace

// Several members take others as arguments: loadManager and editManager use fileStore, and
// editManager also uses viewModel's edit model. C++ builds members in the order of their
// declaration in the class, not of this list, so the ones used here have to be declared first.
MediaInfoPanel::MediaInfoPanel(const WindowContext& context)
    : PanelBase(PanelType::MediaInfoPanel, "File info", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      fileStore([this] { return GetFilesToDisplay(); }),
      loadManager(workspace.GetDispatcher(), fileStore, workspace.Session().FileMediaLoader(), this),
      editManager(workspace, viewModel.EditInfo(), fileStore, this),
      fileLocationButton(new LinkButton({})),
      loadFolderButton(new LinkButton("Show the files of this folder")),
      locationTakenButton(new LinkButton({})),
      locationTakenText(new Label),
      altitudeText(new Label({}, TextRole::Quiet)),
      ratingStars(new CustomRatingControl),
      enableEditToggle(new IconButton("pencil-square"_icon, "Edit metadata")),
      showMetadataDetailsButton(new IconButton("list-columns-reverse"_icon, "Show all metadata")),
      reloadButton(new IconButton("arrow-clockwise"_icon, "Reload file")),
      loadingIndicator(new ProgressRing(16)),
      imageGroup(nullptr),
      videoGroup(nullptr),
      refreshLoop(workspace.GetDispatcher(), Priority::Idle,
                  [this] {
                      // The request may have been made while the panel was open and come due after
                      // it closed, so openness is tested again when the loop runs. OnOpened brings
                      // everything up to date, so a skipped run loses nothing.
                      if (IsOpen())
                          UpdateControls();
                  }),
      loadingLoop(workspace.GetDispatcher(), Priority::Normal,
                  [this] {
                      if (IsOpen())
                          StartLoading();
                  }),
      describeLoop(workspace.GetDispatcher(), std::nullopt, [this] { return DescribeOnPool(); }),
      storedPixelFormatLoop(workspace.GetDispatcher(), std::nullopt, [this] { return ReadStoredPixelFormat(); }) {
    enableEditToggle->setCheckable(true);
    loadingIndicator->setAccessibleName("Loading");
    loadingIndicator->hide();
    for (QWidget* action : {static_cast<QWidget*>(loadingIndicator), static_cast<QWidget*>(enableEditToggle),
                            static_cast<QWidget*>(showMetadataDetailsButton), static_cast<QWidget*>(reloadButton)})
        AddTitleAction(action);
    // The stars of the shown rating are not for clicking.
    ratingStars->setAttribute(Qt::WA_TransparentForMouseEvents);
    ratingStars->setFocusPolicy(Qt::NoFocus);
    ratingStars->setAccessibleName("Rating");
    fileLocationButton->setToolTip("Show the file in the file manager");
    loadFolderButton->setToolTip("Open the folder in this window");
    locationTakenButton->setToolTip("Show the place on a map");
    // The rows have to exist before a signal can reach ShowInfo, which uses entries such as
    // values["DecodeError"] and rows["Folder"] without testing them for null.
    BuildRows();

    connect(enableEditToggle, &IconButton::clicked, this, [this] {
        // From the first click on, the user's choice wins: UpdateControls no longer sets the
        // toggle from the settings once this is true.
        hasEverToggledEditToggle = true;
        editManager.UpdateCanEditMetadata(IsEditingEnabled());
        UpdateItemVisibilities();
    });
    connect(showMetadataDetailsButton, &IconButton::clicked, this, [this] {
        workspace.TogglePanel(PanelType::MetadataDetailsPanel,
                              {.ShowOrHide = true, .HideOthers = true, .HideFlyouts = true});
    });
    connect(reloadButton, &IconButton::clicked, this,
            [this] { workspace.Media().ForceReloadFiles(GetFilesToDisplay()); });
    connect(fileLocationButton, &LinkButton::clicked, this, &MediaInfoPanel::OpenFolder);
    connect(loadFolderButton, &LinkButton::clicked, this, &MediaInfoPanel::LoadFolder);
    connect(locationTakenButton, &LinkButton::clicked, this, [this] {
        // The link is read at the time of the click, not captured when the button is built, so it
        // belongs to the files shown now.
        if (const QString& link = viewModel.FileInfo().Info().LocationTakenUrl; !link.isEmpty())
            Launcher::OpenLink(QUrl(link));
    });

    // A closed panel ignores the change, as OnOpened loads and refreshes by itself. For an open
    // one the loading starts at once, while the redraw waits for the idle loop and so can cover
    // several changes.
    connect(&fileStore, &CachingCustomFileStore::FilesChanged, this, [this] {
        if (!IsOpen())
            return;
        StartLoading();
        refreshLoop.Request();
    });
    connect(&loadManager, &MediaInfoLoadManager::IsLoadingChanged, this, &MediaInfoPanel::ShowInfo);
    connect(&viewModel.EditInfo(), &MediaInfoEditViewModel::IsSavingChanged, this, &MediaInfoPanel::ShowInfo);
    connect(&viewModel.FileInfo(), &FileInfoMainViewModel::InfoChanged, this, &MediaInfoPanel::ShowInfo);
    connect(&viewModel, &MediaInfoViewModel::VisibleAreaChanged, this, &MediaInfoPanel::ShowInfo);
    connect(&viewModel.EditInfo(), &MediaInfoEditViewModel::FieldChanged, this,
            [this](MediaInfoField, MediaInfoFieldProperty property) {
                // Only these two properties decide whether a row is shown or can be started.
                // During UpdateControls the call is left out, since that method arranges the rows
                // itself as one of its last steps.
                const bool concernsRows =
                    property == MediaInfoFieldProperty::CanEdit || property == MediaInfoFieldProperty::IsEditing;
                if (concernsRows && !isUpdatingControls)
                    UpdateItemVisibilities();
            });

    PhotoSession& session = workspace.Session();
    connect(&session, &PhotoSession::CurrentFileChanged, this, &MediaInfoPanel::InvalidateFiles);
    connect(&session, &PhotoSession::FilesSelected, this, &MediaInfoPanel::InvalidateFiles);
    connect(&session, &PhotoSession::StorageFilesLoadedOrFiltered, this, &MediaInfoPanel::InvalidateFiles);
    connect(&workspace.Media(), &WorkspaceCurrentMediaManager::CurrentlyBlankedFileChanged, this,
            &MediaInfoPanel::InvalidateFiles);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            &MediaInfoPanel::HandleViewUpdated);
    connect(&session.FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this,
            &MediaInfoPanel::HandleFileLoaded);
    // Takes up the files that were already selected before the panel was made, for which no signal
    // will come.
    InvalidateFiles();
}

MediaInfoPanel::~MediaInfoPanel() {
    // The tasks and loop callbacks started here use the panel's members through this. The
    // destructor's body runs before those members are destroyed, which makes it the place to drop
    // them.
    DropTasks(this);
}

// Creates every row once; later updates just change texts and visibility. Editors are stored by
// field index, value labels in values and plain rows in rows, both by a text key. ShowInfo looks
// the labels up by the same keys and passes over a key it doesn't find, so a changed key on one
// side leaves its label unfilled without an error.
void MediaInfoPanel::BuildRows() {
    for (const MediaInfoFieldRow& row : MediaInfoFieldRows()) {
        auto* editor = new MediaInfoFieldEditor(row, viewModel.EditInfo());
        editors[Index(row.Field)] = editor;
        // The handlers capture this copy of the field, not the loop's row, so they don't depend on
        // the row outliving the loop.
        const MediaInfoField field = row.Field;
        connect(editor, &MediaInfoFieldEditor::StartRequested, this, [this, field] { StartEdit(field); });
        connect(editor, &MediaInfoFieldEditor::SaveRequested, this, [this, field] { editManager.SaveEdit(field); });
        connect(editor, &MediaInfoFieldEditor::CancelRequested, this, [this, field] { editManager.StopEdit(field); });
        connect(editor, &MediaInfoFieldEditor::StopSaveRequested, this, [this, field] { editManager.StopSave(field); });
        connect(editor, &MediaInfoFieldEditor::EnterPressed, this,
                [this, field](bool shift) { HandleEnter(field, shift); });
        // A rating has no text label, and a location gets its own widgets after the loop. The
        // other kinds get one selectable label, stored under the row's caption.
        if (row.Editor == Kind::Rating)
            connect(editor, &MediaInfoFieldEditor::RatingEdited, this, &MediaInfoPanel::SaveRatingOnChange);
        else if (row.Editor != Kind::Location && row.Editor != Kind::List) {
            auto* value = new Label;
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            values[row.Label] = value;
            editor->ValueArea().addWidget(value);
        } else if (row.Editor == Kind::List) {
            auto* value = new Label;
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            values[row.Label] = value;
            editor->ValueArea().addWidget(value);
        }
    }
    // These widgets go into editors that the loop above has just created, so this part can't move
    // before it.
    Editor(Rating).ValueArea().addWidget(ratingStars);
    Editor(Location).ValueArea().addWidget(locationTakenButton);
    Editor(Location).ValueArea().addWidget(locationTakenText);
    Editor(Location).ValueArea().addWidget(altitudeText);
    locationTakenText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Makes a row without an editor and registers both its label and the row under one key.
    // ShowInfo can thus hide the caption together with an empty value.
    const auto info = [this](const QString& key, const QString& caption) {
        // The part shown changes as the picture is panned: its figures keep their width.
        auto* value = new Label({}, key == "VisibleArea" ? TextRole::Readout : TextRole::Body);
        values[key] = value;
        return rows[key] = InfoRow(caption, value);
    };

    // The folder appears either as a link or as this plain label, depending on whether it can be
    // opened; ShowInfo shows one of the two.
    auto* folderValue = new Label;
    values["FolderPlain"] = folderValue;
    rows["Folder"] =
        Group(Column({new Label("Folder", TextRole::Quiet), fileLocationButton, folderValue, loadFolderButton}));
    rows["Folder"]->layout()->setSpacing(2);

    // The order here is the meaning of the indexes in frameButtons: 0 and 1 step, 2 plays, 3
    // pauses and 4 goes back to the start. The click handlers below and
    // UpdateMultiFrameImageButtons rely on it.
    const std::array<std::pair<Icon, const char*>, 5> frameActions{{{"chevron-left"_icon, "Previous frame"},
                                                                    {"chevron-right"_icon, "Next frame"},
                                                                    {"play-fill"_icon, "Play"},
                                                                    {"pause-fill"_icon, "Pause"},
                                                                    {"skip-start"_icon, "Back to the first frame"}}};
    for (std::size_t i = 0; i < frameButtons.size(); ++i) {
        frameButtons[i] = new IconButton(frameActions[i].first, frameActions[i].second);
        frameButtons[i]->hide();
    }
    auto* frameValue = new Label({}, TextRole::Readout);
    values["Frame"] = frameValue;
    rows["Frame"] =
        Group(Column({new Label("Frame", TextRole::Quiet), Row({Stretch{frameValue}, frameButtons[0], frameButtons[1],
                                                                frameButtons[2], frameButtons[3], frameButtons[4]})}));
    // Stepping to a frame pauses, so that the frame stays.
    connect(frameButtons[0], &QToolButton::clicked, this,
            [this] { workspace.Playback().MediaGoToKnownSeekPosition(MediaKnownSeekPosition::PreviousFrame, false); });
    connect(frameButtons[1], &QToolButton::clicked, this,
            [this] { workspace.Playback().MediaGoToKnownSeekPosition(MediaKnownSeekPosition::NextFrame, false); });
    connect(frameButtons[2], &QToolButton::clicked, this, [this] { workspace.Playback().TogglePlayMedia(true); });
    connect(frameButtons[3], &QToolButton::clicked, this, [this] { workspace.Playback().TogglePlayMedia(false); });
    connect(frameButtons[4], &QToolButton::clicked, this, [this] {
        // The canvas is fetched on each click, because the visible media may have changed since
        // the button was shown, and there may be none.
        if (const auto canvas = workspace.Playback().CanvasSource())
            canvas->Reset();
    });

    auto* decodeError = new Label({}, TextRole::Error);
    auto* decodeWarning = new Label({}, TextRole::Quiet);
    values["DecodeError"] = decodeError;
    values["DecodeWarning"] = decodeWarning;
    rows["Decoding"] = Group(Column({decodeError, decodeWarning}));

    // Image and video rows sit in groups of their own, so ShowInfo can hide each set with one
    // call. Orientation has a row in both, under two keys with the same text, because a widget can
    // have only one parent.
    QVBoxLayout* imageRows =
        Column({info("Exposure", "Exposure"), info("ExposureBias", "Exposure bias"), info("People", "People"),
                info("Device", "Camera"), info("Orientation", "Orientation"), info("ColorSpace", "Color profile"),
                info("PixelFormat", "Pixel format")});
    imageRows->setSpacing(12);
    imageGroup = Group(imageRows);
    QVBoxLayout* videoRows =
        Column({info("Codec", "Codec"), info("Framerate", "Frame rate"), info("Bitrate", "Bit rate"), &Editor(Subtitle),
                &Editor(Year), &Editor(Producers), &Editor(Writers), &Editor(Publisher), &Editor(Directors),
                info("VideoOrientation", "Orientation")});
    videoRows->setSpacing(12);
    videoGroup = Group(videoRows);

    Body().setSpacing(12);
    // The order of this list is the order of the rows from top to bottom.
    for (QWidget* row : std::initializer_list<QWidget*>{
             &Editor(FileName), rows["Folder"], info("SizeModified", "Size and date modified"), rows["Frame"],
             &Editor(DateTaken), &Editor(Location), info("Dimensions", "Dimensions"),
             info("PreviewDimensions", "Preview dimensions"), info("VisibleArea", "Shown part"),
             info("Duration", "Duration"), &Editor(Title), &Editor(Rating), &Editor(Keywords), &Editor(Authors),
             &Editor(Copyright), rows["Decoding"], imageGroup, videoGroup})
        Body().addWidget(row);
}

// The source behind fileStore, which hands this function's result to the rest of the panel. The
// reload button calls it directly, so it acts on the selection at the moment of the click.
CustomFileList MediaInfoPanel::GetFilesToDisplay() const {
    return workspace.Media().GetCurrentlySelectedFilesOrVisibleFile();
}

// Raising describeRound first makes a DescribeOnPool pass that is still running give up at its
// next check, so that it can't load the description of the former files over the new one.
void MediaInfoPanel::InvalidateFiles() {
    ++describeRound;
    fileStore.HandleFilesChanged();
}

void MediaInfoPanel::StartLoading() {
    loadManager.UpdateSelectedFileProperties();
}

// The pointer form of any_cast gives null for an empty any or another type instead of throwing.
// Such options therefore clear a request that was still waiting.
void MediaInfoPanel::SetOptions(const std::any& options) {
    const auto* openOptions = std::any_cast<MediaInfoPanelOpenOptions>(&options);
    optionsToApplyOnOpen = openOptions ? std::optional(*openOptions) : std::nullopt;
    ApplyOpenOptionsIfNeeded();
}

// Called from both SetOptions and OnOpened, so the options take effect whether they arrive before
// or after the opening. While the panel is closed they stay stored.
void MediaInfoPanel::ApplyOpenOptionsIfNeeded() {
    if (!IsOpen() || !optionsToApplyOnOpen)
        return;
    // The options are taken out before they are used, so they apply once and a later opening
    // doesn't start the rename again.
    const MediaInfoPanelOpenOptions options = *std::exchange(optionsToApplyOnOpen, std::nullopt);
    if (options.SelectRenameFile && fileStore.GetFiles().size() == 1 && workspace.Settings().ShowToolsButton)
        StartEditFileName();
}

// The order matters: UpdateControls cancels all editing when the files differ from those last
// shown, so a rename asked for by the open options has to start after it.
void MediaInfoPanel::OnOpened() {
    StartLoading();
    UpdateControls();
    ApplyOpenOptionsIfNeeded();
}

void MediaInfoPanel::OnClosed() {
    // A rename or a focus that was still waiting belongs to this opening and must not surface at
    // the next one.
    optionsToApplyOnOpen.reset();
    elementToFocusOnShow = nullptr;
    loadManager.CancelUpdateSelectedFileProperties();
    // Closing the panel leaves its fields too: where that saves, what was typed is not lost.
    if (workspace.Settings().EditMetadataSaveOption == EditMetadataSaveOption::SaveOnBlur)
        for (const MediaInfoFieldRow& row : MediaInfoFieldRows())
            if (viewModel.EditInfo().IsEditing(row.Field) && !viewModel.EditInfo().IsSaving(row.Field))
                editManager.SaveEdit(row.Field);
    // Comes after the saving loop, which finds the fields to save by their editing state.
    editManager.CancelAllEditing();
}

// Completes what FocusAfterStart puts off when its target isn't visible yet.
void MediaInfoPanel::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    // An editor that asked for the focus before the panel was shown gets it now.
    if (elementToFocusOnShow)
        QTimer::singleShot(0, this, [this] {
            if (const QPointer<QWidget> target = std::exchange(elementToFocusOnShow, nullptr); target)
                target->setFocus(Qt::TabFocusReason);
        });
}

void MediaInfoPanel::HandleViewUpdated(ViewUpdates updates) {
    // This step also runs for a closed panel, so that the file store doesn't keep an old selection
    // until the panel is opened.
    if (updates.Concerns({Update::Session, Update::CurrentFile, Update::ViewMode}))
        InvalidateFiles();
    if (!IsOpen())
        return;
    if (updates.Concerns({Update::Session, Update::FileInfo}))
        StartLoading();
    // A requested refresh ends up in UpdateControls, which updates the shown part as well. A pure
    // layout change, such as panning, needs just that part and is handled directly without
    // rebuilding the whole description.
    if (updates.Concerns({Update::Session, Update::Frame, Update::FrameInfo, Update::Settings, Update::Image,
                          Update::FileInfo, Update::MediaPlaybackState}))
        refreshLoop.Request();
    else if (updates.Concerns({Update::Layout}))
        UpdateVisibleAreaInfo();
}

void MediaInfoPanel::HandleFileLoaded(const CustomFileDataLoadResultExtra& result) {
    // Results for files outside the shown selection are dropped here. displayedKeys holds raw
    // addresses that serve as identities for comparison and are not dereferenced.
    if (!IsOpen() || result.IsUnchanged || !result.File || !displayedKeys.contains(result.File.get()))
        return;
    // Many files load in a burst: the loading is looked at again once for them all, and they are shown together once
    // the window is idle.
    if (result.FilePart == CustomFilePart::BasicProperties)
        loadingLoop.Request();
    refreshLoop.Request();
}

// Tells whether fields other than the name may be edited. Hidden tools override every other
// setting; the toggle counts just for the two options that offer it, and the remaining two fix the
// answer whatever its state. Renaming doesn't depend on this, see canRename in
// UpdateItemVisibilities.
bool MediaInfoPanel::IsEditingEnabled() const {
    const SessionSettings& settings = workspace.Settings();
    if (!settings.ShowToolsButton)
        return false;
    using enum ShowEditMetadataButtonOption;
    switch (settings.ShowEditMetadataButtonOption) {
    case ShowOffByDefault:
    case ShowOnByDefault: return enableEditToggle->isChecked();
    case HideAlwaysOn: return true;
    case HideAlwaysOff: return false;
    }
    // Reached if the setting holds a value that is none of the enumerators; editing then stays
    // off.
    return false;
}

void MediaInfoPanel::UpdateControls() {
    // The rows are laid out once at the end, however many of their sources change meanwhile.
    isUpdatingControls = true;
    // Resets the flag if something below throws. Otherwise the flag would stay set, and later
    // signals would no longer arrange the rows.
    const auto updated = qScopeGuard([this] { isUpdatingControls = false; });

    const CustomFileList files = fileStore.GetFiles();
    const WorkspaceCurrentMediaManager& media = workspace.Media();
    // The media source and its load information describe the file on screen. They are used only if
    // the panel shows that one file and it is also the session's current file; else they would be
    // attributed to the wrong file.
    const bool showsVisibleFile = files.size() == 1 && !media.IsCurrentFileBlanked() &&
                                  media.CurrentlyVisibleFile() == workspace.Session().CurrentFile() &&
                                  files.front() == media.CurrentlyVisibleFile();

    const auto frame = MediaInfoEditCustomFilesHelper::GetCurrentlyVisibleFileFrameProperties(files, workspace);
    // Stores the new frame index and keeps the old one for the comparison further down. Files
    // without frame properties count as frame 0.
    const std::uint32_t previousFrameIndex = std::exchange(currentlyVisibleFrameIndex, frame ? frame->FrameIndex : 0);
    FileInfoShownFile shown{.FrameProperties = frame};
    std::optional<bool> disableInputColorTransform;
    if (showsVisibleFile) {
        shown.MediaSource = media.CurrentlyVisibleMediaSource();
        shown.LoadInfo = media.CurrentlyVisibleMediaSourceLoadInfo();
        // Needed when an image failed to load, so its pixel format can't come from the decoded
        // picture. The first call gives nothing and starts a read on the pool;
        // ReadStoredPixelFormat calls UpdateControls again once it has the answer.
        if (shown.LoadInfo && shown.LoadInfo->Error && !files.front()->IsVideo())
            shown.StoredPixelFormat = StoredPixelFormat(*files.front(), currentlyVisibleFrameIndex);
        if (const auto* related = workspace.Effects().GetEffectRelatedDataIfLoaded(files.front().get()))
            disableInputColorTransform = related->Values().DisableInputColorTransform;
    }
    // A refresh that comes while the file is between loads, as its neighbours load, keeps what its header said.
    if (!shown.StoredPixelFormat && files.size() == 1 && storedPixelFormat.Format &&
        storedPixelFormat.IsOf(
            {files.front()->File()->Path(), files.front()->DateModified(), currentlyVisibleFrameIndex}))
        shown.StoredPixelFormat = storedPixelFormat.Format;
    // Describing many files would hold up the window, so from this count on it is left to
    // DescribeOnPool. That path doesn't use the frame, media source or color transform gathered
    // above, which concern a single file.
    if (files.size() >= DescribeOnPoolFrom) {
        describeLoop.Request();
    } else {
        // A pool pass for an earlier, larger selection may still be running. The new round number
        // keeps it from replacing the description loaded on the next line.
        ++describeRound;
        viewModel.FileInfo().Load(FileInfo::FromFiles(files, workspace.Settings(), shown, disableInputColorTransform));
    }

    reloadButton->SetDescription(files.size() == 1 ? "Reload file" : "Reload files");
    UpdateVisibleAreaInfo();
    showMetadataDetailsButton->setVisible(files.size() == 1);

    // The addresses serve to tell whether the selection changed. Order counts too: going from A to
    // A and B, or from A, B to B, A, gives a different list and ends the running edits.
    std::vector<const void*> keys;
    for (const CustomFilePtr& file : files)
        keys.push_back(file.get());
    // The name's editor stays through refreshes while the same file is shown; other editors need editing on.
    if (keys != currentFileKeys || previousFrameIndex != currentlyVisibleFrameIndex)
        editManager.CancelAllEditing();
    // The set for HandleFileLoaded is rebuilt just when the list differs. In that case all editing
    // was cancelled above, so the check for editing being switched off is needed only for
    // unchanged files.
    if (keys != currentFileKeys)
        displayedKeys = std::unordered_set<const void*>(keys.begin(), keys.end());
    else if (!IsEditingEnabled())
        editManager.CancelAllOtherInfoEditing();
    editManager.UpdateCanEditMetadata(IsEditingEnabled());
    // Has to come after both comparisons with the former keys, and it empties the local list.
    currentFileKeys = std::move(keys);

    const ShowEditMetadataButtonOption option = workspace.Settings().ShowEditMetadataButtonOption;
    // The default is applied when the setting differs from the one last seen, not on each refresh.
    if (cachedShowEditMetadataButtonOption != option) {
        cachedShowEditMetadataButtonOption = option;
        using enum ShowEditMetadataButtonOption;
        // setChecked doesn't emit clicked, so setting the default here doesn't count as a choice
        // by the user.
        if (!hasEverToggledEditToggle && (option == ShowOffByDefault || option == ShowOnByDefault))
            enableEditToggle->setChecked(option == ShowOnByDefault);
        // Asked a second time because the toggle may have just changed, and with it the result of
        // IsEditingEnabled.
        editManager.UpdateCanEditMetadata(IsEditingEnabled());
    }
    // Cleared before the guard would do it, so that signals sent during the last two calls are
    // handled normally.
    isUpdatingControls = false;
    UpdateItemVisibilities();
    UpdateMultiFrameImageButtons();
}

// Describes a large selection without blocking the window: the records are collected in slices on
// the window's side, then condensed on the pool. Each time the coroutine resumes it compares its
// round with describeRound, since other files may have been selected while it was suspended.
Task<> MediaInfoPanel::DescribeOnPool() {
    const std::uint64_t round = describeRound;
    const CustomFileList files = fileStore.GetFiles();
    // Reading the records of thousands of files takes a while too: it is done in slices between the window's work.
    FileInfoRecords records = FileInfoRecords::Begin(files);
    // Were DescribeSlice 100, a selection of 250 files would be read as 0 to 99, 100 to 199 and
    // 200 to 249; std::min cuts the last slice short.
    for (std::size_t start = 0; start < files.size(); start += DescribeSlice) {
        for (std::size_t i = start; i < std::min(files.size(), start + DescribeSlice); ++i)
            records.Add(*files[i]);
        co_await Yield(Priority::Idle);
        if (round != describeRound)
            co_return;
    }
    // The records are moved into the lambda and the settings copied, so the pool works on its own
    // data and doesn't touch the workspace while the window changes it.
    FileInfo info = co_await RunOnPool([records = std::move(records), settings = workspace.Settings()] {
        return FileInfo::FromSeveralFiles(records, settings);
    });
    // Other files are shown by now; a change of these files' records has asked for another pass.
    if (round == describeRound)
        viewModel.FileInfo().Load(std::move(info));
    UpdateItemVisibilities();
}

// Returns the remembered format if it belongs to the same path, modification date and frame;
// otherwise remembers the new file and requests a read. An empty result can mean that the read is
// still running or that it failed. A failed read isn't repeated on each refresh, because the
// remembered file stays the same.
std::optional<CustomPixelFormatInfo> MediaInfoPanel::StoredPixelFormat(const CustomFile& file,
                                                                       std::uint32_t frameIndex) {
    const StoredPixelFormatOfFile wanted{file.File()->Path(), file.DateModified(), frameIndex, std::nullopt};
    if (storedPixelFormat.IsOf(wanted))
        return storedPixelFormat.Format;
    // Stored with an empty format before the request, because ReadStoredPixelFormat takes the file
    // to read from this member.
    storedPixelFormat = wanted;
    storedPixelFormatLoop.Request();
    return std::nullopt;
}

Task<> MediaInfoPanel::ReadStoredPixelFormat() {
    // A copy, since StoredPixelFormat may put another file into the member while the pool is
    // reading. The comparison after the read uses it to discard an answer that is no longer
    // wanted.
    const StoredPixelFormatOfFile wanted = storedPixelFormat;
    std::optional<CustomPixelFormatInfo> format;
    try {
        format = co_await RunOnPool([wanted] {
            const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(wanted.File));
            reader->InitializeReader();
            return reader->GetFramePixelFormatInfo(wanted.FrameIndex);
        });
    } catch (const std::exception&) {
        // A header that cannot be read leaves the bit depth of the file's properties.
        co_return;
    }
    if (!format || !storedPixelFormat.IsOf(wanted))
        co_return;
    storedPixelFormat.Format = std::move(format);
    // Refreshes the panel with the format now known. This doesn't start another read, as
    // StoredPixelFormat finds the same file remembered and returns its format.
    UpdateControls();
}

void MediaInfoPanel::UpdateVisibleAreaInfo() {
    viewModel.SetVisibleArea(GetVisibleAreaTexts(workspace, fileStore.GetFiles()));
}

// Decides which editor rows are visible and which can be started. ShowInfo sets visibility by the
// text alone, so this has to run after it to bring in empty rows that may be edited.
void MediaInfoPanel::UpdateItemVisibilities() {
    const SessionSettings& settings = workspace.Settings();
    const CustomFileList& files = fileStore.GetFiles();
    using enum ShowEditMetadataButtonOption;
    const bool offersToggle = settings.ShowEditMetadataButtonOption == ShowOffByDefault ||
                              settings.ShowEditMetadataButtonOption == ShowOnByDefault;
    // The toggle appears if at least one shown file has a type whose metadata can be written. With
    // no files any_of is false and the toggle is hidden.
    enableEditToggle->setVisible(
        settings.ShowToolsButton && offersToggle && std::ranges::any_of(files, [](const CustomFilePtr& file) {
            return ModifyMediaMetadataCommonHelper::CanWriteAnyMetadata(file->File()->FileType().toStdString());
        }));
    const bool canRename = files.size() == 1 && settings.ShowToolsButton;
    // Without the tools the rename ends as well. With just editing switched off, the name's editor
    // may stay open, because renaming has its own condition.
    if (!settings.ShowToolsButton)
        editManager.CancelAllEditing();
    else if (!IsEditingEnabled())
        editManager.CancelAllOtherInfoEditing();

    const FileInfo& info = viewModel.FileInfo().Info();
    const MediaInfoEditViewModel& edit = viewModel.EditInfo();
    const bool isEditingEnabled = IsEditingEnabled();
    // FileName isn't listed, as its row follows other rules, applied after the loop: it can be
    // started for a single file even when editing is off.
    const std::array<std::pair<MediaInfoField, bool>, 13> present{{
        {DateTaken, HasText(info.DateTakenString)},
        {Location, HasText(info.LocationTakenString)},
        {Title, HasText(info.TitleString)},
        {Rating, info.Rating != 0},
        {Keywords, HasText(info.KeywordsString)},
        {Authors, HasText(info.AuthorsString)},
        {Copyright, HasText(info.CopyrightString)},
        {Subtitle, HasText(info.SubtitleString)},
        {Year, HasText(info.YearString)},
        {Producers, HasText(info.ProducersString)},
        {Writers, HasText(info.WritersString)},
        {Publisher, HasText(info.PublisherString)},
        {Directors, HasText(info.DirectorsString)},
    }};
    for (const auto& [field, hasValue] : present) {
        const bool canEdit = isEditingEnabled && edit.CanEdit(field);
        Editor(field).SetCanStart(canEdit);
        // An untitled file has no title row while editing is off, but gets an empty one when
        // editing is on and the field can be written, so a title can be added. A row being edited
        // stays even if neither condition holds any more.
        Editor(field).setVisible(canEdit || hasValue || edit.IsEditing(field));
    }
    Editor(FileName).SetCanStart(canRename);
    Editor(FileName).setVisible(HasText(info.FileName));
}

void MediaInfoPanel::UpdateMultiFrameImageButtons() {
    const auto canvas = workspace.Playback().CanvasSource();
    const bool isMultiFrame = canvas && canvas->IsMultiFrameEnabled();
    const bool isAnimated = canvas && canvas->IsAnimated();
    const bool isPlaying = canvas && canvas->IsPlaying();
    // The canvas belongs to the visible file. If another file or several are selected, its buttons
    // would act on something the panel isn't describing, so they are all hidden.
    const bool showsThisFile =
        fileStore.GetFiles().size() == 1 && fileStore.GetFiles().front() == workspace.Media().CurrentlyVisibleFile();
    // While there are frames to step through, the reset button keeps its slot, so that the buttons before it stay
    // under the pointer when it comes and goes.
    QSizePolicy resetPolicy = frameButtons[4]->sizePolicy();
    resetPolicy.setRetainSizeWhenHidden(showsThisFile && isMultiFrame);
    frameButtons[4]->setSizePolicy(resetPolicy);
    frameButtons[0]->setVisible(showsThisFile && isMultiFrame);
    frameButtons[1]->setVisible(showsThisFile && isMultiFrame);
    frameButtons[2]->setVisible(showsThisFile && isAnimated && !isPlaying);
    frameButtons[3]->setVisible(showsThisFile && isAnimated && isPlaying);
    // Going back is offered during playback or away from the first frame: paused at frame 3 the
    // button shows, paused at frame 0 it doesn't. An unknown frame index counts as 0.
    frameButtons[4]->setVisible(showsThisFile && isMultiFrame &&
                                (isPlaying || workspace.Playback().CurrentlyVisibleMediaFrameIndex().value_or(0) != 0));
}

// Copies the view model's current state into the widgets. It serves several signals, so it reads
// everything afresh and relies on nothing about which part changed.
void MediaInfoPanel::ShowInfo() {
    const FileInfo& info = viewModel.FileInfo().Info();
    // Empty text hides the label, and also the row with its caption if the key has one. Editor
    // fields such as Title have a label but no entry in rows; UpdateItemVisibilities handles their
    // rows.
    const auto set = [this](const QString& key, const QString& text) {
        if (const auto found = values.find(key); found != values.end())
            found->second->SetTextOrHide(text);
        if (const auto found = rows.find(key); found != rows.end())
            found->second->setVisible(!text.isEmpty());
    };
    set("File name", info.FileName);
    set("Date taken", info.DateTakenString);
    set("Title", info.TitleString);
    set("Keywords", info.KeywordsString);
    set("Authors", info.AuthorsString);
    set("Copyright", info.CopyrightString);
    set("Subtitle", info.SubtitleString);
    set("Year", info.YearString);
    set("Producers", info.ProducersString);
    set("Writers", info.WritersString);
    set("Publisher", info.PublisherString);
    set("Directors", info.DirectorsString);
    set("SizeModified", info.FileSizeDateModifiedString());
    set("Frame", info.FrameString);
    set("Dimensions", info.DimensionsWithRatioString());
    set("PreviewDimensions", info.PreviewDimensionsString);
    set("VisibleArea", viewModel.VisibleArea().FullString());
    set("Duration", info.DurationString);
    set("Exposure", info.ExposureTimeFNumberIsoFocalLengthString());
    set("ExposureBias", info.ExposureBiasString);
    set("People", info.PeopleString);
    set("Device", info.DeviceString);
    set("Orientation", info.OrientationString);
    set("ColorSpace", info.ColorSpaceString);
    set("PixelFormat", info.PixelFormatString);
    set("Codec", info.FourCCString);
    set("Framerate", info.FramerateString);
    set("Bitrate", info.BitrateString);
    set("VideoOrientation", info.OrientationString);
    // Error and warning share one row, so they are set by hand: the row has to stay while either
    // of them has text.
    values["DecodeError"]->SetTextOrHide(info.DecodeErrorString);
    values["DecodeWarning"]->SetTextOrHide(info.DecodeWarningString);
    rows["Decoding"]->setVisible(info.HasDecodeErrorOrWarning());

    rows["Folder"]->setVisible(!info.FileLocation.isEmpty());
    // A button takes an ampersand in its text as the mark of a shortcut key. Escaping it keeps a
    // folder name such as "Mum & Dad" readable.
    fileLocationButton->setText(EscapeAmpersands(info.FileLocation));
    fileLocationButton->setVisible(info.CanOpenParentFolder);
    values["FolderPlain"]->setText(info.FileLocation);
    values["FolderPlain"]->setVisible(!info.CanOpenParentFolder);
    loadFolderButton->setVisible(info.CanLoadParentFolder);

    // With an address for the map the place is a link, without one it is plain text, and with no
    // place both are hidden.
    const bool isLink = !info.LocationTakenUrl.isEmpty();
    locationTakenButton->setText(EscapeAmpersands(info.LocationTakenString));
    locationTakenButton->setVisible(isLink && !info.LocationTakenString.isEmpty());
    locationTakenText->setText(info.LocationTakenString);
    locationTakenText->setVisible(!isLink && !info.LocationTakenString.isEmpty());
    altitudeText->SetTextOrHide(info.AltitudeString);

    ratingStars->SetRating(info.Rating);
    ratingStars->setVisible(info.HasRating);

    for (const auto& [field, isDifferent] :
         std::initializer_list<std::pair<MediaInfoField, bool>>{{DateTaken, info.DateTakenIsDifferent},
                                                                {Location, info.LocationTakenIsDifferent},
                                                                {Title, info.TitleIsDifferent},
                                                                {Rating, info.RatingIsDifferent},
                                                                {Keywords, info.KeywordsIsDifferent},
                                                                {Authors, info.AuthorsIsDifferent},
                                                                {Copyright, info.CopyrightIsDifferent},
                                                                {Subtitle, info.SubtitleIsDifferent},
                                                                {Year, info.YearIsDifferent},
                                                                {Producers, info.ProducersIsDifferent},
                                                                {Writers, info.WritersIsDifferent},
                                                                {Publisher, info.PublisherIsDifferent},
                                                                {Directors, info.DirectorsIsDifferent}})
        Editor(field).SetIsDifferent(isDifferent);
    imageGroup->setVisible(info.IsImage);
    videoGroup->setVisible(info.IsVideo);
    // The ring stands for loading, so it is hidden while an edit is being saved, even if that
    // causes files to load.
    loadingIndicator->setVisible(loadManager.IsLoading() && !viewModel.EditInfo().IsSaving());
    if (!isUpdatingControls)
        UpdateItemVisibilities();
}

// Opens a field's editor, gives it the focus and sets up saving when the focus leaves. The name
// goes to StartEditFileName, which the open options use too. If editManager refuses the start,
// nothing is focused.
Task<> MediaInfoPanel::StartEdit(MediaInfoField field) {
    if (field == FileName)
        co_return co_await StartEditFileName();
    // What is typed from the click on, and as the first edit's warning closes, is for the box that opens after it.
    const CustomDeferral keys = FocusKeyBlock::HoldKeysUntilFocused(*this);
    const CustomDeferral opening = Editor(field).ShowOpening();
    if (!co_await editManager.StartEdit(field))
        co_return;
    FocusAfterStart(field);
    ArrangeLostFocusGroup(field);
}

Task<> MediaInfoPanel::StartEditFileName() {
    const CustomDeferral keys = FocusKeyBlock::HoldKeysUntilFocused(*this);
    const CustomDeferral opening = Editor(FileName).ShowOpening();
    if (!co_await editManager.StartEdit(FileName))
        co_return;
    FocusAfterStart(FileName);
    ArrangeLostFocusGroup(FileName);
}

// Puts the focus into an editor that has just opened. List editors are left out, and a target that
// isn't visible yet is handed to showEvent.
void MediaInfoPanel::FocusAfterStart(MediaInfoField field) {
    QWidget* target = FieldRow(field).Editor == Kind::List ? nullptr : Editor(field).FocusTarget();
    if (!target)
        return;
    if (!target->isVisible()) {
        elementToFocusOnShow = target;
        return;
    }
    // A line edit selects all its text when it gets the focus by Tab, so the cursor and the
    // selection are set after this call.
    target->setFocus(FieldRow(field).Editor == Kind::Rating ? Qt::OtherFocusReason : Qt::TabFocusReason);
    if (auto* box = qobject_cast<QPlainTextEdit*>(target))
        box->moveCursor(QTextCursor::End);
    if (auto* line = qobject_cast<QLineEdit*>(target); line && field == FileName) {
        // The name without its extension, ready to be typed over.
        const qsizetype dot = line->text().lastIndexOf(u'.');
        // For "photo.jpg" the dot is at 5 and "photo" is selected; for "archive.tar.gz" it is at
        // 11, which selects "archive.tar". With a dot at 0, as in ".profile", or none at all (-1),
        // the whole name is selected.
        line->setSelection(0, dot > 0 ? dot : line->text().size());
    }
}

// Keeps one watcher per field that reports when the focus leaves the editor's widgets. Ratings
// have none because SaveRatingOnChange saves them at each change.
void MediaInfoPanel::ArrangeLostFocusGroup(MediaInfoField field) {
    if (FieldRow(field).Editor == Kind::Rating)
        return;
    // A reference into the array, so the assignment below is stored for the next edit. As a
    // QPointer it also becomes null by itself when the group is deleted.
    QPointer<LostFocusGroup>& group = lostFocusGroups[Index(field)];
    if (workspace.Settings().EditMetadataSaveOption != EditMetadataSaveOption::SaveOnBlur) {
        // The setting may have changed since an earlier edit created the group. Deleting a null
        // pointer is harmless, so a field without a group needs no test.
        delete group;
        return;
    }
    // An existing group is kept, so its signal isn't connected twice and leaving the field doesn't
    // save twice.
    if (group)
        return;
    group = new LostFocusGroup(Editor(field).FocusGroupMembers(), this);
    connect(group, &LostFocusGroup::LostFocus, this, [this, field] { SaveOnLeaving(field); });
}

// The conditions are tested when the focus leaves, not when the group is made. By then the edit
// may have been saved or cancelled, a save may be under way, or the setting may have changed.
Task<> MediaInfoPanel::SaveOnLeaving(MediaInfoField field) {
    const MediaInfoEditViewModel& edit = viewModel.EditInfo();
    if (workspace.Settings().EditMetadataSaveOption == EditMetadataSaveOption::SaveOnBlur && !edit.IsSaving(field) &&
        edit.IsEditing(field))
        co_await editManager.SaveEdit(field);
}

Task<> MediaInfoPanel::SaveRatingOnChange() {
    const MediaInfoEditViewModel& edit = viewModel.EditInfo();
    if (workspace.Settings().EditMetadataSaveOption == EditMetadataSaveOption::SaveOnBlur && !edit.IsSaving(Rating) &&
        edit.IsEditing(Rating))
        co_await editManager.SaveEdit(Rating);
}

// Unless saving is reserved for the button, Enter saves and Shift+Enter starts a new line in a
// multi-line field. With the button option both keys give a new line there. In the other kinds of
// field an Enter that doesn't save does nothing.
void MediaInfoPanel::HandleEnter(MediaInfoField field, bool shift) {
    if (workspace.Settings().EditMetadataSaveOption != EditMetadataSaveOption::SaveOnSaveButton && !shift) {
        editManager.SaveEdit(field);
        return;
    }
    if (FieldRow(field).Editor == Kind::MultiLine)
        if (auto* box = qobject_cast<QPlainTextEdit*>(Editor(field).FocusTarget()))
            MediaInfoFieldEditor::InsertNewLineAtSelection(*box);
}

void MediaInfoPanel::OpenFolder() {
    const CustomFilePtr& current = workspace.Session().CurrentFile();
    // The session's current file may differ from the files last shown, as the refresh comes later.
    // The link then does nothing rather than open the folder of a file the panel doesn't display.
    if (current && std::ranges::find(currentFileKeys, current.get()) != currentFileKeys.end())
        workspace.Files().OpenFilesInFileExplorer(current);
}

void MediaInfoPanel::LoadFolder() {
    // Held as a copy, unlike in OpenFolder, because it is still needed after the panel has closed
    // and while the selection is being replaced, when the session's current file may change.
    const CustomFilePtr current = workspace.Session().CurrentFile();
    if (!current || std::ranges::find(currentFileKeys, current.get()) == currentFileKeys.end())
        return;
    const StorageFolderPtr folder = current->Folder();
    if (!folder)
        return;
    Close();
    // Naming the current file keeps it the one shown once its folder's files are loaded.
    workspace.SelectFiles().PromptSelectFilesAndFolders({folder}, {.DesiredCurrentFile = current});
}

} // namespace Vistaloom
