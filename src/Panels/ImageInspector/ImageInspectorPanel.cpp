/*
 * Shows the sizes, a picked point, a picked colour, a histogram and processing details of the
 * medium in view, and keeps them in step with the workspace. Events of the view lead to
 * UpdateControls, which decides what works for the medium, or straight to UpdateCoordinateInfo
 * when just the layout changed. Picks go through SetPickedPoint and SetPickedColor, which store
 * the value and rewrite its text together. A point keeps its place in the original image and a
 * colour the place it was read from, so both can be worked out again when a choice changes.
 * ViewUpdated is ignored while the panel is closed, and OnOpened catches up.
 */
#include "Panels/ImageInspector/ImageInspectorPanel.h"

#include "ColorPickers/ColorSwatch.h"
#include "ColorPickers/CoordinatePickerControl.h"
#include "ColorPickers/EyeDropperControl.h"
#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/Toggles.h"
#include "Foundation/ColorHelperCore.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "PanelCommonComponents/HistogramStrip.h"
#include "Panels/ImageInspector/ImageInspectorProcessingInfo.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Storage/FileInfo/FileInfoText.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Tools/WorkspaceCoordinatePickerProvider.h"
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Vistaloom {

namespace {

using Texts = ImageInspectorTexts::ColorStringOption;

const Options<CoordinateSpace> coordinateSpaces = {
    {CoordinateSpace::OriginalImage, "Original image"},
    {CoordinateSpace::RotatedImage, "Image after rotation and flip"},
    {CoordinateSpace::ClippedImage, "Image after clip"},
    {CoordinateSpace::ViewPhysicalPixels, "Window, in physical pixels"},
    {CoordinateSpace::ViewDipPixels, "Window, with display scaling"},
};

const Options<ImageHistogramChannel> channels = {
    {ImageHistogramChannel::Value, "RGB"},   {ImageHistogramChannel::Red, "Red"},
    {ImageHistogramChannel::Green, "Green"}, {ImageHistogramChannel::Blue, "Blue"},
    {ImageHistogramChannel::Alpha, "Alpha"},
};

const Options<ImageInspectorHistogramColorSpace> histogramSpaces = {
    {ImageInspectorHistogramColorSpace::Image, "Image"},
    {ImageInspectorHistogramColorSpace::Srgb, "sRGB"},
    {ImageInspectorHistogramColorSpace::ScRgb, "Linear scRGB"},
    {ImageInspectorHistogramColorSpace::ImageWithSrgbGamma, "Image with sRGB gamma"},
    {ImageInspectorHistogramColorSpace::ImageWithLinearGamma, "Image with linear gamma"},
};

const Options<ColorPickerEyeDropperColorSpace> eyeDropperSpaces = {
    {ColorPickerEyeDropperColorSpace::Srgb, "sRGB"},
    {ColorPickerEyeDropperColorSpace::ScRgb, "Linear (scRGB)"},
    {ColorPickerEyeDropperColorSpace::Image, "Image"},
    {ColorPickerEyeDropperColorSpace::Display, "Display"},
};

const Options<Texts> colorStringOptions = {
    {Texts::Auto, "Auto (hex unless HDR enabled)"},
    {Texts::Hex, "Hex"},
    {Texts::DecimalUInt, "Integer"},
    {Texts::DecimalFloat, "Fraction"},
};

// Image takes the default branch, as would a value outside the enum.
SdrImageHistogramColorSpace ToHistogramSpace(ImageInspectorHistogramColorSpace space) {
    switch (space) {
    case ImageInspectorHistogramColorSpace::Srgb: return SdrImageHistogramColorSpace::Srgb;
    case ImageInspectorHistogramColorSpace::ScRgb: return SdrImageHistogramColorSpace::ScRgb;
    case ImageInspectorHistogramColorSpace::ImageWithSrgbGamma: return SdrImageHistogramColorSpace::SrgbGamma;
    case ImageInspectorHistogramColorSpace::ImageWithLinearGamma: return SdrImageHistogramColorSpace::LinearGamma;
    default: return SdrImageHistogramColorSpace::Image;
    }
}

// The selection is made before the caller attaches OnChosen, so the starting value does not run a
// handler while the card is still half built.
template <class T>
OptionComboBox<T>* Choice(const Options<T>& options, T selected) {
    auto* box = new OptionComboBox<T>(options);
    box->SetValue(selected);
    return box;
}

IconButton* SmallButton(const char* text, Icon icon) {
    auto* button = new IconButton(icon, text);
    button->SetSmall(true);
    return button;
}

void CopyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

// Order matters here. The providers are made first, since the cards hand raw pointers to them to
// the pickers; the cards come next, since they create the widgets, histogram among them, that the
// connections at the end use.
ImageInspectorPanel::ImageInspectorPanel(const WindowContext& context)
    : PanelBase(PanelType::ImageInspectorPanel, "Image inspector", context.Workspace,
                context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      eyeDropperProvider(std::make_unique<WorkspaceEyeDropperProvider>(workspace.Tools())),
      coordinatePickerProvider(std::make_unique<WorkspaceCoordinatePickerProvider>(workspace.Tools())),
      noFileText(new Label("No file is shown.", TextRole::Quiet)),
      mainContent(new QWidget),
      processingInfo(new ImageInspectorProcessingInfo(workspace)) {
    auto* content = new QVBoxLayout(mainContent);
    content->setContentsMargins({});
    for (QWidget* card : {MakeSizeCard(), MakePointCard(), MakeColorCard(), MakeHistogramCard()})
        content->addWidget(card);
    content->addWidget(processingInfo);
    Body().addWidget(noFileText);
    Body().addWidget(mainContent);
    Body().addStretch();

    // UpdateControls ends by updating the coordinates itself, so a layout change needs its own
    // branch only when UpdateControls has not run. HandleMediaChange comes last and does what a
    // new picture needs beyond a refresh: it forces the histogram and detaches the picked colour
    // from its place.
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (!IsOpen())
            return;
        using enum ViewUpdateType;
        if (updates.Concerns({Session, Image, Frame, FrameInfo, Settings}))
            UpdateControls();
        else if (updates.Concerns({Layout}))
            UpdateCoordinateInfo();
        if (updates.Concerns({Session, Image, Frame, FrameInfo, CurrentFileDisplaySettings, Settings}))
            processingInfo->Update();
        if (updates.Concerns({ExtraProcessingEffectProperties, ExtraProcessingEffectAssets, Settings}))
            histogram->EnsureHistogram(false);
        if (updates.Concerns({Image, Frame, FrameInfo}))
            HandleMediaChange();
    });
    // A turn saved into the file moves its pixels, or what its orientation makes of them: the point stays on the
    // pixel that was picked, which is where the turned view showed it.
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::RotationTakenIntoFile, this,
            [this](CustomFlipRotation flipRotation, Size originalImageSize) {
                if (!pickedPoint)
                    return;
                // Just the original position is moved here; the shown coordinate is derived from
                // it later. For a clockwise quarter turn of a 400 by 300 image, the pixel at (10,
                // 20) belongs at (280, 10) in the new 300 by 400 file. This also runs while the
                // panel is closed, since the turn could not be recovered on opening.
                pickedPoint->InOriginalImage = MediaLayoutHelper::GetPointInRotatedImageCoords(
                    pickedPoint->InOriginalImage, flipRotation, originalImageSize);
                // A view that a read of the new file has left without the turn already does not change again.
                if (workspace.Layout().State().FlipRotation().IsIdentity())
                    UpdateCoordinateInfo();
            });
    connect(&workspace.Media(), &WorkspaceCurrentMediaManager::IsLoadingCurrentImageChanged, this, [this] {
        if (IsOpen())
            processingInfo->Update();
    });
    // The request is built anew from the current extra properties when the strip asks for it, so
    // nothing has to be passed along.
    connect(&workspace.Histograms(), &WorkspaceImageHistogramManager::ExtraImagePropertiesChanged, this,
            [this] { histogram->EnsureHistogram(false); });
}

