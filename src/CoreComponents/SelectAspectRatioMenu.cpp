/*
 * Keeps one optional ratio in step with two number boxes and two columns of preset buttons.
 * Presets, typed sides and callers all go through SetValue, which updates the boxes and then emits
 * ValueChanged, on which each preset row sets or removes its tick. A preset or Enter in a box also
 * asks for the menu to close, while the focus leaving both boxes only takes the ratio.
 */
#include "CoreComponents/SelectAspectRatioMenu.h"

#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LostFocusGroup.h"
#include "CoreComponents/NumberBox.h"
#include "Foundation/MathHelperCore.h"
#include "Platform/NumberText.h"

namespace Vistaloom {
namespace {

// Width first, and never narrower than tall; the portrait column swaps the sides.
constexpr Size landscapePresets[] = {{1, 1},  {5, 4},    {4, 3}, {3, 2},  {16, 10},
                                     {16, 9}, {1.85, 1}, {2, 1}, {21, 9}, {2.39, 1}};
// Keeps both sides above zero, so that dividing by the height is defined.
constexpr double smallestSide = 1e-7;

constexpr QStringView sidePattern = u"0.######";

QString SideText(float side) {
    return FormatNumber(side, sidePattern);
}

/// Emptied, it leaves the ratio free; text that is no number goes back to the side that it had.
NumberBox* MakeSideBox(const QString& name) {
    // A negative side is clamped to 0, which TakeTypedRatio then treats as no ratio.
    auto* box =
        new NumberBox({.Minimum = 0, .Pattern = sidePattern.toString(), .OnInvalid = InvalidNumber::ClearIfEmpty});
    box->setPlaceholderText(name);
    box->setAccessibleName(name);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return box;
}

QVBoxLayout* MakePresetColumn(const QString& heading) {
    auto* label = new Label(heading, TextRole::Small);
    label->setContentsMargins(10, 2, 0, 4);
    QVBoxLayout* column = Column({label});
    column->setSpacing(0);
    return column;
}

} // namespace

// Members are initialised in the order the class declares them, so both boxes exist by the time
// typedRatio puts them in its row.
SelectAspectRatioMenu::SelectAspectRatioMenu(QWidget* parent)
    : QWidget(parent),
      widthBox(MakeSideBox("Width")),
      heightBox(MakeSideBox("Height")),
      typedRatio(Group(Row({Stretch{widthBox}, new Label(":"), Stretch{heightBox}}))) {
    QVBoxLayout* landscape = MakePresetColumn("Landscape");
    QVBoxLayout* portrait = MakePresetColumn("Portrait");
    for (const Size ratio : landscapePresets) {
        landscape->addWidget(MakePresetButton(ratio));
        portrait->addWidget(MakePresetButton({ratio.Height, ratio.Width}));
    }
    setLayout(Column({typedRatio, Row({Stretch{Group(landscape)}, Stretch{Group(portrait)}})}));

    for (NumberBox* box : {widthBox, heightBox})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            // The ratio is taken before the request to close, so whoever handles the request reads
            // the new value.
            TakeTypedRatio();
            Q_EMIT CloseMenuRequested();
        });
    // The ratio changes once the focus leaves both sides, not in between.
    connect(new LostFocusGroup({widthBox, heightBox}, this), &LostFocusGroup::LostFocus, this,
            &SelectAspectRatioMenu::TakeTypedRatio);
}

QPushButton* SelectAspectRatioMenu::MakePresetButton(Size ratio) {
    auto* row = new MenuRow({}, SideText(ratio.Width) + " : " + SideText(ratio.Height));
    connect(row, &MenuRow::clicked, this, [this, ratio] {
        SetValue(ratio);
        Q_EMIT CloseMenuRequested();
    });
    connect(this, &SelectAspectRatioMenu::ValueChanged, row,
            [this, row, ratio] { row->SetIcon(value == ratio ? "check-lg"_icon : Icon{}); });
    return row;
}

void SelectAspectRatioMenu::SetValue(std::optional<Size> newValue) {
    // Raising the sides before the comparison below means that the stored and the new value are
    // compared in the same form.
    if (newValue)
        newValue =
            Size(std::max<double>(smallestSide, newValue->Width), std::max<double>(smallestSide, newValue->Height));
    // The exchange stores the new value and yields the old one. If nothing changed, the boxes are
    // left alone: with no ratio set, a width typed without a height stays in its box. With 16 : 9
    // set, emptying one side changes the value to none, and both boxes are cleared.
    if (std::exchange(value, newValue) == newValue)
        return;
    widthBox->SetValue(value ? std::optional<double>(value->Width) : std::nullopt);
    heightBox->SetValue(value ? std::optional<double>(value->Height) : std::nullopt);
    Q_EMIT ValueChanged();
}

std::optional<double> SelectAspectRatioMenu::ComptuedValue() const {
    return value ? std::optional(double{value->Width} / value->Height) : std::nullopt;
}

void SelectAspectRatioMenu::SetComptuedValue(std::optional<double> ratio) {
    if (!ratio)
        return SetValue({});
    // Compares quotients, not sides, so with 16 : 9 set, 1.7777778 leaves the sides as they are
    // instead of deriving new ones.
    if (value && MathHelperCore::AreNumbersEqualUpToTolerance(*ComptuedValue(), *ratio, 1e-7))
        return;
    const Point sides = MathHelperCore::DoubleToRatio(*ratio, false);
    SetValue(Size(sides.X, sides.Y));
}

void SelectAspectRatioMenu::TakeTypedRatio() {
    const double width = widthBox->Value().value_or(0);
    const double height = heightBox->Value().value_or(0);
    // An empty box counts as 0 and fails the first test. The upper limit is there because a side
    // is narrowed to float, which a larger double would not fit.
    const bool isValid = std::min(width, height) > 0 && std::max(width, height) <= std::numeric_limits<float>::max();
    SetValue(isValid ? std::optional(Size(width, height)) : std::nullopt);
}

} // namespace Vistaloom
