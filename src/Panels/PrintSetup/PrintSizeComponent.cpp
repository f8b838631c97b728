/*
 * Builds the controls for the printed size, layout and margins, fills them from a print profile
 * and writes them back into one. Loading runs from LoadPrintProfile through the base class to
 * LoadProfileValues, with the size part handed over in loadingSize. A user's change goes through
 * HandleUserChange, and RefreshControls then narrows the option lists and works out what is shown.
 * The flags it leaves behind are read again by PopulatePrintProfileFromCurrentOptions, so they
 * must be up to date before a profile is made. The lengths in the boxes are in currentUnit, which
 * has to change together with their values.
 */
#include "Panels/PrintSetup/PrintSizeComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Toggles.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "Platform/NumberText.h"
#include "Theme/Theme.h"

#include <QButtonGroup>
#include <QGridLayout>

#include <limits>

namespace Vistaloom {
namespace {

// A printed width or height, which may be left empty to follow the image's proportions.
const NumberBoxOptions LengthBox{.Pattern = QStringLiteral("0.####"), .OnInvalid = InvalidNumber::ClearIfEmpty};
// A resolution may not go below 0. Unlike the lengths and margins, it does not ask for an emptied
// box to stay clear.
const NumberBoxOptions DpiBox{.Minimum = 0, .Pattern = QStringLiteral("0.####")};
// Margins keep their fractions: a pattern of whole numbers would turn 0.5 in into 1 in. An empty one is 0.
const NumberBoxOptions MarginBox{.Pattern = QStringLiteral("0.####"), .OnInvalid = InvalidNumber::ClearIfEmpty};

using enum ImagesPerPageOption;
using Scale = CustomPrintScaleOption;

// The list is built on the first call and shared from then on, so the reference stays valid.
// Centimetres come first, which makes them the choice that Select falls back to; that agrees with
// the value_or(Cm) used elsewhere.
const Options<CustomPrintUnit>& Units() {
    static const Options<CustomPrintUnit> list{
        {CustomPrintUnit::Cm, "cm"}, {CustomPrintUnit::Mm, "mm"}, {CustomPrintUnit::In, "in"}};
    return list;
}

// Center stands first because Select takes the first entry for a value that the list lacks.
const Options<PrintHorizontalAlignment>& HorizontalAlignments() {
    static const Options<PrintHorizontalAlignment> list{{PrintHorizontalAlignment::Center, "Center"},
                                                        {PrintHorizontalAlignment::Left, "Left"},
                                                        {PrintHorizontalAlignment::Right, "Right"}};
    return list;
}

const Options<PrintVerticalAlignment>& VerticalAlignments() {
    static const Options<PrintVerticalAlignment> list{{PrintVerticalAlignment::Center, "Center"},
                                                      {PrintVerticalAlignment::Top, "Top"},
                                                      {PrintVerticalAlignment::Bottom, "Bottom"}};
    return list;
}

// The choice decides which resolution rows RefreshControls shows: one box for X = Y, two for X ≠
// Y, none for the image's own DPI.
const Options<PrintImageDpiOption>& DpiOptions() {
    static const Options<PrintImageDpiOption> list{{PrintImageDpiOption::SpecifyUniform, "Specify, X = Y"},
                                                   {PrintImageDpiOption::SpecifyNonUniform, "Specify, X ≠ Y"},
                                                   {PrintImageDpiOption::UseImage, "Use image DPI"}};
    return list;
}

// The full list, in display order. GetScaleOptions narrows it: without a fixed size or resolution,
// Fit, Fill and Stretch remain.
const Options<CustomPrintScaleOption>& ScaleOptions() {
    static const Options<CustomPrintScaleOption> list{{Scale::Fit, "Fit"},
                                                      {Scale::FitKeepSpace, "Fit, keep space between images"},
                                                      {Scale::Fill, "Fill"},
                                                      {Scale::Stretch, "Stretch"}};
    return list;
}

// One must stay first: RefreshControls goes to index 0 when the chosen option is no longer
// offered, and One is offered in each mode.
const Options<ImagesPerPageOption>& ImagesPerPageOptions() {
    static const Options<ImagesPerPageOption> list{{One, "One"},
                                                   {MaxDistinct, "As many as possible, distinct"},
                                                   {Max, "As many as possible"},
                                                   {AllOnOnePage, "All on one page"},
                                                   {Specify, "Specify"}};
    return list;
}

/// The options of `all` whose values are allowed, in the list's order.
template <class T>
Options<T> Filtered(const Options<T>& all, const std::vector<T>& allowed) {
    Options<T> result;
    for (const Option<T>& option : all)
        if (std::ranges::find(allowed, option.Value) != allowed.end())
            result.push_back(option);
    return result;
}

// The bare values in the list's order, so that two sets of options can be compared with ==, as
// RefreshControls does to see whether a box needs new options.
template <class T>
std::vector<T> ValuesOf(const Options<T>& options) {
    std::vector<T> values;
    for (const Option<T>& option : options)
        values.push_back(option.Value);
    return values;
}

/// Selects the option with the value, else the first.
template <class T>
void Select(OptionComboBox<T>& box, T value) {
    // A value without a matching option leaves the box with no choice, which Value() reports as
    // empty; the first option then stands in, so that a filled box is never left undecided.
    box.SetValue(value);
    if (!box.Value() && box.count() > 0)
        box.setCurrentIndex(0);
}

// Centimetres are the default branch, so a value outside the enumeration also gets a text.
QString UnitText(CustomPrintUnit unit) {
    switch (unit) {
    case CustomPrintUnit::In: return "in";
    case CustomPrintUnit::Mm: return "mm";
    default: return "cm";
    }
}

// Wrapping lets the note grow downwards, where a single long line would force the panel wider.
Label* WrappedNote(const QString& text) {
    auto* note = new Label(text, TextRole::Quiet);
    note->setWordWrap(true);
    return note;
}

// A text of nothing but spaces counts as empty too, so it means "follow the proportions" in a
// length box.
bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

// The wrappers start as null and are made by MakeSizeModeRows and MakeLayoutRows, which place the
// boxes created here. Nothing may refresh the controls before both have run, since RefreshControls
// uses the wrappers unchecked.
PrintSizeComponent::PrintSizeComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      unitsBox(new OptionComboBox<CustomPrintUnit>(Units())),
      wholePageButton(new RadioButton("Fill the page")),
      specifySizeButton(new RadioButton("Set the printed size")),
      specifyDpiButton(new RadioButton("Set the resolution")),
      sizeWrapper(nullptr),
      widthBox(MakeNumberBox(6, LengthBox)),
      heightBox(MakeNumberBox(6, LengthBox)),
      dpiWrapper(nullptr),
      dpiOptionBox(new OptionComboBox<PrintImageDpiOption>(DpiOptions())),
      dpiUniformWrapper(nullptr),
      dpiUniformBox(MakeNumberBox(6, DpiBox)),
      dpiNonUniformWrapper(nullptr),
      dpiXBox(MakeNumberBox(6, DpiBox)),
      dpiYBox(MakeNumberBox(6, DpiBox)),
      scaleWrapper(nullptr),
      scaleBox(new OptionComboBox<CustomPrintScaleOption>(ScaleOptions())),
      imagesPerPageBox(new OptionComboBox<ImagesPerPageOption>(ImagesPerPageOptions())),
      imagesPerPageTextBox(MakeNumberBox(4, {.Minimum = 1, .Pattern = QStringLiteral("0"), .IsWhole = true})),
      alignmentWrapper(nullptr),
      horizontalAlignmentBox(new OptionComboBox<PrintHorizontalAlignment>(HorizontalAlignments())),
      verticalAlignmentBox(new OptionComboBox<PrintVerticalAlignment>(VerticalAlignments())),
      autoRotateBox(new CheckBox("Turn images to suit the page")),
      matchPrinterDpiBox(new CheckBox("Render at the printer's resolution")) {
    // The margin boxes must exist before MakeLayoutRows, which puts them into its grid.
    for (NumberBox*& box : marginBoxes)
        box = MakeNumberBox(4, MarginBox);
    unitsBox->setAccessibleName("Unit");
    dpiOptionBox->setAccessibleName("Resolution");
    scaleBox->setAccessibleName("Scale");
    imagesPerPageBox->setAccessibleName("Images per page");
    imagesPerPageTextBox->setAccessibleName("Number of images per page");
    horizontalAlignmentBox->setAccessibleName("Horizontal position");
    verticalAlignmentBox->setAccessibleName("Vertical position");
    matchPrinterDpiBox->setToolTip(
        "Images are rendered at the resolution that the printer prints at, not at their own");

    auto* column = Column({MakeSizeModeRows(), MakeLayoutRows()});
    column->setSpacing(Theme::Spacing * 2);
    setLayout(column);

    unitsBox->OnChosen(this, [this](CustomPrintUnit) { ChangeUnit(); });
    // The group makes the three modes exclude each other, so checking one in LoadProfileValues is
    // enough to clear the others.
    auto* group = new QButtonGroup(this);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(wholePageButton), static_cast<QAbstractButton*>(specifySizeButton),
          static_cast<QAbstractButton*>(specifyDpiButton)}) {
        group->addButton(button);
        // A change of mode toggles two buttons, the one going off and the one coming on. Reacting
        // to the checked one alone gives one HandleUserChange for each choice, and the second test
        // keeps out buttons set while the controls are being updated.
        connect(button, &QAbstractButton::toggled, this, [this](bool checked) {
            if (checked && !IsUpdatingControls())
                HandleUserChange();
        });
    }
    // These choices decide which other options make sense: the resolution rows, the position on
    // the page and the count box depend on them, so each has to lead to a refresh.
    dpiOptionBox->OnChosen(this, [this](PrintImageDpiOption) { HandleUserChange(); });
    scaleBox->OnChosen(this, [this](CustomPrintScaleOption) { HandleUserChange(); });
    imagesPerPageBox->OnChosen(this, [this](ImagesPerPageOption) { HandleUserChange(); });
    // The typed count matters to the layout as well: going from 1 to 2 hides the automatic turning
    // and, when images fill the page, the scale.
    connect(imagesPerPageTextBox, &NumberBox::ValueEdited, this, [this] { HandleUserChange(); });

