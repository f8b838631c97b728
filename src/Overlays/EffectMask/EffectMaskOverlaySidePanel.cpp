/*
 * Builds the side panel of the mask editor once, then keeps its widgets and the view models in
 * step. Edits go from a widget's signal into the selected layer, its fill or the tools, or start
 * an operation of the controller; changes come back through property signals, which refill the
 * widgets while isUpdating mutes their handlers. Layer rows are the exception: they are thrown
 * away and made anew whenever the layer list changes, so whatever must outlive a row is kept in
 * the layer. Questions are asked in coroutines that check whether the panel still exists before
 * they act.
 */
#include "Overlays/EffectMask/EffectMaskOverlaySidePanel.h"

#include "CoreComponents/Card.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/RenameBox.h"
#include "CoreComponents/SharedBoxWidth.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/Toggles.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Platform/NumberText.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/EditorRows.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace Vistaloom {

namespace {

constexpr int panelWidth = 340;
constexpr int dropLineThickness = 2;
using Number = EffectMaskOverlayGradientFillViewModel::Number;

/// A number edited by a slider and a box side by side, with a reset button.
struct NumberLine {
    // Slider and Reset stay null when the line was made without them, so they are checked before
    // use; Box is there in each line that MakeNumberLine returns.
    CustomSlider* Slider = nullptr;
    NumberBox* Box = nullptr;
    IconButton* Reset = nullptr;
    QWidget* Widget = nullptr;

    // Slider and box are both set from the one model value, so an edit in either shows in the
    // other as soon as the layer reports its change.
    void Show(double value, bool canReset) const {
        if (Slider)
            Slider->SetValue(value);
        Box->SetValue(value);
        if (Reset)
            Reset->setVisible(canReset);
    }
};

// The widgets are made without a parent and get one as the layouts take them in. The caller must
// therefore put Widget into a layout, and connects Slider, Box and Reset itself.
NumberLine MakeNumberLine(const QString& label, double minimum, double maximum, double step, QStringView pattern,
                          bool withSlider, bool withReset) {
    NumberLine line;
    line.Box = new NumberBox({.Minimum = minimum, .Maximum = maximum, .Pattern = pattern.toString()});
    line.Box->SetWidthInDigits(6);
    line.Box->setAccessibleName(label);
    QHBoxLayout* row = Row({});
    if (withSlider) {
        line.Slider = new CustomSlider;
        line.Slider->SetRange(minimum, maximum);
        line.Slider->SetStepFrequency(step);
        line.Slider->setAccessibleName(label);
        row->addWidget(line.Slider, 1);
    }
    row->addWidget(line.Box);
    // With no slider to take the spare width, the stretch does, and the box keeps its own width at
    // the left.
    if (!withSlider)
        row->addStretch();
    if (withReset) {
        line.Reset = new IconButton("arrow-counterclockwise"_icon, "Reset " + label.toLower());
        line.Reset->SetSmall(true);
        // Shown only off the default, without moving the box.
        KeepRoomWhenHidden(*line.Reset);
        row->addWidget(line.Reset);
    }
    line.Widget = Group(Column({new Label(label, TextRole::Quiet), row}));
    return line;
}

/// The accent line in the gap where a dragged layer would land.
class DropLine : public QWidget {
public:
    explicit DropLine(QWidget* parent) : QWidget(parent) {
        setObjectName("LayerDropLine");
        // The line never takes part in hit testing, so mouse events at its place go to whatever
        // lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::Colors(*this).Accent); }
};

/// One layer of the list: the eye, the name (renamed in place), its actions. Dragged by its body to a new place.
/// Reached with Tab, Space or Enter selects it, as a click does.
class LayerRow : public QAbstractButton {
public:
    LayerRow(LayerPtr layer, QWidget* parent) : QAbstractButton(parent), Layer(std::move(layer)) {
        setObjectName("LayerRow");
        setFocusPolicy(Qt::TabFocus);
        setAutoFillBackground(false);
        setCursor(Qt::OpenHandCursor);
        // The mouse handlers below replace those of the base class, so a mouse click does not
        // raise this signal: the keyboard does, by Space or by the click() in keyPressEvent. The
        // mouse selects on press instead.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (Selected && !Layer->IsEditing())
                Selected();
        });
        Eye = new IconButton(Layer->VisibilityIcon(), "Show or hide the layer");
        Eye->SetSmall(true);
        Name = new Label(Layer->Name());
        Name->SetElideMode(Qt::ElideRight);
        Editor = new RenameBox;
        Editor->setAccessibleName("Layer name");
        Editor->hide();
        // The row keeps its height as the name box comes and goes, so that the rows below stay where they were.
        Name->setMinimumHeight(Editor->sizeHint().height());
        SaveName = new IconButton("check-lg"_icon, "Save the name");
        SaveName->SetSmall(true);
        CancelName = new IconButton("x-lg"_icon, "Keep the old name");
        CancelName->SetSmall(true);
        More = new IconButton("three-dots"_icon, "More layer actions");
        More->SetSmall(true);
        Delete = new IconButton("trash"_icon, "Delete the layer");
        Delete->SetSmall(true);
        auto* row = Row({Eye, Stretch{Name}, Stretch{Editor}, SaveName, CancelName, More, Delete});
        row->setContentsMargins(4, 2, 4, 2);
        setLayout(row);
    }

    // Shows the layer's state anew and can be called at any time. The text in Editor is left
    // alone, so a refresh during a rename does not lose what is being typed.
    void Refresh() {
        Eye->SetIcon(Layer->VisibilityIcon());
        Name->setText(Layer->Name());
        setAccessibleName(Layer->Name());
        const bool editing = Layer->IsEditing();
        Name->setVisible(!editing);
        for (QWidget* widget : std::initializer_list<QWidget*>{Editor, SaveName, CancelName})
            widget->setVisible(editing);
        for (QWidget* widget : std::initializer_list<QWidget*>{More, Delete})
            widget->setVisible(!editing);
        update();
    }

    LayerPtr Layer;
    IconButton* Eye;
    Label* Name;
    RenameBox* Editor; // What was typed is kept as the layer's new name when the box loses the focus.
    IconButton* SaveName;
    IconButton* CancelName;
    IconButton* More;
    IconButton* Delete;
    // RebuildLayerRows sets these callbacks once the row exists; until then they are empty, which
    // is why each call is preceded by a check.
    std::function<void()> Selected;
    std::function<void()> RenameRequested;
    std::function<void(QPoint global)> Dragged;
    std::function<void(QPoint global)> Dropped;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& colors = Theme::Colors(*this);
        if (Layer->IsSelected()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.Pressed);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        if (Theme::HasVisibleFocus(*this))
            PaintFocusRing(painter, rect(), Theme::ControlRadius, colors);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // While the name is edited, a press neither selects nor sets pressAt, and without pressAt
        // no drag can begin. Selecting on press means that a dragged layer is already the selected
        // one.
        if (event->button() == Qt::LeftButton && !Layer->IsEditing()) {
            pressAt = event->globalPosition().toPoint();
            dragging = false;
            if (Selected)
                Selected();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4
        // down begins the drag. Once begun it stays a drag, even if the pointer comes back to
        // where it was pressed.
        if (pressAt &&
            (event->globalPosition().toPoint() - *pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (dragging && Dragged)
            Dragged(event->globalPosition().toPoint());
    }
    // Dropped can change the layer order and so have the rows rebuilt. This row is then only
    // marked by deleteLater, so the lines after the call still work on a living object.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (dragging && Dropped)
            Dropped(event->globalPosition().toPoint());
        pressAt.reset();
        dragging = false;
        setCursor(Qt::OpenHandCursor);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }
    // The second press of a double click arrives here and not in mousePressEvent, and the release
    // before it has cleared pressAt, so a double click cannot turn into a drag.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (RenameRequested)
            RenameRequested();
    }

private:
    // Where the left button went down, in global coordinates; empty when no press is under way
    // that could become a drag.
    std::optional<QPoint> pressAt;
    bool dragging = false;
};

} // namespace

