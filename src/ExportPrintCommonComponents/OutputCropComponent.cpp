/*
 * Keeps the crop choice in a few widgets and translates it to and from an export profile. The
 * number boxes are the only store of the area and the ratio, so reading always parses their text.
 * Two orientations meet here: the view's, in which the visible area and the drawn area arrive, and
 * the output's, in which the boxes are written; RelativeOrientation leads from one to the other.
 * Changes come from the user, from a loaded profile or from the automatic settings, and the flags
 * hasUserChangedCrop, hasUserTurnedOnCrop and isSettingItself keep these apart. RefreshControls
 * then derives what is shown and refills the boxes.
 */
#include "ExportPrintCommonComponents/OutputCropComponent.h"

#include "CoreComponents/Contracts/OverlayOptions.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LostFocusGroup.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/SelectAspectRatioMenu.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportPrintCommonComponents/OutputFileCurrentProperties.h"
#include "Platform/NumberText.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>

namespace Vistaloom {

namespace {

// Text that is no number is cleared on commit. The pattern sets the decimals: pixels get up to
// two, ratios up to six, so that a ratio such as 1.777778 is not cut to 1.78.
NumberBox* MakeBox(const QString& name, const QString& pattern) {
    auto* box = new NumberBox({.Pattern = pattern, .OnInvalid = InvalidNumber::Clear});
    box->setAccessibleName(name);
    box->setFixedWidth(Theme::Scaled(72));
    return box;
}

/// What is typed, so that a click sees text that is still being edited.
std::optional<double> NumberIn(const NumberBox& box) {
    return ParseDouble(box.text());
}

void Show(NumberBox& box, std::optional<double> value) {
    box.SetValue(value);
}

} // namespace

OutputCropComponent::OutputCropComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      cropToggle(new CheckBox("Crop the outputs")),
      visibleButton(new RadioButton("To the area shown now")),
      clipButton(new RadioButton("To the clip")),
      pixelsButton(new RadioButton("To an area in pixels")),
      ratioButton(new RadioButton("To an aspect ratio")),
      leftBox(MakeBox("Left", "0.##")),
      topBox(MakeBox("Top", "0.##")),
      widthBox(MakeBox("Width", "0.##")),
      heightBox(MakeBox("Height", "0.##")),
      ratioWidthBox(MakeBox("Ratio width", "0.######")),
      ratioHeightBox(MakeBox("Ratio height", "0.######")),
      ratioMenu(new SelectAspectRatioMenu),
      ratioFlyout(new CustomFlyout(ratioMenu, this)),
      pixelsNote(new Label("In pixels of the picture as it is turned now", TextRole::Quiet)),
      ratioNote(new Label("Width to height of the picture as it is turned now", TextRole::Quiet)) {
    cropToggle->setToolTip("Export a part of each picture");
    ratioWidthBox->setPlaceholderText("Width");
    ratioHeightBox->setPlaceholderText("Height");
    clipButton->setToolTip("The part of the picture that the view's clip leaves");
    // The group is exclusive: checking one button unchecks the others, which SetType relies on.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {visibleButton, clipButton, pixelsButton, ratioButton}) {
        group->addButton(button);
        // Only the button that becomes checked acts.
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                HandleTypeChecked();
        });
    }
    auto* wholeButton = new QPushButton("Whole");
    wholeButton->setToolTip("The whole picture");
    auto* visibleAreaButton = new QPushButton("Shown");
    visibleAreaButton->setToolTip("The part of the picture that the view shows now");
    selectButton = new QPushButton("Select…");
    selectButton->setToolTip("Draw the area on the picture");
    auto* ratioPresetsButton = new QPushButton("Presets…");
    ratioPresetsButton->setToolTip("Common aspect ratios");
    // A note comes with "Include the current rotation and flip", which stands below: it keeps its room while hidden,
    // so that the box just clicked stays under the pointer.
    for (Label* note : {pixelsNote, ratioNote}) {
        note->setWordWrap(true);
        KeepRoomWhenHidden(*note);
    }
    const auto labelled = [](const QString& text, NumberBox* box) {
        auto* label = new Label(text, TextRole::Body);
        label->setMinimumWidth(Theme::Scaled(48));
        return Row({label, box});
    };
    pixelsSection = Group(Column({Row({labelled("Left", leftBox), labelled("Top", topBox), Stretch{}}),
                                  Row({labelled("Width", widthBox), labelled("Height", heightBox), Stretch{}}),
                                  Row({wholeButton, visibleAreaButton, selectButton, Stretch{}}), pixelsNote}));
    ratioSection = Group(
        Column({Row({ratioWidthBox, new Label(":", TextRole::Quiet), ratioHeightBox, ratioPresetsButton, Stretch{}}),
                ratioNote}));
    pixelsSection->hide();
    ratioSection->hide();
    clipButton->hide();
    inner = Group(Column({visibleButton, clipButton, pixelsButton, ratioButton, pixelsSection, ratioSection}));
    inner->hide();
    setLayout(Column({new Label("Crop", TextRole::Heading), cropToggle, inner}));

    connect(cropToggle, &QCheckBox::toggled, this, &OutputCropComponent::HandleToggled);
    for (NumberBox* box : {leftBox, topBox, widthBox, heightBox})
        connect(box, &TextBox::Committed, this, [this] { OnOptionsChanged(false); });
    // The two ratio boxes report through one group instead of each by itself, since one number
    // alone makes no ratio. An incomplete pair clears the menu's value.
    connect(new LostFocusGroup({ratioWidthBox, ratioHeightBox}, this), &LostFocusGroup::LostFocus, this, [this] {
        const auto ratio = GetImageRatioFractionFromText();
        // Keeps the menu's ValueChanged handler from writing the value straight back into the
        // boxes it was just read from.
        isUpdatingRatioMenu = true;
        ratioMenu->SetValue(ratio ? std::optional(Size(ratio->X, ratio->Y)) : std::nullopt);
        isUpdatingRatioMenu = false;
        OnOptionsChanged(false);
    });
    connect(ratioMenu, &SelectAspectRatioMenu::ValueChanged, this, [this] {
        if (isUpdatingRatioMenu)
            return;
        // The opposite direction: a preset such as 16 : 9 fills the boxes with 16 and 9, and no
        // preset passes no value to either box.
        const auto ratio = ratioMenu->Value();
        Show(*ratioWidthBox, ratio ? std::optional<double>(ratio->Width) : std::nullopt);
        Show(*ratioHeightBox, ratio ? std::optional<double>(ratio->Height) : std::nullopt);
        OnOptionsChanged(false);
    });
    connect(ratioMenu, &SelectAspectRatioMenu::CloseMenuRequested, ratioFlyout, &CustomFlyout::Hide);
    connect(ratioPresetsButton, &QPushButton::clicked, this,
            [this, ratioPresetsButton] { ratioFlyout->ShowAt(*ratioPresetsButton); });
    connect(wholeButton, &QPushButton::clicked, this, &OutputCropComponent::SetCropTextToWhole);
    connect(visibleAreaButton, &QPushButton::clicked, this, &OutputCropComponent::SetCropTextToVisible);
    connect(selectButton, &QPushButton::clicked, this, &OutputCropComponent::SelectAreaOnImage);
    // Comes after the widgets and connections exist and before the first load, because
    // SetCropTextToWhole and the automatic settings return at once while IsInitialized is false.
    MarkInitialized();
    LoadExportProfile(nullptr);
}