    wholePageButton->setChecked(true);
    // Before this, the option lists are not narrowed and no profile is written. It comes once all
    // controls exist and ahead of the first load, which fills them from the default profile.
    MarkInitialized();
    LoadPrintProfile(nullptr);
}

NumberBox* PrintSizeComponent::MakeNumberBox(int digits, const NumberBoxOptions& options) {
    // What is no number is refused as the box loses the keys, so that the box always shows what a profile gets.
    auto* box = new NumberBox(options);
    box->SetWidthInDigits(digits);
    return box;
}

// An empty `unit` marks the box as a length: its label starts as cm and is kept in unitLabels,
// where RefreshControls rewrites it. A fixed unit such as DPI is never touched again.
QWidget* PrintSizeComponent::NumberRow(const QString& label, NumberBox* box, const QString& unit) {
    box->setAccessibleName(label);
    auto* unitLabel = new Label(unit.isEmpty() ? QStringLiteral("cm") : unit, TextRole::Quiet);
    // A length follows the chosen unit.
    if (unit.isEmpty())
        unitLabels.push_back(unitLabel);
    auto* name = new Label(label);
    // Names are at least as wide as "Height", so that the Width and Height boxes start at the same
    // place.
    name->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Height")) + Theme::Spacing);
    return Group(Row({name, box, unitLabel, Stretch{}}));
}