// Plain pointers to widgets that belong to their Qt parents; destroying this struct deletes none
// of them. Build fills it once, apart from Rows, which follows the layer list.
struct EffectMaskOverlaySidePanel::Controls {
    ScrollArea* Scroll = nullptr;
    QWidget* Content = nullptr;
    // The mask.
    CheckBox* MaskEnabled = nullptr;
    CheckBox* ShowMask = nullptr;
    QComboBox* Preview = nullptr;
    // The layers.
    Card* LayersCard = nullptr;
    QVBoxLayout* LayerList = nullptr;
    // In the order of the view model's layers, so an index here is also a layer index. The drop
    // calculations rely on that.
    std::vector<LayerRow*> Rows;
    DropLine* LayerDropLine = nullptr;
    IconButton* AddLayer = nullptr;
    IconButton* ShowAll = nullptr;
    IconButton* DeleteAll = nullptr;
    Label* NoLayers = nullptr;
    // The selected layer.
    Card* LayerCard = nullptr;
    NumberLine Opacity, Feather;
    QPushButton* Fill = nullptr;
    QPushButton* Invert = nullptr;
    QPushButton* Clear = nullptr;
    RadioButton* Solid = nullptr;
    RadioButton* Linear = nullptr;
    RadioButton* Radial = nullptr;
    QWidget* GradientGroup = nullptr;
    // Indexed by the Number enumeration: the values of the linear gradient come first, those of
    // the radial one from RadialGradientCenterX on.
    NumberLine Numbers[EffectMaskOverlayGradientFillViewModel::NumberCount];
    QWidget* LinearNumbers = nullptr;
    QWidget* RadialNumbers = nullptr;
    CheckBox* OriginOffset = nullptr;
    QPushButton* ResetGradient = nullptr;
    MultivalueSlider* Stops = nullptr;
    Label* StopLabel = nullptr;
    IconButton* PreviousStop = nullptr;
    IconButton* NextStop = nullptr;
    IconButton* InsertBefore = nullptr;
    IconButton* InsertAfter = nullptr;
    IconButton* DeleteStop = nullptr;
    NumberLine StopOpacity, StopPosition;
    // The tools.
    Card* ToolsCard = nullptr;
    QPushButton* DrawTool = nullptr;
    QPushButton* ThresholdTool = nullptr;
    QPushButton* GradientTool = nullptr;
    RadioButton* AddToMask = nullptr;
    RadioButton* RemoveFromMask = nullptr;
    CheckBox* Antialias = nullptr;
    CheckBox* AspectLock = nullptr;
    // Busy, and the end.
    QWidget* Footer = nullptr;
    QWidget* Busy = nullptr;
    Label* BusyLabel = nullptr;
    QPushButton* Save = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Delete = nullptr;
    SettingsViewModel* Settings = nullptr;
};

EffectMaskOverlaySidePanel::EffectMaskOverlaySidePanel(EffectMaskOverlayController& controller,
                                                       EffectMaskOverlay& overlay, QWidget* parent)
    : QWidget(parent), controller(controller), overlay(overlay), controls(std::make_unique<Controls>()) {
    setAccessibleName("Effect mask");
    setAutoFillBackground(false);
    Build();
    EffectMaskOverlayViewModel& viewModel = controller.ViewModel();
    // Any property change refills the controls, but only "Layers" replaces the rows. Replacing
    // them costs more and would disturb a drag or a rename, so other changes leave the rows in
    // place.
    connect(&viewModel, &EffectMaskViewModelBase::PropertyChanged, this, [this](const QString& name) {
        if (name == u"Layers")
            RebuildLayerRows();
        UpdateControls();
    });
    // The rows are refreshed because the highlight is painted from the layer's own state. The
    // signals of the newly selected layer are connected before its values are shown, so a later
    // change is not missed.
    connect(&viewModel, &EffectMaskOverlayViewModel::SelectedLayerChanged, this, [this] {
        for (LayerRow* row : controls->Rows)
            row->Refresh();
        WatchSelectedLayer();
        UpdateLayerControls();
    });
    connect(&viewModel.Tools(), &EffectMaskViewModelBase::PropertyChanged, this, [this] { UpdateControls(); });
    RebuildLayerRows();
    UpdateControls();
}

// Layers are shared and may outlive the panel. Qt would cut these connections by itself only in
// the QObject destructor, when the members, controls among them, are already gone, so they are cut
// here first.
EffectMaskOverlaySidePanel::~EffectMaskOverlaySidePanel() {
    for (const auto& connection : layerConnections)
        disconnect(connection);
}

// Moves the three connections to the layer now selected, dropping the old ones first so that edits
// to a layer no longer selected stop refilling the controls. The layer, its fill and its stops
// signal separately, and all three lead to the same delayed update.
void EffectMaskOverlaySidePanel::WatchSelectedLayer() {
    for (const auto& connection : layerConnections)
        disconnect(connection);
    layerConnections.clear();
    const LayerPtr& layer = controller.ViewModel().SelectedLayer();
    if (!layer)
        return;
    const auto update = [this] { RequestLayerControlsUpdate(); };
    EffectMaskOverlayGradientFillViewModel& fill = layer->GradientFillViewModel();
    layerConnections.push_back(connect(layer.get(), &EffectMaskViewModelBase::PropertyChanged, this, update));
    layerConnections.push_back(connect(&fill, &EffectMaskViewModelBase::PropertyChanged, this, update));
    layerConnections.push_back(connect(&fill, &EffectMaskOverlayGradientFillViewModel::FillStopsChanged, this, update));
}

// Many changes in one turn of the event loop give one refill: the first sets the flag and queues
// the call, the rest return at once. Because the call is queued, a loop that moves five stops ends
// before the slider it reads from is written again. With the panel as context, Qt drops the call
// if the panel is destroyed first.
void EffectMaskOverlaySidePanel::RequestLayerControlsUpdate() {
    if (std::exchange(isLayerUpdatePending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refill, so that a change arriving during it queues another one.
            isLayerUpdatePending = false;
            UpdateLayerControls();
        },
        Qt::QueuedConnection);
}

int EffectMaskOverlaySidePanel::PreferredWidth() const {
    return panelWidth;
}

// The sum of the scrolled part and the footer, which are measured apart because the footer lies
// outside the scroll area.
int EffectMaskOverlaySidePanel::heightForWidth(int width) const {
    return controls->Scroll->heightForWidth(width) + PreferredHeight(*controls->Footer, width) + 2;
}

QWidget* EffectMaskOverlaySidePanel::AutoFocusButton() const {
    return controls->Save;
}

// Looks through all rows, because editing is a state of each layer and starting one rename does
// not end another: several boxes can be open, while at most one has the focus.
bool EffectMaskOverlaySidePanel::IsRenameBoxFocused() const {
    return std::ranges::any_of(controls->Rows, [](const LayerRow* row) { return row->Editor->hasFocus(); });
}

