/*
 * Turns requests for a preview into exports to memory and shows what comes back. UpdatePreview
 * restarts a timer, whose timeout asks the loop for a Pass; UpdatePreviewDirect then builds the
 * options, has GeneratePreviewImageDirect export and decode, and gives the result to ShowResult.
 * The cached file, options and count tell a pass whether anything changed, so whoever wants a new
 * picture resets them or forces the request. A pass is stopped both by its token, which reaches
 * the work under way, and by the flag cancelUpdatingPreview, which is read once the result is
 * back.
 */
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/ProgressRing.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ExportImageHelper.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportPrintCommonComponents/OutputFileNameLine.h"
#include "ExportPrintCommonComponents/OutputVideoStillComponent.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Render/ImageRenderer.h"
#include "Platform/Pool.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFile.h"
#include "Storage/FileInfo/FileInfoText.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace Vistaloom {

ExportPreviewComponent::ExportPreviewComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      loop(Dispatcher::Of(this), std::nullopt, [this] { return Pass(); }),
      previewImageWrapper(new QWidget),
      previewImage(new QLabel),
      loadingGraphic(new ProgressRing(20)),
      previewPropertiesText(new Label({}, TextRole::Body)),
      previewStandInText(new Label({}, TextRole::Body)),
      previewIncorrectWarningText(new Label({}, TextRole::Quiet)),
      previewFailureText(new Label({}, TextRole::Quiet)),
      previewFileNameText(new OutputFileNameLine),
      previewMultipleIndexText(new Label),
      previewMultipleFirstButton(new IconButton("chevron-bar-left"_icon, "First input")),
      previewMultiplePreviousButton(new IconButton("chevron-left"_icon, "Previous input")),
      previewMultipleNextButton(new IconButton("chevron-right"_icon, "Next input")),
      previewMultipleLastButton(new IconButton("chevron-bar-right"_icon, "Last input")) {
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, this, [this] {
        // Noted before the loop is asked: a pass that is now ending would otherwise hide the ring
        // although another one follows.
        passRequestedDuringPass = isInPass;
        loop.Request();
    });

    previewImage->setAlignment(Qt::AlignCenter);
    previewImage->setAccessibleName("Preview of the output");
    // A wide picture shrinks to the panel rather than widening it.
    previewImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A label asks for at least the size of its pixmap; this explicit minimum lets the layout make
    // it smaller, and the picture is then scaled to fit.
    previewImage->setMinimumSize(1, 1);
    // Resizing the label is what has the picture scaled again, through eventFilter.
    previewImage->installEventFilter(this);
    // A failure's text takes the picture's place, so that the lines and buttons below stay under the pointer
    // whichever shows; a text taller than the picture's room makes the room taller rather than being cut.
    previewImageWrapper->setMinimumHeight(int(PreviewImageTargetDipHeight));
    previewImageWrapper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    previewImageWrapper->setLayout(Row({Stretch{previewImage}, Stretch{previewFailureText}}));
    // The ring sits over the picture's place rather than pushing the lines below it.
    loadingGraphic->setParent(previewImageWrapper);
    loadingGraphic->setAccessibleName("Making the preview");
    loadingGraphic->hide();
    previewFailureText->setWordWrap(true);
    previewStandInText->setWordWrap(true);
    previewIncorrectWarningText->setWordWrap(true);
    previewMultipleIndexText->setAlignment(Qt::AlignCenter);
    previewMultipleControls =
        Group(Row({Stretch{}, previewMultipleFirstButton, previewMultiplePreviousButton, previewMultipleIndexText,
                   previewMultipleNextButton, previewMultipleLastButton, Stretch{}}));
    setLayout(Column({previewImageWrapper, previewPropertiesText, previewStandInText, previewIncorrectWarningText,
                      previewFileNameText, previewMultipleControls}));

    connect(previewMultipleFirstButton, &QAbstractButton::clicked, this, [this] { Navigate(0); });
    // No range check is needed in these handlers: Navigate ignores an index outside the list, such
    // as the -1 that comes from the first input or from an empty list.
    connect(previewMultiplePreviousButton, &QAbstractButton::clicked, this,
            [this] { Navigate(previewImageIndex - 1); });
    connect(previewMultipleNextButton, &QAbstractButton::clicked, this, [this] { Navigate(previewImageIndex + 1); });
    connect(previewMultipleLastButton, &QAbstractButton::clicked, this, [this] {
        if (OutputFileStore())
            Navigate(int(OutputFileStore()->GetFiles().size()) - 1);
    });

    // Must come before ClearPreview at the end, which returns at once while the component is not
    // initialized and would leave the lines and buttons as they were created.
    MarkInitialized();
    // The name shows once the outputs go into a folder, as "Export into a folder" below asks: it keeps its room
    // meanwhile, so that the box stays under the pointer.
    KeepRoomWhenHidden(*previewFileNameText);
    previewFileNameText->hide();
    // The lines under a picture keep their room while none is shown, for the same reason.
    KeepRoomWhenHidden(*previewPropertiesText);
    KeepRoomWhenHidden(*previewIncorrectWarningText);
    previewIncorrectWarningText->setText("Note: occasionally the colors here may be wrong (e.g. for HDR)");
    ClearPreview(true);
}