// Each radio button is followed by the wrapper with its details, which RefreshControls shows while
// that button is checked.
QWidget* PrintSizeComponent::MakeSizeModeRows() {
    sizeWrapper = Group(Column({NumberRow("Width", widthBox, {}), NumberRow("Height", heightBox, {}),
                                WrappedNote("Leave one side empty to keep the image's proportions.")}));
    // The left indent sets the details under their radio button.
    sizeWrapper->layout()->setContentsMargins(Theme::Spacing * 3, 0, 0, 0);
    dpiUniformWrapper = NumberRow("Both", dpiUniformBox, "DPI");
    dpiNonUniformWrapper = Group(Column({NumberRow("Across", dpiXBox, "DPI"), NumberRow("Down", dpiYBox, "DPI")}));
    // Hiding the outer wrapper hides both inner rows, whatever their own state. RefreshControls
    // can therefore set the inner rows from the resolution option alone, without looking at the
    // size mode.
    dpiWrapper = Group(Column({dpiOptionBox, dpiUniformWrapper, dpiNonUniformWrapper}));
    dpiWrapper->layout()->setContentsMargins(Theme::Spacing * 3, 0, 0, 0);
    wholePageButton->setToolTip("Each image takes as much of the page as the layout leaves it");
    specifyDpiButton->setToolTip("The printed size follows from the image's pixels and a resolution");
    return Group(Column({Row({new Label("Unit"), unitsBox, Stretch{}}), wholePageButton, specifySizeButton, sizeWrapper,
                         specifyDpiButton, dpiWrapper}));
}