QAbstractButton& EffectMaskOverlaySidePanel::SaveButton() const {
    return *controls->Save;
}
QAbstractButton& EffectMaskOverlaySidePanel::CancelButton() const {
    return *controls->Cancel;
}
QAbstractButton& EffectMaskOverlaySidePanel::DeleteButton() const {
    return *controls->Delete;
}
QAbstractButton& EffectMaskOverlaySidePanel::AddLayerButton() const {
    return *controls->AddLayer;
}
QAbstractButton& EffectMaskOverlaySidePanel::FillButton() const {
    return *controls->Fill;
}
QAbstractButton& EffectMaskOverlaySidePanel::InvertButton() const {
    return *controls->Invert;
}
QAbstractButton& EffectMaskOverlaySidePanel::ClearButton() const {
    return *controls->Clear;
}
QCheckBox& EffectMaskOverlaySidePanel::ShowMaskCheckBox() const {
    return *controls->ShowMask;
}

// Build hides the card, so the tools stay out of sight until this is called with true.
void EffectMaskOverlaySidePanel::SetHasTools(bool value) {
    controls->ToolsCard->setVisible(value);
}

void EffectMaskOverlaySidePanel::ScrollToTop() {
    controls->Scroll->verticalScrollBar()->setValue(0);
}

// Runs once, from the constructor, before any signal of the view models is connected, since the
// update methods use these widgets without null checks. It sets no current values; the updates at
// the end of the constructor do that.
void EffectMaskOverlaySidePanel::Build() {
    Controls& c = *controls;
    EffectMaskOverlayViewModel& viewModel = controller.ViewModel();
    c.Content = new QWidget;
    auto* column = new QVBoxLayout(c.Content);
    column->setContentsMargins(16, 16, 16, 16);

    // The mask as a whole.
    auto* title = new Label("Effect mask", TextRole::Title);
    c.MaskEnabled = new CheckBox("Mask on");
    c.MaskEnabled->setToolTip("When off, the effect applies everywhere");
    c.ShowMask = new CheckBox("Show mask");
    c.ShowMask->setToolTip("Draw the mask over the picture");
    c.Preview = new QComboBox;
    c.Preview->setAccessibleName("Picture shows");
    for (const EffectMaskPreviewOptionItem& item : EffectMaskOverlayViewModel::PreviewOptionItems())
        c.Preview->addItem(item.Name);
    column->addWidget(title);
    column->addLayout(Row({c.MaskEnabled, c.ShowMask, Stretch{}}));
    column->addLayout(Row({new Label("Picture shows", TextRole::Quiet), Stretch{c.Preview}}));
    // The toggled signal also comes when UpdateControls calls setChecked. Without the flag,
    // showing a value would write it straight back into the view model; the other toggled handlers
    // here check it for the same reason.
    connect(c.MaskEnabled, &QCheckBox::toggled, this, [this, &viewModel](bool on) {
        if (!isUpdating)
            viewModel.SetIsMaskEnabled(on);
    });
    connect(c.ShowMask, &QCheckBox::toggled, this, [this, &viewModel](bool on) {
        if (!isUpdating)
            viewModel.SetShowMaskVisual(on);
    });
    // Unlike a change of index made in code, activated comes only from the user's choice, so no
    // isUpdating check is needed. The index fits PreviewOptionItems because the loop above added
    // the entries in that order.
    connect(c.Preview, &QComboBox::activated, this, [&viewModel](int index) {
        viewModel.SetPreviewOption(EffectMaskOverlayViewModel::PreviewOptionItems()[index].Value);
    });

    // The layers.
    c.LayersCard = new Card("Layers");
    c.AddLayer = new IconButton("plus-lg"_icon, "Add a layer");
    c.ShowAll = new IconButton("eye"_icon, "Show or hide all layers");
    c.DeleteAll = new IconButton("trash3"_icon, "Delete all layers");
    for (IconButton* button : {c.ShowAll, c.DeleteAll, c.AddLayer}) {
        button->SetSmall(true);
        c.LayersCard->AddHeadingAction(button);
    }
    c.LayerList = Column({});
    c.LayerList->setSpacing(2);
    c.NoLayers = new Label("No layers: the effect applies everywhere.", TextRole::Quiet);
    c.NoLayers->setWordWrap(true);
    c.LayersCard->Body().addLayout(c.LayerList);
    c.LayersCard->Body().addWidget(c.NoLayers);
    // The line is a child of the card but in no layout: ShowLayerDropLine places it by hand, so
    // showing it does not push the rows apart.
    c.LayerDropLine = new DropLine(c.LayersCard);
    column->addWidget(c.LayersCard);
    connect(c.AddLayer, &QAbstractButton::clicked, this, [this] { controller.AddLayer(); });
    connect(c.ShowAll, &QAbstractButton::clicked, this, [&viewModel] {
        // Only an answer of true makes the click hide the layers; any other answer shows them all.
        const bool show = viewModel.AreLayersEnabled() != true;
        for (const LayerPtr& layer : viewModel.Layers())
            layer->SetIsEnabled(show);
    });
    connect(c.DeleteAll, &QAbstractButton::clicked, this, [this] {
        // The panel is passed as an argument and not captured: a coroutine copies its parameters
        // into its own frame, while captures live in the lambda object, which is gone once the
        // question suspends the coroutine. The other coroutine lambdas here follow the same rule.
        [](EffectMaskOverlaySidePanel* self) -> Task<> {
            // The panel can be destroyed while the question is open. After the co_await only the
            // guard may be used, and only if it is not null.
            QPointer guard(self);
            if (!co_await self->controller.ConfirmWithWarningSetting(
                    &EffectsSettings::ShowDeleteEffectMaskLayerWarningDialog,
                    "Are you sure you want to delete all the layers?"))
                co_return;
            if (guard)
                guard->controller.DeleteAllLayers();
        }(this);
    });

    // The selected layer.
    c.LayerCard = new Card("Layer");
    c.Opacity = MakeNumberLine("Opacity", 0, 100, 1, u"0.#####", true, true);
    c.Feather =
        MakeNumberLine("Feather", 0, EffectMaskOverlayLayerViewModel::MaxFeatherRadius,
                       EffectMaskOverlayLayerViewModel::FeatherRadiusSliderStepFrequency, u"0.######", true, true);
    // Opacity and feather line up, whatever their values.
    auto* layerBoxWidths = new SharedBoxWidth(this);
    // Both boxes take one common width, so the sliders beside them end at the same place.
    layerBoxWidths->Add(*c.Opacity.Box);
    layerBoxWidths->Add(*c.Feather.Box);
    c.Fill = new QPushButton("Fill");
    c.Fill->setToolTip("Put the whole image in the layer");
    c.Invert = new QPushButton("Invert");
    c.Clear = new QPushButton("Clear");
    c.Clear->setToolTip("Take everything out of the layer");
    c.LayerCard->Body().addWidget(c.Opacity.Widget);
    c.LayerCard->Body().addWidget(c.Feather.Widget);
    c.LayerCard->Body().addLayout(Row({c.Fill, c.Invert, c.Clear, Stretch{}}));
    // Returns the pointer by value, so the layer stays alive while a handler works on it, even if
    // the selection changes meanwhile.
    const auto selected = [&viewModel] { return viewModel.SelectedLayer(); };
    // Turns an action on a layer into a slot. The slot does nothing while the controls are being
    // refilled or when no layer is selected, and it looks up the selection at the time of the
    // signal, so the connections made here hold for whichever layer is selected later.
    const auto onLayer = [this, selected](auto action) {
        return [this, selected, action](auto... values) {
            if (!isUpdating)
                if (const LayerPtr layer = selected()) {
                    // The action may take the signal's values or leave them out. A slider's double
                    // goes on to the opacity action, whereas clicked sends a bool that the reset
                    // action has no parameter for, so the second form is used. An action must fit
                    // one of the two, as nothing is called otherwise.
                    if constexpr (std::is_invocable_v<decltype(action), EffectMaskOverlayLayerViewModel&,
                                                      decltype(values)...>)
                        action(*layer, values...);
                    else if constexpr (std::is_invocable_v<decltype(action), EffectMaskOverlayLayerViewModel&>)
                        action(*layer);
                }
        };
    };
    connect(c.Opacity.Slider, &CustomSlider::ValueEdited, this,
            onLayer([](EffectMaskOverlayLayerViewModel& l, double v) { l.SetOpacity(v); }));
    connect(c.Opacity.Box, &NumberBox::ValueEdited, this,
            onLayer([](EffectMaskOverlayLayerViewModel& l, double v) { l.SetOpacity(v); }));
    connect(c.Opacity.Reset, &QAbstractButton::clicked, this,
            onLayer([](EffectMaskOverlayLayerViewModel& l) { l.SetOpacity(100); }));
    connect(c.Feather.Slider, &CustomSlider::ValueEdited, this,
            onLayer([](EffectMaskOverlayLayerViewModel& l, double v) { l.SetFeatherRadius(v); }));
    connect(c.Feather.Box, &NumberBox::ValueEdited, this,
            onLayer([](EffectMaskOverlayLayerViewModel& l, double v) { l.SetFeatherRadius(v); }));
    connect(c.Feather.Reset, &QAbstractButton::clicked, this,
            onLayer([](EffectMaskOverlayLayerViewModel& l) { l.SetFeatherRadius(0); }));
    // The layer is fixed at the click and held by the coroutine. If the selection changes while
    // the question is open, the fill still goes to the layer that was asked about.
    connect(c.Fill, &QAbstractButton::clicked, this, [this, selected] {
        [](EffectMaskOverlaySidePanel* self, LayerPtr layer) -> Task<> {
            if (!layer)
                co_return;
            QPointer guard(self);
            // Filling over pixels asks first, as it replaces them.
            if (EffectMaskOverlayController::LayerHasMaskData(*layer) &&
                !co_await self->controller.ConfirmWithWarningSetting(
                    &EffectsSettings::ShowDeleteEffectMaskLayerWarningDialog,
                    "This will clear any existing mask data. Are you sure?"))
                co_return;
            if (guard)
                (void)guard->controller.FillAllLayerBitmapData(layer);
        }(this, selected());
    });
    connect(c.Invert, &QAbstractButton::clicked, this, [this, selected] {
        if (const LayerPtr layer = selected())
            (void)controller.InvertLayerBitmapData(layer);
    });
    // An empty layer has nothing to lose, so a click on one ends without a question and without an
    // operation.
    connect(c.Clear, &QAbstractButton::clicked, this, [this, selected] {
        [](EffectMaskOverlaySidePanel* self, LayerPtr layer) -> Task<> {
            if (!layer || !EffectMaskOverlayController::LayerHasMaskData(*layer))
                co_return;
            QPointer guard(self);
            if (!co_await self->controller.ConfirmWithWarningSetting(
                    &EffectsSettings::ShowDeleteEffectMaskLayerWarningDialog,
                    "Are you sure you want to clear the layer?"))
                co_return;
            if (guard)
                (void)guard->controller.ClearLayerBitmapData(layer);
        }(this, selected());
    });

    // The fill.
    c.Solid = new RadioButton("Solid");
    c.Linear = new RadioButton("Linear");
    c.Radial = new RadioButton("Radial");
    // The group makes the three buttons exclude one another, whatever parents the layouts give
    // them.
    auto* fillTypes = new QButtonGroup(this);
    for (RadioButton* button : {c.Solid, c.Linear, c.Radial})
        fillTypes->addButton(button);
    c.LayerCard->Body().addWidget(new Label("Fill", TextRole::Quiet));
    c.LayerCard->Body().addLayout(Row({c.Solid, c.Linear, c.Radial, Stretch{}}));
    // A switch raises toggled twice, for the button going off and the one going on. Only the
    // latter writes, so changing from Solid to Linear sets the type once.
    const auto setType = [onLayer](EffectMaskOverlayFillType type) {
        return onLayer([type](EffectMaskOverlayLayerViewModel& l, bool on) {
            if (on)
                l.GradientFillViewModel().SetFillType(type);
        });
    };
    connect(c.Solid, &QAbstractButton::toggled, this, setType(EffectMaskOverlayFillType::Solid));
    connect(c.Linear, &QAbstractButton::toggled, this, setType(EffectMaskOverlayFillType::LinearGradient));
    connect(c.Radial, &QAbstractButton::toggled, this, setType(EffectMaskOverlayFillType::RadialGradient));

    // Must stay in the order of the Number enumeration, because the loop below uses one index for
    // the label, the value and the control.
    static const char* const numberLabels[] = {"Start X",  "Start Y",  "End X",           "End Y",
                                               "Center X", "Center Y", "Origin offset X", "Origin offset Y",
                                               "Radius X", "Radius Y", "Rotation (°)"};
    auto* linearGrid = new QGridLayout;
    auto* radialGrid = new QGridLayout;
    for (QGridLayout* grid : {linearGrid, radialGrid})
        grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < EffectMaskOverlayGradientFillViewModel::NumberCount; ++i) {
        // As wide as a float goes, since points of a gradient may lie outside the image. A range
        // like this is of no use on a slider, so the lines have a box alone, and their reset is
        // the one button for the whole gradient.
        const double limit = std::numeric_limits<float>::max();
        c.Numbers[i] = MakeNumberLine(numberLabels[i], -limit, limit, 1, u"0.#####", false, false);
        // A place in a large image, with all its decimals.
        c.Numbers[i].Box->SetWidthForText(FormatNumber(-99999.99999, u"0.#####"));
        const bool linear = i < int(Number::RadialGradientCenterX);
        // Each grid starts counting at its own first value and has two columns, so X and Y stand
        // side by side. By the labels Center X is number 4, so Origin offset Y, number 7, gets 3:
        // row 1, column 1.
        const int at = linear ? i : i - int(Number::RadialGradientCenterX);
        (linear ? linearGrid : radialGrid)->addWidget(c.Numbers[i].Widget, at / 2, at % 2);
        connect(c.Numbers[i].Box, &NumberBox::ValueEdited, this,
                onLayer([i](EffectMaskOverlayLayerViewModel& l, double v) {
                    auto& fill = l.GradientFillViewModel();
                    // The radii have setters of their own that also take the aspect ratio lock, so
                    // that an edit of one can carry the other along. The remaining values stand
                    // alone and go through SetValue.
                    if (Number(i) == Number::RadialGradientRadiusX)
                        fill.SetRadialGradientRadiusX(v, fill.IsRadialGradientAspectRatioLocked());
                    else if (Number(i) == Number::RadialGradientRadiusY)
                        fill.SetRadialGradientRadiusY(v, fill.IsRadialGradientAspectRatioLocked());
                    else
                        fill.SetValue(Number(i), v);
                }));
    }
    c.LinearNumbers = Group(linearGrid);
    c.RadialNumbers = Group(radialGrid);
    c.OriginOffset = new CheckBox("Offset origin");
    connect(c.OriginOffset, &QAbstractButton::toggled, this, onLayer([](EffectMaskOverlayLayerViewModel& l, bool on) {
                l.GradientFillViewModel().SetRadialGradientHasFillOffset(on);
            }));
    c.ResetGradient = new QPushButton("Reset gradient");
    connect(c.ResetGradient, &QAbstractButton::clicked, this, onLayer([](EffectMaskOverlayLayerViewModel& l) {
                auto* fill = &l.GradientFillViewModel();
                // Anything that is not linear is reset as radial. The button sits in the gradient
                // group, which UpdateLayerControls hides when the fill shows no stops.
                if (fill->FillType() == EffectMaskOverlayFillType::LinearGradient)
                    EffectMaskOverlayGradientFillViewModelHelper::ResetLinearGradientProperties(fill);
                else
                    EffectMaskOverlayGradientFillViewModelHelper::ResetRadialGradientProperties(fill);
            }));

    // The stops.
    c.Stops = new MultivalueSlider(2);
    // Positions are percentages, in the same 0 to 100 range as the position box. The slider starts
    // with two values, and UpdateStopControls changes the count to that of the selected layer's
    // stops.
    c.Stops->SetRange(0, 100);
    c.Stops->SetStopSelectionIsEnabled(true);
    c.Stops->setAccessibleName("Fill stops");
    c.StopLabel = new Label({}, TextRole::Quiet);
    c.PreviousStop = new IconButton("chevron-left"_icon, "Previous stop");
    c.NextStop = new IconButton("chevron-right"_icon, "Next stop");
    c.InsertBefore = new IconButton("node-plus"_icon, "Insert stop before");
    c.InsertAfter = new IconButton("node-plus-fill"_icon, "Insert stop after");
    c.DeleteStop = new IconButton("trash"_icon, "Delete stop");
    for (IconButton* button : {c.PreviousStop, c.NextStop, c.InsertBefore, c.InsertAfter, c.DeleteStop})
        button->SetSmall(true);
    c.StopOpacity = MakeNumberLine("Stop opacity", 0, 100, 1, u"0.#####", false, true);
    c.StopPosition = MakeNumberLine("Stop position", 0, 100, 1, u"0.#####", false, false);
    c.GradientGroup = Group(
        Column({c.LinearNumbers, c.RadialNumbers, Row({c.OriginOffset, Stretch{}, c.ResetGradient}),
                new Label("Stops", TextRole::Quiet), c.Stops,
                Row({c.PreviousStop, c.StopLabel, c.NextStop, Stretch{}, c.InsertBefore, c.InsertAfter, c.DeleteStop}),
                Row({c.StopOpacity.Widget, c.StopPosition.Widget})}));
    c.LayerCard->Body().addWidget(c.GradientGroup);
    column->addWidget(c.LayerCard);
    // Without the index of a moved stop the change did not come from moving one, and it is
    // ignored. Otherwise all positions are written and not just the moved one; the loop stops at
    // the shorter list, in case the slider and the fill differ in count.
    connect(c.Stops, &MultivalueSlider::ValuesChanged, this,
            [this, selected](const std::vector<double>&, const std::vector<double>& values, std::optional<int> moved) {
                const LayerPtr layer = selected();
                if (isUpdating || !moved || !layer)
                    return;
                const FillStopList& stops = layer->GradientFillViewModel().FillStops();
                for (std::size_t i = 0; i < stops.size() && i < values.size(); ++i)
                    stops[i]->SetPosition(values[i]);
            });
    // A negative index means that no stop is selected in the slider; it is not passed on, so the
    // fill keeps the selection it has.
    connect(c.Stops, &MultivalueSlider::SelectedStopChanged, this, [this, selected] {
        if (const LayerPtr layer = selected(); layer && !isUpdating && controls->Stops->SelectedStop() >= 0)
            layer->GradientFillViewModel().SetSelectedFillStopIndex(controls->Stops->SelectedStop());
    });
    // The target is held within the list: of three stops, a step forward from index 2 stays at 2,
    // and a step back from 0 stays at 0.
    const auto stepStop = [onLayer](int step) {
        return onLayer([step](EffectMaskOverlayLayerViewModel& l) {
            auto& fill = l.GradientFillViewModel();
            fill.SetSelectedFillStopIndex(
                std::clamp(fill.SelectedFillStopIndex() + step, 0, int(fill.FillStops().size()) - 1));
        });
    };
    connect(c.PreviousStop, &QAbstractButton::clicked, this, stepStop(-1));
    connect(c.NextStop, &QAbstractButton::clicked, this, stepStop(1));
    // Kind 0 deletes the selected stop, 1 inserts before it and 2 after it; the last argument of
    // InsertFillStop is true only for 2. With no stop selected the index is negative and nothing
    // happens.
    const auto stopAction = [onLayer](int kind) {
        return onLayer([kind](EffectMaskOverlayLayerViewModel& l) {
            auto* fill = &l.GradientFillViewModel();
            const int index = fill->SelectedFillStopIndex();
            if (index < 0)
                return;
            if (kind == 0)
                EffectMaskOverlayGradientFillViewModelHelper::DeleteFillStop(fill, index);
            else
                EffectMaskOverlayGradientFillViewModelHelper::InsertFillStop(fill, index, kind == 2);
        });
    };
    connect(c.DeleteStop, &QAbstractButton::clicked, this, stopAction(0));
    connect(c.InsertBefore, &QAbstractButton::clicked, this, stopAction(1));
    connect(c.InsertAfter, &QAbstractButton::clicked, this, stopAction(2));
    // Does for the selected stop what onLayer does for the layer, and inherits its checks. Its
    // inner lambda accepts any values, so onLayer hands it the bool of a click as well; the second
    // form below then drops it for the reset action.
    const auto onStop = [onLayer](auto action) {
        return onLayer([action](EffectMaskOverlayLayerViewModel& l, auto... values) {
            if (const FillStopPtr stop = l.GradientFillViewModel().SelectedFillStop()) {
                if constexpr (std::is_invocable_v<decltype(action), EffectMaskOverlayFillStopViewModel&,
                                                  decltype(values)...>)
                    action(*stop, values...);
                else if constexpr (std::is_invocable_v<decltype(action), EffectMaskOverlayFillStopViewModel&>)
                    action(*stop);
            }
        });
    };
    connect(c.StopOpacity.Box, &NumberBox::ValueEdited, this,
            onStop([](EffectMaskOverlayFillStopViewModel& s, double v) { s.SetOpacity(v); }));
    connect(c.StopOpacity.Reset, &QAbstractButton::clicked, this,
            onStop([](EffectMaskOverlayFillStopViewModel& s) { s.SetOpacity(100); }));
    connect(c.StopPosition.Box, &NumberBox::ValueEdited, this,
            onStop([](EffectMaskOverlayFillStopViewModel& s, double v) { s.SetPosition(v); }));

    // The tools, once registered.
    c.ToolsCard = new Card("Tools");
    auto& tools = viewModel.Tools();
    // The button only tells the view model which tool is wanted. It is not checkable and keeps no
    // state, and UpdateLayerControls enables it only while a layer is selected.
    const auto toolButton = [&](const QString& label, const QString& tip, EffectMaskOverlayTool tool) {
        auto* button = new QPushButton(label);
        button->setToolTip(tip);
        connect(button, &QAbstractButton::clicked, this, [&tools, tool] { tools.SetSelectedTool(tool); });
        return button;
    };
    c.DrawTool = toolButton("Draw", "Draw a selection", EffectMaskOverlayTool::DrawSelect);
    // Edit path needs a drawn path, which a new drawing does not have: it starts with the curve instead.
    connect(c.DrawTool, &QAbstractButton::clicked, this, [&tools] {
        // Qt calls slots in the order they were connected, so the one from toolButton has already
        // selected the draw tool when this one looks at the sub-tool.
        EffectMaskOverlayDrawingViewModel& drawing = tools.DrawingViewModel();
        if (drawing.SelectedSubTool() == EffectMaskOverlayDrawSubTool::EditPath)
            drawing.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::BezierCurve);
    });
    c.ThresholdTool = toolButton("By color", "Select the area that resembles a clicked point",
                                 EffectMaskOverlayTool::ThresholdSelect);
    c.GradientTool = toolButton("Gradient", "Edit the gradient on the image", EffectMaskOverlayTool::DrawGradient);
    c.AddToMask = new RadioButton("Add");
    c.RemoveFromMask = new RadioButton("Remove");
    // A group apart from that of the fill types, so that a choice here leaves those buttons alone.
    auto* addRemove = new QButtonGroup(this);
    addRemove->addButton(c.AddToMask);
    addRemove->addButton(c.RemoveFromMask);
    c.Antialias = new CheckBox("Smooth edges");
    c.AspectLock = new CheckBox("Keep the gradient's aspect ratio");
    c.ToolsCard->Body().addLayout(Row({c.DrawTool, c.ThresholdTool, c.GradientTool, Stretch{}}));
    c.ToolsCard->Body().addLayout(
        Row({new Label("Selections", TextRole::Quiet), c.AddToMask, c.RemoveFromMask, Stretch{}}));
    c.ToolsCard->Body().addWidget(c.Antialias);
    c.ToolsCard->Body().addWidget(c.AspectLock);
    c.ToolsCard->hide();
    column->addWidget(c.ToolsCard);
    // Only Add is connected. Choosing Remove switches Add off through the group, and that arrives
    // here as false.
    connect(c.AddToMask, &QAbstractButton::toggled, this, [this, &tools](bool on) {
        if (!isUpdating)
            tools.SetSelectionAddToMask(on);
    });
    connect(c.Antialias, &QAbstractButton::toggled, this, [this, &tools](bool on) {
        if (!isUpdating)
            tools.SetAntialiasDrawing(on);
    });
    connect(c.AspectLock, &QAbstractButton::toggled, this, [this, &tools](bool on) {
        if (!isUpdating)
            tools.GradientToolsViewModel().SetIsRadialGradientAspectRatioLocked(on);
    });

    // How the mask is drawn over the picture.
    c.Settings = new SettingsViewModel(controller.Workspace(), this);
    // The rows of this form edit the window's settings, not the mask, so they stay out of
    // isUpdating and the update methods.
    auto* form = new SettingsForm(*c.Settings, FormStyle::Page);
    AddEffectMaskVisualRows(form->Group(SettingsGroup::EffectMaskVisualSettings, "Mask display"));
    column->addWidget(form);
    // Room to spare goes below the settings: nothing above moves as the layer list grows or shrinks.
    column->addStretch(1);

    // Busy, and the three ways out, below the scrolled part so that they are always in view.
    c.BusyLabel = new Label("Working on the mask…", TextRole::Quiet);
    c.Busy = Group(Row({new ProgressRing(16), c.BusyLabel, Stretch{}}));
    c.Busy->hide();
    c.Save = new QPushButton("Save");
    c.Save->setDefault(true);
    c.Cancel = new QPushButton("Cancel");
    c.Delete = new QPushButton("Delete");
    c.Delete->setToolTip("Remove the mask from the effect");
    QVBoxLayout* footer = Column({c.Busy, Row({c.Delete, Stretch{}, c.Cancel, c.Save})});
    footer->setContentsMargins(16, 8, 16, 16);
    c.Footer = Group(footer);
    // The click starts the task and does not wait for it. Progress comes back through the view
    // model, whose IsSaving disables Save and shows the busy line in UpdateControls.
    connect(c.Save, &QAbstractButton::clicked, this, [this] { (void)controller.SaveDataAndHide(); });
    connect(c.Cancel, &QAbstractButton::clicked, this,
            [this] { (void)controller.CancelUpdateEffectMaskAndHide(true); });
    connect(c.Delete, &QAbstractButton::clicked, this, [this] { (void)controller.DeleteEffectMaskAndHide(); });

    // The scroll bar's room is kept while no bar shows, so that the content stays where it is as one comes.
    c.Scroll = new ScrollArea(c.Content, this);
    c.Scroll->SetReservesScrollBarRoom(true);
    // Replaces the margins set at the start, now that the scroll area can tell the room it
    // reserves. That room counts towards the right margin of 16: with 10 reserved, 6 are left;
    // with 14, the minimum of 4 applies.
    column->setContentsMargins(16, 16, std::max(4, 16 - c.Scroll->ScrollBarRoom()), 8);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The stretch gives all spare height to the scrolled part, while the footer keeps the height
    // it needs.
    outer->addWidget(c.Scroll, 1);
    outer->addWidget(c.Footer);
}

