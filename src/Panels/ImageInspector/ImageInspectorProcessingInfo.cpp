/*
 * Shows how the current picture's colours are processed, as a card of labelled values. SetActive
 * and Update ask the loop for a run, and Compute is that run: it reads the workspace on the
 * interface thread, does the heavy arithmetic on the pool, then fills the rows through SetValue.
 * Where there is nothing to compute, Compute hides the card or puts a message in place of the
 * values. The active flag is tested before a request, after the pause and after the pool work,
 * because it can change while the coroutine is suspended.
 */
#include "Panels/ImageInspector/ImageInspectorProcessingInfo.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/LinkButton.h"
#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Render/ColorPlan.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Platform/Delay.h"
#include "Platform/NumberText.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "SettingsPanelComponents/Rendering/CurrentDisplayInfoDialog.h"
#include "Storage/CustomFile.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QGridLayout>

namespace Vistaloom {

namespace {

using namespace std::chrono_literals;

// The enumerators serve as indices into rows, which the constructor fills in the order of
// rowLabels, so the two lists must keep the same order and length.
enum Row { OriginalInput, CorrectedInput, Processing, Display, Precision, DisplayMode, Output, MaxLuminance };

constexpr const char* rowLabels[] = {
    "Color space of the file", "Taken as", "Processed in", "Display", "Precision", "Display mode", "Output",
    "Brightest light",
};

/// One of the spaces the program carries itself, rather than one read from a file's profile.
bool IsBuiltIn(const ColorProfilePtr& profile) {
    for (int space = 0; space < BuiltInColorSpaceCount; ++space)
        if (ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting(space)) == profile)
            return true;
    return false;
}

// A null profile gives "None". A nameless RGB profile that matches no built-in space and has no
// extended luminance reads "Unnamed color profile (from a profile, RGB, SDR)". Any model other
// than gray and CMYK is called RGB.
QString Describe(const ColorProfilePtr& profile) {
    if (!profile)
        return "None";
    const QString name =
        profile->Description().isEmpty() ? QStringLiteral("Unnamed color profile") : profile->Description();
    const char* model = profile->Model() == ColorModel::Gray   ? "gray"
                        : profile->Model() == ColorModel::Cmyk ? "CMYK"
                                                               : "RGB";
    return name + " (" + (IsBuiltIn(profile) ? "built in, " : "from a profile, ") + model +
           (profile->IsExtendedOutputLuminanceSupported() ? ", HDR capable)" : ", SDR)");
}

QString PrecisionText(BufferPrecision precision) {
    switch (precision) {
    case BufferPrecision::Float: return "32-bit per channel floating point";
    case BufferPrecision::Half: return "16-bit per channel floating point";
    case BufferPrecision::UInt16: return "16-bit per channel unsigned integer";
    case BufferPrecision::UInt8: return "8-bit per channel unsigned integer";
    }
    // Reached only by a value outside the enumerators. The empty text makes SetValue hide the row.
    return {};
}

// Carries the results from the pool back to the interface thread, where they become text. Original
// may be null, for a file without a profile.
struct Computed {
    ColorProfilePtr Original;
    ColorPlan Plan;
    std::optional<float> MaxLuminance;
};

} // namespace

ImageInspectorProcessingInfo::ImageInspectorProcessingInfo(CombinedWorkspace& workspace, QWidget* parent)
    : Card("Color processing", parent),
      workspace(workspace),
      loop(workspace.GetDispatcher(), Priority::Normal, [this] { return Compute(); }),
      message(new Label({}, TextRole::Quiet)),
      values(new QWidget),
      grid(new QGridLayout(values)) {
    grid->setContentsMargins({});
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    for (const char* text : rowLabels) {
        auto* label = new Label(text, TextRole::Quiet);
        auto* value = new Label;
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The count before the insertion is both the grid row and the index in rows, which lets
        // SetValue find a line by its Row value.
        const int row = int(rows.size());
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1);
        rows.emplace_back(label, value);
    }
    auto* displayInfo = new LinkButton("Display information");
    connect(displayInfo, &LinkButton::clicked, this, &ImageInspectorProcessingInfo::ShowDisplayInfo);
    // Above the values, whose rows come and go as the picture's are worked out, so that it stands still.
    Body().addWidget(displayInfo, 0, Qt::AlignLeft);
    Body().addWidget(message);
    Body().addWidget(values);
}

Task<> ImageInspectorProcessingInfo::ShowDisplayInfo() {
    // The dialog is a local of the coroutine, so it lives until Show has completed.
    CurrentDisplayInfoDialog dialog(workspace);
    co_await dialog.Show();
}

void ImageInspectorProcessingInfo::SetActive(bool active) {
    // Only the change from inactive to active starts a run. Deactivating leaves a run under way to
    // notice the flag itself.
    if (std::exchange(isActive, active) != active && active)
        Update();
}

void ImageInspectorProcessingInfo::Update() {
    // A request made while inactive is dropped without loss, since activation makes a new one.
    if (isActive)
        loop.Request();
}