QWidget* PrintSizeComponent::MakeLayoutRows() {
    scaleWrapper = Group(Column({new Label("Scale"), scaleBox}));
    auto* margins = new QGridLayout;
    margins->setContentsMargins({});
    margins->setHorizontalSpacing(Theme::Spacing);
    margins->setVerticalSpacing(Theme::Spacing);
    // The order left, top, right, bottom is shared with LoadProfileValues and GetMinImageMargin,
    // which go by position; changing it here alone would swap margins.
    static const std::array<const char*, 4> sides{"Left", "Top", "Right", "Bottom"};
    for (int at = 0; at < 4; ++at) {
        marginBoxes[at]->setAccessibleName(QString("%1 margin").arg(sides[at]));
        // Two pairs of label and box to a row: left (0) goes to row 0, columns 0 and 1; top (1) to
        // row 0, columns 2 and 3; right (2) and bottom (3) take the same columns in row 1.
        margins->addWidget(new Label(sides[at]), at / 2, (at % 2) * 2);
        margins->addWidget(marginBoxes[at], at / 2, (at % 2) * 2 + 1);
    }
    // One unit for the four, so that the grid fits a narrow panel.
    auto* marginUnit = new Label("cm", TextRole::Quiet);
    unitLabels.push_back(marginUnit);
    // The empty fifth column takes the spare width, so the boxes stay together at the left.
    margins->setColumnStretch(4, 1);
    auto* marginHint = WrappedNote("The least space around each image and between images");
    alignmentWrapper = Group(
        Column({new Label("Position on the page"), Row({horizontalAlignmentBox, verticalAlignmentBox, Stretch{}})}));
    // The scale, which shows or goes with the number of images a page, comes below it, so that choosing that number
    // moves nothing under the pointer.
    return Group(Column({new Label("Images per page"), Row({imagesPerPageBox, imagesPerPageTextBox}), scaleWrapper,
                         Row({new Label("Margins"), marginUnit, Stretch{}}), marginHint, margins, alignmentWrapper,
                         autoRotateBox, matchPrinterDpiBox}));
}

// Whether there are several outputs depends on this flag as well as on the files, and with it the
// choices for images per page and the printer resolution option. Hence the refresh, which an
// unchanged value skips.
void PrintSizeComponent::SetExportAllFramesSeparately(bool value) {
    if (value == exportAllFramesSeparately)
        return;
    exportAllFramesSeparately = value;
    UpdateControls();
}

bool PrintSizeComponent::HasMultipleOutputs(const CustomFileList& files) const {
    return ExportPrintCommonCustomFilesCoreHelper::HasMultipleOutputs(files, exportAllFramesSeparately, false);
}

// Filling the page is what remains when neither of the other two is checked, so there is a mode
// even if no button is.
PrintSizeComponent::SizeMode PrintSizeComponent::CurrentSizeMode() const {
    return specifySizeButton->isChecked()  ? SizeMode::SpecifySize
           : specifyDpiButton->isChecked() ? SizeMode::SpecifyDpi
                                           : SizeMode::UseWholePage;
}

// Packing as many as possible needs a known image size, while putting all on one page needs a free
// one and several images. One image that fills the page gives One and Specify; several add
// AllOnOnePage. With a set size, one image gives One, Max and Specify, and several add
// MaxDistinct.
std::vector<ImagesPerPageOption> PrintSizeComponent::GetImagesPerPageOptions(const CustomFileList& files) const {
    if (!IsInitialized())
        return ValuesOf(ImagesPerPageOptions());
    std::vector<ImagesPerPageOption> allowed{One, Specify};
    const bool several = HasMultipleOutputs(files);
    if (!wholePageButton->isChecked()) {
        if (several)
            allowed.push_back(MaxDistinct);
        allowed.push_back(Max);
    } else if (several) {
        allowed.push_back(AllOnOnePage);
    }
    // Filtering restores the display order, whatever the order of the additions above. The
    // comparison with shownImagesPerPage relies on that.
    return ValuesOf(Filtered(ImagesPerPageOptions(), allowed));
}

