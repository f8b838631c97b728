// How a mask layer is filled: solidly, or by a linear or radial gradient of opacity with its stops, each number beside
// the text that shows it; the edits of stops; the gradient tool's own state; and the bridge that keeps the tool in
// step with the selected layer's fill. Gradient geometry is in pixels of the unrotated image, the rotation in degrees,
// stop positions and opacities in percent. Interface thread.
#pragma once

#include "Overlays/EffectMask/ViewModels/EffectMaskViewModelBase.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace Vistaloom {

enum class EffectMaskOverlayFillType { Solid = 0, LinearGradient = 1, RadialGradient = 2 };
enum class EffectMaskOverlayDrawGradientSubTool { GradientProperties = 0, FillStops = 1 };
enum class GradientEditFillStopAction { Delete = 0, InsertBefore = 1, InsertAfter = 2 };

class EffectMaskOverlayFillStopViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    EffectMaskOverlayFillStopViewModel(double position = 0, double opacity = 0);

    double Position() const { return position.Value(); }
    const QString& PositionRaw() const { return position.Raw(); }
    void SetPosition(double value);
    void SetPositionRaw(const QString& text);
    double Opacity() const { return opacity.Value(); }
    const QString& OpacityRaw() const { return opacity.Raw(); }
    void SetOpacity(double value);
    void SetOpacityRaw(const QString& text);
    bool OpacityResetIsEnabled() const { return Opacity() != 100; }

Q_SIGNALS:
    void SettingsChanged();

private:
    TextedNumber position{0, 0.0, 100.0}, opacity{0, 0.0, 100.0};
};

using FillStopPtr = std::shared_ptr<EffectMaskOverlayFillStopViewModel>;
using FillStopList = std::vector<FillStopPtr>;

class EffectMaskOverlayGradientFillViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    /// The eleven numbers, in their order.
    enum class Number {
        LinearGradientStartX,
        LinearGradientStartY,
        LinearGradientEndX,
        LinearGradientEndY,
        RadialGradientCenterX,
        RadialGradientCenterY,
        RadialGradientOriginOffsetX,
        RadialGradientOriginOffsetY,
        RadialGradientRadiusX,
        RadialGradientRadiusY,
        RadialGradientRotation,
    };
    static constexpr int NumberCount = 11;
    /// The property's name, as announced; its text twin adds "Raw".
    static const char* NumberName(Number number);

    EffectMaskOverlayGradientFillViewModel();
    ~EffectMaskOverlayGradientFillViewModel() override;

    /// Set while a stored layer is being loaded; the handles then ignore the change of fill type.
    bool IsLoadingData = false;

    const QString& FillTypeGroupName() const { return fillTypeGroupName; }
    EffectMaskOverlayFillType FillType() const;
    void SetFillType(EffectMaskOverlayFillType type);
    bool IsSolidFillTypeSelected() const { return isSolid; }
    bool IsLinearGradientFillTypeSelected() const { return isLinear; }
    bool IsRadialGradientFillTypeSelected() const { return isRadial; }
    void SetIsSolidFillTypeSelected(bool value);
    void SetIsLinearGradientFillTypeSelected(bool value);
    void SetIsRadialGradientFillTypeSelected(bool value);
    bool FillStopsVisible() const { return isLinear || isRadial; }

    const FillStopList& FillStops() const { return fillStops; }
    /// Lists are replaced, never edited in place.
    void SetFillStops(FillStopList stops);
    int SelectedFillStopIndex() const { return selectedFillStopIndex; }
    void SetSelectedFillStopIndex(int index);
    FillStopPtr SelectedFillStop() const;
    QString SelectedFillStopLabel() const;
    bool HasMultipleFillStops() const { return fillStops.size() > 1; }
    bool CanGoToPreviousFillStop() const { return selectedFillStopIndex > 0; }
    bool CanGoToNextFillStop() const { return selectedFillStopIndex < int(fillStops.size()) - 1; }

    double Value(Number number) const { return numbers[int(number)].Value(); }
    const QString& Raw(Number number) const { return numbers[int(number)].Raw(); }
    /// The radii keep no aspect ratio here; SetRadialGradientRadiusX and Y do.
    void SetValue(Number number, double value);
    void SetRaw(Number number, const QString& text);
    void SetRadialGradientRadiusX(double value, bool keepAspectRatio);
    void SetRadialGradientRadiusY(double value, bool keepAspectRatio);

    bool RadialGradientHasFillOffset() const;
    /// Off sets both offsets to 0; on asks the handles to place one.
    void SetRadialGradientHasFillOffset(bool value);
    bool IsRadialGradientCircle() const {
        return Value(Number::RadialGradientRadiusX) == Value(Number::RadialGradientRadiusY);
    }
    bool IsRadialGradientAspectRatioLocked() const { return isAspectRatioLocked; }
    void SetIsRadialGradientAspectRatioLocked(bool value);

    /// Two stops: fully in the mask at the start, nothing at the end.
    static FillStopList CreateInitialFillStops();
    /// Positions made non-decreasing in list order; an empty list becomes the initial one.
    static FillStopList CorrectFillStops(FillStopList stops);

