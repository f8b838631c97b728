/*
 * Edits the resize part of an export profile through two lists of number pairs, sizes and scales,
 * and lets a pair of radio buttons decide which list counts. A row keeps its two numbers and
 * reports to the component, which passes changes on to the host: minor ones for numbers, fitting
 * and resampling, major ones for the switches and for added or removed rows. LoadProfileValues
 * rebuilds both lists; the getters and PopulateProfile read them back through ValuesOf, which
 * takes the text as it stands in the boxes.
 */
#include "ExportPrintCommonComponents/OutputResizeComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/LostFocusGroup.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "Platform/NumberText.h"
#include "Theme/Theme.h"

#include <QButtonGroup>

namespace Vistaloom {

namespace {

// Built on the first call and kept from then on, so the reference stays valid for the constructor
// and for later loads.
const Options<ExportResizeScaleOption>& FitOptions() {
    using enum ExportResizeScaleOption;
    static const Options<ExportResizeScaleOption> options = {{Fit, "Fit"},
                                                             {FillExcludeOverflow, "Fill, exclude overflow"},
                                                             {FillIncludeOverflow, "Fill, include overflow"},
                                                             {Stretch, "Stretch"},
                                                             {MinOfOneToOneFit, "Min of 1:1 and fit"}};
    return options;
}

const Options<ExportInterpolationMode>& InterpolationOptions() {
    using enum CustomImageInterpolationMode;
    static const Options<ExportInterpolationMode> options = {{HighQualityCubic, "High quality cubic (best for photos)"},
                                                             {NearestNeighbor, "Nearest neighbor (for pixel art)"},
                                                             {Linear, "Linear"},
                                                             {Cubic, "Cubic"},
                                                             {MultiSampleLinear, "Multi-sample linear"},
                                                             {Anisotropic, "Anisotropic mipmaps"}};
    return options;
}

} // namespace

/// One size or scale: two numbers that are never below 0, where 0 leaves that side to the export (a size) or is the
/// "1" that the empty box shows (a scale, which counts for nothing with both boxes empty). An empty box is 0, and text
/// that is no number shows the stored one again.
class OutputResizeRow : public QWidget {
public:
    OutputResizeRow(bool isRatio, OutputResizeComponent& owner)
        : isRatio(isRatio),
          owner(owner),
          xBox(MakeBox()),
          yBox(MakeBox()),
          addButton(new LinkButton("Add")),
          removeButton(new LinkButton("Remove")) {
        xBox->setAccessibleName(isRatio ? "Scale" : "Width");
        yBox->setAccessibleName(isRatio ? "Scale divisor" : "Height");
        xBox->setPlaceholderText(isRatio ? "1" : "Width");
        yBox->setPlaceholderText(isRatio ? "1" : "Height");
        xBox->setToolTip(isRatio ? "The output is this many times" : "In pixels; empty to follow the height");
        yBox->setToolTip(isRatio ? "… divided by this number the size of the input"
                                 : "In pixels; empty to follow the width");
        addButton->setToolTip(isRatio ? "Another scale, for another output of each file"
                                      : "Another size, for another output of each file");
        removeButton->setToolTip(isRatio ? "Remove this scale" : "Remove this size");
        setLayout(
            Row({xBox, new Label(isRatio ? ":" : "×", TextRole::Quiet), yBox, addButton, removeButton, Stretch{}}));
        // `value` refers to the row's own X or Y, so the handlers may hold on to it for as long as
        // the row lives.
        const auto take = [this](NumberBox* box, double& value) {
            connect(box, &NumberBox::ValueEdited, this, [this, box, &value](double typed) { Set(box, value, typed); });
            connect(box, &NumberBox::Cleared, this, [this, box, &value] { Set(box, value, 0); });
        };
        take(xBox, X);
        take(yBox, Y);
        connect(addButton, &QPushButton::clicked, &owner, [this] { this->owner.AddRow(this->isRatio); });
        connect(removeButton, &QPushButton::clicked, &owner, [this] { this->owner.RemoveRow(this); });
        if (isRatio) // A scale counts once the focus has left both of its numbers.
            connect(new LostFocusGroup({xBox, yBox}, this), &LostFocusGroup::LostFocus, &owner,
                    [this] { this->owner.OnOptionsChanged(false); });
    }