// Keeping the space between images is offered only with a set size or resolution. The result is in
// display order, for the comparison with shownScales.
std::vector<CustomPrintScaleOption> PrintSizeComponent::GetScaleOptions() const {
    if (!IsInitialized())
        return ValuesOf(ScaleOptions());
    std::vector<CustomPrintScaleOption> allowed{Scale::Fit, Scale::Fill, Scale::Stretch};
    if (specifySizeButton->isChecked() || specifyDpiButton->isChecked())
        allowed.push_back(Scale::FitKeepSpace);
    return ValuesOf(Filtered(ScaleOptions(), allowed));
}

// The controls are settled first, so that a profile made in answer to the change sees the current
// options and flags.
void PrintSizeComponent::HandleUserChange() {
    UpdateControls();
    OnOptionsChanged(true);
}

// The box already shows the new unit, while currentUnit still names the one the texts are in. With
// a factor of 10, as from cm to mm, a margin of 2.5 becomes 25. Resolutions are left alone, since
// they count dots per inch in any unit.
void PrintSizeComponent::ChangeUnit() {
    const CustomPrintUnit newUnit = unitsBox->Value().value_or(CustomPrintUnit::Cm);
    const double factor = PrintSetupCoreHelper::GetScaleFactorForUnits(currentUnit, newUnit);
    const auto convert = [factor](NumberBox* box) {
        // An empty length has a meaning of its own, so it stays empty and does not become 0.
        if (IsBlank(box->text()))
            return;
        if (const std::optional<double> value = ParseDouble(box->text()))
            box->SetValue(*value * factor);
    };
    convert(widthBox);
    convert(heightBox);
    for (NumberBox* box : marginBoxes)
        convert(box);
    // Set after the conversions, which still need the old unit. If it were left behind, the next
    // change of unit would scale from the wrong one.
    currentUnit = newUnit;
    HandleUserChange();
}

// Null loads the default profile. LoadProfileValues is given just the export part, so the print
// size travels beside it in loadingSize for the length of this call.
void PrintSizeComponent::LoadPrintProfile(const PrintProfile* profile) {
    const PrintProfile& source = profile ? *profile : PrintProfile::Default();
    loadingSize = &source.PrintSize;
    LoadExportProfile(&source.ExportProfile);
    // The size belongs to the caller's profile, which may be gone later, so the pointer must not
    // outlast the load. Without it, LoadProfileValues takes the default size.
    loadingSize = nullptr;
}

// The boxes get their full lists back before a value is selected. RefreshControls may have
// narrowed them for the earlier settings, and a value missing from a narrowed list would be
// replaced by the first option.
void PrintSizeComponent::LoadProfileValues(const ExportImageProfile&) {
    const PrintSizeProfile& size = loadingSize ? *loadingSize : PrintProfile::Default().PrintSize;
    unitsBox->SetOptions(Units());
    Select(*unitsBox, size.Units);
    // Read back from the box, not the profile, because Select may have fallen back to another
    // unit. The lengths loaded below are not converted.
    currentUnit = unitsBox->Value().value_or(CustomPrintUnit::Cm);
    horizontalAlignmentBox->SetOptions(HorizontalAlignments());
    Select(*horizontalAlignmentBox, size.HorizontalAlignment);
    verticalAlignmentBox->SetOptions(VerticalAlignments());
    Select(*verticalAlignmentBox, size.VerticalAlignment);
    dpiOptionBox->SetOptions(DpiOptions());
    Select(*dpiOptionBox, size.ImageDpiOption);
    scaleBox->SetOptions(ScaleOptions());
    // This must match what the box holds. Otherwise RefreshControls could find the lists equal and
    // leave options in place that are not allowed.
    shownScales = ValuesOf(ScaleOptions());
    Select(*scaleBox, size.ScaleOption);
    imagesPerPageBox->SetOptions(ImagesPerPageOptions());
    shownImagesPerPage = ValuesOf(ImagesPerPageOptions());
    Select(*imagesPerPageBox, size.ImagesPerPageOption);

    using enum PrintImageOutputDimensionsOption;
    (size.OutputDimensionsOption == SpecifySize  ? specifySizeButton
     : size.OutputDimensionsOption == SpecifyDpi ? specifyDpiButton
                                                 : wholePageButton)
        ->setChecked(true);

    widthBox->SetValue(size.PrintWidth);
    heightBox->SetValue(size.PrintHeight);
    // "Both" takes the X value, so a profile with 300 by 600 shows 300 there, 300 for Across and
    // 600 for Down. Without a resolution all three get no value.
    const auto dpiX = size.ImageDpi ? std::optional<double>(size.ImageDpi->X) : std::nullopt;
    const auto dpiY = size.ImageDpi ? std::optional<double>(size.ImageDpi->Y) : std::nullopt;
    dpiUniformBox->SetValue(dpiX);
    dpiXBox->SetValue(dpiX);
    dpiYBox->SetValue(dpiY);
    imagesPerPageTextBox->SetValue(size.SpecifiedImagesPerPage);
    const CustomPrintMargin& margin = size.MinImageMargin;
    const std::array<double, 4> sides{margin.Left, margin.Top, margin.Right, margin.Bottom};
    for (std::size_t at = 0; at < sides.size(); ++at)
        marginBoxes[at]->SetValue(sides[at]);
    autoRotateBox->setChecked(size.AutoRotateImages);
    matchPrinterDpiBox->setChecked(size.MatchPrinterDpi);
}