QString ImageInspectorProcessingInfo::Value(const QString& label) const {
    for (const auto& [name, value] : rows)
        if (name->text() == label)
            return value->isVisible() || !values->isHidden() ? value->text() : QString();
    return {};
}

void ImageInspectorProcessingInfo::SetMessage(const QString& text) {
    // Message and values exclude each other: a text hides the values, and an empty text brings
    // them back.
    message->SetTextOrHide(text);
    values->setVisible(text.isEmpty());
}

void ImageInspectorProcessingInfo::SetValue(int row, const QString& value) {
    // Label and value come and go together, so an empty value leaves no lone label behind.
    rows[std::size_t(row)].first->setVisible(!value.isEmpty());
    rows[std::size_t(row)].second->setVisible(!value.isEmpty());
    rows[std::size_t(row)].second->setText(value);
}

Task<> ImageInspectorProcessingInfo::Compute() {
    // Keeps runs apart by what is left of 100 ms since the last computation ended: after 40 ms it
    // waits 60 ms, after 95 ms it waits the minimum of 15 ms rather than 5. Runs that return early
    // do not set lastEnd, so they delay nothing.
    if (lastEnd) {
        const auto since = std::chrono::steady_clock::now() - *lastEnd;
        if (since < 100ms)
            co_await Delay(std::max<std::chrono::milliseconds>(
                15ms, std::chrono::duration_cast<std::chrono::milliseconds>(100ms - since)));
    }
    // File and settings are read after the pause, so that the run describes what is shown now and
    // not what was shown when it was requested.
    const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile();
    const SessionSettings& settings = workspace.Settings();
    if (!isActive)
        co_return;
    if (!file || file->IsVideo() || settings.ImageRenderMode != CustomImageRenderMode::CanvasBitmap) {
        setVisible(false);
        co_return;
    }
    // Undoes the hiding by an earlier run, for instance after a switch from a video to a picture.
    setVisible(true);
    if (workspace.Media().IsLoadingCurrentImage()) {
        SetMessage("Loading…");
        co_return;
    }
    const auto* source =
        dynamic_cast<const CustomCanvasBitmapSource*>(workspace.Media().CurrentlyVisibleMediaSource().get());
    if (!source) {
        setVisible(false);
        co_return;
    }
    if (source->IsPlaying()) {
        SetMessage("Cannot display while image is playing");
        co_return;
    }
    const ImagePyramidPtr frame = source->CurrentFrameForDisplay();
    if (!frame) {
        SetMessage("Failed to load the image data");
        co_return;
    }
    // The renderer's own plan, so that what is said here cannot differ from the picture.
    const ImageCanvasProcessingOptions options = workspace.ImageProcessing().GetOptionsForDisplay(file.get());
    // Frame and options are captured by value: the pool work then keeps its own frame pointer and
    // does not touch the workspace, which may move to another file meanwhile.
    const Computed computed = co_await RunOnPool([frame, options] {
        Computed result{ColorProfile::LoadFromDescription(frame->Frame()->Color), ColorPlan::For(*frame, options), {}};
        // The peak sample is taken as a pixel with three equal components, converted from the
        // plan's input space to scRGB and weighted into one luminance. There 1 stands for SDR
        // white, so with weights that add up to 1 a converted pixel of (2, 2, 2) gives "2 × SDR
        // white".
        const float peak = frame->PeakSample(options.HdrToneMappingPrecision);
        float pixel[4] = {peak, peak, peak, 1};
        ColorTransform::Get(result.Plan.Input, ColorProfile::ScRgb())->Apply(pixel, 1);
        const auto weights = ColorProfile::ScRgb()->LuminanceWeights();
        result.MaxLuminance = weights[0] * pixel[0] + weights[1] * pixel[1] + weights[2] * pixel[2];
        return result;
    });
    // Set before the flag is tested, so that a run whose result is thrown away still counts for
    // the pause.
    lastEnd = std::chrono::steady_clock::now();
    if (!isActive)
        co_return;
    SetMessage({});
    SetValue(OriginalInput, computed.Original ? Describe(computed.Original) : QStringLiteral("None (untagged)"));
    SetValue(CorrectedInput, Describe(computed.Plan.Input));
    SetValue(Processing, Describe(computed.Plan.Working));
    // A plan without a display profile is described by its output profile instead.
    SetValue(Display, Describe(computed.Plan.Display ? computed.Plan.Display : computed.Plan.Output));
    SetValue(Precision, PrecisionText(computed.Plan.Precision));
    // The desktop has no HDR output: the display is always in SDR mode.
    SetValue(DisplayMode, "SDR");
    SetValue(Output, computed.Plan.HasFloatOutput ? "16-bit per channel floating point, SDR"
                                                  : "8-bit per channel unsigned integer, SDR");
    // The comparison also rejects NaN, which is not >= 0, so a failed conversion is not shown as a
    // number.
    SetValue(MaxLuminance, computed.MaxLuminance && *computed.MaxLuminance >= 0
                               ? FormatNumber(*computed.MaxLuminance, u"0.###") + QStringLiteral(" × SDR white")
                               : QStringLiteral("Failed to compute"));
}

} // namespace Vistaloom
