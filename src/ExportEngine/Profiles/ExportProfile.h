// The export profile: every option of how an image is exported, under a name that the user stores, loads, renames,
// writes to files and sets as default. The option components of the export and print panels read their controls from
// one and write them into one; the export jobs turn one into the options of each output. Each record has one field
// table, which gives its JSON, Load, Clone and IsEqualTo. A profile in the store is shared and never changed: a change
// clones it and replaces it. Any thread, one at a time.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "Platform/JsonForward.h"
#include "Platform/StorageItem.h"
#include "Platform/Task.h"

#include <QString>

namespace Vistaloom {

class IStorageItemGetter;

// The numbers of these enumerations are stored in profiles and never change.
enum class ExportProfileCropType { ToVisible = 0, ToClip = 1, SpecifyPixels = 2, SpecifyRatio = 3 };
enum class ExportProfileResizeType { SpecifyPixels = 0, SpecifyScale = 1 };
enum class ExportDpiOption { MatchInput = 0, SpecifyUniform = 1, SpecifyNonUniform = 2 };

/// A colour-profile file that a profile refers to: the file picked in this run, its stored path, or both.
struct ExportProfileAssetFileInfo {
    StorageFilePtr File;
    std::filesystem::path Path;

    bool operator==(const ExportProfileAssetFileInfo&) const = default;
};

/// A colour-profile file, by its stored path and, in memory only, by the file picked in this run.
struct ExportProfileFileReference {
    std::filesystem::path Path;
    StorageFilePtr File;

    bool IsEmpty() const { return Path.empty() && !File; }
    /// Profiles compare by what they store: two picks of the same path are the same choice.
    bool operator==(const ExportProfileFileReference& other) const { return Path == other.Path; }
};

/// The picked file, or the file at the path found through `getter`, which may be null. Only a regular file is given:
/// a profile from elsewhere may name any path.
Task<StorageFilePtr> GetExportProfileFile(ExportProfileFileReference reference, IStorageItemGetter* getter);

struct ExportProfileCrop {
    ExportProfileCropType CropType = ExportProfileCropType::ToVisible;
    /// In pixels of the upright image, for SpecifyPixels.
    std::optional<Rect> CropArea;
    /// X : Y, for SpecifyRatio.
    std::optional<Point> CropRatio;
};

struct ExportProfileResize {
    ExportProfileResizeType ResizeType = ExportProfileResizeType::SpecifyPixels;
    /// One output per size: X is the width, Y the height, in pixels.
    std::optional<std::vector<Point>> ResizeSizes;
    ExportResizeScaleOption ResizeScaleOption = ExportResizeScaleOption::Fit;
    /// One output per scale, X : Y.
    std::optional<std::vector<Point>> ResizeScales;
    ExportInterpolationMode InterpolationMode = ExportInterpolationMode::HighQualityCubic;
};

struct ExportProfileMultiFrameImage {
    OutputFrameOption FrameOption = OutputFrameOption::Auto;
    /// Zero-based, for Specify.
    std::uint32_t Frame = 0;
    Vistaloom::GifFrameCompositionOption GifFrameCompositionOption = Vistaloom::GifFrameCompositionOption::Composed;
    ExportComposableFrameDisposalMethod GifFrameDisposalMethod = ExportComposableFrameDisposalMethod::Auto;
};

struct ExportProfileVideoStill {
    OutputVideoTimeOption VideoTimeOption = OutputVideoTimeOption::Start;
    /// For Specify.
    std::optional<TimeSpan> VideoTime;
};

struct ExportProfileImageEncoding {
    bool PreferPixelFormatWithTransparency = false;
    CustomExportPixelFormat PixelFormat = CustomExportPixelFormat::Auto;
    /// 0 to 1, for lossy encoders.
    double ImageQuality = 0.9;
    CustomJpegSubsamplingMode JpegSubsamplingMode = CustomJpegSubsamplingMode::Default;
    CustomPngCompression PngCompression = CustomPngCompression::Automatic;
    CustomTiffCompression TiffCompression = CustomTiffCompression::Automatic;
    ExportEmbedColorProfileOptionWithExtra EmbedColorProfileOption;
    ExportEmbedColorProfileMethod EmbedColorProfileMethod = ExportEmbedColorProfileMethod::Auto;
    /// For EmbedColorProfileOption Custom.
    ExportProfileFileReference CustomEmbeddingColorProfile;
    CustomExportColorPaletteOption OutputColorPalette = CustomExportColorPaletteOption::Auto;
    bool EmbedThumbnail = false;
    ExportDpiOption DpiOption = ExportDpiOption::MatchInput;
    std::optional<double> DpiX;
    std::optional<double> DpiY;
    /// As an older profile gave it, while the profile is read.
    std::optional<ExportColorProfileOption> LegacyColorProfileOption;
};

struct ExportProfileHdrImageSettings {
    /// Takes the five values below from the window's rendering settings.
    bool HdrImageSettingsMatchRender = true;
    AutoApplyHdrToneMappingOption AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Auto;
    HdrToneMappingOption HdrToneMappingForInput = HdrToneMappingOption::ReinhardExtended;
    HdrToneMappingOption HdrToneMappingForOutput = HdrToneMappingOption::ReinhardExtended;
    Vistaloom::HdrToneMappingPrecision HdrToneMappingPrecision = Vistaloom::HdrToneMappingPrecision::Approximate;
    std::optional<float> OverrideOutputMaxPcsLuminance;
};

/// The output options without a name: what a print profile embeds too. An optional colour choice that is absent takes
/// the window's rendering setting.
struct ExportImageProfile {
    /// None keeps each input's own format.
    std::optional<CustomExportImageFormat> ExportFormat;
    bool IncludeCurrentRotation = true;
    bool IncludeCurrentEffects = true;
    /// The crop takes its switch and type from the default profile.
    bool CropUseAutoSettings = true;
    bool CropIsOn = false;
    ExportProfileCrop Crop;
    bool ResizeIsOn = false;
    ExportProfileResize Resize;
    ExportProfileMultiFrameImage MultiFrameImage;
    ExportProfileVideoStill VideoStill;
    bool ModifyMetadataOnly = false;
    CustomPreserveMetadataOption PreserveMetadata = CustomPreserveMetadataOption::Common;
    bool AddBackgroundColor = false;
    QString BackgroundColorString;
    ExportProfileImageEncoding ImageEncoding;
    bool InputImageColorSpaceSettingsMatchRender = true;
    bool InputImageUseEmbeddedProfile = true;
    ImageFallbackColorSpaceWithExtra InputImageFallbackColorSpace;
    /// For the fallback Custom.
    ExportProfileFileReference CustomInputImageColorProfile;
    bool RequireEmbeddedProfileMatchesPixelFormat = true;
    ExportOutputImageColorProfileOptionWithExtra OutputImageColorProfileOption;
    /// For the output option Custom.
    ExportProfileFileReference CustomOutputImageColorProfile;
    std::optional<Vistaloom::ImageProcessingColorSpaceWithExtra> ImageProcessingColorSpaceWithExtra;
    /// For the processing space Custom.
    ExportProfileFileReference ImageProcessingColorProfile;
    std::optional<CustomRenderingIntentOption> InputRenderingIntent;
    std::optional<CustomRenderingIntentOption> OutputRenderingIntent;
    std::optional<bool> DisableInputColorTransform;
    std::optional<bool> DisableOutputColorTransform;
    std::optional<Vistaloom::ImageProcessingBufferPrecision> ImageProcessingBufferPrecision;
    bool BufferPrecisionAtLeastImagePrecision = true;
    ExportProfileHdrImageSettings HdrImageSettings;