// The order matters: the size mode decides the choices for images per page, these give the count,
// the count and mode decide the scale, and the scale decides whether a position is of use. The
// results are kept as flags because a Qt widget's isVisible() is also false while its parent is
// hidden, which would make options seem switched off.
void PrintSizeComponent::RefreshControls(const CustomFileList& files) {
    sizeShown = specifySizeButton->isChecked();
    dpiShown = specifyDpiButton->isChecked();
    const bool sizeOrDpi = sizeShown || dpiShown;
    sizeWrapper->setVisible(sizeShown);
    dpiWrapper->setVisible(dpiShown);
    const std::optional<PrintImageDpiOption> dpiOption = dpiOptionBox->Value();
    dpiUniformWrapper->setVisible(dpiOption == PrintImageDpiOption::SpecifyUniform);
    dpiNonUniformWrapper->setVisible(dpiOption == PrintImageDpiOption::SpecifyNonUniform);

    const std::vector<ImagesPerPageOption> allowedPerPage = GetImagesPerPageOptions(files);
    // Taken before the options are replaced, since the choice has to be put back afterwards.
    const std::optional<ImagesPerPageOption> chosenPerPage = imagesPerPageBox->Value();
    if (allowedPerPage != shownImagesPerPage) {
        imagesPerPageBox->SetOptions(Filtered(ImagesPerPageOptions(), allowedPerPage));
        shownImagesPerPage = allowedPerPage;
    }
    // A choice that is still allowed is kept. If MaxDistinct was chosen and the user turns to
    // filling the page, it is no longer offered and the box goes to One.
    if (chosenPerPage && std::ranges::find(allowedPerPage, *chosenPerPage) != allowedPerPage.end())
        imagesPerPageBox->SetValue(*chosenPerPage);
    else if (!allowedPerPage.empty())
        imagesPerPageBox->setCurrentIndex(0);

    // The number of images on a page where it is known beforehand; empty for the two options that
    // fit as many as possible. It stays 1 when the text of Specify is no whole number, which
    // agrees with GetImagesPerPageFromText.
    std::optional<std::int32_t> fixedCount = 1;
    const std::optional<ImagesPerPageOption> perPage = imagesPerPageBox->Value();
    imagesPerPageBoxShown = perPage == Specify;
    if (perPage == Specify) {
        if (const std::optional<std::int32_t> typed = ParseInteger<std::int32_t>(imagesPerPageTextBox->text()))
            fixedCount = *typed;
    } else if (perPage == Max || perPage == MaxDistinct) {
        fixedCount.reset();
    }
    imagesPerPageTextBox->setVisible(imagesPerPageBoxShown);
    const bool one = fixedCount == 1;
    autoRotateShown = one;
    autoRotateBox->setVisible(autoRotateShown);
    // Several images that fill the page have no scale to choose: with a count of 4 the scale is
    // hidden in that mode, but a set size or resolution brings it back.
    scaleShown = one || sizeOrDpi;
    scaleWrapper->setVisible(scaleShown);

    const std::vector<CustomPrintScaleOption> allowedScales = GetScaleOptions();
    // As with the images per page, the choice is remembered, the list replaced only if it differs,
    // and the choice restored if it is still there. FitKeepSpace goes back to Fit when the user
    // turns to filling the page.
    const std::optional<CustomPrintScaleOption> chosenScale = scaleBox->Value();
    if (allowedScales != shownScales) {
        scaleBox->SetOptions(Filtered(ScaleOptions(), allowedScales));
        shownScales = allowedScales;
    }
    if (chosenScale && std::ranges::find(allowedScales, *chosenScale) != allowedScales.end())
        scaleBox->SetValue(*chosenScale);
    else if (!allowedScales.empty())
        scaleBox->setCurrentIndex(0);

    const std::optional<CustomPrintScaleOption> scale = scaleBox->Value();
    // A position matters only where a single image can leave part of the page free. Filling the
    // page with Fit does so and shows the option; Fill or Stretch hide it, unless a size or
    // resolution is set.
    alignmentShown = one && (sizeOrDpi || !scale || scale == Scale::Fit || scale == Scale::FitKeepSpace);
    alignmentWrapper->setVisible(alignmentShown);
    // An emptied margin is written as 0 here, because a blank text would make GetMinImageMargin
    // give up on all four sides.
    for (NumberBox* box : marginBoxes)
        if (IsBlank(box->text()))
            box->SetValue(0);
    for (Label* label : unitLabels)
        label->setText(UnitText(unitsBox->Value().value_or(CustomPrintUnit::Cm)));
    // Hidden only when a single output is printed one to a page. Two files, or one file at 4 to a
    // page, show it.
    matchPrinterDpiShown = !(one && !HasMultipleOutputs(files));
    matchPrinterDpiBox->setVisible(matchPrinterDpiShown);
}