Q_SIGNALS:
    /// Anything that the picture shows changed.
    void SettingsChanged();
    void FillTypeChanged();
    void FillStopsChanged();
    void SelectedFillStopChanged();
    void AddRadialGradientFillOffsetRequested();

private:
    void NotifyFillType();
    void OnStopChanged();

    QString fillTypeGroupName;
    bool isSolid = true, isLinear = false, isRadial = false;
    FillStopList fillStops;
    std::vector<QMetaObject::Connection> stopConnections;
    int selectedFillStopIndex = 0;
    TextedNumber numbers[NumberCount];
    bool isAspectRatioLocked = false;
};

namespace EffectMaskOverlayGradientFillViewModelHelper {

/// Halfway to the neighbour (or the end), with the reference stop's opacity.
void InsertFillStop(EffectMaskOverlayGradientFillViewModel* model, int index, bool insertAfter);
/// Never the last stop.
void DeleteFillStop(EffectMaskOverlayGradientFillViewModel* model, int index);
void ResetLinearGradientProperties(EffectMaskOverlayGradientFillViewModel* model);
void ResetRadialGradientProperties(EffectMaskOverlayGradientFillViewModel* model);

} // namespace EffectMaskOverlayGradientFillViewModelHelper

class EffectMaskOverlayGradientToolsViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    using EffectMaskViewModelBase::EffectMaskViewModelBase;

    EffectMaskOverlayDrawGradientSubTool SelectedSubTool() const { return selectedSubTool; }
    void SetSelectedSubTool(EffectMaskOverlayDrawGradientSubTool value);
    bool IsRadialGradientAspectRatioLocked() const { return isAspectRatioLocked; }
    void SetIsRadialGradientAspectRatioLocked(bool value);

    bool HasSelectedEditFillStop() const { return hasSelectedEditFillStop; }
    bool SelectedEditFillStopCanDelete() const { return canDelete; }
    bool SelectedEditFillStopCanInsertBefore() const { return canInsertBefore; }
    bool SelectedEditFillStopCanInsertAfter() const { return canInsertAfter; }
    void SetHasSelectedEditFillStop(bool has, bool canDelete, bool canInsertBefore, bool canInsertAfter);

Q_SIGNALS:
    void SubToolSelected();
    void IsRadialGradientAspectRatioLockedChanged();
    void SelectedEditFillStopChanged();

private:
    EffectMaskOverlayDrawGradientSubTool selectedSubTool = EffectMaskOverlayDrawGradientSubTool::GradientProperties;
    bool isAspectRatioLocked = false;
    bool hasSelectedEditFillStop = false, canDelete = false, canInsertBefore = false, canInsertAfter = false;
};

/// Keeps the gradient tool in step with the fill of the selected layer.
class EffectMaskOverlayGradientViewModelBridge {
public:
    EffectMaskOverlayGradientViewModelBridge() = default;
    EffectMaskOverlayGradientViewModelBridge(const EffectMaskOverlayGradientViewModelBridge&) = delete;
    ~EffectMaskOverlayGradientViewModelBridge();

    EffectMaskOverlayGradientToolsViewModel* ToolsViewModel() const { return tools; }
    void SetToolsViewModel(EffectMaskOverlayGradientToolsViewModel* value);
    EffectMaskOverlayGradientFillViewModel* CurrentGradientFillViewModel() const { return fill; }
    void SetCurrentGradientFillViewModel(EffectMaskOverlayGradientFillViewModel* value);

private:
    void CopyLock();
    void UpdateStopState();

    QPointer<EffectMaskOverlayGradientToolsViewModel> tools;
    QPointer<EffectMaskOverlayGradientFillViewModel> fill;
    QMetaObject::Connection toolsConnection;
    std::vector<QMetaObject::Connection> fillConnections;
};

} // namespace Vistaloom