void EffectMaskOverlaySidePanel::PutTabStopsInOrder() {
    // The layer rows are made anew, after everything else, whenever the layers change.
    PutTabStopsInScreenOrder(std::array<QWidget*, 2>{controls->Content, controls->Footer});
}

// Replaces all rows by new ones in layer order and then refills the controls. The new rows'
// callbacks hold the layer by shared pointer, and their connections have the row as context, so
// they end when the row is deleted.
void EffectMaskOverlaySidePanel::RebuildLayerRows() {
    Controls& c = *controls;
    // A rename in progress outlives its row: what was typed so far goes into the layer, and the new row's box shows it,
    // with the focus if the old box had it.
    LayerPtr renaming;
    for (LayerRow* row : c.Rows) {
        if (row->Layer->IsEditing()) {
            row->Layer->SetNewName(row->Editor->text());
            if (row->Editor->hasFocus())
                renaming = row->Layer;
        }
        // Deleted later and not at once, because the rebuild can be the result of one of this
        // row's own events, such as a drop, whose handler is still running.
        row->deleteLater();
    }
    c.Rows.clear();
    c.LayerDropLine->hide();
    EffectMaskOverlayViewModel& viewModel = controller.ViewModel();
    for (const LayerPtr& layer : viewModel.Layers()) {
        auto* row = new LayerRow(layer, c.LayersCard);
        c.LayerList->addWidget(row);
        c.Rows.push_back(row);
        row->Selected = [&viewModel, layer] { viewModel.SetSelectedLayer(layer); };
        row->RenameRequested = [this, layer] { StartRename(layer); };
        row->Dragged = [this, layer](QPoint global) { ShowLayerDropLine(layer, global); };
        row->Dropped = [this, layer](QPoint global) {
            // The line goes first, since the move may rebuild the rows. The new index is worked
            // out from the rows as they stand before the move.
            controls->LayerDropLine->hide();
            controller.MoveLayer(layer, LayerIndexAfterDrop(layer, global));
        };
        connect(row->Eye, &QAbstractButton::clicked, row, [layer] { layer->SetIsEnabled(!layer->IsEnabled()); });
        connect(row->More, &QAbstractButton::clicked, row, [this, layer, row] { ShowLayerMenu(layer, *row->More); });
        connect(row->Delete, &QAbstractButton::clicked, row, [this, layer] {
            [](EffectMaskOverlaySidePanel* self, LayerPtr layer) -> Task<> {
                QPointer guard(self);
                // The name is copied before the question, so the text does not depend on the layer
                // being renamed while the dialog is open.
                const QString name = layer->Name().isEmpty() ? QStringLiteral("Unnamed layer") : layer->Name();
                // Unlike Clear, deleting asks even for an empty layer: its name, settings and place go with it.
                if (!co_await self->controller.ConfirmWithWarningSetting(
                        &EffectsSettings::ShowDeleteEffectMaskLayerWarningDialog,
                        QStringLiteral("Are you sure you want to delete the layer %1?").arg(Isolated(name))))
                    co_return;
                if (guard)
                    guard->controller.DeleteLayer(layer);
            }(this, layer);
        });
        // Enter and the tick commit what was typed; the cross puts the name back. Leaving the box commits nothing.
        const auto commit = [layer, row] {
            // A second commit, or one after the cross has ended the edit, must change nothing.
            if (!layer->IsEditing())
                return;
            // The text is read and the editing state ended before the box is hidden. Hiding it
            // takes the focus away and can raise editingFinished, whose handler then finds the
            // edit over and does not store the text again.
            const QString name = row->Editor->text();
            layer->SetIsEditing(false);
            layer->SetNewName({});
            // The view model alone is renamed; Cancel puts the stored name back. An empty name keeps the old one.
            if (!name.isEmpty())
                layer->SetName(name);
            row->Refresh();
        };
        row->Editor->Saved = commit;
        connect(row->SaveName, &QAbstractButton::clicked, row, commit);
        connect(row->CancelName, &QAbstractButton::clicked, row, [layer, row] {
            if (!layer->IsEditing())
                return;
            layer->SetIsEditing(false);
            layer->SetNewName(layer->Name());
            row->Refresh();
        });
        // Comes when the box loses the focus as well as on Enter. The text is only remembered as
        // the new name; the layer keeps its old name and stays in editing until the tick, Enter or
        // the cross.
        connect(row->Editor, &QLineEdit::editingFinished, row, [layer, row] {
            if (layer->IsEditing())
                layer->SetNewName(row->Editor->text());
        });
        connect(layer.get(), &EffectMaskViewModelBase::PropertyChanged, row, [row] { row->Refresh(); });
        // Continues a rename that was open in the old row, with the text saved at the top of this
        // method.
        if (layer->IsEditing())
            row->Editor->setText(layer->NewName());
        // Shows the box if the layer is being edited; only then is the focus given to it.
        row->Refresh();
        if (layer == renaming)
            row->Editor->setFocus();
    }
    UpdateControls();
}