// Defined where the headers of both provider types are included, because unique_ptr needs the
// complete type to delete its object.
ImageInspectorPanel::~ImageInspectorPanel() = default;

// The choice of space on this card reaches beyond it: UpdateCoordinateInfo also applies it to the
// picked point and to the coordinates that both pickers show.
QWidget* ImageInspectorPanel::MakeSizeCard() {
    auto* card = new Card("Size");
    coordinateSpace = Choice(coordinateSpaces, CoordinateSpace::RotatedImage);
    coordinateSpace->setAccessibleName("Coordinates in");
    coordinateSpace->OnChosen(this, [this](CoordinateSpace) { UpdateCoordinateInfo(); });
    dimensions = new Label({}, TextRole::Readout);
    visibleArea = new Label({}, TextRole::Readout);
    previewNote = new Label("These are the sizes of a preview, while the image loads.", TextRole::Small);
    for (Label* label : {dimensions, visibleArea})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->Body().addWidget(new Label("Coordinates in", TextRole::Quiet));
    card->Body().addWidget(coordinateSpace);
    card->Body().addWidget(new Label("Dimensions", TextRole::Quiet));
    card->Body().addWidget(dimensions);
    card->Body().addWidget(new Label("Visible area", TextRole::Quiet));
    card->Body().addWidget(visibleArea);
    card->Body().addWidget(previewNote);
    return card;
}

