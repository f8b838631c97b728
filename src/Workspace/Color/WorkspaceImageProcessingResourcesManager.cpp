/*
 * Assembles the options for drawing an image from the session's settings, two custom profiles and
 * the display info. Update runs at construction and at each settings change, and gives the two
 * profile sources their files. GetOptionsForDisplay starts no reading: it takes the settings and
 * profiles as they stand at the call, so a caller that needs the chosen profiles awaits
 * EnsureRequiredImageProcessingResources first. A change in the display info or in either source
 * is passed on as LoadedImageProcessingResources.
 */
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"

#include "Foundation/CustomColorConverter.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Session/PhotoSession.h"
#include "Workspace/Color/WorkspaceDisplayInfoManager.h"

namespace Vistaloom {

namespace {

// Has to agree with the test in WorkspaceDisplayInfoManager::Update, so that the display's profile
// and the two held here are dropped in the same render modes.
bool IsColorManaged(const SessionSettings& settings) {
    return settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap;
}

// No file, or a file whose type is not known, counts as opaque.
bool AllowsTransparency(const CustomFile* file) {
    const auto* type = file ? FileTypeHelper::GetFileType(file->File()->PathBytes()) : nullptr;
    return type && type->AllowsTransparency;
}

} // namespace

WorkspaceImageProcessingResourcesManager::WorkspaceImageProcessingResourcesManager(const PhotoSession& session,
                                                                                   WorkspaceDisplayInfoManager& display)
    : QObject(display.parent()), session(session), display(display) {
    using Self = WorkspaceImageProcessingResourcesManager;
    connect(&display.DisplayInfo(), &CustomDisplayInfo::InfoChanged, this, &Self::LoadedImageProcessingResources);
    for (const ColorProfileSource* source : {&inputFallback, &processing})
        connect(source, &ColorProfileSource::Changed, this, &Self::LoadedImageProcessingResources);
    connect(&session, &PhotoSession::SettingsChanged, this, &Self::Update);
    Update();
}

void WorkspaceImageProcessingResourcesManager::Update() {
    const SessionSettings& settings = session.Settings();
    // The source holds a file only while the option is Custom. Any other option clears it, so its
    // profile becomes null, and going back to Custom reads the file again.
    if (IsColorManaged(settings) && settings.InputImageFallbackColorSpace.Option == ImageFallbackColorSpace::Custom)
        inputFallback.UseFile(settings.InputImageColorProfileFile, settings.InputImageColorProfileFilePath);
    else
        inputFallback.Clear();
    if (IsColorManaged(settings) &&
        settings.ImageProcessingColorSpaceWithExtra.Option == ImageProcessingColorSpace::Custom)
        processing.UseFile(settings.ImageProcessingColorProfileFile, settings.ImageProcessingColorProfileFilePath);
    else
        processing.Clear();
}

// While a newly chosen file is being read, its source still gives the former profile, so options
// built before these waits end can pair new settings with an old profile. The reads begin when the
// files are chosen, not here, so waiting for one after another does not make them run in turn.
Task<> WorkspaceImageProcessingResourcesManager::EnsureRequiredImageProcessingResources() const {
    co_await display.EnsureMediaDisplayResources();
    co_await inputFallback.WhenLoaded();
    co_await processing.WhenLoaded();
}

ImageCanvasProcessingOptions
WorkspaceImageProcessingResourcesManager::GetOptionsForDisplay(const CustomFile* file, bool forceBackground) const {
    const SessionSettings& settings = session.Settings();
    const CustomDisplayInfo& info = display.DisplayInfo();
    std::optional<Color> background;
    // An empty setting leaves the background unset even when it is forced, and the options then
    // get Transparent.
    if (!settings.ImageBackgroundColor.isEmpty() && (forceBackground || AllowsTransparency(file)))
        background = CustomColorConverter::ColorFromString(settings.ImageBackgroundColor);
    // Designated initializers must stand in the order in which the struct declares its members, so
    // a new option goes in at its declared place.
    return {
        .InterpolationMode = settings.ImageInterpolationMode,
        .InputImageUseEmbeddedProfile = settings.InputImageUseEmbeddedProfile,
        .InputImageFallbackColorSpace = settings.InputImageFallbackColorSpace,
        .CustomInputImageColorProfile = inputFallback.Profile(),
        .RequireEmbeddedProfileMatchesPixelFormat = settings.RequireEmbeddedProfileMatchesPixelFormat,
        .ImageProcessingColorSpace = settings.ImageProcessingColorSpaceWithExtra,
        .CustomImageProcessingColorProfile = processing.Profile(),
        .DisableInputColorTransform = settings.DisableInputColorTransform,
        .DisableOutputColorTransform = settings.DisableOutputColorTransform,
        .InputRenderingIntent = settings.ImageProcessingInputRenderingIntent,
        .OutputRenderingIntent = settings.ImageProcessingOutputRenderingIntent,
        .ImageProcessingBufferPrecision = settings.ImageProcessingBufferPrecision,
        .AutoApplyHdrToneMapping = settings.AutoApplyHdrToneMapping,
        .HdrToneMappingForInput = settings.HdrToneMappingForInput,
        .HdrToneMappingForOutput = settings.HdrToneMappingForOutput,
        .HdrToneMappingPrecision = settings.HdrToneMappingPrecision,
        .RenderToHighBitDepth = GetComputedRenderToHighBitDepth(settings.RenderToHighBitDepth, info.DisplayMode()),
        .DisplayColorProfileOption = info.ColorProfileOption(),
        .DisplayColorProfile = info.CorrectedColorProfile(),
        .DisplayMode = info.DisplayMode(),
        .DisableHdrDisplayOutput = settings.DisableHdrDisplayOutput,
        .ImageBackgroundColor = background.value_or(Colors::Transparent),
    };
}

// The options carry a built-in space only as a setting; here it is turned into a profile. With an
// option that is neither BuiltIn nor Custom, or outside the colour-managed mode, the source has
// been cleared and the result is null once that has taken effect.
ColorProfilePtr WorkspaceImageProcessingResourcesManager::GetComputedInputImageFallbackColorProfile() const {
    const ImageFallbackColorSpaceWithExtra choice = session.Settings().InputImageFallbackColorSpace;
    if (IsColorManaged(session.Settings()) && choice.Option == ImageFallbackColorSpace::BuiltIn)
        return ColorProfile::LoadFromColorSpace(choice.BuiltInColorSpace);
    return inputFallback.Profile();
}

// Takes the option from the display info, not from the session, so that it comes from the same
// place as the profile returned below. That profile serves both the user's own file and the
// screen's profile.
ColorProfilePtr WorkspaceImageProcessingResourcesManager::GetComputedDisplayColorProfile() const {
    const DisplayColorProfileOptionWithExtra choice = display.DisplayInfo().ColorProfileOption();
    if (IsColorManaged(session.Settings()) && choice.Option == DisplayColorProfileOption::BuiltIn)
        return ColorProfile::LoadFromColorSpace(choice.BuiltInColorSpace);
    return display.DisplayInfo().CorrectedColorProfile();
}

} // namespace Vistaloom