// Turns a pointer position into the index the layer will have after the move. The gap is the
// number of rows whose middle is at or above the pointer, the dragged one included; below its old
// place the layer no longer counts itself, hence one less. With four layers, taking index 0 to
// just above the last gives gap 3 and index 2. Taking index 1 to its own lower half gives gap 2
// and index 1, so nothing moves.
int EffectMaskOverlaySidePanel::LayerIndexAfterDrop(const LayerPtr& layer, QPoint global) const {
    const int gap = int(std::ranges::count_if(controls->Rows, [global](const LayerRow* row) {
        return row->mapToGlobal(row->rect().center()).y() <= global.y();
    }));
    const auto& layers = controller.ViewModel().Layers();
    const int from = int(std::ranges::find(layers, layer) - layers.begin());
    return gap > from ? gap - 1 : gap;
}

// Called for each move of a drag. It uses the same calculation as the drop, so the line shows just
// where the layer will go, and it is hidden where letting go would change nothing.
void EffectMaskOverlaySidePanel::ShowLayerDropLine(const LayerPtr& layer, QPoint global) {
    Controls& c = *controls;
    const auto& layers = controller.ViewModel().Layers();
    const int from = int(std::ranges::find(layers, layer) - layers.begin());
    const int to = LayerIndexAfterDrop(layer, global);
    if (c.Rows.empty() || to == from) {
        c.LayerDropLine->hide();
        return;
    }
    // The line lies in the gap the layer would take: above the row it goes before, or below the last.
    const int gap = to > from ? to + 1 : to;
    // This gap counts the dragged row again, undoing the step in LayerIndexAfterDrop: from 0 to 2
    // is gap 3, the line above row 3. A gap past the last row has no row to lie above, so the
    // lower edge of the last one is used.
    const bool atEnd = gap >= int(c.Rows.size());
    const LayerRow* row = c.Rows[atEnd ? c.Rows.size() - 1 : std::size_t(gap)];
    const QPoint corner = row->mapTo(c.LayersCard, QPoint(0, atEnd ? row->height() : 0));
    const int spacing = std::max(0, c.LayerList->spacing());
    // With a spacing and a thickness of 2, the line starts 2 above the row's top and so fills the
    // space between two rows. After the last row it starts 1 below the lower edge.
    const int y = corner.y() + (atEnd ? spacing / 2 : -(spacing + dropLineThickness) / 2);
    c.LayerDropLine->setGeometry(corner.x(), y, row->width(), dropLineThickness);
    // The rows are made after the line and would otherwise be stacked above it.
    c.LayerDropLine->raise();
    c.LayerDropLine->show();
}