QWidget* ImageInspectorPanel::MakePointCard() {
    auto* card = new Card("Point");
    coordinatePicker = new CoordinatePickerControl;
    coordinatePicker->SetCoordinatePickerProvider(coordinatePickerProvider.get());
    // The pick arrives in pixels of the rotated image, which is what PointAt expects. Giving it a
    // point of the original image would misplace the pick as soon as the view is turned.
    connect(coordinatePicker, &CoordinatePickerControl::CoordinatePicked, this,
            [this](const CoordinatePick& pick) { SetPickedPoint(PointAt(pick.ImageCoordinate)); });
    coordinateText = new Label("Pick a point of the image.", TextRole::Quiet);
    coordinateText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copy = SmallButton("Copy the coordinates", "clipboard"_icon);
    auto* clear = SmallButton("Clear the point", "x-lg"_icon);
    // Copies the text made from the pick, not the label's, which holds a prompt while nothing is
    // picked.
    connect(copy, &IconButton::clicked, this, [this] { CopyText(CoordinateText()); });
    connect(clear, &IconButton::clicked, this, [this] { SetPickedPoint(std::nullopt); });
    card->Body().addLayout(Row({coordinatePicker, Stretch{coordinateText}, copy, clear}));
    return card;
}

QWidget* ImageInspectorPanel::MakeColorCard() {
    auto* card = new Card("Color");
    colorMain = new QWidget;
    colorNotSupported = new Label({}, TextRole::Quiet);
    colorNotSupported->setWordWrap(true);
    eyeDropper = new EyeDropperControl;
    // Asks for a second colour made for the screen. The picked value may be in a space that the
    // swatch cannot show directly, so TakeColorPick paints the swatch from this one when it is
    // there.
    eyeDropper->IncludeVersionForDisplay = true;
    eyeDropper->SetEyeDropperProvider(eyeDropperProvider.get());
    connect(eyeDropper, &EyeDropperControl::ColorPicked, this, &ImageInspectorPanel::TakeColorPick);
    colorPreview = new ColorSwatch;
    colorText = new Label("Pick a color of the image.", TextRole::Quiet);
    colorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copy = SmallButton("Copy the color", "clipboard"_icon);
    auto* clear = SmallButton("Clear the color", "x-lg"_icon);
    connect(copy, &IconButton::clicked, this, [this] { CopyText(ColorText()); });
    connect(clear, &IconButton::clicked, this, [this] { SetPickedColor(std::nullopt); });

    eyeDropperSpace = Choice(eyeDropperSpaces, ColorPickerEyeDropperColorSpace::Srgb);
    eyeDropperSpace->setAccessibleName("Color space");
    colorStringOption = Choice(colorStringOptions, Texts::Auto);
    colorStringOption->setAccessibleName("Written as");
    canPickAlpha = new CheckBox("Pick transparency");
    canPickHdr = new CheckBox("Keep values brighter than white");
    alsoPicksPoint = new CheckBox("Also pick the point");
    alsoPicksPoint->setChecked(true);
    // The eye dropper is given the new space first, for picks to come; then the colour already
    // picked is read again if it was taken in another space.
    eyeDropperSpace->OnChosen(this, [this](ColorPickerEyeDropperColorSpace) {
        UpdateColorPickerControls();
        RepickColorIfNeeded(false);
    });
    // How the colour is written does not change its value, so the same colour is set again just to
    // rewrite the text, without reading the image.
    colorStringOption->OnChosen(this, [this](Texts) { SetPickedColor(pickedColor); });
    connect(canPickAlpha, &QCheckBox::toggled, this, [this] {
        UpdateColorPickerControls();
        RepickColorIfNeeded(false);
    });
    // Forced, because a picked colour records its space and its use of alpha but not this setting.
    // Without the force, RepickColorIfNeeded would compare those two, find them equal and keep the
    // old value.
    connect(canPickHdr, &QCheckBox::toggled, this, [this] {
        UpdateColorPickerControls();
        RepickColorIfNeeded(true);
    });

    auto* main = new QVBoxLayout(colorMain);
    main->setContentsMargins({});
    main->addLayout(Row({eyeDropper, colorPreview, Stretch{colorText}, copy, clear}));
    main->addWidget(new Label("Color space", TextRole::Quiet));
    main->addWidget(eyeDropperSpace);
    main->addWidget(new Label("Written as", TextRole::Quiet));
    main->addWidget(colorStringOption);
    main->addWidget(canPickAlpha);
    main->addWidget(canPickHdr);
    main->addWidget(alsoPicksPoint);
    card->Body().addWidget(colorMain);
    card->Body().addWidget(colorNotSupported);
    auto* colorSwitch = new LinkButton("Use the high-quality render mode");
    // Pairs the link with the label that gives the reason, so that UpdateControls can show the
    // link just where its own area is unavailable.
    renderModeSwitches.emplace_back(colorNotSupported, colorSwitch);
    card->Body().addWidget(colorSwitch, 0, Qt::AlignLeft);
    connect(colorSwitch, &LinkButton::clicked, this, &ImageInspectorPanel::SwitchRenderMode);
    // Needs the widgets above to exist. It brings the eye dropper in line with the starting
    // choices and hides the HDR box, as the space starts as sRGB.
    UpdateColorPickerControls();
    return card;
}