    void SetValues(Point point) {
        Set(xBox, X, point.X, false);
        Set(yBox, Y, point.Y, false);
    }
    /// The numbers with what is being typed, read by the boxes' rules but left in them: a host that asks while the
    /// user types must neither miss the text nor disturb it.
    Point Typed() const { return Point(TypedIn(*xBox, X), TypedIn(*yBox, Y)); }
    void SetButtons(bool showAdd, bool showRemove) {
        addButton->setVisible(showAdd);
        removeButton->setVisible(showRemove);
    }

    const bool isRatio;
    double X = 0;
    double Y = 0;

private:
    // Blank text and negative numbers give 0, while text that does not parse falls back to the
    // stored number: with 800 stored, "abc" gives 800 and an empty box 0.
    static double TypedIn(const NumberBox& box, double stored) {
        if (box.text().trimmed().isEmpty())
            return 0;
        const std::optional<double> typed = ParseDouble(box.text());
        return typed ? std::max(0.0, *typed) : stored;
    }

    // Runs from the member initialisers, so isRatio has to stay declared before the two boxes: the
    // pattern and the width depend on it.
    NumberBox* MakeBox() {
        auto* box = new NumberBox({.Minimum = 0,
                                   .Pattern = isRatio ? QStringLiteral("0.########") : QStringLiteral("0.####"),
                                   .OnInvalid = InvalidNumber::ClearIfEmpty});
        box->setFixedWidth(Theme::Scaled(isRatio ? 88 : 72)); // The rows line up.
        return box;
    }

    // Takes typed, cleared and loaded numbers alike. Negative, infinite and NaN input becomes 0,
    // which is shown as an empty box.
    void Set(NumberBox* box, double& value, double newValue, bool announce = true) {
        newValue = std::isfinite(newValue) ? std::max(0.0, newValue) : 0.0;
        // Written even if the number stays the same, because the text may not match it: -5 over a
        // stored 0 is still 0, and the box has to be emptied.
        box->SetValue(newValue == 0 ? std::nullopt : std::optional(newValue));
        if (std::exchange(value, newValue) == newValue)
            return;
        // A size reports each changed number at once. A scale waits for the LostFocusGroup, or
        // going from 1:2 to 3:4 would announce 3:2 on the way.
        if (announce && !isRatio)
            owner.OnOptionsChanged(false);
    }