// Cancels the token, so that an export still running on behalf of this component can end early.
ExportPreviewComponent::~ExportPreviewComponent() {
    CancelRunningUpdate();
}

// The profile is taken over even while the component is hidden; UpdatePreview then simply makes no
// request.
void ExportPreviewComponent::SetExportProfile(const ExportImageProfile* profile) {
    const ExportImageProfile& given = profile ? *profile : ExportProfile::Default();
    // The list of asset files is compared on its own beside IsEqualTo, so that a change in the
    // files alone also leads to a new preview.
    if (exportProfile.IsEqualTo(given) && exportProfile.GetAssetFileInfoList() == given.GetAssetFileInfoList())
        return;
    // Loading starts from a fresh profile, so that nothing of the previous one can stay behind.
    exportProfile = ExportProfile();
    exportProfile.Load(given);
    UpdatePreview(false);
}

// The pointer is kept and not owned. Null goes back to the component's own cache, so creationCache
// is never null.
void ExportPreviewComponent::SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache) {
    creationCache = cache ? cache : &ownCreationCache;
}

// Only records what is wanted and starts the timer; the work comes later in Pass. While the
// component is hidden or has no workspace the request is dropped, not saved up.
void ExportPreviewComponent::UpdatePreview(bool forceUpdate) {
    if (!IsInitialized() || !IsVisible() || !Workspace())
        return;
    if (!Workspace()->Settings().ExportPreview) {
        // A request that waits goes too: it would show a preview with the setting off.
        delay.stop();
        ClearPreview(true);
        // The clearing above only asks a running pass to stop. The ring stays until that pass has
        // really ended, when Pass decides about it again.
        loadingGraphic->setVisible(isInPass);
        return;
    }
    // A forced request that comes during a pass is kept: the pass may have read the effects before they changed.
    pendingForceUpdate = pendingForceUpdate || forceUpdate;
    // Takes back an earlier cancel, since a result is wanted again; left set, it would make the
    // next pass throw its result away.
    cancelUpdatingPreview = false;
    loadingGraphic->show();
    loadingGraphic->move((previewImageWrapper->width() - loadingGraphic->width()) / 2,
                         (previewImageWrapper->height() - loadingGraphic->height()) / 2);
    loadingGraphic->raise();
    // Each request starts the wait again, so that a run of edits costs one export at its end.
    delay.start(cachedPreviewFile ? PreviewDelay : PreviewMicroDelay);
}

// Wraps one run of UpdatePreviewDirect with the state that the ring and the cancelling depend on.
// Cancellations and standard exceptions end here, so that isInPass is reset after them too.
Task<> ExportPreviewComponent::Pass() {
    isInPass = true;
    passRequestedDuringPass = false;
    // Taken and reset before the work begins, so that a forced request that arrives during this
    // pass sets it again for the next one.
    const bool forceUpdate = std::exchange(pendingForceUpdate, false);
    try {
        co_await UpdatePreviewDirect(forceUpdate);
    } catch (const OperationCanceled&) {
        // Cleared or hidden meanwhile; what was shown has gone already.
    } catch (const std::exception&) {
        // The options could not be built, as for a profile file that cannot be read: no preview, and it says so.
        ClearImagePreview();
        previewFailureText->SetTextOrHide("No preview: the options could not be applied to this file.");
        Q_EMIT PreviewUpdated();
    }
    isInPass = false;
    // The ring goes only when nothing follows: neither a request that still waits on the timer nor
    // one whose timeout came during this pass.
    loadingGraphic->setVisible(delay.isActive() || passRequestedDuringPass);
}