QWidget* ImageInspectorPanel::MakeHistogramCard() {
    auto* card = new Card("Histogram");
    histogramMain = new QWidget;
    histogramNotSupported = new Label({}, TextRole::Quiet);
    histogramNotSupported->setWordWrap(true);
    channel = Choice(channels, ImageHistogramChannel::Value);
    channel->setAccessibleName("Channel");
    histogramSpace = Choice(histogramSpaces, ImageInspectorHistogramColorSpace::Image);
    histogramSpace->setAccessibleName("Counted in");
    logScale = new CheckBox("Logarithmic scale");
    // The strip fetches its request through this callback, so the handlers below pass no settings:
    // they ask for a histogram and HistogramRequest reads the boxes at that time.
    histogram = new HistogramStrip([this] { return HistogramRequest(); });
    histogram->SetUnavailableText("No histogram for this image");
    channel->OnChosen(this, [this](ImageHistogramChannel) { histogram->EnsureHistogram(false); });
    histogramSpace->OnChosen(this, [this](ImageInspectorHistogramColorSpace) { histogram->EnsureHistogram(true); });
    connect(logScale, &QCheckBox::toggled, histogram, &HistogramStrip::SetLogScale);

    auto* main = new QVBoxLayout(histogramMain);
    main->setContentsMargins({});
    main->addLayout(Row({Stretch{channel}, Stretch{histogramSpace}}));
    main->addWidget(histogram);
    main->addWidget(logScale);
    card->Body().addWidget(histogramMain);
    card->Body().addWidget(histogramNotSupported);
    auto* histogramSwitch = new LinkButton("Use the high-quality render mode");
    renderModeSwitches.emplace_back(histogramNotSupported, histogramSwitch);
    card->Body().addWidget(histogramSwitch, 0, Qt::AlignLeft);
    connect(histogramSwitch, &LinkButton::clicked, this, &ImageInspectorPanel::SwitchRenderMode);
    return card;
}

