/*
 * Builds the mask editor's tool strip and keeps it in step with the view models. Edits go from a
 * control's handler to a view model reached through the host; the models' signals come back into
 * UpdateControls, which rereads the state into the widgets. It then queues one deferred placement,
 * which centres, wraps or shifts the strip once the layouts have settled. Sub tool buttons are
 * rebuilt when another tool is selected, whereas the option groups are built once and then shown
 * or hidden. Button lists are matched to view model lists by position, so both must keep the same
 * order.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayToolsMenu.h"

#include "CoreComponents/BarButton.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/Separator.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/TextBox.h"
#include "CoreComponents/TextButton.h"
#include "CoreComponents/Toggles.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayThresholdSelectController.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayViewModel.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace Vistaloom {

namespace {

using N = EffectMaskOverlayGradientFillViewModel::Number;

/// A number edited by a slider and a text box together, with a button that puts its default back.
struct NumberEditor {
    // Plain pointers that this struct does not delete. Layout() is what puts the three widgets
    // into the menu, so an editor has to be laid out as well as constructed.
    CustomSlider* Slider = new CustomSlider;
    TextBox* Text = new TextBox;
    IconButton* Reset = new IconButton("arrow-counterclockwise"_icon, "Reset");

    NumberEditor(const QString& name, double minimum, double maximum, double step) {
        Slider->SetRange(minimum, maximum);
        Slider->SetStepFrequency(step);
        Slider->setAccessibleName(name);
        Slider->setMinimumWidth(Theme::Scaled(90));
        Text->setAccessibleName(name);
        Text->SetWidthInDigits(6);
        Text->SetTakesNumbersOnly();
        Reset->SetSmall(true);
        Reset->SetDescription("Reset " + name.toLower());
    }
    QHBoxLayout* Layout() const { return Row({Slider, Text, Reset}); }
    // Takes the number and its text separately, so the box shows the text the model stores instead
    // of one formatted from the slider's value.
    void Show(double value, const QString& raw, bool canReset) const {
        Slider->SetValue(value);
        Text->SetStoredText(raw);
        Reset->setEnabled(canReset);
    }
};

// Uses an item's position as its option value, because the view model's setters take an index.
// Three items A, B and C become {0, A}, {1, B} and {2, C}, so the list must keep the order the
// view model counts in.
template <class T>
Options<int> IndexOptions(const std::vector<ThresholdSelectOptionItem<T>>& items) {
    Options<int> options;
    for (int i = 0; i < std::ssize(items); ++i)
        options.push_back({i, items[i].Name});
    return options;
}

} // namespace

// The widgets are held by plain pointers and are not deleted with this struct. The number editors
// are held by unique_ptr because they need a name and a range, which the constructor of the menu
// supplies later.
struct EffectMaskOverlayToolsMenu::Parts {
    QGridLayout* Grid = nullptr;
    QWidget* Bar = nullptr;
    QHBoxLayout* SubToolRow = nullptr;
    QWidget* SubToolPanel = nullptr;
    // Runs parallel to CurrentSubTools(): button i shows sub tool i. BuildSubTools refills it and
    // UpdateControls relies on the pairing.
    std::vector<BarButton*> SubToolButtons;
    // Links from the sub tool items to UpdateControls. They are kept so that a rebuild can cut
    // them, since an item that outlives its button would otherwise gain a further link with each
    // rebuild.
    std::vector<QMetaObject::Connection> SubToolConnections;
    BarButton* Settings = nullptr;
    CustomFlyout* SettingsFlyout = nullptr;
    CheckBox* ClipToEdge = nullptr;
    Separator* Divider = nullptr;
    BarButton* ZoomOut = nullptr;
    BarButton* ZoomIn = nullptr;
    BarButton* Cancel = nullptr;
    BarButton* Done = nullptr;
    QWidget* Options = nullptr;

    QWidget* PathGroup = nullptr;
    // Matched by position with PathEditNodeActions(), as NodeTypes is with
    // BezierCurveNodeTypeTools() and StopActions with GradientEditFillStopActions().
    // UpdateControls indexes those lists by the number of buttons, so they must not get shorter or
    // change order after construction.
    std::vector<IconButton*> NodeActions;
    QWidget* NodeTypePanel = nullptr;
    std::vector<IconButton*> NodeTypes;
    TextButton* ToCurve = nullptr;

    QWidget* FreehandGroup = nullptr;
    std::unique_ptr<NumberEditor> Smoothing;

    QWidget* GradientGroup = nullptr;
    CheckBox* AspectLock = nullptr;
    CheckBox* FillOffset = nullptr;
    TextBox* RadiusX = nullptr;
    TextBox* RadiusY = nullptr;
    TextButton* MakeEqual = nullptr;

    QWidget* StopGroup = nullptr;
    std::vector<IconButton*> StopActions;
    QWidget* OpacityPanel = nullptr;
    std::unique_ptr<NumberEditor> Opacity;

    QWidget* ThresholdGroup = nullptr;
    IconButton* ThresholdSettings = nullptr;
    CustomFlyout* ThresholdFlyout = nullptr;
    OptionComboBox<int>* InputOption = nullptr;
    OptionComboBox<int>* ColorSpace = nullptr;
    Label* ThresholdLabel = nullptr;
    std::unique_ptr<NumberEditor> Threshold;
    IconButton* CancelOperation = nullptr;
    ProgressRing* Busy = nullptr;
    Label* ChannelLabel = nullptr;
    OptionComboBox<int>* Channel = nullptr;
};

// Creates the widgets and their handlers first, then lays them out, and connects the models last,
// so that a refresh finds the parts it touches already built. The handlers ask the host for the
// view model when they run instead of holding on to one.
EffectMaskOverlayToolsMenu::EffectMaskOverlayToolsMenu(EffectMaskOverlayToolHost& host,
                                                       EffectMaskOverlayThresholdSelectController* threshold,
                                                       QWidget* parent)
    : QWidget(parent), host(host), threshold(threshold), parts(std::make_unique<Parts>()) {
    setAccessibleName("Mask tools");
    setFocusPolicy(Qt::ClickFocus);
    EffectMaskOverlayToolsViewModel& tools = host.Tools();
    EffectMaskOverlayDrawingViewModel& drawing = tools.DrawingViewModel();
    EffectMaskOverlayThresholdSelectViewModel& thresholdModel = tools.ThresholdSelectViewModel();
    Parts& p = *parts;

    // The bar.
    p.SubToolRow = Row({});
    p.SubToolPanel = Group(p.SubToolRow);
    p.Settings = new BarButton("gear"_icon, "Settings", "Drawing settings");
    p.ClipToEdge = new CheckBox("Keep drawn points on the image");
    p.SettingsFlyout = new CustomFlyout(Group(Column({p.ClipToEdge})), this);
    p.SettingsFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    connect(p.Settings, &QToolButton::clicked, this, [this] { parts->SettingsFlyout->ShowAt(*parts->Settings); });
    // Inside the handlers this->host means the member. The bare name would be the constructor's
    // parameter, which the lambdas do not capture.
    connect(p.ClipToEdge, &QCheckBox::clicked, this,
            [this](bool checked) { this->host.Tools().DrawingViewModel().SetClipToEdge(checked); });
    p.ZoomOut = new BarButton("zoom-out"_icon, "Zoom out", "Zoom out");
    p.ZoomIn = new BarButton("zoom-in"_icon, "Zoom in", "Zoom in");
    p.Cancel = new BarButton("x-lg"_icon, "Cancel", "Cancel the selection");
    p.Done = new BarButton("check-lg"_icon, "Done", "Apply the selection to the layer");
    p.ZoomOut->SetShortLabel("Out");
    p.ZoomIn->SetShortLabel("In");
    for (BarButton* button : {p.Settings, p.ZoomOut, p.ZoomIn, p.Cancel, p.Done})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both buttons share one set of handlers and one isZoomStepStarted flag. Holding a button
    // through two repeats and letting go gives three steps and one ZoomByStepEnded.
    for (BarButton* zoom : {p.ZoomOut, p.ZoomIn}) {
        zoom->setAutoRepeat(true);
        const bool zoomIn = zoom == p.ZoomIn;
        // A held button steps on the press and on each repeat, and ends once, on the real release.
        connect(zoom, &QToolButton::pressed, this, [this, zoom, zoomIn] {
            // The flag stays set while the button is held, so the pressed signal that Qt sends
            // with each repeat is dropped here. The repeat has already made its step in the
            // clicked handler.
            if (!isZoomStepStarted)
                ZoomStep(zoomIn, *zoom);
        });
        // For a repeat Qt sends released, clicked and pressed while isDown() stays true, so the
        // step is made here. On the real release isDown() is already false, and the closing click
        // adds no step.
        connect(zoom, &QToolButton::clicked, this, [this, zoom, zoomIn] {
            if (zoom->isDown())
                ZoomStep(zoomIn, *zoom);
        });
        // Ignores the released signal of a repeat, for which the button is still down. Clearing
        // the flag in the same test means that a release with no step before it does not report an
        // end to the host.
        connect(zoom, &QToolButton::released, this, [this, zoom] {
            if (!zoom->isDown() && std::exchange(isZoomStepStarted, false))
                this->host.ZoomByStepEnded();
        });
    }
    connect(p.Cancel, &QToolButton::clicked, this, [this] { this->host.CancelTool(); });
    connect(p.Done, &QToolButton::clicked, this, [this] { this->host.CompleteTool(); });
    p.Divider = new Separator(Qt::Vertical);
    auto* barRow = Row({p.SubToolPanel, p.Settings, Stretch{}, p.ZoomOut, p.ZoomIn, p.Cancel, p.Done});
    p.Bar = Group(barRow);

    // The selected path node.
    auto* nodeActionsRow = Row({});
    for (const auto& item : tools.PathEditNodeActions()) {
        auto* button = new IconButton(item->ItemIcon, item->Tooltip());
        // Copies the action out of the item, so the handler does not depend on the item's
        // lifetime.
        connect(button, &QToolButton::clicked, this, [this, action = item->Action] {
            this->host.Tools().DrawingViewModel().InvokePathEditNodeAction(action);
        });
        p.NodeActions.push_back(button);
        nodeActionsRow->addWidget(button);
    }
    auto* nodeTypesRow = Row({});
    for (const auto& item : tools.BezierCurveNodeTypeTools()) {
        auto* button = new IconButton(item->ItemIcon, item->Tooltip);
        connect(button, &QToolButton::clicked, this, [this, type = item->NodeType] {
            auto& model = this->host.Tools().DrawingViewModel();
            // Choosing the type the node already has is not passed on, so it does not count as an
            // edit.
            if (model.SelectedBezierCurveNodeType() != type)
                model.SetSelectedBezierCurveNodeType(type);
        });
        p.NodeTypes.push_back(button);
        nodeTypesRow->addWidget(button);
    }
    p.NodeTypePanel = Group(nodeTypesRow);
    p.ToCurve = new TextButton;
    p.ToCurve->SetLabel("To curve");
    p.ToCurve->setToolTip("Turn the shape into a path of nodes");
    connect(p.ToCurve, &TextButton::clicked, this,
            [this] { this->host.Tools().DrawingViewModel().InvokeShapeEditAction(ShapeEditAction::ConvertToCurve); });
    p.PathGroup = Group(Row({nodeActionsRow, p.NodeTypePanel, p.ToCurve}));

    // Freehand smoothing.
    p.Smoothing =
        std::make_unique<NumberEditor>("Smoothing", drawing.FreehandSmoothingMinValue,
                                       drawing.FreehandSmoothingMaxValue, drawing.FreehandSmoothingSliderStepFrequency);
    connect(p.Smoothing->Slider, &CustomSlider::ValueEdited, this,
            [this](double value) { this->host.Tools().DrawingViewModel().SetFreehandSmoothing(value); });
    // UpdateControls is called directly because the model may raise no signal when the text leaves
    // its value unchanged. Without the call the box could go on showing what was typed instead of
    // what the model holds.
    connect(p.Smoothing->Text, &TextBox::Committed, this, [this](const QString& text) {
        this->host.Tools().DrawingViewModel().SetFreehandSmoothingRaw(text);
        UpdateControls();
    });
    connect(p.Smoothing->Reset, &QToolButton::clicked, this, [this] {
        this->host.Tools().DrawingViewModel().SetFreehandSmoothing(
            EffectMaskOverlayDrawingViewModel::DefaultFreehandSmoothing);
    });
    p.FreehandGroup = Group(Row({new Label("Smoothing", TextRole::Quiet), p.Smoothing->Layout()}));

    // A radial gradient's settings.
    p.AspectLock = new CheckBox("Keep ratio");
    connect(p.AspectLock, &QCheckBox::clicked, this, [this](bool checked) {
        this->host.Tools().GradientToolsViewModel().SetIsRadialGradientAspectRatioLocked(checked);
    });
    p.FillOffset = new CheckBox("Offset centre");
    connect(p.FillOffset, &QCheckBox::clicked, this, [this](bool checked) {
        if (auto* fill = SelectedFill())
            fill->SetRadialGradientHasFillOffset(checked);
    });
    p.RadiusX = new TextBox;
    p.RadiusY = new TextBox;
    // The two radius boxes differ only in the number they edit and their name. Committed text goes
    // to the fill raw and is read back by UpdateControls; with no selected layer the edit is
    // dropped and the box gets no new text.
    for (auto [box, number, name] : {std::tuple{p.RadiusX, N::RadialGradientRadiusX, "Horizontal radius"},
                                     std::tuple{p.RadiusY, N::RadialGradientRadiusY, "Vertical radius"}}) {
        box->setAccessibleName(name);
        box->setToolTip(name);
        box->SetWidthInDigits(6);
        box->SetTakesNumbersOnly();
        connect(box, &TextBox::Committed, this, [this, number](const QString& text) {
            if (auto* fill = SelectedFill())
                fill->SetRaw(number, text);
            UpdateControls();
        });
    }
    p.MakeEqual = new TextButton;
    p.MakeEqual->SetLabel("Circle");
    p.MakeEqual->setToolTip("Make the two radii equal");
    connect(p.MakeEqual, &TextButton::clicked, this, [this] {
        auto* fill = SelectedFill();
        if (!fill)
            return;
        // Both radii are read before either is written, so the first write cannot change the
        // average. Radii of 30 and 50 both become 40.
        const double mean = (fill->Value(N::RadialGradientRadiusX) + fill->Value(N::RadialGradientRadiusY)) * 0.5;
        fill->SetValue(N::RadialGradientRadiusX, mean);
        fill->SetValue(N::RadialGradientRadiusY, mean);
    });
    auto* radial = new WrapPanel(Theme::Scaled(8), Theme::Scaled(4));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{p.AspectLock, p.FillOffset, new Label("Radii", TextRole::Quiet), p.RadiusX,
                                         new Label("×", TextRole::Quiet), p.RadiusY, p.MakeEqual})
        radial->addWidget(widget);
    p.GradientGroup = Group(radial);

    // The selected fill stop.
    auto* stopRow = Row({});
    for (const auto& item : tools.GradientEditFillStopActions()) {
        auto* button = new IconButton(item->ItemIcon, item->Tooltip());
        connect(button, &QToolButton::clicked, this,
                [this, action = item->Action] { this->host.InvokeGradientEditFillStopAction(action); });
        p.StopActions.push_back(button);
        stopRow->addWidget(button);
    }
    p.Opacity = std::make_unique<NumberEditor>("Opacity", 0, 100, 1);
    // Looks the stop up each time it is called, so the handlers act on the stop selected at that
    // moment. It gives null when no layer or no stop is selected, and the callers then do nothing.
    const auto selectedStop = [this] {
        auto* fill = SelectedFill();
        return fill ? fill->SelectedFillStop() : nullptr;
    };
    connect(p.Opacity->Slider, &CustomSlider::ValueEdited, this, [selectedStop](double value) {
        if (const auto stop = selectedStop())
            stop->SetOpacity(value);
    });
    connect(p.Opacity->Text, &TextBox::Committed, this, [this, selectedStop](const QString& text) {
        if (const auto stop = selectedStop())
            stop->SetOpacityRaw(text);
        UpdateControls();
    });
    connect(p.Opacity->Reset, &QToolButton::clicked, this, [selectedStop] {
        // Full opacity is the default, at the top of the editor's range of 0 to 100.
        if (const auto stop = selectedStop())
            stop->SetOpacity(100);
    });
    p.OpacityPanel = Group(Row({new Label("Opacity", TextRole::Quiet), p.Opacity->Layout()}));
    auto* stops = new WrapPanel(Theme::Scaled(8), Theme::Scaled(4));
    stops->addWidget(Group(stopRow));
    stops->addWidget(p.OpacityPanel);
    p.StopGroup = Group(stops);

    // The threshold tool.
    p.InputOption = new OptionComboBox<int>(IndexOptions(thresholdModel.ThresholdSelectInputOptionItems()));
    p.InputOption->setAccessibleName("Select on");
    p.InputOption->OnChosen(this, [this](int index) {
        this->host.Tools().ThresholdSelectViewModel().SetThresholdSelectInputOptionIndex(index);
    });
    p.ColorSpace = new OptionComboBox<int>(IndexOptions(thresholdModel.ThresholdSelectColorSpaceItems()));
    p.ColorSpace->setAccessibleName("Color space");
    p.ColorSpace->OnChosen(this, [this](int index) {
        this->host.Tools().ThresholdSelectViewModel().SetThresholdSelectColorSpaceIndex(index);
    });
    p.ThresholdSettings = new IconButton("sliders"_icon, "Threshold settings");
    p.ThresholdFlyout = new CustomFlyout(Group(Column({new Label("Select on", TextRole::Quiet), p.InputOption,
                                                       new Label("Compare in", TextRole::Quiet), p.ColorSpace})),
                                         this);
    p.ThresholdFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    connect(p.ThresholdSettings, &QToolButton::clicked, this,
            [this] { parts->ThresholdFlyout->ShowAt(*parts->ThresholdSettings); });
    p.ThresholdLabel = new Label("Threshold", TextRole::Quiet);
    p.Threshold = std::make_unique<NumberEditor>("Threshold", 0, 100, 0.1);
    connect(p.Threshold->Slider, &CustomSlider::ValueEdited, this,
            [this](double value) { this->host.Tools().ThresholdSelectViewModel().SetThresholdSelectThreshold(value); });
    connect(p.Threshold->Text, &TextBox::Committed, this, [this](const QString& text) {
        this->host.Tools().ThresholdSelectViewModel().SetThresholdSelectThresholdRaw(text);
        UpdateControls();
    });
    connect(p.Threshold->Reset, &QToolButton::clicked, this, [this] {
        this->host.Tools().ThresholdSelectViewModel().SetThresholdSelectThreshold(
            EffectMaskOverlayThresholdSelectViewModel::DefaultThresholdSelectThreshold);
    });
    p.CancelOperation = new IconButton("stop-circle"_icon, "Stop selecting");
    connect(p.CancelOperation, &QToolButton::clicked, this, [this] {
        // The controller may be null, and the button then does nothing.
        if (this->threshold)
            this->threshold->CancelThresholdSelectOperation();
    });
    p.Busy = new ProgressRing;
    p.ChannelLabel = new Label("Channel", TextRole::Quiet);
    p.Channel = new OptionComboBox<int>(IndexOptions(thresholdModel.ThresholdSelectChannelItems()));
    p.Channel->setAccessibleName("Channel");
    p.Channel->OnChosen(this, [this](int index) {
        this->host.Tools().ThresholdSelectViewModel().SetThresholdSelectChannelIndex(index);
    });
    auto* thresholdPanel = new WrapPanel(Theme::Scaled(8), Theme::Scaled(4));
    thresholdPanel->addWidget(p.ThresholdSettings);
    thresholdPanel->addWidget(Group(Row({p.ThresholdLabel, p.Threshold->Layout()})));
    thresholdPanel->addWidget(Group(Row({p.Busy, p.CancelOperation})));
    thresholdPanel->addWidget(Group(Row({p.ChannelLabel, p.Channel})));
    p.ThresholdGroup = Group(thresholdPanel);

    // The groups share one row, and hidden ones take no room in it. The whole row is hidden when
    // no group has anything to show.
    p.Options = Group(Row({p.PathGroup, p.FreehandGroup, p.GradientGroup, p.StopGroup, p.ThresholdGroup}));
    // On one row the bar, the divider and the options take columns 0, 1 and 2, and the stretch
    // gives spare width to the options. WrapOptions moves the options to row 1 and depends on
    // these cell numbers.
    p.Grid = new QGridLayout(this);
    p.Grid->setContentsMargins(Theme::Scaled(8), Theme::Scaled(2), Theme::Scaled(8), Theme::Scaled(2));
    p.Grid->setHorizontalSpacing(Theme::Scaled(8));
    p.Grid->setVerticalSpacing(Theme::Scaled(2));
    p.Grid->addWidget(p.Bar, 0, 0);
    p.Grid->addWidget(p.Divider, 0, 1);
    p.Grid->addWidget(p.Options, 0, 2);
    p.Grid->setColumnStretch(2, 1);

    // The buttons must exist before the first refresh, because UpdateControls pairs them with the
    // sub tools. ArrangeForWidth settles whether the options wrap, which decides if the divider
    // shows.
    BuildSubTools();
    ConnectViewModels();
    FollowSelectedLayer();
    ArrangeForWidth();
    UpdateControls();
}

// Defined here because Parts is complete only in this file, and the unique_ptr that holds it needs
// the full type to delete it.
EffectMaskOverlayToolsMenu::~EffectMaskOverlayToolsMenu() = default;

QToolButton& EffectMaskOverlayToolsMenu::ZoomInButton() const {
    return *parts->ZoomIn;
}

QToolButton& EffectMaskOverlayToolsMenu::ZoomOutButton() const {
    return *parts->ZoomOut;
}

// Remembers whether an end is still owed to the host. A step made while the button is down is
// closed by the released handler; a step made with the button up is passed on as a single one and
// leaves nothing to close.
void EffectMaskOverlayToolsMenu::ZoomStep(bool zoomIn, const QToolButton& button) {
    isZoomStepStarted = button.isDown();
    host.ZoomByStep(zoomIn, button.isDown());
}

// Null when no layer is selected, so callers must check. The fill belongs to the layer: ask again
// for each use instead of keeping the pointer, which would go on naming the old layer after the
// selection moves.
EffectMaskOverlayGradientFillViewModel* EffectMaskOverlayToolsMenu::SelectedFill() const {
    const LayerPtr& layer = host.ViewModel().SelectedLayer();
    return layer ? &layer->GradientFillViewModel() : nullptr;
}

// Replaces the sub tool buttons with those of the current tool. Call UpdateControls afterwards,
// since the new buttons do not yet have their active, enabled and label states.
void EffectMaskOverlayToolsMenu::BuildSubTools() {
    Parts& p = *parts;
    for (const auto& connection : p.SubToolConnections)
        disconnect(connection);
    p.SubToolConnections.clear();
    for (BarButton* button : p.SubToolButtons)
        button->deleteLater();
    p.SubToolButtons.clear();
    for (const auto& item : host.Tools().CurrentSubTools()) {
        auto* button = new BarButton(item->ItemIcon, item->Label, item->Tooltip);
        button->SetShortLabel(item->ShortLabel);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        p.SubToolRow->addWidget(button);
        // Counted in the menu's size at once, not only once the layout shows it.
        button->setVisible(true);
        p.SubToolButtons.push_back(button);
        p.SubToolConnections.push_back(connect(item.get(), &EffectMaskViewModelBase::PropertyChanged, this,
                                               &EffectMaskOverlayToolsMenu::UpdateControls));
        // A weak pointer, so the click handler does not keep an item alive after its tool has
        // dropped it. If the item is gone, lock() gives null, both casts give null and the click
        // does nothing.
        const std::weak_ptr<EffectMaskOverlaySubToolViewModelBase> weak = item;
        if (!item->SubTools.empty()) {
            // A group opens its own flyout, whose choice closes it.
            auto* menu = new FlyoutMenu;
            for (const auto& sub : item->SubTools) {
                // Entries that are not drawing sub tools, or that name no tool, are left out of
                // the flyout because there would be nothing to select.
                const auto* drawItem = dynamic_cast<const EffectMaskOverlayDrawSelectSubToolViewModel*>(sub.get());
                if (!drawItem || !drawItem->Tool)
                    continue;
                menu->AddCommand(sub->ItemIcon, sub->Label, [this, tool = *drawItem->Tool] {
                    host.Tools().DrawingViewModel().SetSelectedSubTool(tool);
                });
            }
            CustomFlyout* flyout = menu->MakeFlyout(button);
            connect(button, &QToolButton::clicked, this, [button, flyout] { flyout->ShowAt(*button); });
            // The button of a group just opens its flyout, so it must not get the selecting
            // handler below as well.
            continue;
        }
        connect(button, &QToolButton::clicked, this, [this, weak] {
            const auto shown = weak.lock();
            // The item's type decides which view model receives the choice: drawing tools go to
            // the drawing model and gradient tools to the gradient model. An item without a tool
            // selects nothing.
            if (const auto* draw = dynamic_cast<const EffectMaskOverlayDrawSelectSubToolViewModel*>(shown.get())) {
                if (draw->Tool)
                    host.Tools().DrawingViewModel().SetSelectedSubTool(*draw->Tool);
            } else if (const auto* gradient =
                           dynamic_cast<const EffectMaskOverlayDrawGradientSubToolViewModel*>(shown.get())) {
                if (gradient->Tool)
                    host.Tools().GradientToolsViewModel().SetSelectedSubTool(*gradient->Tool);
            }
        });
    }
}

// Ties the models' signals to one full refresh instead of one handler per property. Meant to run
// once, from the constructor, because a second run would double the connections.
void EffectMaskOverlayToolsMenu::ConnectViewModels() {
    EffectMaskOverlayToolsViewModel& tools = host.Tools();
    const auto update = [this] { UpdateControls(); };
    // The buttons are rebuilt before the refresh, which pairs them with the new tool's sub tools.
    // The centring request is picked up by the placement that the refresh queues.
    connect(&tools, &EffectMaskOverlayToolsViewModel::ToolSelected, this, [this] {
        isCentringQueued = true;
        BuildSubTools();
        UpdateControls();
    });
    for (EffectMaskViewModelBase* model : std::initializer_list<EffectMaskViewModelBase*>{
             &tools, &tools.DrawingViewModel(), &tools.ThresholdSelectViewModel(), &tools.GradientToolsViewModel()})
        connect(model, &EffectMaskViewModelBase::PropertyChanged, this, update);
    auto& drawing = tools.DrawingViewModel();
    // The signals in one braced list must share a signature, because the loop deduces a single
    // pointer type for them. A signal with other parameters needs a connect of its own.
    for (auto signal :
         {&EffectMaskOverlayDrawingViewModel::HasSelectionChanged, &EffectMaskOverlayDrawingViewModel::SubToolSelected,
          &EffectMaskOverlayDrawingViewModel::SelectedEditNodeChanged,
          &EffectMaskOverlayDrawingViewModel::BezierCurveNodeTypeSelected,
          &EffectMaskOverlayDrawingViewModel::FreehandSmoothingChanged})
        connect(&drawing, signal, this, update);
    auto& thresholdModel = tools.ThresholdSelectViewModel();
    for (auto signal : {&EffectMaskOverlayThresholdSelectViewModel::HasSelectionChanged,
                        &EffectMaskOverlayThresholdSelectViewModel::ThresholdSelectOptionsChanged,
                        &EffectMaskOverlayThresholdSelectViewModel::IsThresholdSelectOperationInProgressChanged})
        connect(&thresholdModel, signal, this, update);
    // The items report their own changes, such as being enabled or selected, apart from the view
    // model that lists them. They are connected once, so the refresh follows the items that exist
    // now.
    for (const auto& list : {tools.PathEditNodeActions()})
        for (const auto& item : list)
            connect(item.get(), &EffectMaskViewModelBase::PropertyChanged, this, update);
    for (const auto& item : tools.GradientEditFillStopActions())
        connect(item.get(), &EffectMaskViewModelBase::PropertyChanged, this, update);
    for (const auto& item : tools.BezierCurveNodeTypeTools())
        connect(item.get(), &EffectMaskViewModelBase::PropertyChanged, this, update);
    // Moves the connections to the new layer's fill before refreshing. The fill's own signals
    // would not report that another fill has taken its place.
    connect(&host.ViewModel(), &EffectMaskOverlayViewModel::SelectedLayerChanged, this, [this] {
        FollowSelectedLayer();
        UpdateControls();
    });
    // The shell's layout decides whether the buttons show their text, so a change there needs a
    // refresh too.
    connect(&host.Workspace().Shell(), &MainShellUICommonViewModel::MainMenuOrContainerLayoutChanged, this, update);
}

// Listens to the fill of the selected layer alone. The old connections are cut first: otherwise
// selecting layer A, then B, then A again would leave two sets on A and refresh twice for each
// change. With no layer the list stays empty.
void EffectMaskOverlayToolsMenu::FollowSelectedLayer() {
    for (const auto& connection : layerConnections)
        disconnect(connection);
    layerConnections.clear();
    if (auto* fill = SelectedFill()) {
        const auto update = [this] { UpdateControls(); };
        layerConnections = {
            connect(fill, &EffectMaskViewModelBase::PropertyChanged, this, update),
            connect(fill, &EffectMaskOverlayGradientFillViewModel::SettingsChanged, this, update),
            connect(fill, &EffectMaskOverlayGradientFillViewModel::SelectedFillStopChanged, this, update),
            connect(fill, &EffectMaskOverlayGradientFillViewModel::FillStopsChanged, this, update),
        };
    }
}

// Rereads the models and writes their state into the widgets, whichever signal led here.
void EffectMaskOverlayToolsMenu::UpdateControls() {
    // Writing to the widgets and models can raise signals that lead back here. Such a nested call
    // is dropped, not queued. The flag is cleared near the end, so an early return added in
    // between would stop later refreshes.
    if (isUpdating)
        return;
    isUpdating = true;
    Parts& p = *parts;
    EffectMaskOverlayToolsViewModel& tools = host.Tools();
    const auto& drawing = tools.DrawingViewModel();
    const auto& thresholdModel = tools.ThresholdSelectViewModel();
    const MainShellUICommonViewModel& shell = host.Workspace().Shell();
    const bool hideText = shell.HideMainMenuButtonText() || shell.IsVeryNarrowWindow();

    const auto subTools = tools.CurrentSubTools();
    // Bounded by both lists because a refresh can arrive after the tool has changed but before
    // BuildSubTools has made the new buttons, when their lengths may differ.
    for (std::size_t i = 0; i < p.SubToolButtons.size() && i < subTools.size(); ++i) {
        const auto& item = *subTools[i];
        BarButton* button = p.SubToolButtons[i];
        bool selected = item.IsSelected();
        // A group counts as selected when one of the sub tools in its flyout is, so the bar still
        // shows the active tool while the flyout is closed.
        for (const auto& sub : item.SubTools)
            selected = selected || sub->IsSelected();
        button->SetActive(selected);
        button->setEnabled(item.IsEnabled());
        button->SetLabelVisible(!item.HideLabel() && !hideText);
        // A button that is not small gets its full label as the short one too, so switching to the
        // short form leaves its words unchanged.
        button->SetShortLabel(item.IsSmall() ? item.ShortLabel : item.Label);
    }
    p.SubToolPanel->setVisible(tools.ShowSubTools());
    p.Settings->setVisible(tools.ShowMainSettingsButton());
    // setChecked does not emit clicked, which is the signal the check boxes' handlers listen to.
    // Showing the model's state therefore does not write it back to the model.
    p.ClipToEdge->setChecked(drawing.ClipToEdge());
    p.Done->setVisible(tools.ShowDoneButton());
    p.Done->setEnabled(tools.IsDoneButtonEnabled());
    p.Cancel->setVisible(tools.ShowCancelButton());
    for (BarButton* button : {p.Settings, p.ZoomOut, p.ZoomIn, p.Cancel, p.Done})
        button->SetLabelVisible(!hideText);

    // The option groups.
    p.PathGroup->setVisible(tools.EditPathNodeToolsVisible());
    for (std::size_t i = 0; i < p.NodeActions.size(); ++i) {
        const auto& item = *tools.PathEditNodeActions()[i];
        p.NodeActions[i]->setVisible(item.IsVisible());
        p.NodeActions[i]->setEnabled(item.IsEnabled());
        p.NodeActions[i]->SetDescription(item.Tooltip());
    }
    p.NodeTypePanel->setVisible(tools.IsSelectedEditNodeBezier());
    for (std::size_t i = 0; i < p.NodeTypes.size(); ++i)
        p.NodeTypes[i]->SetActive(tools.BezierCurveNodeTypeTools()[i]->IsSelected());
    p.ToCurve->setVisible(tools.IsSelectedEditNodeShape());

    p.FreehandGroup->setVisible(tools.FreehandSelectToolOptionsVisible());
    p.Smoothing->Show(drawing.FreehandSmoothing(), drawing.FreehandSmoothingRaw(),
                      drawing.FreehandSmoothingResetIsEnabled());

    auto* fill = SelectedFill();
    p.GradientGroup->setVisible(tools.EditGradientToolsVisible() && fill && fill->IsRadialGradientFillTypeSelected());
    p.AspectLock->setChecked(tools.GradientToolsViewModel().IsRadialGradientAspectRatioLocked());
    // Without a fill these controls keep their last values, which stay out of sight because the
    // group above needs a fill to be visible.
    if (fill) {
        p.FillOffset->setChecked(fill->RadialGradientHasFillOffset());
        p.RadiusX->SetStoredText(fill->Raw(N::RadialGradientRadiusX));
        p.RadiusY->SetStoredText(fill->Raw(N::RadialGradientRadiusY));
        p.MakeEqual->setEnabled(!fill->IsRadialGradientCircle());
    }
    p.StopGroup->setVisible(tools.EditFillStopToolsVisible());
    for (std::size_t i = 0; i < p.StopActions.size(); ++i)
        p.StopActions[i]->setEnabled(tools.GradientEditFillStopActions()[i]->IsEnabled());
    const auto stop = fill ? fill->SelectedFillStop() : nullptr;
    p.OpacityPanel->setVisible(stop != nullptr);
    // With no stop selected the editor keeps its old numbers behind the hidden panel.
    if (stop)
        p.Opacity->Show(stop->Opacity(), stop->OpacityRaw(), stop->OpacityResetIsEnabled());

    p.ThresholdGroup->setVisible(tools.ThresholdSelectToolOptionsVisible());
    p.InputOption->SetValue(thresholdModel.ThresholdSelectInputOptionIndex());
    p.ColorSpace->SetValue(thresholdModel.ThresholdSelectColorSpaceIndex());
    p.Channel->SetValue(thresholdModel.ThresholdSelectChannelIndex());
    p.Threshold->Show(thresholdModel.ThresholdSelectThreshold(), thresholdModel.ThresholdSelectThresholdRaw(),
                      thresholdModel.ThresholdSelectThresholdResetIsEnabled());
    p.ThresholdLabel->setVisible(!tools.HideNonEssentialLabels());
    p.ChannelLabel->setVisible(!tools.HideNonEssentialLabels());
    p.CancelOperation->setEnabled(tools.ShowOperationInProgressCancelButton());
    p.Busy->setVisible(tools.ShowOperationInProgress());

    // Asks whether a group would show if the options row did. Plain isVisible() is false for a
    // child of a hidden parent, so once the row was hidden it would keep itself hidden.
    const bool anyOptions = p.PathGroup->isVisibleTo(p.Options) || p.FreehandGroup->isVisibleTo(p.Options) ||
                            p.GradientGroup->isVisibleTo(p.Options) || p.StopGroup->isVisibleTo(p.Options) ||
                            p.ThresholdGroup->isVisibleTo(p.Options);
    p.Options->setVisible(anyOptions);
    // The divider separates the bar from options beside it, and has nothing to separate when they
    // sit on the row below.
    p.Divider->setVisible(anyOptions && !areOptionsWrapped);
    isUpdating = false;
    PlaceLater();
}

// Gathers the changes of one turn of the event loop into a single placement: ten refreshes in a
// row queue one timer. With this as the timer's context, Qt drops the call if the menu is
// destroyed first.
void EffectMaskOverlayToolsMenu::PlaceLater() {
    if (isPlacementQueued)
        return;
    isPlacementQueued = true;
    // Once the layouts have taken the change in: the overlay places the menu as it opens, but its content changes
    // with the tool and the selection meanwhile.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work starts, so a change that happens during the placement can queue
        // another one.
        isPlacementQueued = false;
        QWidget* parent = parentWidget();
        // Returns before the centring request is taken, so a menu without a parent keeps that
        // request for a later placement.
        if (!parent)
            return;
        // Works from the inner panels out to the menu itself, because an outer layout's size hint
        // is built from the inner ones. Without this, sizeHint() below could still return the size
        // from before the change.
        const auto settle = [this] {
            for (QWidget* widget : {parts->SubToolPanel, parts->Bar, parts->Options, static_cast<QWidget*>(this)})
                if (QLayout* layout = widget->layout()) {
                    layout->invalidate();
                    layout->activate();
                }
        };
        // Centred for a new tool or a new room; otherwise the left edge stays, so that the buttons before a tool's
        // options do not move as the options come, go or change. Options that would not fit beside the bar where it
        // stands go under it instead.
        const bool centres = std::exchange(isCentringQueued, false);
        // A new tool or room gets a fresh try at one row, so wrapping done earlier for lack of
        // space is undone here. The options stay wrapped if the container is below the width
        // threshold.
        if (centres && std::exchange(areOptionsWrappedForRoom, false))
            WrapOptions(containerSize.width() > 0 && containerSize.width() < wrapOptionsWidthThreshold);
        settle();
        // Tests the right edge at the present position: at x 300 with a hint of 500, the menu ends
        // at 800 and wraps in a parent 700 wide. The wrap then holds until the next centring or
        // container resize, so the options do not jump between rows as they change.
        if (!centres && !areOptionsWrapped && x() + sizeHint().width() > parent->width()) {
            areOptionsWrappedForRoom = true;
            WrapOptions(true);
            settle();
        }
        // Limiting the size to the parent keeps room at zero or more, which std::clamp needs for a
        // valid range. With a parent 1000 wide and a menu of 600, room is 400: centring puts the
        // left edge at 200, while an edge at 450 is pulled back to 400.
        const QSize wanted = sizeHint().boundedTo(parent->size());
        const int room = parent->width() - wanted.width();
        const int left = centres ? room / 2 : std::clamp(x(), 0, room);
        // The top edge is left where it is; placement here changes the left edge and the size.
        if (geometry() != QRect(QPoint(left, y()), wanted))
            setGeometry(left, y(), wanted.width(), wanted.height());
    });
}

// Takes the size the menu has to fit into; repeats of the same size are ignored. Both flags are
// set before ArrangeForWidth, which reads the wrap flag and, through UpdateControls, queues the
// placement that reads the centring flag. A change in height alone also centres the menu again.
void EffectMaskOverlayToolsMenu::SetContainerSize(QSize size) {
    if (size == containerSize)
        return;
    containerSize = size;
    isCentringQueued = true;
    areOptionsWrappedForRoom = false;
    ArrangeForWidth();
}

// Applies the two width thresholds, then refreshes. The guard drops calls that come back here
// while the label setting or the wrap is being changed.
void EffectMaskOverlayToolsMenu::ArrangeForWidth() {
    if (isHandlingContainerSize)
        return;
    isHandlingContainerSize = true;
    const int width = containerSize.width();
    // A width of 0 has not been measured yet, and counts as wide.
    const bool hideLabels = width > 0 && width < hideNonEssentialLabelsWidthThreshold;
    if (host.Tools().HideNonEssentialLabels() != hideLabels)
        host.Tools().SetHideNonEssentialLabels(hideLabels);
    // Keeps a wrap that the placement forced for lack of room, even when the container is above
    // the threshold. A width exactly at the threshold does not wrap.
    WrapOptions((width > 0 && width < wrapOptionsWidthThreshold) || areOptionsWrappedForRoom);
    isHandlingContainerSize = false;
    // Comes after the wrap because the divider's visibility depends on it. It also queues the
    // placement that gives the menu its new size.
    UpdateControls();
}

// Moves the options between the cell beside the bar and a full row under it. It does not resize
// the menu, so a caller has to settle the layouts and set the geometry afterwards.
void EffectMaskOverlayToolsMenu::WrapOptions(bool wrap) {
    Parts& p = *parts;
    // The flag alone is not enough: the options must also be in the cell that goes with it before
    // the move can be skipped.
    if (wrap == areOptionsWrapped && p.Grid->itemAtPosition(wrap ? 1 : 0, wrap ? 0 : 2))
        return;
    areOptionsWrapped = wrap;
    // Takes the options out of the layout but leaves them a child of the menu, so their visibility
    // and contents carry over to the new cell.
    p.Grid->removeWidget(p.Options);
    if (wrap)
        p.Grid->addWidget(p.Options, 1, 0, 1, 3);
    else
        p.Grid->addWidget(p.Options, 0, 2);
    p.Divider->setVisible(p.Options->isVisibleTo(this) && !wrap);
}

// Follows the menu to a new parent: the resize watch leaves the old one, and the new parent's
// current size is taken at once because no resize need follow. Without a parent the last known
// size is kept.
bool EffectMaskOverlayToolsMenu::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        if (watchedParent)
            watchedParent->removeEventFilter(this);
        watchedParent = parentWidget();
        if (watchedParent) {
            watchedParent->installEventFilter(this);
            SetContainerSize(watchedParent->size());
        }
    }
    return QWidget::event(event);
}

// The parent already has its new size when the resize event reaches this filter, so size() can be
// read directly. The event is not consumed, and the parent still handles it.
bool EffectMaskOverlayToolsMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedParent && event->type() == QEvent::Resize)
        SetContainerSize(watchedParent->size());
    return QWidget::eventFilter(watched, event);
}

// Accepts the press so that a click on the strip's background stops here. QWidget's own handler
// would ignore it, and Qt would pass it on to the parent, where the overlay could take it as
// input.
void EffectMaskOverlayToolsMenu::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void EffectMaskOverlayToolsMenu::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// QWidget's own double-click handler calls mousePressEvent. Overriding it swallows the second
// press without taking the focus again.
void EffectMaskOverlayToolsMenu::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

// Fills the whole strip, gaps between controls included, since a plain QWidget subclass paints no
// background of its own.
void EffectMaskOverlayToolsMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Colors(*this).Panel);
}

} // namespace Vistaloom
