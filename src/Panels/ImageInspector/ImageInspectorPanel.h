// What the shown image is made of: its size and the visible part in a chosen coordinate space, a picked point and a
// picked colour, the histogram of a channel, and the colour processing. Interface thread.
#pragma once

#include "ColorPickers/IColorPickerEyeDropperProvider.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/Toggles.h"
#include "Imaging/Histograms/ImageHistogramHelper.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/ImageInspector/ImageInspectorTexts.h"
#include "Platform/Task.h"

#include <memory>

namespace Vistaloom {

class ColorSwatch;
class CombinedWorkspace;
class CoordinatePickerControl;
class CustomCanvasBitmapSource;
class EyeDropperControl;
class HistogramStrip;
class ImageInspectorProcessingInfo;
class Label;
class LinkButton;
class WorkspaceCoordinatePickerProvider;
class WorkspaceEyeDropperProvider;
struct CoordinatePick;
struct HistogramStripRequest;
struct WindowContext;

/// The histogram's colour spaces, as the inspector offers them.
enum class ImageInspectorHistogramColorSpace {
    Image = 0,
    Srgb = 1,
    ScRgb = 2,
    ImageWithSrgbGamma = 3,
    ImageWithLinearGamma = 4
};

class ImageInspectorPanel : public PanelBase {
    Q_OBJECT

public:
    explicit ImageInspectorPanel(const WindowContext& context);
    ~ImageInspectorPanel() override;

    // For tests: the texts that the panel shows.
    QString DimensionsText() const;
    QString VisibleAreaText() const;
    QString ColorText() const;
    QString CoordinateText() const;
    HistogramStrip& Histogram() const { return *histogram; }
    ImageInspectorProcessingInfo& ProcessingInfo() const { return *processingInfo; }

protected:
    void OnOpened() override;
    void OnClosed() override;

private:
    struct PickedColor {
        Vector4 Color;
        bool IncludesAlpha = false;
        ColorPickerEyeDropperColorSpace ColorSpace = ColorPickerEyeDropperColorSpace::Srgb;
        std::optional<Point> Offset;
        Vistaloom::Color ForDisplay;
    };
    struct PickedPoint {
        Point Coordinate;
        /// The pixel that was picked, in the image as it is stored: the clip, the turn and the view change around it.
        Point InOriginalImage;
    };

    QWidget* MakeSizeCard();
    QWidget* MakePointCard();
    QWidget* MakeColorCard();
    QWidget* MakeHistogramCard();

    void UpdateControls();
    void UpdateCoordinateInfo();
    void UpdateColorPickerControls();
    void HandleMediaChange();
    void SetPickedColor(std::optional<PickedColor> color);
    void SetPickedPoint(std::optional<PickedPoint> point);
    void TakeColorPick(const EyeDropperPick& pick);
    Task<> RepickColorIfNeeded(bool force);
    void SwitchRenderMode();
    CoordinateSpace CurrentCoordinateSpace() const;
    Point Convert(Point point, bool isRotated, bool useCorrectedDrawing) const;
    /// A point picked at a place of the image as it is shown now.
    PickedPoint PointAt(Point inRotatedImage) const;
    const CustomCanvasBitmapSource* CanvasTarget() const;
    std::optional<HistogramStripRequest> HistogramRequest() const;

    CombinedWorkspace& workspace;
    std::unique_ptr<WorkspaceEyeDropperProvider> eyeDropperProvider;
    std::unique_ptr<WorkspaceCoordinatePickerProvider> coordinatePickerProvider;

    Label* noFileText;
    QWidget* mainContent;
    OptionComboBox<CoordinateSpace>* coordinateSpace;
    Label* dimensions;
    Label* visibleArea;
    Label* previewNote;

    CoordinatePickerControl* coordinatePicker;
    Label* coordinateText;
    std::optional<PickedPoint> pickedPoint;

    QWidget* colorMain;
    Label* colorNotSupported;
    EyeDropperControl* eyeDropper;
    ColorSwatch* colorPreview;
    Label* colorText;
    OptionComboBox<ColorPickerEyeDropperColorSpace>* eyeDropperSpace;
    OptionComboBox<ImageInspectorTexts::ColorStringOption>* colorStringOption;
    CheckBox* canPickAlpha;
    CheckBox* canPickHdr;
    CheckBox* alsoPicksPoint;
    std::optional<PickedColor> pickedColor;

    QWidget* histogramMain;
    Label* histogramNotSupported;
    QWidget* renderModeNote;
    OptionComboBox<ImageHistogramChannel>* channel;
    OptionComboBox<ImageInspectorHistogramColorSpace>* histogramSpace;
    CheckBox* logScale;
    HistogramStrip* histogram;

    ImageInspectorProcessingInfo* processingInfo;
    std::vector<std::pair<Label*, QWidget*>> renderModeSwitches;
};

} // namespace Vistaloom