// Checks the workspace, the visibility and the setting again, because they may have changed during
// the wait. After that it has two stages, building the options and making the picture, and
// compares with the cache between them, so that an edit without effect on this file costs no
// export.
Task<> ExportPreviewComponent::UpdatePreviewDirect(bool forceUpdate) {
    CombinedWorkspace* workspace = Workspace();
    if (!workspace || !IsVisible()) {
        // A hidden preview keeps its index and returns to the same input later; without a
        // workspace the index goes back to 0.
        ClearPreview(!workspace);
        co_return;
    }
    // Switched off since the request.
    if (!workspace->Settings().ExportPreview) {
        ClearPreview(true);
        co_return;
    }
    const CustomFileList files = OutputFileStore() ? OutputFileStore()->GetFiles() : CustomFileList();
    if (files.empty()) {
        ClearPreview(true);
        co_return;
    }
    // The index is corrected before it is used, since the list may have become shorter or changed
    // since the last pass. As the list is not empty here, the result is a valid position.
    const int index = GetCorrectedPreviewImageIndex();
    SetPreviewImageIndex(index);
    const CustomFilePtr file = files[index];
    const int count = int(files.size());
    ShowNavigation(index, count);

    // Stays empty for an ordinary export. When a file that can hold several frames is split into
    // separate outputs, the preview stands for the first of them, frame 0.
    std::optional<std::uint32_t> frameIndex;
    const auto* type = FileTypeHelper::GetFileType(file->File()->Path().native());
    if (type && type->CanHaveMultipleFrames &&
        exportProfile.MultiFrameImage.FrameOption == OutputFrameOption::AllSeparate)
        frameIndex = 0;
    // A copy, because SetExportProfile can replace the member while the options are being awaited.
    const auto profile = std::make_shared<ExportProfile>(exportProfile);
    const ExportImageOptionsWithSizeInfo built = co_await ExportImageOptionsFromProfileHelper::GetExportImageOptions(
        workspace, profile.get(), file, frameIndex, 0, false, false, creationCache);
    // Empty options take the place of missing ones, so that the comparison and the export below
    // have an object to work with.
    const ExportImageOptionsPtr options =
        built.ExportOptions ? built.ExportOptions : std::make_shared<ExportImageOptions>();
    // Unless the request is forced, the same file with equal options and an unchanged count leaves
    // what is shown, be it a picture or the text of a failure.
    if (!forceUpdate && file == cachedPreviewFile && options->IsEqualTo(cachedPreviewExportOptions.get()) &&
        count == cachedFileExportCount)
        co_return;
    // Stored before the export rather than after it, so that an output that fails is not tried
    // again until something changes or a request is forced. GetCorrectedPreviewImageIndex also
    // reads the file from here.
    cachedPreviewFile = file;
    cachedPreviewExportOptions = options;
    cachedFileExportCount = count;

    // One pass at a time: the token of the last one has done its work.
    cancellation = std::make_unique<BasicCancellationObject>();
    ImageCanvasProcessingOptions display = workspace->ImageProcessing().GetOptionsForDisplay(nullptr);
    // What is rendered is the finished output and not the input, so effects are left out of its
    // display.
    display.Effects = nullptr;
    const GenerateImagePreviewResult result = co_await GeneratePreviewImageDirect(
        file, options, std::move(display), RawPixelsPerViewPixel(), cancellation->Token());
    // The flag also catches a clearing that came while the options were being built, before this
    // pass had a token. ClearPreview then forgets the file and options stored above, so that the
    // next pass does not take them as shown.
    if (cancelUpdatingPreview)
        ClearPreview(false);
    else
        ShowResult(result);
    Q_EMIT PreviewUpdated();
}