// Catches up with what changed while the panel was closed. UpdateControls returns at once unless
// IsOpen is true, so this relies on the panel already counting as open here.
void ImageInspectorPanel::OnOpened() {
    UpdateControls();
    processingInfo->SetActive(true);
    histogram->SetActive(true);
}

void ImageInspectorPanel::OnClosed() {
    processingInfo->SetActive(false);
    histogram->SetActive(false);
}

// Null when there is no source or it is of another kind, as dynamic_cast passes a null pointer
// through. The pointer is borrowed from the media manager, so fetch it again after a change of
// medium instead of keeping it.
const CustomCanvasBitmapSource* ImageInspectorPanel::CanvasTarget() const {
    return dynamic_cast<const CustomCanvasBitmapSource*>(workspace.Media().CurrentlyVisibleMediaSource().get());
}

// No request is made without both a canvas source and a file: the key and frame come from the
// first, the extra image properties from the second. The strip then has its unavailable text to
// show.
std::optional<HistogramStripRequest> ImageInspectorPanel::HistogramRequest() const {
    const CustomCanvasBitmapSource* source = CanvasTarget();
    const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile();
    if (!source || !file)
        return std::nullopt;
    HistogramStripRequest request{workspace.Histograms().ImageHistogramManager(), {}};
    request.Request.Channel = channel->Value().value_or(ImageHistogramChannel::Value);
    request.Request.ImageKey = source->Key();
    // No frame is named during playback, when the current one is soon replaced; UpdateControls
    // hides the histogram in that time too.
    request.Request.Frame = source->IsPlaying() ? nullptr : source->CurrentFrameForDisplay();
    request.Request.ComputeInColorSpace =
        ToHistogramSpace(histogramSpace->Value().value_or(ImageInspectorHistogramColorSpace::Srgb));
    request.Request.IncludeHdrPart = true;
    request.Request.ExtraImageProperties = workspace.Histograms().GetImageHistogramManagerExtraImageProperties(*file);
    return request;
}

void ImageInspectorPanel::UpdateControls() {
    if (!IsOpen())
        return;
    const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile();
    noFileText->setVisible(!file);
    mainContent->setVisible(bool(file));

    // Which areas work for the medium shown, and if not, why.
    const CustomMediaSource* source = workspace.Media().CurrentlyVisibleMediaSource().get();
    const auto* canvas = dynamic_cast<const CustomCanvasBitmapSource*>(source);
    // Tells a bitmap that is shown the other way by choice of render mode from one that is shown
    // so although the canvas mode is set. In the second case switching the mode would change
    // nothing, so no link is offered and the general reason is given.
    const bool isBitmapInOtherMode = dynamic_cast<const CustomBitmapImageSource*>(source) &&
                                     workspace.Settings().ImageRenderMode != CustomImageRenderMode::CanvasBitmap;
    const bool isVideo = file && file->IsVideo();
    QString histogramReason, colorReason;
    // The order decides the reason. A playing canvas image loses just the histogram and keeps the
    // eye dropper; a still one, or no source at all, falls into the empty branch and leaves both
    // reasons empty, which means both areas are shown.
    if (canvas && canvas->IsPlaying()) {
        histogramReason = "Cannot display while image is playing";
    } else if (canvas || !source) {
    } else if (isBitmapInOtherMode) {
        histogramReason = colorReason = "The current render mode shows this image without color management.";
    } else if (isVideo) {
        histogramReason = "Videos do not support histograms";
        colorReason = "Videos do not support the eye dropper tool";
    } else {
        histogramReason = "Histograms are not supported for the current file";
        colorReason = "The eye dropper tool is not supported for the current file";
    }
    histogramMain->setVisible(histogramReason.isEmpty());
    histogramNotSupported->SetTextOrHide(histogramReason);
    colorMain->setVisible(colorReason.isEmpty());
    colorNotSupported->SetTextOrHide(colorReason);
    // Has to follow the calls that show or hide the reasons. isHidden is asked instead of
    // isVisible, because isVisible is also false while a parent is not on screen, and the links
    // would then stay hidden when the panel appears.
    for (const auto& [reason, button] : renderModeSwitches)
        button->setVisible(isBitmapInOtherMode && !reason->isHidden());

    UpdateColorPickerControls();
    UpdateCoordinateInfo();
    histogram->EnsureHistogram(false);
}

