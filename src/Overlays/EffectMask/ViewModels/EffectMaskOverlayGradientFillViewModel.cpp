/*
 * Keeps a layer's fill and announces its changes. A stop's own change reaches the fill through
 * OnStopChanged, and a geometry number through SetValue; both end in SettingsChanged, the one
 * signal that tells of a changed picture. The helper functions edit stops on a copy of the list
 * and hand it back through SetFillStops, which renews the connections and keeps the selected index
 * in range. The bridge carries the aspect ratio lock from the tool to the current fill, and the
 * state of the selected stop from that fill to the tool.
 */
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayGradientFillViewModel.h"

#include <QUuid>

#include <algorithm>

namespace Vistaloom {

// A fill stop.

EffectMaskOverlayFillStopViewModel::EffectMaskOverlayFillStopViewModel(double position, double opacity) {
    // Load is used instead of the setters, so construction announces nothing. Out of range
    // arguments are clamped: a position of 120 is stored as 100.
    this->position.Load(std::clamp(position, 0.0, 100.0));
    this->opacity.Load(std::clamp(opacity, 0.0, 100.0));
}

void EffectMaskOverlayFillStopViewModel::SetPosition(double value) {
    // An empty scope means that there is nothing to announce. Otherwise it is held until
    // SettingsChanged has been delivered, so the handlers run inside it.
    if (const auto scope = position.Set(value)) {
        Notify("Position");
        Notify("PositionRaw");
        Q_EMIT SettingsChanged();
    }
}

void EffectMaskOverlayFillStopViewModel::SetPositionRaw(const QString& text) {
    SetTypedText(position, text, "PositionRaw", [this](double value) { SetPosition(value); });
}

void EffectMaskOverlayFillStopViewModel::SetOpacity(double value) {
    if (const auto scope = opacity.Set(value)) {
        Notify("Opacity");
        Notify("OpacityRaw");
        // Derived from the opacity being other than 100, so it has to be announced with it.
        Notify("OpacityResetIsEnabled");
        Q_EMIT SettingsChanged();
    }
}

void EffectMaskOverlayFillStopViewModel::SetOpacityRaw(const QString& text) {
    SetTypedText(opacity, text, "OpacityRaw", [this](double value) { SetOpacity(value); });
}

// The fill of a layer.

using Number = EffectMaskOverlayGradientFillViewModel::Number;

// The names stand in the order of the enum, which is used as the index. A new number needs its
// place in both and a larger NumberCount; a name left out would compile and leave a null pointer
// at the end.
const char* EffectMaskOverlayGradientFillViewModel::NumberName(Number number) {
    static constexpr const char* names[NumberCount] = {
        "LinearGradientStartX",  "LinearGradientStartY",  "LinearGradientEndX",          "LinearGradientEndY",
        "RadialGradientCenterX", "RadialGradientCenterY", "RadialGradientOriginOffsetX", "RadialGradientOriginOffsetY",
        "RadialGradientRadiusX", "RadialGradientRadiusY", "RadialGradientRotation",
    };
    return names[int(number)];
}

// The fresh UUID gives each fill a group name of its own. Going through SetFillStops, rather than
// assigning the list, also connects the two initial stops.
EffectMaskOverlayGradientFillViewModel::EffectMaskOverlayGradientFillViewModel()
    : fillTypeGroupName(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    SetFillStops(CreateInitialFillStops());
}

EffectMaskOverlayGradientFillViewModel::~EffectMaskOverlayGradientFillViewModel() {
    // The stops are shared and may outlive this fill in someone else's list, so their connections
    // are cut here.
    for (const auto& connection : stopConnections)
        disconnect(connection);
}

EffectMaskOverlayFillType EffectMaskOverlayGradientFillViewModel::FillType() const {
    // Also answers Solid while none of the three flags is set, which happens when one choice is
    // switched off before the next is switched on.
    return isLinear   ? EffectMaskOverlayFillType::LinearGradient
           : isRadial ? EffectMaskOverlayFillType::RadialGradient
                      : EffectMaskOverlayFillType::Solid;
}

void EffectMaskOverlayGradientFillViewModel::SetFillType(EffectMaskOverlayFillType type) {
    // With no flag set FillType() already answers Solid, so without this test a request for Solid
    // would return early and leave isSolid false.
    const bool anySet = isSolid || isLinear || isRadial;
    if (anySet && FillType() == type)
        return;
    isSolid = type == EffectMaskOverlayFillType::Solid;
    isLinear = type == EffectMaskOverlayFillType::LinearGradient;
    isRadial = type == EffectMaskOverlayFillType::RadialGradient;
    NotifyFillType();
}

void EffectMaskOverlayGradientFillViewModel::NotifyFillType() {
    for (const char* name : {"FillType", "FillStopsVisibility", "IsSolidFillTypeSelected",
                             "IsLinearGradientFillTypeSelected", "IsRadialGradientFillTypeSelected"})
        Notify(name);
    Q_EMIT FillTypeChanged();
}

void EffectMaskOverlayGradientFillViewModel::SetIsSolidFillTypeSelected(bool value) {
    // Switching on goes through SetFillType and sets all three flags; switching off clears this
    // flag alone and emits no FillTypeChanged. Either order of a pair of exclusive buttons works.
    // From solid to linear, off first leaves no flag set and then linear is set; on first clears
    // isSolid, and the late off returns here.
    if (value == isSolid)
        return;
    if (value)
        SetFillType(EffectMaskOverlayFillType::Solid);
    else
        isSolid = false, Notify("IsSolidFillTypeSelected");
}

void EffectMaskOverlayGradientFillViewModel::SetIsLinearGradientFillTypeSelected(bool value) {
    if (value == isLinear)
        return;
    if (value)
        SetFillType(EffectMaskOverlayFillType::LinearGradient);
    else
        isLinear = false, Notify("IsLinearGradientFillTypeSelected");
}

void EffectMaskOverlayGradientFillViewModel::SetIsRadialGradientFillTypeSelected(bool value) {
    if (value == isRadial)
        return;
    if (value)
        SetFillType(EffectMaskOverlayFillType::RadialGradient);
    else
        isRadial = false, Notify("IsRadialGradientFillTypeSelected");
}

void EffectMaskOverlayGradientFillViewModel::SetFillStops(FillStopList stops) {
    // Compares the pointers, not the positions or opacities: the same stops in the same order
    // count as no change. While the stored list is empty, any list is taken and announced.
    if (!fillStops.empty() && stops == fillStops)
        return;
    for (const auto& connection : stopConnections)
        disconnect(connection);
    stopConnections.clear();
    // Null entries have to go before the loop below, which connects to every stop that is left.
    std::erase(stops, nullptr);
    fillStops = std::move(stops);
    for (const auto& stop : fillStops)
        stopConnections.push_back(connect(stop.get(), &EffectMaskOverlayFillStopViewModel::SettingsChanged, this,
                                          &EffectMaskOverlayGradientFillViewModel::OnStopChanged));
    // Runs once the new list is in place, so listeners to the selection already find the new
    // stops. With index 2 and two stops left it becomes 1; with an empty list it becomes 0, and
    // SelectedFillStop gives null.
    if (selectedFillStopIndex >= int(fillStops.size()))
        SetSelectedFillStopIndex(std::max(0, int(fillStops.size()) - 1));
    for (const char* name : {"FillStops", "SelectedFillStop", "SelectedFillStopLabel", "CanGoToPreviousFillStop",
                             "CanGoToNextFillStop", "HasMultipleFillStops"})
        Notify(name);
    Q_EMIT FillStopsChanged();
    Q_EMIT SettingsChanged();
}

// An edit inside a stop is reported like a change of the list, so whoever shows the stops needs no
// connection to the single ones.
void EffectMaskOverlayGradientFillViewModel::OnStopChanged() {
    Q_EMIT FillStopsChanged();
    Q_EMIT SettingsChanged();
}

// The index is stored as given; SelectedFillStop answers null for one outside the list.
void EffectMaskOverlayGradientFillViewModel::SetSelectedFillStopIndex(int index) {
    if (index == selectedFillStopIndex)
        return;
    selectedFillStopIndex = index;
    for (const char* name : {"SelectedFillStopIndex", "SelectedFillStop", "SelectedFillStopLabel",
                             "CanGoToPreviousFillStop", "CanGoToNextFillStop"})
        Notify(name);
    Q_EMIT SelectedFillStopChanged();
}

FillStopPtr EffectMaskOverlayGradientFillViewModel::SelectedFillStop() const {
    return selectedFillStopIndex >= 0 && selectedFillStopIndex < int(fillStops.size())
               ? fillStops[selectedFillStopIndex]
               : nullptr;
}

QString EffectMaskOverlayGradientFillViewModel::SelectedFillStopLabel() const {
    // Counted from 1 for the reader: index 0 of two stops gives "Stop 1 of 2".
    return QStringLiteral("Stop %1 of %2").arg(selectedFillStopIndex + 1).arg(fillStops.size());
}

void EffectMaskOverlayGradientFillViewModel::SetValue(Number number, double value) {
    TextedNumber& field = numbers[int(number)];
    const auto scope = field.Set(value);
    if (!scope)
        return;
    const QByteArray name = NumberName(number);
    Notify(name.constData());
    Notify((name + "Raw").constData());
    // Properties worked out from these numbers have no setter that would announce them, so they
    // are announced here with the number they depend on.
    switch (number) {
    case Number::RadialGradientOriginOffsetX:
    case Number::RadialGradientOriginOffsetY: Notify("RadialGradientHasFillOffset"); break;
    case Number::RadialGradientRadiusX:
    case Number::RadialGradientRadiusY: Notify("IsRadialGradientCircle"); break;
    default: break;
    }
    Q_EMIT SettingsChanged();
}

void EffectMaskOverlayGradientFillViewModel::SetRaw(Number number, const QString& text) {
    const TextedNumber& field = numbers[int(number)];
    if (text == field.Raw())
        return;
    const auto value = field.Parse(text);
    // Text that gives no number changes nothing; announcing the Raw name makes the control read
    // the stored text again in place of what was typed.
    if (!value) {
        Notify((QByteArray(NumberName(number)) + "Raw").constData());
        return;
    }
    // Typed radii take the setters that respect the lock. With the lock on and radii of 200 and
    // 100, typing 300 for X makes Y 150.
    if (number == Number::RadialGradientRadiusX)
        SetRadialGradientRadiusX(*value, isAspectRatioLocked);
    else if (number == Number::RadialGradientRadiusY)
        SetRadialGradientRadiusY(*value, isAspectRatioLocked);
    else
        SetValue(number, *value);
}

void EffectMaskOverlayGradientFillViewModel::SetRadialGradientRadiusX(double value, bool keepAspectRatio) {
    const double x = Value(Number::RadialGradientRadiusX), y = Value(Number::RadialGradientRadiusY);
    if (value == x)
        return;
    // Taken from the old radii, so it has to be worked out before either is written. If one of
    // them is 0 the ratio is 1, and a first radius of 50 makes a circle of 50 by 50.
    const double ratio = x > 0 && y > 0 ? x / y : 1;
    SetValue(Number::RadialGradientRadiusX, value);
    if (keepAspectRatio)
        SetValue(Number::RadialGradientRadiusY, value / ratio);
}

void EffectMaskOverlayGradientFillViewModel::SetRadialGradientRadiusY(double value, bool keepAspectRatio) {
    const double x = Value(Number::RadialGradientRadiusX), y = Value(Number::RadialGradientRadiusY);
    if (value == y)
        return;
    const double ratio = x > 0 && y > 0 ? x / y : 1;
    // The ratio is still X to Y, so here it multiplies: from 200 by 100, a Y of 150 gives an X of
    // 300. Each SetValue announces by itself, so listeners hear of X before Y has changed.
    if (keepAspectRatio)
        SetValue(Number::RadialGradientRadiusX, ratio * value);
    SetValue(Number::RadialGradientRadiusY, value);
}

bool EffectMaskOverlayGradientFillViewModel::RadialGradientHasFillOffset() const {
    return Value(Number::RadialGradientOriginOffsetX) != 0 || Value(Number::RadialGradientOriginOffsetY) != 0;
}

void EffectMaskOverlayGradientFillViewModel::SetRadialGradientHasFillOffset(bool value) {
    if (value == RadialGradientHasFillOffset())
        return;
    if (!value) {
        SetValue(Number::RadialGradientOriginOffsetX, 0);
        SetValue(Number::RadialGradientOriginOffsetY, 0);
        return;
    }
    // The flag is not stored but read from the offsets, so switching on can only ask for one. The
    // announcement that follows makes the control read the real state, which is still off if no
    // listener placed an offset.
    Q_EMIT AddRadialGradientFillOffsetRequested();
    Notify("RadialGradientHasFillOffset");
}

void EffectMaskOverlayGradientFillViewModel::SetIsRadialGradientAspectRatioLocked(bool value) {
    // Locking changes no radius; the ratio is taken from the radii at the next change of one.
    if (std::exchange(isAspectRatioLocked, value) != value)
        Notify("IsRadialGradientAspectRatioLocked");
}

FillStopList EffectMaskOverlayGradientFillViewModel::CreateInitialFillStops() {
    return {std::make_shared<EffectMaskOverlayFillStopViewModel>(0, 100),
            std::make_shared<EffectMaskOverlayFillStopViewModel>(100, 0)};
}

FillStopList EffectMaskOverlayGradientFillViewModel::CorrectFillStops(FillStopList stops) {
    // True for an empty list as well as for one of nothing but null entries, so both become the
    // initial stops.
    if (std::ranges::all_of(stops, [](const FillStopPtr& stop) { return !stop; }))
        return CreateInitialFillStops();
    double floor = 0;
    for (const auto& stop : stops)
        if (stop) {
            // Raises a stop to the highest position before it and never lowers one: 0, 60, 40, 100
            // becomes 0, 60, 60, 100. The stops are shared, so a fill that already holds one
            // announces its move at once, before it gets the new list.
            stop->SetPosition(std::max(floor, stop->Position()));
            floor = stop->Position();
        }
    return stops;
}

// Edits of the stops.

namespace EffectMaskOverlayGradientFillViewModelHelper {

void InsertFillStop(EffectMaskOverlayGradientFillViewModel* model, int index, bool insertAfter) {
    if (!model)
        return;
    // A copy of the list, though of the same stops. Editing the fill's own list in place would
    // make SetFillStops find it equal and announce nothing.
    FillStopList stops = model->FillStops();
    const int count = int(stops.size());
    if (index < 0 || index >= count)
        return;
    const bool wasSelected = model->SelectedFillStopIndex() == index;
    const FillStopPtr reference = stops[index];
    // Between stops at 0 and 100, inserting after the first gives a stop at 50. Beyond the outer
    // stops the end of the range serves as neighbour, so inserting after a last stop at 80 gives
    // 90.
    const double neighbour = insertAfter ? (index == count - 1 ? 100 : stops[index + 1]->Position())
                                         : (index == 0 ? 0 : stops[index - 1]->Position());
    const int at = std::min(insertAfter ? index + 1 : index, count);
    stops.insert(stops.begin() + at, std::make_shared<EffectMaskOverlayFillStopViewModel>(
                                         (reference->Position() + neighbour) * 0.5, reference->Opacity()));
    model->SetFillStops(EffectMaskOverlayGradientFillViewModel::CorrectFillStops(std::move(stops)));
    // Selects the new stop if its reference was selected. Inserting before needs no step, since
    // the unchanged index already points to the new stop.
    if (wasSelected && insertAfter)
        model->SetSelectedFillStopIndex(index + 1);
}

void DeleteFillStop(EffectMaskOverlayGradientFillViewModel* model, int index) {
    if (!model)
        return;
    FillStopList stops = model->FillStops();
    if (index < 0 || index >= int(stops.size()) || stops.size() <= 1)
        return;
    // The selected index stays unless it falls off the end: with three stops and index 1 selected,
    // deleting that stop selects the former third.
    stops.erase(stops.begin() + index);
    model->SetFillStops(EffectMaskOverlayGradientFillViewModel::CorrectFillStops(std::move(stops)));
    if (model->SelectedFillStopIndex() >= int(model->FillStops().size()))
        model->SetSelectedFillStopIndex(int(model->FillStops().size()) - 1);
}

void ResetLinearGradientProperties(EffectMaskOverlayGradientFillViewModel* model) {
    if (!model)
        return;
    for (const Number number : {Number::LinearGradientStartX, Number::LinearGradientStartY, Number::LinearGradientEndX,
                                Number::LinearGradientEndY})
        model->SetValue(number, 0);
}

void ResetRadialGradientProperties(EffectMaskOverlayGradientFillViewModel* model) {
    if (!model)
        return;
    // Relies on the radial numbers standing together in the enum, from the centre to the rotation:
    // seven of them, both radii included. A number added between them is reset too.
    for (int i = int(Number::RadialGradientCenterX); i <= int(Number::RadialGradientRotation); ++i)
        model->SetValue(Number(i), 0);
}

} // namespace EffectMaskOverlayGradientFillViewModelHelper

// The gradient tool.

void EffectMaskOverlayGradientToolsViewModel::SetSelectedSubTool(EffectMaskOverlayDrawGradientSubTool value) {
    if (std::exchange(selectedSubTool, value) == value)
        return;
    Notify("SelectedSubTool");
    Q_EMIT SubToolSelected();
}

void EffectMaskOverlayGradientToolsViewModel::SetIsRadialGradientAspectRatioLocked(bool value) {
    if (std::exchange(isAspectRatioLocked, value) == value)
        return;
    // The name is for the controls, the signal for the bridge, which copies the lock into the
    // current fill.
    Notify("IsRadialGradientAspectRatioLocked");
    Q_EMIT IsRadialGradientAspectRatioLockedChanged();
}

void EffectMaskOverlayGradientToolsViewModel::SetHasSelectedEditFillStop(bool has, bool canDelete, bool canInsertBefore,
                                                                         bool canInsertAfter) {
    bool changed = false;
    // Only names whose value changed are announced, at once, when later fields may still be old.
    // SelectedEditFillStopChanged follows once all four are stored, so it is the one to use for
    // reading them together.
    const auto set = [&](bool& field, bool value, const char* name) {
        if (std::exchange(field, value) != value)
            changed = true, Notify(name);
    };
    set(hasSelectedEditFillStop, has, "HasSelectedEditFillStop");
    set(this->canDelete, canDelete, "SelectedEditFillStopCanDelete");
    set(this->canInsertBefore, canInsertBefore, "SelectedEditFillStopCanInsertBefore");
    set(this->canInsertAfter, canInsertAfter, "SelectedEditFillStopCanInsertAfter");
    if (changed)
        Q_EMIT SelectedEditFillStopChanged();
}

// The bridge.

EffectMaskOverlayGradientViewModelBridge::~EffectMaskOverlayGradientViewModelBridge() {
    // The bridge is no QObject, and its lambdas hold this while the view models serve as context.
    // Qt would not end these connections with the bridge, so they are cut by hand.
    QObject::disconnect(toolsConnection);
    for (const auto& connection : fillConnections)
        QObject::disconnect(connection);
}

void EffectMaskOverlayGradientViewModelBridge::SetToolsViewModel(EffectMaskOverlayGradientToolsViewModel* value) {
    if (value == tools)
        return;
    QObject::disconnect(toolsConnection);
    tools = value;
    if (tools)
        toolsConnection =
            QObject::connect(tools, &EffectMaskOverlayGradientToolsViewModel::IsRadialGradientAspectRatioLockedChanged,
                             tools, [this] { CopyLock(); });
    // Brings the new tool and the fill into step at once, without waiting for the next signal.
    CopyLock();
    UpdateStopState();
}

void EffectMaskOverlayGradientViewModelBridge::SetCurrentGradientFillViewModel(
    EffectMaskOverlayGradientFillViewModel* value) {
    if (value == fill)
        return;
    for (const auto& connection : fillConnections)
        QObject::disconnect(connection);
    fillConnections.clear();
    fill = value;
    // Both signals are needed: deleting a stop can leave the index as it is, so that only
    // FillStopsChanged tells that the last remaining stop can no longer be deleted.
    if (fill)
        for (auto signal : {&EffectMaskOverlayGradientFillViewModel::SelectedFillStopChanged,
                            &EffectMaskOverlayGradientFillViewModel::FillStopsChanged})
            fillConnections.push_back(QObject::connect(fill, signal, fill, [this] { UpdateStopState(); }));
    // The tool's lock overwrites that of the newly chosen fill, so the setting goes along from
    // layer to layer.
    CopyLock();
    UpdateStopState();
}

void EffectMaskOverlayGradientViewModelBridge::CopyLock() {
    if (tools && fill)
        fill->SetIsRadialGradientAspectRatioLocked(tools->IsRadialGradientAspectRatioLocked());
}

void EffectMaskOverlayGradientViewModelBridge::UpdateStopState() {
    if (!tools)
        return;
    // The last test also covers an index outside the list. A single stop gives true, false, true,
    // true: it can be inserted beside but not deleted.
    if (fill && !fill->FillStops().empty() && fill->SelectedFillStop())
        tools->SetHasSelectedEditFillStop(true, fill->FillStops().size() > 1, true, true);
    else
        tools->SetHasSelectedEditFillStop(false, false, false, false);
}

} // namespace Vistaloom