// Looks the row up by its layer at the time of the call, because a menu or callback holds the
// layer, while rows may have been replaced since. If no row shows the layer, nothing happens.
void EffectMaskOverlaySidePanel::StartRename(const LayerPtr& layer) {
    for (LayerRow* row : controls->Rows)
        if (row->Layer == layer) {
            // A second request, such as a double click beside the box, keeps what was typed.
            if (!layer->IsEditing()) {
                layer->SetNewName(layer->Name());
                // The new name is set before this, so whoever reacts to the start of editing
                // already finds the current name there and not the rest of an earlier rename.
                layer->SetIsEditing(true);
                row->Editor->setText(layer->Name());
                row->Refresh();
                row->Editor->selectAll();
            }
            row->Editor->setFocus();
        }
}

// The menu is made anew for each opening, so the index and the move commands fit the list as it is
// then. The first layer gets no "Move up" and the last no "Move down".
void EffectMaskOverlaySidePanel::ShowLayerMenu(const LayerPtr& layer, QWidget& at) {
    auto* menu = new FlyoutMenu;
    const auto& layers = controller.ViewModel().Layers();
    const int index = int(std::ranges::find(layers, layer) - layers.begin());
    menu->AddCommand("pencil"_icon, "Rename", [this, layer] { StartRename(layer); });
    menu->AddCommand("paint-bucket"_icon, "Fill", [this, layer] {
        // Fill goes through the panel's own button, which works on the selected layer, so the
        // layer is selected first. This way the question about existing pixels is asked here too;
        // Clear does the same.
        controller.ViewModel().SetSelectedLayer(layer);
        controls->Fill->click();
    });
    menu->AddCommand("circle-half"_icon, "Invert", [this, layer] { (void)controller.InvertLayerBitmapData(layer); });
    menu->AddCommand("eraser"_icon, "Clear", [this, layer] {
        controller.ViewModel().SetSelectedLayer(layer);
        controls->Clear->click();
    });
    menu->AddSeparator();
    if (index > 0)
        menu->AddCommand("arrow-up"_icon, "Move up", [this, layer, index] { controller.MoveLayer(layer, index - 1); });
    if (index + 1 < int(layers.size()))
        menu->AddCommand("arrow-down"_icon, "Move down",
                         [this, layer, index] { controller.MoveLayer(layer, index + 1); });
    CustomFlyout* flyout = menu->MakeFlyout(this);
    // Each opening makes a flyout, so each is deleted once closed and they do not pile up under
    // the panel.
    connect(flyout, &CustomFlyout::Closed, flyout, &QObject::deleteLater);
    flyout->ShowAt(at);
}