    OutputResizeComponent& owner;
    NumberBox* xBox;
    NumberBox* yBox;
    LinkButton* addButton;
    LinkButton* removeButton;
};

OutputResizeComponent::OutputResizeComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      resizeToggle(new CheckBox("Resize the outputs")),
      pixelsButton(new RadioButton("Sizes in pixels")),
      scaleButton(new RadioButton("Scales")),
      sizeRowsLayout(Column({})),
      scaleRowsLayout(Column({})),
      fitBox(new OptionComboBox<ExportResizeScaleOption>(FitOptions())),
      interpolationBox(new OptionComboBox<ExportInterpolationMode>(InterpolationOptions())) {
    resizeToggle->setToolTip("Give the outputs other sizes than the inputs");
    auto* group = new QButtonGroup(this);
    group->addButton(pixelsButton);
    group->addButton(scaleButton);
    fitBox->setAccessibleName("Fitting");
    fitBox->setToolTip("How a picture is fitted into a size");
    interpolationBox->setAccessibleName("Resampling");
    interpolationBox->setToolTip("How the pixels of a resized picture are computed");
    auto* sizesNote = new Label("Width and height in pixels; an empty one follows from the other", TextRole::Quiet);
    sizesNote->setWordWrap(true);
    auto* scalesNote = new Label("Each scale is the first number divided by the second", TextRole::Quiet);
    scalesNote->setWordWrap(true);
    pixelsSection = Group(Column({sizesNote, sizeRowsLayout}));
    scaleSection = Group(Column({scalesNote, scaleRowsLayout}));
    // Set by hand here and for `inner` below, as UpdateControls does nothing before the component
    // has a window and is shown.
    scaleSection->hide();
    inner = Group(Column({Row({pixelsButton, scaleButton, Stretch{}}), pixelsSection, scaleSection,
                          new Label("Fitting", TextRole::Body), fitBox, new Label("Resampling", TextRole::Body),
                          interpolationBox}));
    inner->hide();
    setLayout(Column({new Label("Resize", TextRole::Heading), resizeToggle, inner}));

    connect(resizeToggle, &QCheckBox::toggled, this, &OutputResizeComponent::HandleMajorChange);
    for (QRadioButton* button : {pixelsButton, scaleButton})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // A switch toggles both buttons; only the one now checked reports, so the host hears
            // of it once.
            if (checked)
                HandleMajorChange();
        });
    fitBox->OnChosen(this, [this](ExportResizeScaleOption) { OnOptionsChanged(false); });
    interpolationBox->OnChosen(this, [this](ExportInterpolationMode) { OnOptionsChanged(false); });
    // Must come before the load, which returns early on a component that is not built. The load
    // then gives each list its first row and checks one of the radio buttons.
    MarkInitialized();
    LoadExportProfile(nullptr);
}

OutputResizeComponent::~OutputResizeComponent() = default;

// Refreshes first, so that the host finds the sections up to date when it reacts. During a load
// the refresh is blocked and the notice held back, so several toggles end in one major change.
void OutputResizeComponent::HandleMajorChange() {
    UpdateControls();
    OnOptionsChanged(true);
}

bool OutputResizeComponent::IsResizeOn() const {
    return resizeToggle->isChecked();
}

bool OutputResizeComponent::IsScaleChosen() const {
    return scaleButton->isChecked();
}

// Gives none for blank rows too, so a caller cannot tell those from resizing being off.
std::optional<std::vector<Point>> OutputResizeComponent::GetOutputResizeSizes() const {
    if (!IsInitialized() || !IsResizeOn() || IsScaleChosen())
        return std::nullopt;
    return ValuesOf(sizeRows);
}

std::optional<std::vector<Point>> OutputResizeComponent::GetOutputResizeScales() const {
    if (!IsInitialized() || !IsResizeOn() || !IsScaleChosen())
        return std::nullopt;
    return ValuesOf(scaleRows);
}

std::optional<std::vector<Point>> OutputResizeComponent::ValuesOf(const std::vector<OutputResizeRow*>& rows) {
    std::vector<Point> values;
    for (const OutputResizeRow* row : rows) {
        Point point = row->Typed(); // A click must see what is still being typed.
        if (row->isRatio && (point.X > 0 || point.Y > 0)) {
            // The missing 1 is filled in before repeats are looked for: "3:" and "3:1" both become
            // 3 and 1, and the second is dropped. Quotients are not compared, so 1:2 and 2:4 both
            // stay. A size keeps its 0, as in 800 and 0.
            point.X = point.X > 0 ? point.X : 1;
            point.Y = point.Y > 0 ? point.Y : 1;
        }
        if ((point.X > 0 || point.Y > 0) && std::ranges::find(values, point) == values.end())
            values.push_back(point);
    }
    return values.empty() ? std::nullopt : std::optional(std::move(values));
}