// No value stands for "follow the proportions". A blank, unreadable or negative text gives that; 0
// is passed on as a width.
std::optional<double> PrintSizeComponent::GetPrintDimensionsWidth() const {
    const std::optional<double> value = IsBlank(widthBox->text()) ? std::nullopt : ParseDouble(widthBox->text());
    return value && *value >= 0 ? value : std::nullopt;
}

std::optional<double> PrintSizeComponent::GetPrintDimensionsHeight() const {
    const std::optional<double> value = IsBlank(heightBox->text()) ? std::nullopt : ParseDouble(heightBox->text());
    return value && *value >= 0 ? value : std::nullopt;
}

namespace {

// Unlike a length, a resolution has no empty state here: a text that is unreadable or negative
// counts as 0.
double DpiFrom(const NumberBox& box) {
    const std::optional<double> value = ParseDouble(box.text());
    return value && *value >= 0 ? *value : 0;
}

} // namespace

double PrintSizeComponent::GetDpiUniformFromText() const {
    return DpiFrom(*dpiUniformBox);
}

double PrintSizeComponent::GetDpiXFromText() const {
    return DpiFrom(*dpiXBox);
}

double PrintSizeComponent::GetDpiYFromText() const {
    return DpiFrom(*dpiYBox);
}

// A page holds at least one image, so an unreadable text, 0 or a negative number gives 1.
std::int32_t PrintSizeComponent::GetImagesPerPageFromText() const {
    const std::optional<std::int32_t> value = ParseInteger<std::int32_t>(imagesPerPageTextBox->text());
    return value && *value >= 1 ? *value : 1;
}

// All sides or none: if one box cannot be read, the other three are dropped as well and the caller
// uses the default margins, not a mixture of both.
std::optional<CustomPrintMargin> PrintSizeComponent::GetMinImageMargin() const {
    std::array<double, 4> sides{};
    for (std::size_t at = 0; at < sides.size(); ++at) {
        const std::optional<double> value = ParseDouble(marginBoxes[at]->text());
        if (!value)
            return std::nullopt;
        sides[at] = *value;
    }
    return CustomPrintMargin(sides[0], sides[1], sides[2], sides[3]);
}

