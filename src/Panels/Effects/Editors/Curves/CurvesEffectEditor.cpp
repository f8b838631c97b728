/*
 * Builds the curves form on a single view model: a channel row, the curve box, the line with the
 * point's coordinates, two check boxes and the choice of working space. The curve area signals a
 * new selection, and the form answers by setting the text and the state of the remove button.
 * Writes to the view model arrive at OnViewModelWritten, which renews the histogram only when the
 * working space has changed. The histogram gets its root whenever the editor's root changes, and
 * gives it up first at disposal.
 */
#include "Panels/Effects/Editors/Curves/CurvesEffectEditor.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "Panels/Effects/Editors/Curves/CurveArea.h"
#include "Panels/Effects/Editors/EditorHistogram.h"
#include "Panels/Effects/Editors/ToneChannelRow.h"
#include "Theme/Checkerboard.h"
#include "Theme/Theme.h"

#include <QGridLayout>
#include <QPainter>
#include <QSignalBlocker>

namespace Vistaloom {

namespace {

using Channel = CurvesEffectSelectedChannel;

/// A gradient beside the curve: along X below it, along Y to its left, over a checkerboard for alpha.
class GradientBar : public QWidget {
public:
    // Only the thickness is fixed; the length comes from the grid cell, so the bar stays as long
    // as the side of the curve it lies along.
    GradientBar(CurvesEffectViewModel& viewModel, Qt::Orientation orientation)
        : viewModel(viewModel), orientation(orientation) {
        if (orientation == Qt::Horizontal)
            setFixedHeight(8);
        else
            setFixedWidth(8);
        // The colours are read at paint time, so a change of channel needs no more than a repaint.
        connect(&viewModel, &CurvesEffectViewModel::SelectedChannelChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Channel channel = viewModel.SelectedChannel();
        if (channel == Channel::Alpha)
            painter.fillRect(rect(), CheckerboardBackgroundBrush(Theme::Colors(*this).Card, devicePixelRatioF()));
        // Low values at the left and at the bottom, as on the curve's axes.
        QLinearGradient gradient =
            orientation == Qt::Horizontal ? QLinearGradient(0, 0, width(), 0) : QLinearGradient(0, height(), 0, 0);
        gradient.setStops(ToneChannelGradient(channel));
        painter.fillRect(rect(), gradient);
    }

private:
    CurvesEffectViewModel& viewModel;
    Qt::Orientation orientation;
};

} // namespace

// The base is built first, so Model() is ready for the members. The two lambdas are called at each
// histogram request and so read the channel and space of that moment, not those at construction.
CurvesEffectEditor::CurvesEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<CurvesEffectViewModel>(), {}, parent),
      area(new CurveArea(Model())),
      histogram(new EditorHistogram(Model().Histogram,
                                    {.Channel = [this] { return Model().SelectedChannel(); },
                                     .Gamma = [this] { return Model().EffectColorSpaceGamma.EffectiveValue(); }},
                                    HistogramStrip::Appearance::Backdrop, this)),
      removePoint(new IconButton("trash"_icon, "Remove the point")),
      coordinates(new Label({}, TextRole::Quiet)) {
    CurvesEffectViewModel& vm = Model();
    AddToneChannelRow(Form(), vm, *histogram);

    // The button acts on the press, while the point is still selected; it takes no focus from the curve.
    removePoint->setFocusPolicy(Qt::TabFocus);
    connect(removePoint, &QAbstractButton::pressed, area, &CurveArea::RemoveSelectedPoint);
    // An empty text stands for no selection, so this one string decides both whether the label
    // shows and whether the button can be pressed.
    const auto showSelection = [this] {
        const QString text = area->SelectedPointText();
        coordinates->SetTextOrHide(text);
        removePoint->setEnabled(!text.isEmpty());
    };
    connect(area, &CurveArea::SelectionChanged, this, showSelection);
    // No signal has come yet, so this call sets the state for the start, with nothing selected.
    showSelection();

    Form()
        .Add(MakeCurveBox())
        .Add(Group(Row({coordinates, Stretch{}, removePoint})))
        .Check(
            "Smooth curve", [&vm] { return vm.IsSelectedCurveSmooth(); },
            [&vm](bool value) { vm.SetIsSelectedCurveSmooth(value); })
        .Check(
            "Logarithmic histogram", [&vm] { return vm.Histogram.IsHistogramLogScale(); },
            [&vm](bool value) { vm.Histogram.SetIsHistogramLogScale(value); })
        .Choice(vm.EffectColorSpaceGamma, "Works in");
    // Keeps the starting space, so that a first write that leaves it alone is not taken for a
    // change.
    writtenGamma = vm.EffectColorSpaceGamma.EffectiveValue();
}

QWidget* CurvesEffectEditor::MakeCurveBox() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // The histogram lies under the curve, in the same cell.
    grid->addWidget(new GradientBar(Model(), Qt::Vertical), 0, 0);
    histogram->Strip()->setFixedHeight(CurveArea::Height);
    grid->addWidget(histogram->Strip(), 0, 1);
    // Added after the strip, the area is stacked above it; the other order would put the histogram
    // over the curve and its points.
    grid->addWidget(area, 0, 1);
    grid->addWidget(new GradientBar(Model(), Qt::Horizontal), 1, 1);
    // The left bar keeps its 8 pixels and the curve's column takes the rest of the width.
    grid->setColumnStretch(1, 1);
    return box;
}

void CurvesEffectEditor::HandleRootViewModelChanged() {
    EffectFormEditor::HandleRootViewModelChanged();
    histogram->SetRootViewModel(RootViewModel());
}

// The exchange stores the new space and yields the old one in a single step. Other writes, such as
// a moved point, leave the space equal and cause no recount.
void CurvesEffectEditor::OnViewModelWritten() {
    const CustomEffectColorSpaceGamma gamma = Model().EffectColorSpaceGamma.EffectiveValue();
    if (std::exchange(writtenGamma, gamma) != gamma)
        histogram->Ensure(true);
}

// The histogram lets go of the root before the base is disposed of, so that no signal of the root
// reaches it in between.
void CurvesEffectEditor::DisposeComponent() {
    histogram->SetRootViewModel(nullptr);
    EffectFormEditor::DisposeComponent();
}

} // namespace Vistaloom