bool OutputCropComponent::IsCropOn() const {
    return cropToggle->isChecked();
}

void OutputCropComponent::SetIncludeCurrentRotation(bool include) {
    // The exchange hands back the old value, so setting the same value again causes no refresh. A
    // real change alters SelectedOrientation, and with it the meaning of the numbers in the pixel
    // boxes.
    if (std::exchange(includeCurrentRotation, include) != include)
        UpdateControls();
}

std::optional<Rect> OutputCropComponent::GetImageAreaFromText() const {
    const auto left = NumberIn(*leftBox), top = NumberIn(*topBox), width = NumberIn(*widthBox),
               height = NumberIn(*heightBox);
    // A size of 0 passes and so does a negative left or top: -5, 0, 100, 0 gives a rectangle,
    // while a width of -1 gives none.
    if (!left || !top || !width || !height || *width < 0 || *height < 0)
        return std::nullopt;
    return Rect(*left, *top, *width, *height);
}

std::optional<Point> OutputCropComponent::GetImageRatioFractionFromText() const {
    const auto x = NumberIn(*ratioWidthBox), y = NumberIn(*ratioHeightBox);
    // A zero side is refused here, unlike in the pixel area, since 16 : 0 is no ratio. X carries
    // the width and Y the height.
    if (!x || !y || *x <= 0 || *y <= 0)
        return std::nullopt;
    return Point(*x, *y);
}