// Static, with its parameters taken by value: the coroutine outlives the call expression, and the
// part on the pool must not touch the component's members. A failed export returns early with its
// reason; otherwise the bytes are decoded and rendered on the pool.
Task<ExportPreviewComponent::GenerateImagePreviewResult>
ExportPreviewComponent::GeneratePreviewImageDirect(std::shared_ptr<CustomFile> file, ExportImageOptionsPtr options,
                                                   ImageCanvasProcessingOptions display, double rawPixelsPerViewPixel,
                                                   CancellationToken cancellation) {
    const std::filesystem::path input = file->File()->Path();
    // The same encoders as an export to a file, into memory.
    const ExportToMemoryResult exported =
        file->IsVideo() ? co_await ExportVideoFrameHelper::ExportVideoFrameToStream(input, options, cancellation)
                        : co_await ExportImageHelper::ExportImageFileToStream(input, options, true, true, cancellation);
    // This error gets a sentence that fits the metadata options chosen. If there is none for them,
    // the general case below passes on the export's own reason.
    if (exported.Result == CustomExportResult::MetadataRotationError)
        if (QString refusal =
                ExportCommonMessages::MetadataToKeepRefusal(options->ModifyMetadataOnly, options->PreserveMetadata);
            !refusal.isEmpty())
            co_return GenerateImagePreviewResult{.Result = exported.Result, .FailureReason = std::move(refusal)};
    if (exported.Result != CustomExportResult::Success)
        co_return GenerateImagePreviewResult{.Result = exported.Result, .FailureReason = exported.FailureReason};
    co_return co_await RunOnPool([bytes = exported.Bytes, standIn = exported.StandInVideoTime,
                                  display = std::move(display), rawPixelsPerViewPixel, cancellation] {
        // The result counts as a success from here on, as the export did succeed. A null image is
        // what tells ShowResult that the bytes could not be read back.
        GenerateImagePreviewResult result{.Result = CustomExportResult::Success, .StandInVideoTime = standIn};
        result.ExportFileSize = std::uint64_t(bytes.size());
        try {
            const QSize largest = GetPreviewImageSize(
                {PreviewImageMaxDipWidth * rawPixelsPerViewPixel, PreviewImageTargetDipHeight * rawPixelsPerViewPixel},
                1.0);
            const DecodedImage decoded = DecodeImage(MediaInput::FromBytes(bytes),
                                                     {.WantedSize = largest,
                                                      .FitWithinWantedSize = true,
                                                      .AllowHighPrecision = false,
                                                      .IsDecodedAlone = true},
                                                     cancellation);
            result.ExportFileDimensions = decoded.Info.Size;
            result.PreviewDimensions = GetPreviewImageSize(QSizeF(decoded.Info.Size), rawPixelsPerViewPixel);
            // An output without a usable size gives a width of 0, which counts as empty, and
            // nothing is rendered.
            if (!result.PreviewDimensions.isEmpty())
                result.Image = RenderThumbnail(decoded.Frame, result.PreviewDimensions, display, cancellation);
        } catch (const OperationCanceled&) {
            throw;
        } catch (const std::exception&) {
            // The bytes were made but do not read back: no image, as for a failed export.
            result.Image = {};
        }
        return result;
    });
}

// Starts from the empty state, so each way out has to fill in only what it shows: a failure text
// alone, or the picture with its lines.
void ExportPreviewComponent::ShowResult(const GenerateImagePreviewResult& result) {
    ClearImagePreview();
    if (result.Result != CustomExportResult::Success) {
        // The cause, where it is known, in place of a guess at it.
        QString reason = result.FailureReason;
        // Here the reason follows a full stop and keeps its capital; trimming removes the space
        // that is left when there is no reason.
        if (result.Result == CustomExportResult::DecodeInputError) {
            previewFailureText->SetTextOrHide(("No preview: this file could not be read. " + reason).trimmed());
            return;
        }
        // In the texts below the reason follows a colon, so "The size is too large" becomes "No
        // preview: the size is too large".
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        previewFailureText->SetTextOrHide(result.Result == CustomExportResult::VideoNotSupportedError
                                              ? "No preview: these options cannot be applied to a video."
                                          : !reason.isEmpty()
                                              ? "No preview: " + reason
                                              : "No preview: these options make no output for this file, for "
                                                "example because its size is too large.");
        return;
    }
    if (result.Image.isNull()) {
        previewFailureText->SetTextOrHide("No preview: the output could not be read back.");
        return;
    }
    shownImage = result.Image;
    // The dimensions are in screen pixels and the label's limit is in view pixels: 640 × 320 at a
    // ratio of 2 gives at most 320 × 160.
    previewImage->setMaximumSize(QSizeF(QSizeF(result.PreviewDimensions) / RawPixelsPerViewPixel()).toSize());
    FitPreviewImage();
    previewImage->show();
    previewPropertiesText->SetTextOrHide(GetPropertiesText(result.ExportFileDimensions, result.ExportFileSize));
    previewStandInText->SetTextOrHide(
        result.StandInVideoTime ? OutputVideoStillComponent::StandInText(*result.StandInVideoTime) : QString());
    previewIncorrectWarningText->show();
}