void ImageInspectorPanel::HandleMediaChange() {
    histogram->EnsureHistogram(true);
    // The colour stays, but a later change of how it is picked clears it: its point was on another picture.
    if (pickedColor) {
        PickedColor kept = *pickedColor;
        kept.Offset.reset();
        SetPickedColor(kept);
    }
    // Unlike the colour, the point stays tied to its position: it is worked out again for the new
    // picture from the same original coordinates.
    UpdateCoordinateInfo();
}

CoordinateSpace ImageInspectorPanel::CurrentCoordinateSpace() const {
    return coordinateSpace->Value().value_or(CoordinateSpace::RotatedImage);
}

// isRotated says which pixels the point is given in: true for the rotated image, false for the
// original one. Callers here pass true for useCorrectedDrawing with single points and false with
// the corners of rectangles.
Point ImageInspectorPanel::Convert(Point point, bool isRotated, bool useCorrectedDrawing) const {
    return workspace.Layout().ConvertImageCoordinatesToCoordinateSpace(point, isRotated, useCorrectedDrawing,
                                                                       CurrentCoordinateSpace());
}

// Keeps the point twice: first in the chosen space, for display, then in the original image. The
// second is the lasting one, from which UpdateCoordinateInfo derives the first again, so repeated
// changes of space do not build on one another.
ImageInspectorPanel::PickedPoint ImageInspectorPanel::PointAt(Point inRotatedImage) const {
    return {Convert(inRotatedImage, true, true), workspace.Layout().ConvertImageCoordinatesToCoordinateSpace(
                                                     inRotatedImage, true, true, CoordinateSpace::OriginalImage)};
}

void ImageInspectorPanel::UpdateCoordinateInfo() {
    if (!IsOpen())
        return;
    const CoordinateSpace space = CurrentCoordinateSpace();
    // Expressed anew at every change of the space, the clip, the turn or the view, so that it never reads stale.
    if (pickedPoint)
        SetPickedPoint(PickedPoint{Convert(pickedPoint->InOriginalImage, false, true), pickedPoint->InOriginalImage});
    // The pickers hold their own copy of the space and have to be told, or they would show
    // coordinates in a different space from the readouts.
    coordinatePicker->CoordinateSpace = space;
    eyeDropper->ShowCoordinates = space;

    const CustomMediaSource* source = workspace.Media().CurrentlyVisibleMediaSource().get();
    previewNote->setVisible(source && source->PreviewType() != CustomMediaSourcePreviewType::None);
    const MediaLayoutState& state = workspace.Layout().State();

    std::optional<Size> size;
    // A size that is missing or not positive, as before anything is loaded, leaves size empty and
    // the text at "Unknown".
    if (const std::optional<Size> original = source ? source->Dimensions() : std::nullopt;
        original && original->Width > 0 && original->Height > 0) {
        // The clip may reach past the image, so just the shared part counts: in a 400 by 300
        // image, a 200 by 200 clip at (300, 200) leaves 100 by 100. With no clip set, the clipped
        // space is handled by the general branch.
        const std::optional<Rect> clip = state.Properties().VisibleAreaClip;
        if (space == CoordinateSpace::ClippedImage && clip) {
            // Intersected where both are in pixels of the rotated image; a shift does not change the size.
            const Rect rotated(Point(), state.GetRotatedImageSize());
            const Rect common = rotated.Intersected(*clip);
            size = common.IsEmpty() ? Size() : common.GetSize();
        } else {
            // Two opposite corners are enough, since the turns swap or mirror the axes. With a
            // clockwise quarter turn of a 400 by 300 image, (0, 0) and (400, 300) land on (300, 0)
            // and (0, 400), which span 300 by 400.
            const Point a = Convert({0, 0}, false, false),
                        b = Convert({original->Width, original->Height}, false, false);
            size = Rect::FromPoints(a, b).GetSize();
        }
    }
    dimensions->setText(size ? ImageInspectorTexts::DimensionsString(size) : QStringLiteral("Unknown"));

    QString area;
    // Until the container has a size there is no meaningful visible part, so the text stays
    // "Unknown". The area is in pixels of the rotated image, hence true for isRotated in the
    // conversions below.
    if (const std::optional<Rect> visible = workspace.Layout().State().GetVisibleArea();
        visible && state.Properties().ContainerSize != Size()) {
        const Rect converted = Rect::FromPoints(Convert(visible->Location(), true, false),
                                                Convert(Point(visible->Right(), visible->Bottom()), true, false));
        // The ratio is left out for a height of zero, which would otherwise be divided by. The
        // zoom comes from the layout's scale and does not depend on the chosen space.
        area = ImageInspectorTexts::JoinWithSpaces(
            FileInfoText::GetVisibleAreaString(converted.X, converted.Y, converted.Width, converted.Height),
            converted.Height > 0 ? FileInfoText::GetAspectRatioString(converted.Width / converted.Height) : QString(),
            ImageInspectorTexts::ZoomString(state.Scale()));
    }
    visibleArea->setText(area.isEmpty() ? QStringLiteral("Unknown") : area);
}