CustomFlipRotation OutputCropComponent::SelectedOrientation() const {
    return includeCurrentRotation && Workspace() ? Workspace()->Layout().State().FlipRotation() : CustomFlipRotation();
}

// Takes the view's turn back, then applies the output's. With the view turned by 90 degrees and
// the rotation not included, the result is a turn by 270; with it included the two cancel out and
// callers skip the conversion. The workspace is used unchecked, so callers must have tested it.
CustomFlipRotation OutputCropComponent::RelativeOrientation() const {
    return CustomFlipRotation::Combine(Workspace()->Layout().State().FlipRotation().GetInverse(),
                                       SelectedOrientation());
}

// Rounds to whole pixels, halves away from zero: 10.4 becomes 10 and 99.5 becomes 100. It reports
// nothing; callers decide whether the change is passed on.
void OutputCropComponent::WriteArea(Rect area) {
    Show(*leftBox, std::round(area.X));
    Show(*topBox, std::round(area.Y));
    Show(*widthBox, std::round(area.Width));
    Show(*heightBox, std::round(area.Height));
}

void OutputCropComponent::SetCropTextToWhole() {
    if (!IsInitialized() || !Workspace())
        return;
    // Remembered so that only a real change is reported. RefreshControls calls this on its own,
    // and a report each time would announce changes that nobody made.
    const auto before = GetImageAreaFromText();
    // The size follows the output's orientation: a 4000 x 3000 picture in a view turned by 90
    // degrees gives 3000 x 4000 when the rotation is included, else 4000 x 3000.
    const Size size = MediaLayoutHelper::GetRotatedImageSize(Workspace()->Layout().State().OriginalImageSize(),
                                                             SelectedOrientation());
    WriteArea(Rect(0, 0, size.Width, size.Height));
    if (GetImageAreaFromText() != before)
        OnOptionsChanged(false);
}

void OutputCropComponent::SetCropTextToVisible() {
    if (!IsInitialized() || !Workspace())
        return;
    const auto before = GetImageAreaFromText();
    const MediaLayoutState& state = Workspace()->Layout().State();
    const Size shown = state.GetRotatedImageSize();
    // The visible area is in the view's orientation; without one, the whole picture as shown
    // stands in for it.
    Rect area = state.GetVisibleArea().value_or(Rect(0, 0, shown.Width, shown.Height));
    // Brings the area to the output's orientation. For a view turned by 90 degrees and an upright
    // output, an area of 100 x 50 becomes 50 x 100.
    if (const CustomFlipRotation relative = RelativeOrientation(); !relative.IsIdentity())
        area = MediaLayoutHelper::GetRectWithinRotatedImage(area, relative, shown);
    WriteArea(area);
    if (GetImageAreaFromText() != before)
        OnOptionsChanged(false);
}