// Scales from shownImage each time and not from the pixmap on show, so that repeated resizing does
// not wear the picture down and a wider panel gets the detail back.
void ExportPreviewComponent::FitPreviewImage() {
    if (shownImage.isNull())
        return;
    const double ratio = RawPixelsPerViewPixel();
    // Only the width can limit the picture, as the height offered is its own: 400 × 100 in a label
    // 300 wide at a ratio of 1 becomes 300 × 75. The floor of 1 keeps a label without width from
    // asking for an empty image.
    const QSize room(std::max(1, int(previewImage->width() * ratio)), shownImage.height());
    const QImage fitted = shownImage.width() <= room.width()
                              ? shownImage
                              : shownImage.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(fitted);
    // Tells Qt that the pixels are already screen pixels; otherwise the picture would be drawn
    // larger by the ratio.
    pixmap.setDevicePixelRatio(ratio);
    previewImage->setPixmap(pixmap);
}

bool ExportPreviewComponent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == previewImage && event->type() == QEvent::Resize)
        FitPreviewImage();
    // The event is passed on, so the label still handles its own resize.
    return OutputOptionComponentBase::eventFilter(watched, event);
}

// Keeps the index when asked to, for a preview that is only interrupted. With the cached file
// gone, the next request takes the short wait and its pass finds nothing to compare with.
void ExportPreviewComponent::ClearPreview(bool resetIndex) {
    if (!IsInitialized())
        return;
    ClearImagePreview();
    ClearNavigation();
    if (resetIndex)
        SetPreviewImageIndex(0);
    cachedPreviewFile.reset();
    cachedPreviewExportOptions.reset();
    cachedFileExportCount = 0;
    CancelRunningUpdate();
}

// The flag is set only for a pass under way, while the token may belong to a pass that has ended.
// Neither waits: the pass ends on its own at its next check.
void ExportPreviewComponent::CancelRunningUpdate() {
    if (isInPass)
        cancelUpdatingPreview = true;
    if (cancellation)
        cancellation->Cancel();
}

void ExportPreviewComponent::ClearImagePreview() {
    shownImage = {};
    previewImage->clear();
    previewImage->hide();
    // Lifts the limit that ShowResult set for the last picture, so that it does not hold back the
    // next one.
    previewImage->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    previewPropertiesText->SetTextOrHide({});
    previewStandInText->SetTextOrHide({});
    previewIncorrectWarningText->hide();
    previewFailureText->SetTextOrHide({});
}

void ExportPreviewComponent::ClearNavigation() {
    previewMultipleControls->hide();
    previewMultipleIndexText->clear();
    for (IconButton* button : {previewMultipleFirstButton, previewMultiplePreviousButton, previewMultipleNextButton,
                               previewMultipleLastButton})
        button->setEnabled(false);
}

// The index counts from 0 and the text from 1, so index 0 of 3 reads "1 of 3", with the two
// backward buttons disabled.
void ExportPreviewComponent::ShowNavigation(int index, int count) {
    if (count <= 1) {
        ClearNavigation();
        return;
    }
    previewMultipleControls->show();
    previewMultipleIndexText->setText(QString("%1 of %2").arg(index + 1).arg(count));
    previewMultipleFirstButton->setEnabled(index > 0);
    previewMultiplePreviousButton->setEnabled(index > 0);
    previewMultipleNextButton->setEnabled(index < count - 1);
    previewMultipleLastButton->setEnabled(index < count - 1);
}

int ExportPreviewComponent::GetCorrectedPreviewImageIndex() const {
    const CustomFileList files = OutputFileStore() ? OutputFileStore()->GetFiles() : CustomFileList();
    // Without files there is nothing to correct against, so the index is returned as it is and may
    // be out of range.
    if (files.empty())
        return previewImageIndex;
    if (previewImageIndex < 0 || previewImageIndex >= int(files.size()))
        return 0;
    // The list changed under the index.
    if (cachedPreviewFile && files[previewImageIndex] != cachedPreviewFile)
        return 0;
    return previewImageIndex;
}

// Asks for no preview, since a pass calls it itself and would otherwise start the next one.
void ExportPreviewComponent::SetPreviewImageIndex(int index) {
    if (index == previewImageIndex)
        return;
    previewImageIndex = index;
    Q_EMIT PreviewImageIndexChanged();
}

void ExportPreviewComponent::Navigate(int index) {
    const int count = OutputFileStore() ? int(OutputFileStore()->GetFiles().size()) : 0;
    if (index < 0 || index >= count || index == previewImageIndex)
        return;
    // Without this the file at the new index would differ from the cached one, and
    // GetCorrectedPreviewImageIndex would send the preview back to 0.
    cachedPreviewFile.reset();
    previewImageIndex = index;
    Q_EMIT PreviewImageIndexChanged();
    UpdatePreview(false);
}