void ImageInspectorPanel::UpdateColorPickerControls() {
    const ColorPickerEyeDropperColorSpace space =
        eyeDropperSpace->Value().value_or(ColorPickerEyeDropperColorSpace::Srgb);
    canPickHdr->setVisible(space != ColorPickerEyeDropperColorSpace::Srgb);
    eyeDropper->ColorSpace = space;
    eyeDropper->CanPickAlpha = canPickAlpha->isChecked();
    // The box keeps its tick while sRGB hides it, so the space is tested here as well. Going from
    // scRGB to sRGB and back turns HDR picking off and then on again without the user ticking
    // anything.
    eyeDropper->CanPickHdr = canPickHdr->isChecked() && space != ColorPickerEyeDropperColorSpace::Srgb;
    // With nothing picked the swatch shows an empty value: transparent if alpha can be picked,
    // otherwise black.
    colorPreview->SetColor(pickedColor ? pickedColor->ForDisplay
                                       : (canPickAlpha->isChecked() ? Colors::Transparent : Colors::Black));
}

// Stores the alpha choice and the space beside the colour, because RepickColorIfNeeded later
// compares them with the boxes. The swatch colour falls back to the picked one when no display
// version came, and is clamped before the conversion, since HDR values can lie above white.
void ImageInspectorPanel::TakeColorPick(const EyeDropperPick& pick) {
    const ColorPickerEyeDropperColorSpace space =
        eyeDropperSpace->Value().value_or(ColorPickerEyeDropperColorSpace::Srgb);
    SetPickedColor(PickedColor{
        pick.Color, canPickAlpha->isChecked(), space, pick.Offset,
        ColorHelperCore::HdrColorToColor(ColorHelperCore::ClampColor(pick.ColorForDisplay.value_or(pick.Color)))});
    // A pick without a position clears the point, so that an older point is not taken for the
    // place of the new colour.
    if (alsoPicksPoint->isChecked())
        SetPickedPoint(pick.Offset ? std::make_optional(PointAt(*pick.Offset)) : std::nullopt);
}