void OutputResizeComponent::SetRows(bool isRatio, const std::optional<std::vector<Point>>& values) {
    std::vector<OutputResizeRow*>& rows = isRatio ? scaleRows : sizeRows;
    // Deletion waits for the event loop, so a load started from one of a row's own signals does
    // not destroy that row under it. Clearing the list at once already keeps the old rows out of
    // ValuesOf.
    for (OutputResizeRow* row : rows) {
        row->hide();
        row->deleteLater();
    }
    rows.clear();
    // A missing or empty list still gives one row, so that there are boxes to type in and an Add
    // button to click.
    for (const Point& point : values && !values->empty() ? *values : std::vector<Point>{Point()}) {
        auto* row = new OutputResizeRow(isRatio, *this);
        row->SetValues(point);
        (isRatio ? scaleRowsLayout : sizeRowsLayout)->addWidget(row);
        rows.push_back(row);
    }
    UpdateRowButtons(rows);
}

// Add shows only on the last row, so the new one lands right below the row that was clicked. It is
// blank, and ValuesOf skips it until a number is entered.
void OutputResizeComponent::AddRow(bool isRatio) {
    std::vector<OutputResizeRow*>& rows = isRatio ? scaleRows : sizeRows;
    auto* row = new OutputResizeRow(isRatio, *this);
    (isRatio ? scaleRowsLayout : sizeRowsLayout)->addWidget(row);
    rows.push_back(row);
    UpdateRowButtons(rows);
    HandleMajorChange();
}

void OutputResizeComponent::RemoveRow(OutputResizeRow* row) {
    std::vector<OutputResizeRow*>& rows = row->isRatio ? scaleRows : sizeRows;
    // The last row stays. One that has already left the list is ignored, so a second request
    // before its deletion changes nothing.
    if (rows.size() < 2 || std::erase(rows, row) == 0)
        return;
    row->hide();
    row->deleteLater(); // Its own button is being clicked.
    UpdateRowButtons(rows);
    HandleMajorChange();
}

void OutputResizeComponent::UpdateRowButtons(const std::vector<OutputResizeRow*>& rows) {
    // Of three rows, only the third offers Add and all three offer Remove; a single row offers Add
    // alone.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetButtons(i + 1 == rows.size(), rows.size() > 1);
}

// Rebuilds both lists whichever type the profile names, so no rows of the previous profile linger
// in the hidden section.
void OutputResizeComponent::LoadProfileValues(const ExportImageProfile& profile) {
    const ExportProfileResize& resize = profile.Resize;
    resizeToggle->setChecked(profile.ResizeIsOn);
    (resize.ResizeType == ExportProfileResizeType::SpecifyScale ? scaleButton : pixelsButton)->setChecked(true);
    SetRows(false, resize.ResizeSizes);
    fitBox->SetOptions(FitOptions());
    fitBox->SetValueOrFirst(resize.ResizeScaleOption);
    SetRows(true, resize.ResizeScales);
    interpolationBox->SetOptions(InterpolationOptions());
    interpolationBox->SetValueOrFirst(resize.InterpolationMode);
}

// Values are written with resizing off as well; ResizeIsOn alone carries the switch. The list that
// is not chosen is stored as none, even if its rows hold numbers. A box without a value leaves the
// profile's field as it was.
void OutputResizeComponent::PopulateProfile(ExportImageProfile& profile, bool) {
    ExportProfileResize& resize = profile.Resize;
    profile.ResizeIsOn = IsResizeOn();
    resize.ResizeType =
        IsScaleChosen() ? ExportProfileResizeType::SpecifyScale : ExportProfileResizeType::SpecifyPixels;
    resize.ResizeSizes = IsScaleChosen() ? std::nullopt : ValuesOf(sizeRows);
    if (const auto fit = fitBox->Value())
        resize.ResizeScaleOption = *fit;
    resize.ResizeScales = IsScaleChosen() ? ValuesOf(scaleRows) : std::nullopt;
    if (const auto interpolation = interpolationBox->Value())
        resize.InterpolationMode = *interpolation;
}

// The files play no part. Both sections are set even while `inner` is hidden, so the right one
// appears once it is shown.
void OutputResizeComponent::RefreshControls(const CustomFileList&) {
    inner->setVisible(IsResizeOn());
    pixelsSection->setVisible(!IsScaleChosen());
    scaleSection->setVisible(IsScaleChosen());
}

} // namespace Vistaloom