// With `useCurrentVisibilities`, the size, resolution and count are read only where the chosen
// mode uses them and are defaults otherwise. Scale and positions come from their boxes either way.
// Before initialization the profile is left as it was.
void PrintSizeComponent::PopulatePrintProfileFromCurrentOptions(PrintProfile& profile,
                                                                bool useCurrentVisibilities) const {
    if (!IsInitialized())
        return;
    const PrintSizeProfile& defaults = PrintProfile::Default().PrintSize;
    PrintSizeProfile& size = profile.PrintSize;
    size.Units = unitsBox->Value().value_or(defaults.Units);
    using enum PrintImageOutputDimensionsOption;
    const SizeMode mode = CurrentSizeMode();
    size.OutputDimensionsOption = mode == SizeMode::SpecifySize  ? SpecifySize
                                  : mode == SizeMode::SpecifyDpi ? SpecifyDpi
                                                                 : UseWholePage;
    const bool readAll = !useCurrentVisibilities;
    if (size.OutputDimensionsOption == SpecifySize || readAll) {
        size.PrintWidth = GetPrintDimensionsWidth();
        size.PrintHeight = GetPrintDimensionsHeight();
    } else {
        // A width typed earlier stays in its hidden box but must not reach the profile while
        // another mode is chosen.
        size.PrintWidth = defaults.PrintWidth;
        size.PrintHeight = defaults.PrintHeight;
    }
    if (size.OutputDimensionsOption == SpecifyDpi || readAll) {
        size.ImageDpiOption = dpiOptionBox->Value().value_or(defaults.ImageDpiOption);
        // The defaults remain when the image's own DPI is used and only current options count. In
        // that case 300 in "Both" would give 300 by 300, while 300 Across and 600 Down give 300 by
        // 600 when X and Y differ.
        std::optional<double> x = defaults.ImageDpi ? std::optional<double>(defaults.ImageDpi->X) : std::nullopt;
        std::optional<double> y = defaults.ImageDpi ? std::optional<double>(defaults.ImageDpi->Y) : std::nullopt;
        if (size.ImageDpiOption == PrintImageDpiOption::SpecifyUniform)
            x = y = GetDpiUniformFromText();
        if (size.ImageDpiOption == PrintImageDpiOption::SpecifyNonUniform || readAll) {
            x = GetDpiXFromText();
            y = GetDpiYFromText();
        }
        // The point holds floats: a resolution beyond their range is the largest they hold, never infinity.
        const auto axis = [](std::optional<double> value) {
            // The limit is applied while the value is still a double, as the cast could not be
            // mended afterwards: 1e39 becomes about 3.4e38. An axis without a value counts as 0.
            return static_cast<float>(std::clamp(value.value_or(0), 0.0, double(std::numeric_limits<float>::max())));
        };
        // This asks whether a value is present, not whether it is above 0, so a resolution of 0 is
        // stored too.
        if (x || y)
            size.ImageDpi = Point(axis(x), axis(y));
        else
            size.ImageDpi.reset();
    } else {
        size.ImageDpiOption = defaults.ImageDpiOption;
        size.ImageDpi = defaults.ImageDpi;
    }
    size.ScaleOption = scaleBox->Value().value_or(defaults.ScaleOption);
    size.ImagesPerPageOption = imagesPerPageBox->Value().value_or(defaults.ImagesPerPageOption);
    // A count of 6 is written when Specify is chosen; with One, and only current options counting,
    // the default count goes in whatever the hidden box says.
    size.SpecifiedImagesPerPage =
        size.ImagesPerPageOption == Specify || readAll ? GetImagesPerPageFromText() : defaults.SpecifiedImagesPerPage;
    // When hidden, this is written as false and not as the profile's default, so a tick left in
    // the hidden box has no effect on the print.
    size.AutoRotateImages = (!autoRotateShown && useCurrentVisibilities) ? false : autoRotateBox->isChecked();
    size.HorizontalAlignment = horizontalAlignmentBox->Value().value_or(defaults.HorizontalAlignment);
    size.VerticalAlignment = verticalAlignmentBox->Value().value_or(defaults.VerticalAlignment);
    size.MinImageMargin = GetMinImageMargin().value_or(defaults.MinImageMargin);
    // Follows the same rule as the automatic turning, with the flag from the last RefreshControls.
    size.MatchPrinterDpi = (!matchPrinterDpiShown && useCurrentVisibilities) ? false : matchPrinterDpiBox->isChecked();
}

} // namespace Vistaloom
