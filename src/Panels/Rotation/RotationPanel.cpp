/*
 * Lets the user turn and flip the chosen files in the window first, and store the result later.
 * The action buttons change only the view and the turn that files remember; Quick save writes it
 * through RotateCustomFilesHelper, and Export passes it on as options of the export panel.
 * UpdateControls derives the texts, visibility and enabled states of the controls from the
 * selected files, their types, their orientation tags and isSaving, and the handlers that change
 * these call it. It does nothing while the panel is closed, so OnOpened has to call it again. It
 * also records the view's layout and turn, against which HandleViewUpdated judges whether a later
 * change matters.
 */
#include "Panels/Rotation/RotationPanel.h"

#include "Commands/FeatureRegistry.h"
#include "Commands/Rows/FileCommands.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/Contracts/OverlayOptions.h"
#include "CoreComponents/Contracts/PanelOptions.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Foundation/MathHelperCore.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "MediaLayout/MediaPropertiesHelper.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Theme/Icon.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

namespace Vistaloom {
namespace {

using Update = ViewUpdateType;
using Method = CustomRotationMethod;

const QString metadataExplanation = "The rotation/flip will be added to the current image metadata rotation/flip and "
                                    "no image quality will be lost.";
// Also shown for a mixed selection as soon as one file can carry an orientation tag, since that
// tag is then merged into the pixels.
const QString combinedPixelsExplanation =
    "The rotation/flip will be applied to the image pixels, after combining and replacing any metadata rotation/flip. "
    "For JPEG and TIFF files, this may slightly reduce image quality.";
const QString pixelsExplanation =
    "The rotation/flip will be applied to the image pixels. For JPEG and TIFF files, this may slightly reduce image "
    "quality.";

// Null when the file has no storage file or its extension is not found. Callers treat null as a
// type that supports neither way of saving.
const CanonicalFileExtension* FileTypeOf(const CustomFile& file) {
    return file.File() ? FileTypeHelper::GetCanonicalFileExtension(file.File()->FileType().toStdString()) : nullptr;
}

// Asks for an exact right angle, not a near one: 90 passes, 45 does not. In UpdateControls a
// single file that fails this rules out both ways of saving here, which leaves only Export.
bool IsRightAngle(CustomFlipRotation flipRotation) {
    return MathHelperCore::GetClosestRightAngleRotation(flipRotation.Rotation).IsExact;
}

/// The orientation tag of the file's first frame, normal when it has none.
std::int32_t OrientationOf(const BasicMediaProperties& properties) {
    return properties.Orientation.value_or(1);
}

// Takes the raw number of the tag. The text can be empty, which callers replace with their own
// words for no turn.
QString OrientationText(std::int32_t orientation) {
    return MediaPropertiesHelper::GetCustomFlipRotationText(
        MediaPropertiesHelper::GetCustomFlipRotation(
            MediaPropertiesHelper::GetPhotoOrientationFromRaw(static_cast<std::uint16_t>(orientation))),
        false);
}

QPushButton* ActionButton(Icon icon, const QString& text) {
    auto* button = new QPushButton(ToQIcon(icon), text);
    button->setAccessibleName(text);
    return button;
}

} // namespace

// Creates the controls, lays them out in three cards and connects them. Two registered features
// decide which buttons can appear: Export needs the export panel, and the free angle needs the
// AdvancedSelect overlay, on which the user then turns the picture.
RotationPanel::RotationPanel(const WindowContext& context)
    : PanelBase(PanelType::RotationPanel, "Rotate and flip", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      canExport(context.Features.Has(PanelType::ExportPanel)),
      canRotateByOtherAngle(context.Features.Has(OverlayType::AdvancedSelect)),
      fileSelection(new OutputFileSelectionOptionComponent),
      currentFlipRotationText(new Label),
      flipRotateResetButton(ActionButton("arrow-counterclockwise"_icon, "Reset")),
      rotationTypeComboBox(new OptionComboBox<Method>(
          {{Method::Metadata, "Modify image metadata"}, {Method::Pixels, "Modify image pixels"}})),
      currentMetadataRotationText(new Label({}, TextRole::Quiet)),
      actionExplanationText(new Label({}, TextRole::Quiet)),
      saveExplanationText(new Label("Quick save overwrites the files themselves. To keep them as they are, export "
                                    "copies instead.",
                                    TextRole::Quiet)),
      saveButton(new QPushButton("Quick save")),
      exportButton(new QPushButton("Export")) {
    for (Label* label :
         {currentFlipRotationText, currentMetadataRotationText, actionExplanationText, saveExplanationText})
        label->setWordWrap(true);

    auto* rotate90Button = ActionButton("arrow-clockwise"_icon, "Rotate 90°");
    auto* flipHorizontalButton = ActionButton("symmetry-vertical"_icon, "Flip horizontally");
    auto* flipVerticalButton = ActionButton("symmetry-horizontal"_icon, "Flip vertically");
    auto* rotateOtherButton = ActionButton("bounding-box-circles"_icon, "Other angle");
    rotateOtherButton->setToolTip("Rotate by any angle on the picture");
    flipRotateResetButton->setToolTip("Back to the picture as it is stored");
    auto* actions = new QGridLayout;
    actions->setSpacing(Theme::Spacing);
    actions->addWidget(rotate90Button, 0, 0);
    actions->addWidget(rotateOtherButton, 0, 1);
    actions->addWidget(flipHorizontalButton, 1, 0);
    actions->addWidget(flipVerticalButton, 1, 1);

    // Heading and box share one wrapper, so that UpdateControls can hide them together when the
    // choice does not apply.
    rotationTypeWrapper = Group(Column({new Label("Save by", TextRole::Heading), rotationTypeComboBox}));
    saveButton->setDefault(true);
    exportButton->setToolTip("Choose the format, the name and the folder of turned copies");
    // Cards, as in the export and print panels.
    auto* filesCard = new Card("Files");
    filesCard->Body().addWidget(fileSelection);
    auto* actionsCard = new Card("Rotate and flip in this window");
    actionsCard->Body().addLayout(actions);
    actionsCard->Body().addLayout(Row({flipRotateResetButton, Stretch{currentFlipRotationText}}));
    auto* saveCard = new Card;
    saveCard->Body().addLayout(Column({rotationTypeWrapper, currentMetadataRotationText, actionExplanationText,
                                       saveExplanationText, Row({saveButton, exportButton, Stretch{}})}));
    saveSection = saveCard;

    Body().addWidget(filesCard);
    Body().addWidget(actionsCard);
    Body().addWidget(saveSection);
    // Takes up the spare height, so that the cards stay together at the top.
    Body().addStretch();
    // Only once they are within the panel: shown before, a button would be a window of its own, which takes the keys.
    rotateOtherButton->setVisible(canRotateByOtherAngle);
    exportButton->setVisible(canExport);

    fileSelection->SetSession(&workspace.Session());
    connect(fileSelection, &OutputFileSelectionOptionComponent::FilesSelectedChanged, this,
            &RotationPanel::UpdateControls);
    connect(rotationTypeComboBox, &QComboBox::currentIndexChanged, this, &RotationPanel::UpdateControls);
    // Flip and turn travel as separate arguments: this button sends no flip and 90 degrees, the
    // two flip buttons send a flip and 0 degrees.
    connect(rotate90Button, &QPushButton::clicked, this, [this] { FlipRotateFilesTemporary(CustomFlip::None, 90); });
    connect(flipHorizontalButton, &QPushButton::clicked, this,
            [this] { FlipRotateFilesTemporary(CustomFlip::Horizontal, 0); });
    connect(flipVerticalButton, &QPushButton::clicked, this,
            [this] { FlipRotateFilesTemporary(CustomFlip::Vertical, 0); });
    connect(rotateOtherButton, &QPushButton::clicked, this, &RotationPanel::RotateByOtherAngle);
    connect(flipRotateResetButton, &QPushButton::clicked, this, &RotationPanel::ResetFlipRotation);
    connect(saveButton, &QPushButton::clicked, this, &RotationPanel::QuickSave);
    connect(exportButton, &QPushButton::clicked, this, &RotationPanel::Export);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, &RotationPanel::HandleViewUpdated);

    rotationTypeComboBox->SetValue(Method::Metadata);
    UpdateControls();
}

RotationPanel::~RotationPanel() = default;

void RotationPanel::OnOpened() {
    // Each block lasts as long as the returned object is held; OnClosed gives both up by assigning
    // empty ones.
    slideshowBlock = workspace.BlockSlideshowPlay();
    dropFilesBlock = workspace.BlockDropFiles();
    // Dropped first, so that without a current file no task from an earlier opening remains for
    // QuickSave to wait on.
    updateTask.reset();
    // Reads the basic properties afresh, because the metadata texts and the question whether a tag
    // is pending rest on the stored orientation. QuickSave awaits this task before it writes.
    if (const CustomFilePtr& current = workspace.Session().CurrentFile(); current && current->MediaLoader())
        updateTask = current->MediaLoader()->LoadAllBasicPropertiesAsync({current},
                                                                         {.Owner = this,
                                                                          .Priority = CustomFileLoadDataPriority::High,
                                                                          .Refresh = CustomFileDataRefreshType::Full,
                                                                          .WaitForRefresh = true});
    fileSelection->SetIsVisible(true);
    UpdateControls();
}

void RotationPanel::OnClosed() {
    slideshowBlock = {};
    dropFilesBlock = {};
    fileSelection->SetIsVisible(false);
}

void RotationPanel::HandleViewUpdated(ViewUpdates updates) {
    if (!IsOpen())
        return;
    // These updates can change the files, their types, their tags or the frame shown, so the
    // controls are derived again without a look at the layout.
    if (updates.Concerns(
            {Update::Session, Update::Image, Update::FileInfo, Update::Settings, Update::Frame, Update::FrameInfo}))
        UpdateControls();
    else if (updates.Contains(Update::Layout)) {
        // The cache is renewed on each layout update, whatever the turn says. The turn is then
        // compared with the one that UpdateControls last recorded, so that a change of it
        // refreshes the panel even if the cache does not count the layout as significantly
        // changed.
        const bool isSignificant =
            significantMediaLayoutCache.UpdateCachedLayout(workspace.Layout().State().Properties());
        if (isSignificant || workspace.Layout().State().FlipRotation() != shownViewFlipRotation)
            UpdateControls();
    }
}

// A clip counts whether the file remembers it or, for the shown file, only the view has it.
bool RotationPanel::HasClip(const CustomFile& file) const {
    if (const CustomFileSavedProperties* saved = file.FindSavedProperties(); saved && saved->VisibleAreaClip)
        return true;
    return &file == workspace.Media().CurrentlyVisibleFile().get() &&
           workspace.Layout().State().Properties().VisibleAreaClip.has_value();
}

CustomRotationMethod RotationPanel::GetSelectedRotationType() const {
    return rotationTypeComboBox->Value().value_or(Method::Metadata);
}

// The user's choice holds only if every file's type supports a rotation by metadata. One that does
// not switches the whole list to Pixels: with three files of which one lacks support, all three
// are encoded again. An empty list keeps the choice.
CustomRotationMethod RotationPanel::MethodForSave(const CustomFileList& files) const {
    const bool allMetadata = std::ranges::all_of(files, [](const CustomFilePtr& file) {
        const CanonicalFileExtension* type = FileTypeOf(*file);
        return type && type->IsExportMetadataRotationSupported;
    });
    return allMetadata ? GetSelectedRotationType() : Method::Pixels;
}

// Derives everything afresh from the current state, so it can be called at any time and in any
// number. The flag keeps a signal raised by one of the changes below from starting it again from
// within.
void RotationPanel::UpdateControls() {
    if (!IsOpen() || isUpdatingControls)
        return;
    isUpdatingControls = true;
    // The layout and turn that the controls are about to reflect become the basis for the
    // comparison in HandleViewUpdated.
    significantMediaLayoutCache.UpdateCachedLayout(workspace.Layout().State().Properties());
    shownViewFlipRotation = workspace.Layout().State().FlipRotation();
    const CustomFileList files = fileSelection->OutputFileStore().GetFiles();

    // Starts as no turn, which is also the answer for an empty selection; an empty optional means
    // that the files differ. Turns of 90, 90 and 0 degrees give "mixed rotations", while 90 and 90
    // give the text for 90.
    std::optional<CustomFlipRotation> common = CustomFlipRotation{};
    if (!files.empty()) {
        common = RotateCustomFilesHelper::GetCurrentFlipRotationForFile(workspace, files.front().get());
        for (const CustomFilePtr& file : files)
            if (RotateCustomFilesHelper::GetCurrentFlipRotationForFile(workspace, file.get()) != *common) {
                common.reset();
                break;
            }
    }
    if (!common)
        currentFlipRotationText->setText("Current: mixed rotations");
    else if (!common->IsIdentity())
        currentFlipRotationText->setText("Current: " +
                                         MediaPropertiesHelper::GetCustomFlipRotationText(*common, false));
    else
        currentFlipRotationText->clear();
    // Room for two lines, measured from two one-letter lines in the label's own font. With the
    // largest width there is, only the written line break counts.
    currentFlipRotationText->setMinimumHeight(
        MeasureWrappedText(QStringLiteral("x\nx"), currentFlipRotationText->font(), QWIDGETSIZE_MAX).height());
    currentFlipRotationText->setVisible(!common || !common->IsIdentity());
    flipRotateResetButton->setVisible(!common || !common->IsIdentity());

    // Folded over all files. A file at 90° that supports both ways, next to one at 90° that
    // supports only pixels, gives allPixels true, allMetadata false and anyMetadata true: Quick
    // save is offered, without a choice of method. An empty selection leaves the first two true
    // and the last false.
    bool allPixels = true, allMetadata = true, anyMetadata = false;
    for (const CustomFilePtr& file : files) {
        const CanonicalFileExtension* type = FileTypeOf(*file);
        const bool isRightAngle =
            IsRightAngle(RotateCustomFilesHelper::GetCurrentFlipRotationForFile(workspace, file.get()));
        allPixels &= type && type->IsExportSupported && isRightAngle;
        const bool metadata = type && type->IsExportMetadataRotationSupported && isRightAngle;
        allMetadata &= metadata;
        anyMetadata |= metadata;
    }
    // One file that cannot be saved here hides Quick save and its explanations for the whole
    // selection, as it works on all of the files or not at all.
    for (QWidget* widget : {static_cast<QWidget*>(saveButton), static_cast<QWidget*>(actionExplanationText),
                            static_cast<QWidget*>(saveExplanationText)})
        widget->setVisible(allPixels);

    const Method method = allMetadata ? GetSelectedRotationType() : Method::Pixels;
    // Stays empty when the orientation is unknown, when it differs between files, or when not
    // every file can take the tag. Compared with 1 further down, an empty value counts as
    // different.
    std::optional<std::int32_t> commonOrientation;
    if (allMetadata) {
        currentMetadataRotationText->show();
        rotationTypeWrapper->show();
        actionExplanationText->setText(method == Method::Metadata ? metadataExplanation : combinedPixelsExplanation);
        // Called on the spot: it sets the label and returns the shared orientation, with an early
        // return for each case that has none.
        commonOrientation = [&]() -> std::optional<std::int32_t> {
            // The check for an empty selection also guards the front() below; the null check
            // guards each use of the properties.
            const bool isKnown = !files.empty() && std::ranges::all_of(files, [](const CustomFilePtr& file) {
                return file->BasicMediaProperties() != nullptr;
            });
            if (!isKnown) {
                currentMetadataRotationText->setText("Current metadata rotation/flip: unknown");
                return {};
            }
            const std::int32_t first = OrientationOf(*files.front()->BasicMediaProperties());
            for (const CustomFilePtr& file : files)
                if (OrientationOf(*file->BasicMediaProperties()) != first) {
                    currentMetadataRotationText->setText("Current metadata rotation/flip: mixed");
                    return {};
                }
            const QString text = OrientationText(first);
            currentMetadataRotationText->setText(text.isEmpty() ? "Current metadata rotation/flip: none"
                                                                : "Current metadata: " + text);
            return first;
        }();
        // A multi-frame file shown at another frame than the first may have an orientation of its own there.
        if (files.size() == 1 && files.front() == workspace.Media().CurrentlyVisibleFile()) {
            const auto frame = workspace.Playback().GetValidatedCurrentlyVisibleMediaNonFirstFrameProperties();
            if (frame && frame->BasicMediaProperties) {
                const std::optional<std::int32_t> frameOrientation = frame->BasicMediaProperties->Orientation;
                // The label names both frames if the current one has no orientation or another
                // than the first. With a current frame without one, the text ends in "no
                // rotation/flip (current frame)".
                if (!frameOrientation || frameOrientation != commonOrientation) {
                    const auto textOf = [](std::optional<std::int32_t> orientation) {
                        const QString text = orientation ? OrientationText(*orientation) : QString();
                        return text.isEmpty() ? QString("no rotation/flip") : text;
                    };
                    currentMetadataRotationText->setText("Current metadata: " + textOf(commonOrientation) +
                                                         " (first frame) " + textOf(frameOrientation) +
                                                         " (current frame)");
                }
            }
        }
    } else {
        currentMetadataRotationText->clear();
        currentMetadataRotationText->hide();
        rotationTypeWrapper->hide();
        actionExplanationText->setText(anyMetadata ? combinedPixelsExplanation : pixelsExplanation);
    }

    const bool isPending = !common || !common->IsIdentity();
    // A stored orientation other than 1 is something to save even without a turn in the window,
    // because it can be worked into the pixels.
    const bool isMetadataPending = anyMetadata && commonOrientation != 1;
    // Without a way to save these files here, nor the export panel, the section would stand empty.
    const bool showSave = (isPending || isMetadataPending || isSaving) && (allPixels || canExport);
    saveSection->setVisible(showSave);
    // While the save section shows, the reset button and the text of the turn keep their room when the files are as
    // stored, so that Quick save does not move as they appear: the text wraps to two lines for a flip and a turn.
    // With nothing below them they take none, and leave no empty band at the foot of their card.
    for (QWidget* widget :
         {static_cast<QWidget*>(flipRotateResetButton), static_cast<QWidget*>(currentFlipRotationText)}) {
        QSizePolicy keepRoom = widget->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(showSave);
        widget->setSizePolicy(keepRoom);
    }
    // Without a new turn, writing the tag would store what is already there, so a pending tag
    // counts only for Pixels. A file with orientation 6 and no turn in the window can be saved
    // with Pixels chosen, but not with Metadata.
    const bool canSave = isPending || (isMetadataPending && method == Method::Pixels);
    saveButton->setText(isSaving ? "Saving..." : "Quick save");
    saveButton->setEnabled(!isSaving && canSave);
    exportButton->setEnabled(canSave);
    // An early return added above must clear this flag too, or the controls would never update
    // again.
    isUpdatingControls = false;
}

void RotationPanel::FlipRotateFilesTemporary(CustomFlip flip, double degrees) {
    // Qualified, since the member of the same name hides the free function.
    Vistaloom::FlipRotateFilesTemporary(workspace, fileSelection->OutputFileStore().GetFiles(), flip, degrees);
    UpdateControls();
}

void RotationPanel::RotateByOtherAngle() {
    Close();
    // The overlay can outlive the panel. The guarded pointer turns null when the panel is
    // destroyed, and the callback then does nothing; otherwise it opens the panel again and
    // ignores the rectangle that it is given.
    QPointer<RotationPanel> self(this);
    workspace.UI().ToggleOverlay(
        OverlayType::AdvancedSelect,
        {.ShowOrHide = true,
         .OverlayOptions = AdvancedSelectOverlayOptions{.CloseCallback =
                                                            [self](std::optional<Rect>) {
                                                                if (self)
                                                                    self->workspace.TogglePanel(
                                                                        PanelType::RotationPanel, {.ShowOrHide = true});
                                                            },
                                                        .SelectedToolbar = AdvancedSelectToolbar::Rotate,
                                                        .AllowRotate = true}});
}

Task<> RotationPanel::ResetFlipRotation() {
    // A copy, so that a selection changed while the question is open does not alter which files
    // are reset.
    const CustomFileList files = fileSelection->OutputFileStore().GetFiles();
    bool removeClip = false;
    if (std::ranges::any_of(files, [this](const CustomFilePtr& file) { return HasClip(*file); })) {
        CustomConfirmDialog dialog(&workspace);
        dialog.SetTitle("Remove clip");
        dialog.SetMessage("Also remove clip?");
        dialog.MakeNoTheDefault();
        co_await dialog.Show(true);
        // Decides only about the clip; the turn is reset whatever the answer.
        removeClip = dialog.Result();
    }
    for (const CustomFilePtr& file : files) {
        CustomFileSavedProperties& saved = file->SavedProperties();
        saved.FlipRotation.reset();
        if (removeClip)
            saved.VisibleAreaClip.reset();
        // For files not on view, clearing what they remember is enough. The shown file also has a
        // live layout, which is put back below.
        if (file != workspace.Media().CurrentlyVisibleFile())
            continue;
        WorkspaceMediaLayoutManager& layout = workspace.Layout();
        // The clip goes before the turn, so that the zoom is set last, on a layout that has lost
        // both.
        if (removeClip && layout.State().Properties().VisibleAreaClip)
            layout.ReleaseVisibleArea(false);
        const auto edit = layout.Edit();
        edit->SetRotation({}, true);
        // Has to follow the change of the turn: undoing a quarter turn swaps the sides, 3000 x
        // 4000 becoming 4000 x 3000, and a zoom that fits the window changes with them.
        edit->SetZoomFromCurrentZoomOption();
    }
    UpdateControls();
}

// Tries the lightest way first: for a single file whose type allows it, the tag is changed in
// place without a question. Otherwise the user confirms and the files are rewritten. The panel
// closes after a success or a refusal, and stays open when no file was rewritten.
Task<> RotationPanel::QuickSave() {
    if (isSaving)
        co_return;
    const CustomFileList files = fileSelection->OutputFileStore().GetFiles();
    if (files.empty()) {
        Close();
        co_return;
    }
    // Settled before the first await, so that the question and the write that follows it use the
    // same method even if the box changes in between.
    const Method method = MethodForSave(files);
    // Lets the read begun in OnOpened end before the file is written.
    if (updateTask)
        co_await *updateTask;

    bool triedInPlace = false;
    if (files.size() == 1 && method == Method::Metadata && files.front()->File() &&
        ModifyImageMetadataHelper::FileTypeSupportsInPlaceMetadataWriting(
            files.front()->File()->FileType().toStdString())) {
        // Remembered so that a failed attempt is not repeated: RotateGivenFiles is then told not
        // to modify in place, and the metadata is written by the other route.
        triedInPlace = true;
        if (co_await RotateGivenFileInPlace(files.front())) {
            Close();
            co_return;
        }
    }

    CustomConfirmDialog dialog(&workspace);
    dialog.SetTitle("Confirm");
    dialog.SetMessage(method == Method::Pixels
                          ? QString("Are you sure you want to rotate the image pixels? It is recommended to create a "
                                    "backup first as the file will be overwritten.")
                          : "Are you sure you want to modify the image rotation metadata? It is recommended to create "
                            "a backup first as the " +
                                QString(files.size() > 1 ? "files" : "file") +
                                " may be rewritten (but the pixel data will be unchanged).");
    dialog.MakeNoTheDefault();
    co_await dialog.Show(true);
    if (!dialog.Result()) {
        Close();
        co_return;
    }
    // True as soon as one file was rewritten, so the panel also closes when two of three files
    // succeed and one fails.
    if (co_await RotateGivenFiles(files, method, !triedInPlace))
        Close();
}

Task<bool> RotationPanel::RotateGivenFiles(CustomFileList files, CustomRotationMethod method,
                                           bool allowModifyMetadataInPlace) {
    // Set before the update, which then shows "Saving..." and disables the button, and cleared
    // before the second one, which shows the files as they are now stored. Both steps are needed
    // around the await.
    isSaving = true;
    UpdateControls();
    const bool isDone =
        co_await RotateCustomFilesHelper::RotateFiles(workspace, std::move(files), method, allowModifyMetadataInPlace);
    isSaving = false;
    UpdateControls();
    co_return isDone;
}

Task<bool> RotationPanel::RotateGivenFileInPlace(CustomFilePtr file) {
    isSaving = true;
    UpdateControls();
    // On false the file is unchanged and no message has appeared; QuickSave goes on to the
    // confirmation.
    const bool isDone = co_await RotateCustomFilesHelper::RotateFileInPlace(workspace, std::move(file));
    isSaving = false;
    UpdateControls();
    co_return isDone;
}

// Writes nothing itself: it opens the export panel with the same selection and the pending turn
// included. The selection is read after the panel has closed, so it has to survive the hiding of
// its component in OnClosed.
void RotationPanel::Export() {
    Close();
    const CustomFileList files = fileSelection->OutputFileStore().GetFiles();
    ExportModifyChosenOptions modify{.FileSelectionOption = fileSelection->GetOutputFileSelectionOption(),
                                     .IncludeCurrentFlipRotation = true,
                                     .ModifyMetadataOnly = MethodForSave(files) == Method::Metadata,
                                     .PreserveMetadata = CustomPreserveMetadataOption::All};
    // One clipped file is enough to set the crop to the clip for the whole export.
    if (std::ranges::any_of(files, [this](const CustomFilePtr& file) { return HasClip(*file); }))
        modify.CropOption = ExportModifyChosenCropOption::ToClip;
    workspace.TogglePanel(PanelType::ExportPanel, {.ShowOrHide = true,
                                                   .HideOthers = true,
                                                   .HideFlyouts = true,
                                                   .PanelOptions = ExportPanelChosenOptions{.ModifyOptions = modify}});
}

} // namespace Vistaloom
