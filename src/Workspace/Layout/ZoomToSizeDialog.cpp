/*
 * Asks for a width, a height or both in a chosen unit, and turns the answer into a scale for a
 * given image area. OK stores the fields as a result and hides the dialog; ScaleFor later does the
 * arithmetic, so the area and screen may be those of the moment after closing. Each showing begins
 * without a result, so closing in another way leaves none.
 */
#include "Workspace/Layout/ZoomToSizeDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/OptionComboBox.h"

#include <QBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace Vistaloom {

namespace {

// The caption is also set as the accessible name, since the label is a separate widget.
Stretch Captioned(const QString& caption, QWidget* field) {
    field->setAccessibleName(caption);
    return {Group(Column({new Label(caption), field}))};
}

} // namespace

std::optional<double> ZoomToSizeChosenOptions::ScaleFor(Size area, const ScreenMetrics& metrics) const {
    if (area.Width <= 0 || area.Height <= 0)
        return {};
    const auto factor = [&](std::optional<double> length, double side) -> std::optional<double> {
        // An empty optional compares as less than zero, so a side left out and a side of zero both
        // give no factor.
        if (length > 0)
            return ScreenUnitsHelper::ConvertUnitsToPhysicalPixels(*length, Units, metrics) / side;
        return {};
    };
    const auto x = factor(RawWidth, area.Width);
    const auto y = factor(RawHeight, area.Height);
    // With one side given, its factor alone decides and the scale option plays no part; with
    // neither, the result is empty.
    if (!x || !y)
        return x ? x : y;
    // An area of 4000 by 2000 asked to be 1000 by 1000 has factors 0.25 and 0.5: Fit takes 0.25
    // and stays inside, Fill takes 0.5 and covers.
    return ScaleOption == ZoomToSizeScaleOption::Fill ? std::max(x, y) : std::min(x, y);
}

ZoomToSizeDialog::ZoomToSizeDialog(IUIManager* uiManager) : DialogBase(uiManager) {
    SetTitle("Zoom to size");
    SetMessage("Enter the size that the image should have on the screen. One side is enough.");

    // A side left empty is not given; text that is no length goes back to what the box had.
    const NumberBoxOptions side{.Minimum = 0, .OnInvalid = InvalidNumber::ClearIfEmpty};
    auto* width = new NumberBox(side);
    auto* height = new NumberBox(side);
    for (NumberBox* box : {width, height}) // As wide as the lists under them.
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* units = new OptionComboBox<CustomScreenUnits>({{CustomScreenUnits::PhysicalPixels, "Physical pixels"},
                                                         {CustomScreenUnits::VirtualPixels, "Virtual pixels"},
                                                         {CustomScreenUnits::Cm, "Cm"},
                                                         {CustomScreenUnits::Mm, "Mm"},
                                                         {CustomScreenUnits::In, "In"}});
    auto* scale = new OptionComboBox<ZoomToSizeScaleOption>(
        {{ZoomToSizeScaleOption::Fit, "Fit"}, {ZoomToSizeScaleOption::Fill, "Fill"}});
    scale->setToolTip("With both sides given, whether the image fits inside that size or covers it");
    Body().addLayout(Row({Captioned("Width", width), Captioned("Height", height)}));
    Body().addLayout(Row({Captioned("Units", units), Captioned("Scale", scale)}));
    SetInitialFocus(width);

    AddClosingButton("Cancel");
    QPushButton* ok = AddButton("OK", ButtonKind::Primary);
    connect(ok, &QPushButton::clicked, this, [=, this] {
        // Stored before hiding, so that whoever waits for the dialog to close finds the result in
        // place.
        result = {width->Value(), height->Value(), *scale->Value(), *units->Value()};
        Hide();
    });
    // Enter in either box goes through the OK button, so both ways store the result alike.
    for (NumberBox* box : {width, height})
        connect(box, &QLineEdit::returnPressed, ok, &QPushButton::click);
    // The dialog can be shown repeatedly, and without this a cancelled showing would leave the
    // previous answer standing. The fields themselves are not touched.
    connect(this, &DialogBase::DialogShown, this, [this] { result.reset(); });
}

} // namespace Vistaloom