void OutputCropComponent::SelectAreaOnImage() {
    // Without a picture in the view the overlay does not open, and would never give the host back.
    if (!IsInitialized() || !Workspace() || !Workspace()->Layout().State().HasCurrentlyVisibleMediaSource())
        return;
    // The overlay works in the view's orientation; the boxes hold the output's.
    std::optional<Rect> initial = GetImageAreaFromText();
    if (const CustomFlipRotation relative = RelativeOrientation(); initial && !relative.IsIdentity()) {
        // The rectangle from the boxes lies within the picture as it is exported, so that size
        // goes with the inverse turn. CompleteSelection goes the other way and uses the view's
        // size.
        const Size stored = MediaLayoutHelper::GetRotatedImageSize(Workspace()->Layout().State().OriginalImageSize(),
                                                                   SelectedOrientation());
        initial = MediaLayoutHelper::GetRectWithinRotatedImage(*initial, relative.GetInverse(), stored);
    }
    Q_EMIT ToggleParentPanelRequsted({.ShowOrHide = false, .HideOthers = true, .HideFlyouts = true});
    // The overlay holds the callback until it closes, and this component may be destroyed before
    // then; the guarded pointer turns a late call into nothing.
    const QPointer self(this);
    Workspace()->UI().ToggleOverlay(OverlayType::AdvancedSelect, {.ShowOrHide = true,
                                                                  .HideOthers = true,
                                                                  .HideFlyouts = true,
                                                                  .OverlayOptions = AdvancedSelectOverlayOptions{
                                                                      .CloseCallback =
                                                                          [self](std::optional<Rect> area) {
                                                                              if (self)
                                                                                  self->CompleteSelection(area);
                                                                          },
                                                                      .TemporarySelectMode = true,
                                                                      .InitialSelectedArea = initial}});
}

void OutputCropComponent::CompleteSelection(std::optional<Rect> viewArea) {
    if (!Workspace())
        return;
    // No area leaves the boxes as they were and reports no change, but the signal below is still
    // raised so that the hidden host comes back.
    if (viewArea) {
        Rect area = *viewArea;
        if (const CustomFlipRotation relative = RelativeOrientation(); !relative.IsIdentity())
            area = MediaLayoutHelper::GetRectWithinRotatedImage(area, relative,
                                                                Workspace()->Layout().State().GetRotatedImageSize());
        WriteArea(area);
        OnOptionsChanged(false);
    }
    Q_EMIT ToggleParentPanelRequsted({.ShowOrHide = true, .HideOthers = true, .HideFlyouts = true});
}

void OutputCropComponent::HandleToggled() {
    // Only a change by the user's hand sets these flags; loading a profile and the automatic
    // settings move the same toggle. Turning the crop off counts as a change too, which stops the
    // automatic settings from turning it on again for this file.
    if (!IsUpdating()) {
        hasUserChangedCrop = true;
        hasUserTurnedOnCrop = IsCropOn();
    }
    if (!isSettingItself) // The refresh that follows the automatic settings sees the change.
        UpdateControls();
    OnOptionsChanged(true);
}

void OutputCropComponent::HandleTypeChecked() {
    if (!IsUpdating()) {
        hasUserChangedCrop = true;
        // Choosing a type while the crop is on counts as wanting the crop, just as if the user had
        // ticked the box.
        if (IsCropOn())
            hasUserTurnedOnCrop = true;
    }
    if (!isSettingItself) // The refresh that follows the automatic settings sees the change.
        UpdateControls();
    OnOptionsChanged(true);
}

// Checking a button that is already checked raises no toggled signal, so HandleTypeChecked runs
// only when the type really changes.
void OutputCropComponent::SetType(QRadioButton* button) {
    button->setChecked(true);
}