    static const ExportImageProfile& Default();

    /// Copies every option and the picked files.
    void Load(const ExportImageProfile& other);
    /// The stored options only: the picked files and the name do not count.
    bool IsEqualTo(const ExportImageProfile& other) const;
    /// The input, output, processing and embedding profiles, in that order, that have a path or a file.
    std::vector<ExportProfileAssetFileInfo> GetAssetFileInfoList() const;
};

struct ExportProfile : ExportImageProfile {
    /// Shown as "Unnamed profile" when empty.
    QString Name;

    static const ExportProfile& Default();

    using ExportImageProfile::Load;
    void Load(const ExportProfile& other);
    std::shared_ptr<ExportProfile> Clone() const;
    using ExportImageProfile::IsEqualTo;
    bool IsEqualTo(const ExportProfile& other, bool requireNamesMatch) const;
    /// "Unnamed profile" for an empty name.
    QString DisplayName() const;
};

using ExportProfilePtr = std::shared_ptr<const ExportProfile>;
using ExportProfileList = std::vector<ExportProfilePtr>;

/// A name for each imported profile that no other has, whatever the case of its letters: "Portrait (2)".
std::vector<QString> GetUniqueExportProfileNames(const std::vector<QString>& existingNames,
                                                 const ExportProfileList& newProfiles);

/// The saved form, which docs/export.md describes. Reading starts from the defaults, converts the keys of older
/// profiles and throws JsonError for a value of the wrong kind.
Json ExportImageProfileToJson(const ExportImageProfile& profile);
void ReadExportImageProfile(ExportImageProfile& profile, const Json& object);
Json ExportProfileToJson(const ExportProfile& profile);
ExportProfile ExportProfileFromJson(const Json& object);

} // namespace Vistaloom