// Writes the state of the view models into the widgets that do not depend on a layer, then goes on
// to the layer and its stops. It only reads the models, so it may be called as often as needed.
void EffectMaskOverlaySidePanel::UpdateControls() {
    Controls& c = *controls;
    EffectMaskOverlayViewModel& viewModel = controller.ViewModel();
    // Mutes the handlers in Build, which would otherwise take the values set below for edits by
    // the user.
    isUpdating = true;
    c.MaskEnabled->setChecked(viewModel.IsMaskEnabled());
    c.ShowMask->setChecked(viewModel.ShowMaskVisual());
    const auto& items = EffectMaskOverlayViewModel::PreviewOptionItems();
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].Value == viewModel.PreviewOption())
            c.Preview->setCurrentIndex(i);
    c.NoLayers->setVisible(!viewModel.HasLayers());
    c.ShowAll->SetIcon(viewModel.LayersVisibilityIcon());
    c.ShowAll->setEnabled(viewModel.HasLayers());
    c.DeleteAll->setEnabled(viewModel.HasLayers());
    auto& tools = viewModel.Tools();
    // In an exclusive group Qt does not let the checked button be unchecked directly. Changing to
    // Remove, the first call has no effect and the second switches both, so both calls are needed.
    c.AddToMask->setChecked(tools.SelectionAddToMask());
    c.RemoveFromMask->setChecked(!tools.SelectionAddToMask());
    c.Antialias->setChecked(tools.AntialiasDrawing());
    c.AspectLock->setChecked(tools.GradientToolsViewModel().IsRadialGradientAspectRatioLocked());
    const bool busy = viewModel.ShowHasOngoingTasks() || viewModel.IsSaving();
    c.Busy->setVisible(busy);
    c.BusyLabel->setText(viewModel.IsSaving() ? "Saving when the mask is ready…" : "Working on the mask…");
    // Only a mask the effect had before can be deleted; a new one goes with Cancel.
    c.Delete->setEnabled(viewModel.CanDeleteEffectMask());
    c.Save->setEnabled(!viewModel.IsSaving());
    // The flag is a plain bool and does not nest: UpdateLayerControls sets it and clears it again
    // itself. Called any earlier, it would leave the rest of this method running with the handlers
    // awake.
    isUpdating = false;
    UpdateLayerControls();
}