void OutputCropComponent::LoadProfileValues(const ExportImageProfile& profile) {
    // Under automatic settings the profile's own switch and type are ignored in favour of the
    // default profile's, yet its area and ratio are still loaded below. A stored area of 100 x 100
    // therefore appears in the boxes whatever type is selected.
    const ExportImageProfile& switches = profile.CropUseAutoSettings ? ExportImageProfile::Default() : profile;
    cropToggle->setChecked(switches.CropIsOn);
    using enum ExportProfileCropType;
    switch (switches.Crop.CropType) {
    case ToClip: SetType(clipButton); break;
    case SpecifyPixels: SetType(pixelsButton); break;
    case SpecifyRatio: SetType(ratioButton); break;
    default: SetType(visibleButton); break;
    }
    const auto& area = profile.Crop.CropArea;
    Show(*leftBox, area ? std::optional<double>(area->X) : std::nullopt);
    Show(*topBox, area ? std::optional<double>(area->Y) : std::nullopt);
    Show(*widthBox, area ? std::optional<double>(area->Width) : std::nullopt);
    Show(*heightBox, area ? std::optional<double>(area->Height) : std::nullopt);
    const auto& ratio = profile.Crop.CropRatio;
    Show(*ratioWidthBox, ratio ? std::optional<double>(ratio->X) : std::nullopt);
    Show(*ratioHeightBox, ratio ? std::optional<double>(ratio->Y) : std::nullopt);
    // The boxes already hold the loaded ratio; the flag keeps the menu from writing it back and
    // reporting a change.
    isUpdatingRatioMenu = true;
    ratioMenu->SetValue(ratio ? std::optional(Size(ratio->X, ratio->Y)) : std::nullopt);
    isUpdatingRatioMenu = false;
    if (!area)
        SetCropTextToWhole();
    // Set after the widgets, so that these values hold whatever the handlers did. An automatic
    // profile leaves both false, which lets the forced call below choose the crop from the files.
    hasUserTurnedOnCrop = !profile.CropUseAutoSettings && profile.CropIsOn;
    hasUserChangedCrop = !profile.CropUseAutoSettings;
    SetDefaultCurrentExportOptionsIfNeeded(true, false);
}

void OutputCropComponent::PopulateProfile(ExportImageProfile& profile, bool) {
    using enum ExportProfileCropType;
    profile.CropIsOn = IsCropOn();
    profile.Crop.CropType = clipButton->isChecked()     ? ToClip
                            : pixelsButton->isChecked() ? SpecifyPixels
                            : ratioButton->isChecked()  ? SpecifyRatio
                                                        : ToVisible;
    // Area and ratio are stored whatever the type, so the numbers of a type that is not selected
    // survive a save. Text that gives no area is stored as none, and loading that fills in the
    // whole picture.
    profile.Crop.CropArea = GetImageAreaFromText();
    profile.Crop.CropRatio = GetImageRatioFractionFromText();
}

void OutputCropComponent::OnShown() {
    SetDefaultCurrentExportOptionsIfNeeded(true, false);
}

// Without force this only notes the file on screen. With force it also applies the automatic
// rules, unless the user has changed the crop for that file. It does nothing while the block is
// hidden; OnShown makes up for that with a forced call.
void OutputCropComponent::SetDefaultCurrentExportOptionsIfNeeded(bool force, bool updateControls) {
    if (!IsInitialized() || !Workspace() || !IsVisible())
        return;
    CombinedWorkspace& workspace = *Workspace();
    const CustomFilePtr& current = workspace.Media().CurrentlyVisibleFile();
    // A file that has since been destroyed locks to null, and so counts as another file unless
    // there is none on screen now either.
    const bool isOtherFile = cachedCurrentFile.lock() != current;
    if (isOtherFile)
        cachedCurrentFile = current;
    if (!force)
        return;

    // Switch and type may both change below; the deferral lives to the end of the method, so their
    // reports are held back until both are settled.
    const auto deferral = DeferOptionsChanged();
    // The former value is put back at the end instead of false, so a nested call does not end the
    // outer one's marking.
    const bool wasSetting = std::exchange(isSettingItself, true);
    // A new file gives the automatic rules a free hand again, but hasUserTurnedOnCrop stays: it is
    // what keeps a crop the user turned on from being switched off further down.
    if (isOtherFile)
        hasUserChangedCrop = false;
    if (!hasUserChangedCrop) {
        const CustomFileList files = OutputFileStore() ? OutputFileStore()->GetFiles() : CustomFileList();
        // An empty list starts as not upright and has neither clip nor area, so it never turns the
        // crop on.
        bool anyClip = false, anyVisibleArea = false, allUpright = !files.empty();
        for (const CustomFilePtr& file : files) {
            if (!file)
                continue;
            anyClip = anyClip || OutputFileCurrentProperties::VisibleAreaClipOf(workspace, *file).has_value();
            anyVisibleArea =
                anyVisibleArea || OutputFileCurrentProperties::VisibleAreaRatioOf(workspace, *file).has_value();
            // Only the turn counts; a picture that is flipped but not turned is still upright
            // here.
            allUpright = allUpright &&
                         OutputCustomFileCurrentPropertiesHelper::GetCurrentFlipRotationForFile(&workspace, file.get())
                                 .Rotation == 0;
        }
        // Turns the crop on, or switches between clip and visible area, but never replaces a pixel
        // area or ratio that is in use. Suppose the crop is off and one of two files has a clip:
        // it goes on, to the clip. If the other file is turned by 90 degrees and the rotation is
        // not included, nothing is turned on.
        if ((anyClip || anyVisibleArea) && (!IsCropOn() || visibleButton->isChecked() || clipButton->isChecked()) &&
            (includeCurrentRotation || allUpright)) {
            cropToggle->setChecked(true);
            // A clip in one file outweighs visible areas in the others, as the type holds for the
            // whole list.
            SetType(anyClip ? clipButton : visibleButton);
        } else if (IsCropOn()) {
            // A crop to the clip ends with the last clip, even if the user had turned it on. A
            // crop to the shown area ends only if the user had not.
            if (!anyClip && clipButton->isChecked()) {
                cropToggle->setChecked(false);
                hasUserTurnedOnCrop = false;
            } else if (!hasUserTurnedOnCrop && !anyVisibleArea && visibleButton->isChecked()) {
                cropToggle->setChecked(false);
                hasUserTurnedOnCrop = false;
            }
        }
    }
    isSettingItself = wasSetting;
    if (updateControls)
        UpdateControls();
}