void ExportPreviewComponent::SetPreviewFileName(const QString& name) {
    if (name == previewFileName)
        return;
    previewFileName = name;
    previewFileNameText->SetName(name, {});
}

// The early return relies on the constructor having hidden the line, which matches the flag's
// first value, false.
void ExportPreviewComponent::SetShowPreviewFileName(bool show) {
    if (show == showPreviewFileName)
        return;
    showPreviewFileName = show;
    previewFileNameText->setVisible(show);
}

QString ExportPreviewComponent::PropertiesText() const {
    return previewPropertiesText->text();
}

void ExportPreviewComponent::RefreshControls(const CustomFileList& files) {
    (void)files;
    // The workspace may be another one by now, so its events are followed before a preview is
    // asked for.
    FollowWorkspace();
    UpdatePreview(false);
}

void ExportPreviewComponent::OnShown() {
    FollowWorkspace();
}

// Acts only when the preview has become hidden. Unlike ClearPreview it also stops the waiting
// request, and it leaves the index alone, so that the same input can come back.
void ExportPreviewComponent::OnHostSettingsChanged() {
    if (IsVisible())
        return;
    // Hidden: nothing is made, and what is under way goes.
    ClearImagePreview();
    ClearNavigation();
    delay.stop();
    cachedPreviewFile.reset();
    cachedPreviewExportOptions.reset();
    CancelRunningUpdate();
    loadingGraphic->hide();
}

// Keeps one connection at most: the old workspace's is cut before the new one is made, so that
// events of a workspace no longer shown start no preview. With a null workspace none is made.
void ExportPreviewComponent::FollowWorkspace() {
    if (followedWorkspace == Workspace())
        return;
    disconnect(viewUpdated);
    followedWorkspace = Workspace();
    if (followedWorkspace)
        viewUpdated = connect(&followedWorkspace->Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
                              &ExportPreviewComponent::HandleViewUpdated);
}

void ExportPreviewComponent::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    if (!IsVisible() || !IsInitialized() || !Workspace())
        return;
    // The kinds that the base refreshes for already arrive through RefreshControls.
    if (updates.Concerns({PlaybackPosition, EffectProperties, ViewDpi}))
        UpdatePreview(updates.Contains(EffectProperties));
}

double ExportPreviewComponent::RawPixelsPerViewPixel() const {
    return devicePixelRatioF();
}

QSize ExportPreviewComponent::GetPreviewImageSize(QSizeF fullExportSize, double rawPixelsPerViewPixel) {
    const double maxW = PreviewImageMaxDipWidth * rawPixelsPerViewPixel;
    const double maxH = PreviewImageTargetDipHeight * rawPixelsPerViewPixel;
    const double w = fullExportSize.width();
    const double h = fullExportSize.height();
    // Written as a negation so that NaN is caught as well as zero and negative sizes. The width of
    // 0 makes the result empty, while the height stays that of the picture's place.
    if (!(w > 0) || !(h > 0))
        return {0, int(std::nearbyint(maxH))};
    // A side is never rounded to nothing: a picture of 8 × 65,535 is a line a pixel wide.
    const auto side = [](double length) { return std::max(1, int(std::nearbyint(length))); };
    // The limit of 1 keeps a small output at its own size: 100 × 50 stays 100 × 50.
    const double r = std::min(1.0, std::min(maxW / w, maxH / h));
    // The side that meets its limit first is rounded first, and the other follows from the rounded
    // value to keep the shape. At a ratio of 1, 4000 × 3000 is bound by the height and gives 213 ×
    // 160; 4000 × 1000 is bound by the width and gives 400 × 100.
    if (maxW / w > maxH / h) {
        const int height = side(r * h);
        return {side(w * height / h), height};
    }
    const int width = side(r * w);
    return {width, side(h * width / w)};
}

QString ExportPreviewComponent::GetPropertiesText(QSize exportFileDimensions, std::uint64_t exportFileSize) {
    // Without a real size the text is empty, and ShowResult then hides the line instead of showing
    // zeros.
    if (exportFileDimensions.width() <= 0 || exportFileDimensions.height() <= 0)
        return {};
    return QString("%1 × %2    %3")
        .arg(exportFileDimensions.width())
        .arg(exportFileDimensions.height())
        .arg(FileInfoText::GetFileSizeString(double(exportFileSize)));
}

} // namespace Vistaloom
