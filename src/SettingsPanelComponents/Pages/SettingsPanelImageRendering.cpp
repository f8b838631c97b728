/*
 * Builds the page for rendering, where the render mode governs the rest: each other group shows
 * only in the CanvasBitmap mode. The constructor adds the groups in page order, passing through
 * three methods for color spaces, precision and tone mapping. Most rows bind directly to one
 * session setting. The color space and tone mapping rows use pairs of functions instead, because
 * there one choice on screen reads or writes more than one stored value.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelImageRendering.h"

#include "Commands/FeatureRegistry.h"
#include "SettingsPanelComponents/Rendering/ColorProfileFileRow.h"
#include "SettingsPanelComponents/Rendering/CurrentDisplayInfoDialog.h"
#include "SettingsPanelComponents/Rendering/ImageRenderingViewModelCommon.h"

namespace Vistaloom {
namespace {

using namespace ImageRenderingViewModelCommon;
using S = SessionSettings;

// The shared condition of the groups below the render mode. The two legacy modes, SizedBitmapImage
// and FullBitmapImage, give false.
bool IsColorManaged(const S& settings) {
    return settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap;
}

/// What becomes of the profile file when another colour space is chosen.
enum class UnusedProfile { Keep, Forget };

// Adds a choice of color space and, beneath it, a row for a profile file, both to the group opened
// last. It is a template because the three settings that use it differ in their option type but
// share the Option field with its BuiltIn and Custom values.
template <class Choice>
void AddColorSpaceRows(SettingsForm& form, ColorSpaceChoice<Choice> S::* space,
                       const Options<ColorSpaceChoice<Choice>>& options, const QString& label,
                       ColorProfileFileSetting profile, UnusedProfile unused) {
    using Space = ColorSpaceChoice<Choice>;
    const auto get = [space](const AppSettings& settings) {
        // A built-in space that is not in use is no part of the choice.
        const Space& stored = settings.SavedSessionSettings.*space;
        // Drops a leftover built-in space so that it cannot make the stored value differ from the
        // option on offer. With Custom stored beside an old built-in space, the result holds
        // Custom and a default space.
        return stored.Option == Choice::BuiltIn ? stored : Space{stored.Option};
    };
    // Captures by copy, because the form calls this long after the function has returned and its
    // parameters are gone.
    const auto set = [=](AppSettings& settings, Space value) {
        settings.SavedSessionSettings.*space = value;
        // Passing null clears the profile file, but only under Forget and only when the new choice
        // is not Custom. Moving from Custom to a built-in space under Keep leaves the file stored,
        // ready for a return to Custom.
        if (value.Option != Choice::Custom && unused == UnusedProfile::Forget)
            profile.Choose(settings.SavedSessionSettings, nullptr);
    };
    // The condition comes after the file row and applies to that row, so the choice itself stays
    // visible whatever the option is.
    form.Choice<Space>({get, set}, options, label)
        .Add(new ColorProfileFileRow(form.ViewModel(), profile))
        .ShownWhen([space](const S& s) { return (s.*space).Option == Choice::Custom; });
}

// "Same as input" is stored as the same value in both settings.

Binding<HdrToneMappingOption> InputToneMapping() {
    // Input is read as it is stored; the work lies in writing it, since output may have to follow.
    return {[](const AppSettings& settings) { return settings.SavedSessionSettings.HdrToneMappingForInput; },
            [](AppSettings& settings, HdrToneMappingOption value) {
                S& s = settings.SavedSessionSettings;
                // The exchange stores the new input value and returns the old one, which is
                // compared with output. If both were A and input becomes B, output becomes B too
                // and still reads as the same. If input was A and output C, only input changes.
                // Writing input first and comparing afterwards would lose the old value that this
                // test needs.
                if (std::exchange(s.HdrToneMappingForInput, value) == s.HdrToneMappingForOutput)
                    s.HdrToneMappingForOutput = value;
            }};
}

// Presents output as an optional, where an empty value stands for "Same as input". Nothing extra
// is stored for that state; it is worked out from the two settings on each read.
Binding<std::optional<HdrToneMappingOption>> OutputToneMapping() {
    return {[](const AppSettings& settings) {
                const S& s = settings.SavedSessionSettings;
                // Equality is the whole test, so picking for output the very value that input has
                // also reads back as "Same as input".
                const bool isSame = s.HdrToneMappingForOutput == s.HdrToneMappingForInput;
                return isSame ? std::nullopt : std::optional(s.HdrToneMappingForOutput);
            },
            [](AppSettings& settings, std::optional<HdrToneMappingOption> value) {
                S& s = settings.SavedSessionSettings;
                // An empty choice copies the current input value, which makes the two equal and so
                // keeps the link that the input setter looks for.
                s.HdrToneMappingForOutput = value.value_or(s.HdrToneMappingForInput);
            }};
}

} // namespace

// The group HdrDisplaySettings has no card: the output is never HDR.
SettingsPanelImageRendering::SettingsPanelImageRendering(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using enum CustomImageRenderMode;
    // Has no condition, since it is the setting the other groups test. Hiding it outside
    // CanvasBitmap would leave no way back to that mode.
    Group(SettingsGroup::ImageRenderMode, "Render mode", {.HelpTip = "SettingsRenderMode"})
        .Choice(&S::ImageRenderMode,
                {{SizedBitmapImage, "1. Very fast load, low memory, over-soft, slower zoom (legacy)"},
                 {FullBitmapImage, "2. Fast load, high memory, over-sharp (legacy)"},
                 {CanvasBitmap, "3. High quality at all scales with options"}});

    using enum CustomImageInterpolationMode;
    // The enumerators of the render modes, the scaling methods and the RAW previews all share the
    // constructor's scope, so a name added to two of these enums would clash here.
    Group(SettingsGroup::ImageInterpolationMode, "Scaling method", {.HelpTip = "SettingsInterpolation"})
        .ShownWhen(IsColorManaged)
        .Choice(&S::ImageInterpolationMode, {{Auto, "Auto (balance quality and speed)"},
                                             {NearestNeighbor, "Nearest neighbor (good for pixel art)"},
                                             {Linear, "Linear"},
                                             {Cubic, "Cubic"},
                                             {MultiSampleLinear, "Multi-sample linear"},
                                             {Anisotropic, "Anisotropic mipmaps"},
                                             {HighQualityCubic, "High quality cubic (best for photos)"}});

    // These calls fix where the groups stand on the page: after the scaling method and before the
    // RAW preview.
    AddColorSpaceGroups();
    AddPrecisionGroups();
    AddToneMappingGroup();

    using enum RawFilePreviewOption;
    Group(SettingsGroup::RawFilePreview, "Preview of RAW files")
        .ShownWhen(IsColorManaged)
        .Choice(&S::RawFilePreview,
                {{None, "None"}, {Embedded, "Embedded preview"}, {SystemGenerated, "System-generated preview"}})
        .Note("Shown while the RAW file itself is being developed. Its colors may differ a little.");
}

void SettingsPanelImageRendering::AddColorSpaceGroups() {
    Group(SettingsGroup::InputImageColorSpaceSettings, "Color space of images", {.HelpTip = "SettingsInputColorSpace"})
        .ShownWhen(IsColorManaged)
        .Check(&S::InputImageUseEmbeddedProfile, "Use the profile embedded in the image")
        .Check(&S::RequireEmbeddedProfileMatchesPixelFormat, "Ignore a profile that does not match the pixel format");
    // Keep fits this setting because the file is named for the fallback only: trying another
    // assumption leaves the chosen file in place. The two settings further down use Forget
    // instead.
    AddColorSpaceRows(*this, &S::InputImageFallbackColorSpace, GetImageFallbackColorSpaceItems(),
                      "Without a profile, assume", {&S::InputImageColorProfileFile, &S::InputImageColorProfileFilePath},
                      UnusedProfile::Keep);

    Group(SettingsGroup::DisplayColorSpaceSettings, "Color space of the display",
          {.HelpTip = "SettingsDisplayColorSpace"})
        .ShownWhen(IsColorManaged);
    // The condition was set on the group before this call, so it covers the group, while the one
    // set inside the helper covers only the file row.
    AddColorSpaceRows(*this, &S::DisplayColorProfileOptionWithExtra, GetDisplayColorProfileOptionItems(), {},
                      {&S::DisplayColorProfileFile, &S::DisplayColorProfileFilePath}, UnusedProfile::Forget);
    // Starts the dialog and does not wait for it, so the handler returns while the dialog is still
    // open.
    Link("About the current display", [this] { ShowDisplayInfo(); });

    Group(SettingsGroup::ImageProcessingColorSpace, "Working color space", {.HelpTip = "SettingsProcessingColorSpace"})
        .ShownWhen(IsColorManaged);
    AddColorSpaceRows(*this, &S::ImageProcessingColorSpaceWithExtra, GetImageProcessingColorSpaceItems(), {},
                      {&S::ImageProcessingColorProfileFile, &S::ImageProcessingColorProfileFilePath},
                      UnusedProfile::Forget);
    // Called on the form and not on a group, so these rows continue the working color space group,
    // below its profile file row.
    Choice(&S::ImageProcessingInputRenderingIntent, GetCustomRenderingIntentOptionItems(),
           "Rendering intent from the image")
        .Choice(&S::ImageProcessingOutputRenderingIntent, GetCustomRenderingIntentOptionItems(),
                "Rendering intent to the display")
        .Check(&S::DisableInputColorTransform, "Do not convert from the image's color space")
        .Check(&S::DisableOutputColorTransform, "Do not convert to the display's color space");
}

void SettingsPanelImageRendering::AddPrecisionGroups() {
    using enum RenderToHighBitDepthOption;
    Group(SettingsGroup::RenderToHighBitDepth, "Render at high bit depth", {.HelpTip = "SettingsHighBitDepth"})
        .ShownWhen(IsColorManaged)
        .Choice(&S::RenderToHighBitDepth, {{IfHdrMode, "If in HDR display mode"},
                                           {IfHdrOrWcgMode, "If in HDR or wide color gamut display mode"},
                                           {Always, "Always"},
                                           {Never, "Never"}});

    Group(SettingsGroup::ImageProcessingBufferPrecision, "Working precision", {.HelpTip = "SettingsBufferPrecision"})
        .ShownWhen(IsColorManaged)
        .Choice(&S::ImageProcessingBufferPrecision, GetImageProcessingBufferPrecisionItems());
}

// The two tone mapping rows must be used together, as the input setter also moves output while the
// two are equal.
void SettingsPanelImageRendering::AddToneMappingGroup() {
    Group(SettingsGroup::HdrImageSettings, "HDR images", {.HelpTip = "SettingsHdrImages"})
        .ShownWhen(IsColorManaged)
        .Choice(&S::AutoApplyHdrToneMapping, GetAutoApplyHdrToneMappingOptionItems(), "Apply tone mapping")
        .Choice<HdrToneMappingOption>(InputToneMapping(), GetHdrToneMappingOptionItems(), "Tone mapping on input")
        .Choice<std::optional<HdrToneMappingOption>>(
            OutputToneMapping(), GetHdrToneMappingOptionWithDefaultItems("Same as input"), "Tone mapping on output")
        .Choice(&S::HdrToneMappingPrecision, GetHdrToneMappingPrecisionItems(), "Precision");

    const FeatureRegistry& features = ViewModel().Features();
    // Either panel is enough, and without both the row is left out when the page is built. It
    // joins the HDR group above and so is hidden with it. An entry that is not valid clears the
    // value instead of being kept.
    if (features.Has(PanelType::ExportPanel) || features.Has(PanelType::PrintSetupPanel))
        Number(&S::HdrImageOutputMaxPcsLuminance, {.Label = "Peak luminance of exported images",
                                                   .Unit = "nits",
                                                   .Placeholder = "Auto",
                                                   .Min = 0,
                                                   .OnInvalid = InvalidNumber::Clear});
}

// The dialog is a local of the coroutine, so it stays alive across the wait and is destroyed once
// Show has finished.
Task<> SettingsPanelImageRendering::ShowDisplayInfo() {
    CurrentDisplayInfoDialog dialog(Workspace());
    co_await dialog.Show();
}

} // namespace Vistaloom