void OutputCropComponent::RefreshControls(const CustomFileList& files) {
    // A look without force only notes the file on screen, so that the user's choices stay while it is shown.
    SetDefaultCurrentExportOptionsIfNeeded(false, false);
    CombinedWorkspace& workspace = *Workspace();
    const MediaLayoutState& state = workspace.Layout().State();
    const CustomFilePtr& current = workspace.Media().CurrentlyVisibleFile();
    const SessionSettings& settings = workspace.Settings();
    // The view's clip counts only while it is the selected kind of visible area, and only if it
    // concerns the outputs: the file on screen is one of them, or the setting keeps the visible
    // area across files.
    const bool viewHasClip = state.VisibleAreaOptionSelected() == VisibleAreaOption::Clip &&
                             state.Properties().VisibleAreaClip &&
                             (std::ranges::find(files, current) != files.end() || settings.KeepVisibleArea);
    // Files that are not on screen can bring a clip as well, from their saved properties, if the
    // settings remember clips.
    const bool rememberedClip = settings.RememberClip && std::ranges::any_of(files, [](const CustomFilePtr& file) {
                                    const CustomFileSavedProperties* saved =
                                        file ? file->FindSavedProperties() : nullptr;
                                    return saved && saved->VisibleAreaClip;
                                });
    showsToClip = viewHasClip || rememberedClip;
    clipButton->setVisible(showsToClip);
    // A hidden button must not stay chosen, or the user could not see which type is in force.
    if (!showsToClip && clipButton->isChecked())
        SetType(visibleButton);
    inner->setVisible(IsCropOn());
    // With the crop off, typed pixels give way to the whole picture, so turning it on later starts
    // from there.
    if (!IsCropOn())
        SetCropTextToWhole();
    showsPixels = pixelsButton->isChecked();
    showsRatio = !showsPixels && ratioButton->isChecked();
    pixelsSection->setVisible(showsPixels);
    ratioSection->setVisible(showsRatio);
    // For the shown area and the clip, the boxes follow the view although they are hidden.
    // Switching to pixels then starts from what was last shown, and from that moment this step
    // leaves the typed numbers alone.
    if (!showsPixels && !showsRatio && IsCropOn())
        SetCropTextToVisible();
    // Drawing needs a picture in the view.
    selectButton->setEnabled(state.HasCurrentlyVisibleMediaSource());
    pixelsNote->setVisible(includeCurrentRotation);
    ratioNote->setVisible(includeCurrentRotation);
}

} // namespace Vistaloom