void EffectMaskOverlaySidePanel::UpdateLayerControls() {
    Controls& c = *controls;
    const LayerPtr layer = controller.ViewModel().SelectedLayer();
    // Without a layer the card is hidden and the tool buttons are disabled, and the method ends
    // there. The hidden controls keep their last values, which are overwritten before the card is
    // of use again.
    c.LayerCard->setVisible(layer != nullptr);
    auto& tools = controller.ViewModel().Tools();
    for (QPushButton* button : {c.DrawTool, c.ThresholdTool, c.GradientTool})
        button->setEnabled(layer != nullptr);
    if (!layer)
        return;
    isUpdating = true;
    c.Opacity.Show(layer->Opacity(), layer->OpacityResetIsEnabled());
    c.Feather.Show(layer->FeatherRadius(), layer->FeatherRadiusResetIsEnabled());
    auto& fill = layer->GradientFillViewModel();
    c.Solid->setChecked(fill.IsSolidFillTypeSelected());
    c.Linear->setChecked(fill.IsLinearGradientFillTypeSelected());
    c.Radial->setChecked(fill.IsRadialGradientFillTypeSelected());
    // The fill type decides which parts show: solid has neither gradient group nor gradient tool,
    // linear and radial each have their own numbers, and the offset box and aspect lock belong to
    // radial alone.
    c.GradientGroup->setVisible(fill.FillStopsVisible());
    c.LinearNumbers->setVisible(fill.IsLinearGradientFillTypeSelected());
    c.RadialNumbers->setVisible(fill.IsRadialGradientFillTypeSelected());
    c.OriginOffset->setVisible(fill.IsRadialGradientFillTypeSelected());
    c.OriginOffset->setChecked(fill.RadialGradientHasFillOffset());
    c.GradientTool->setVisible(fill.FillStopsVisible());
    c.AspectLock->setVisible(fill.IsRadialGradientFillTypeSelected());
    for (int i = 0; i < EffectMaskOverlayGradientFillViewModel::NumberCount; ++i)
        c.Numbers[i].Show(fill.Value(Number(i)), false);
    (void)tools;
    isUpdating = false;
    UpdateStopControls();
}

// Runs at the end of UpdateLayerControls, after that method has cleared isUpdating, and sets the
// flag for itself so that the slider's signals do not write positions or a selection back.
void EffectMaskOverlaySidePanel::UpdateStopControls() {
    Controls& c = *controls;
    const LayerPtr layer = controller.ViewModel().SelectedLayer();
    if (!layer)
        return;
    auto& fill = layer->GradientFillViewModel();
    isUpdating = true;
    std::vector<double> positions;
    for (const FillStopPtr& stop : fill.FillStops())
        positions.push_back(stop->Position());
    // The count is matched before the values are set, so that each stop has a handle: going from a
    // layer with two stops to one with four makes the slider grow first.
    if (int(positions.size()) != int(c.Stops->Values().size()))
        c.Stops->SetValueCount(int(positions.size()));
    c.Stops->SetValues(positions);
    c.Stops->SetSelectedStop(fill.SelectedFillStopIndex());
    c.StopLabel->setText(fill.SelectedFillStopLabel());
    c.PreviousStop->setEnabled(fill.CanGoToPreviousFillStop());
    c.NextStop->setEnabled(fill.CanGoToNextFillStop());
    // A fill must keep at least one stop, so the button is off when only one is left.
    c.DeleteStop->setEnabled(fill.HasMultipleFillStops());
    const FillStopPtr stop = fill.SelectedFillStop();
    c.InsertBefore->setEnabled(stop != nullptr);
    c.InsertAfter->setEnabled(stop != nullptr);
    c.StopOpacity.Widget->setEnabled(stop != nullptr);
    c.StopPosition.Widget->setEnabled(stop != nullptr);
    // With no stop selected the two lines are disabled and keep showing their last numbers.
    if (stop) {
        c.StopOpacity.Show(stop->Opacity(), stop->OpacityResetIsEnabled());
        c.StopPosition.Show(stop->Position(), false);
    }
    isUpdating = false;
}

void EffectMaskOverlaySidePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Colors(*this).Panel);
}

void EffectMaskOverlaySidePanel::resizeEvent(QResizeEvent*) {}

// A wheel turn that no child has used ends here. Left unaccepted, Qt would pass it on to the
// widget behind the panel.
void EffectMaskOverlaySidePanel::wheelEvent(QWheelEvent* event) {
    event->accept();
}

} // namespace Vistaloom