// Reads the picked place again after a change of options. Unforced, it stops if alpha and space
// still match: a colour picked without alpha is read again once transparency is ticked, but not
// when the same space is chosen again.
Task<> ImageInspectorPanel::RepickColorIfNeeded(bool force) {
    if (!pickedColor)
        co_return;
    const ColorPickerEyeDropperColorSpace space =
        eyeDropperSpace->Value().value_or(ColorPickerEyeDropperColorSpace::Srgb);
    const bool alpha = canPickAlpha->isChecked();
    if (!force && pickedColor->IncludesAlpha == alpha && pickedColor->ColorSpace == space)
        co_return;
    // Without a place the old value cannot be brought to the new options, so it is cleared instead
    // of being shown under a space it was not read in.
    if (!pickedColor->Offset) {
        SetPickedColor(std::nullopt);
        co_return;
    }
    // As a new pick at the same point would be.
    const WorkspaceImageRenderedColorOptions options{.ColorSpace = space,
                                                     .AlphaMode =
                                                         alpha ? ColorPickerEyeDropperAlphaMode::Straight
                                                               : ColorPickerEyeDropperAlphaMode::BlendWithBackground,
                                                     .IncludeVersionForDisplay = true,
                                                     .DisableHdr = !canPickHdr->isChecked()};
    // The space and alpha were copied before this wait, so the answer is stored with the options
    // it was asked for, even if the boxes change meanwhile.
    const auto answer = co_await workspace.Tools().GetColorFromImage(*pickedColor->Offset, options);
    // No answer leaves the earlier colour in place, along with the options recorded for it.
    if (!answer)
        co_return;
    // Without alpha the colour counts as opaque, so W is set to 1 in both the value and its
    // display version; the text and the swatch then agree.
    const auto conform = [alpha](Vector4 color) {
        if (!alpha)
            color.W = 1;
        return color;
    };
    const Vector4 color = conform(answer->Color);
    // The place from the answer is kept, so a further change of options can read the image again.
    // The picked point is not touched, even if a pick would set it.
    SetPickedColor(PickedColor{color, alpha, space, answer->OffsetInImageCoordinates,
                               ColorHelperCore::HdrColorToColor(ColorHelperCore::ClampColor(
                                   answer->ColorForDisplay ? conform(*answer->ColorForDisplay) : color))});
}

// The way to change the picked colour, as the value, its text and the swatch have to change
// together. The text is made from the stored value, so the assignment comes first; passing the
// current colour again serves as a redraw.
void ImageInspectorPanel::SetPickedColor(std::optional<PickedColor> color) {
    pickedColor = color;
    const QString text = ColorText();
    colorText->setText(text.isEmpty() ? QStringLiteral("Pick a color of the image.") : text);
    colorText->SetRole(text.isEmpty() ? TextRole::Quiet : TextRole::Body);
    UpdateColorPickerControls();
}

// Stores before making the text, which reads pickedPoint. It does not convert anything: the caller
// supplies a coordinate already in the chosen space.
void ImageInspectorPanel::SetPickedPoint(std::optional<PickedPoint> point) {
    pickedPoint = point;
    const QString text = CoordinateText();
    coordinateText->setText(text.isEmpty() ? QStringLiteral("Pick a point of the image.") : text);
    coordinateText->SetRole(text.isEmpty() ? TextRole::Quiet : TextRole::Body);
}

// Gives what UpdateCoordinateInfo last wrote, as does VisibleAreaText: empty before the first
// opening, and not refreshed while the panel is closed.
QString ImageInspectorPanel::DimensionsText() const {
    return dimensions->text();
}

QString ImageInspectorPanel::VisibleAreaText() const {
    return visibleArea->text();
}

// Whether alpha is written follows the pick itself, not the present state of its box, while the
// notation and the HDR choice are read from the controls at each call.
QString ImageInspectorPanel::ColorText() const {
    return pickedColor ? ImageInspectorTexts::ColorString(pickedColor->Color, pickedColor->IncludesAlpha,
                                                          colorStringOption->Value().value_or(Texts::Auto),
                                                          canPickHdr->isChecked())
                       : QString();
}

QString ImageInspectorPanel::CoordinateText() const {
    return ImageInspectorTexts::CoordinateString(pickedPoint ? std::make_optional(pickedPoint->Coordinate)
                                                             : std::nullopt);
}

// Changes one field of a full copy, so the other settings are saved as they were. Nothing is
// refreshed here: the links disappear when UpdateControls next runs and finds the canvas mode set.
void ImageInspectorPanel::SwitchRenderMode() {
    AppSettings settings = workspace.SettingsManager().CloneSettings();
    settings.SavedSessionSettings.ImageRenderMode = CustomImageRenderMode::CanvasBitmap;
    workspace.SettingsManager().SaveSettings(std::move(settings));
}

} // namespace Vistaloom
