/*
 * Each record of a profile is described once by a static table that pairs JSON keys with members,
 * and a nested record brings its own table into its parent's entry. Writing, reading, copying and
 * comparing all go through these tables, so a member without an entry takes part in none of them.
 * Keys of older profiles are converted while reading, and one last step runs when the whole image
 * profile is there. The named profile puts its name in front of the image entries. The other
 * functions resolve the colour-profile files a profile refers to and choose free names for
 * imported profiles.
 */
#include "ExportEngine/Profiles/ExportProfile.h"

#include "ExportEngine/Profiles/ExportProfileJson.h"
#include "Foundation/NumberedNames.h"
#include "Platform/File.h"
#include "Platform/Pool.h"
#include "Settings/Files/StorageItemGetters.h"
#include "Settings/Tables/LegacySessionKeys.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom {

namespace {

using namespace Tables;

// Like the tables below, this is a static inside a function: it is built on the first call, once
// even when threads arrive together. ImageProfileTable can therefore ask for it while being built
// itself, with no dependence on the order in which globals are initialised.
const SettingsTable& CropTable() {
    using S = ExportProfileCrop;
    static const SettingsTable table =
        Table<S>{
            {"CropType", &S::CropType},
            {"CropArea", &S::CropArea},
            {"CropRatio", &S::CropRatio},
        }
            .Build();
    return table;
}

const SettingsTable& ResizeTable() {
    using S = ExportProfileResize;
    static const SettingsTable table =
        Table<S>{
            {"ResizeType", &S::ResizeType},
            {"ResizeSizes", &S::ResizeSizes},
            {"ResizeScaleOption", &S::ResizeScaleOption},
            {"ResizeScales", &S::ResizeScales},
            {"InterpolationMode", &S::InterpolationMode},
        }
            .Build();
    return table;
}

const SettingsTable& MultiFrameImageTable() {
    using S = ExportProfileMultiFrameImage;
    static const SettingsTable table =
        Table<S>{
            {"FrameOption", &S::FrameOption},
            {"Frame", &S::Frame},
            {"GifFrameCompositionOption", &S::GifFrameCompositionOption},
            {"GifFrameDisposalMethod", &S::GifFrameDisposalMethod},
        }
            .Build();
    return table;
}

const SettingsTable& VideoStillTable() {
    using S = ExportProfileVideoStill;
    static const SettingsTable table =
        Table<S>{
            {"VideoTimeOption", &S::VideoTimeOption},
            {"VideoTime", &S::VideoTime},
        }
            .Build();
    return table;
}

// The older key made one choice for two things, the embedded profile and the output's profile.
// Only the first can be settled here, since the second belongs to the outer record, so the choice
// is also kept for ApplyLegacyOutputColorProfile. AlwaysPreserve sets both, Remove only the
// embedding, and ConvertToSrgb only the output: it matches neither branch here.
void ReadLegacyColorProfileOption(ExportProfileImageEncoding& encoding, ExportColorProfileOption option) {
    encoding.LegacyColorProfileOption = option;
    if (option == ExportColorProfileOption::AlwaysPreserve)
        encoding.EmbedColorProfileOption = {ExportEmbedColorProfileOption::MatchInputExactly};
    else if (option == ExportColorProfileOption::Remove)
        encoding.EmbedColorProfileOption = {ExportEmbedColorProfileOption::None};
}

// LegacyColorProfileOption has no entry, so it is not saved, copied or compared. It only carries
// the value of the older key from its reader to the end of the read.
const SettingsTable& ImageEncodingTable() {
    using S = ExportProfileImageEncoding;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"PreferPixelFormatWithTransparency", &S::PreferPixelFormatWithTransparency},
        {"PixelFormat", &S::PixelFormat},
        {"ImageQuality", &S::ImageQuality},
        {"JpegSubsamplingMode", &S::JpegSubsamplingMode},
        {"PngCompression", &S::PngCompression},
        {"TiffCompression", &S::TiffCompression},
        {"EmbedColorProfileOption", &S::EmbedColorProfileOption},
        {"EmbedColorProfileMethod", &S::EmbedColorProfileMethod},
        {"CustomEmbeddingColorProfileFilePath", &S::CustomEmbeddingColorProfile},
        {"OutputColorPalette", &S::OutputColorPalette},
        {"EmbedThumbnail", &S::EmbedThumbnail},
        {"DpiOption", &S::DpiOption},
        {"DpiX", &S::DpiX},
        {"DpiY", &S::DpiY},
    }
        .Legacy<ExportColorProfileOption>("ColorProfileOption", ReadLegacyColorProfileOption)
        // Older profiles hold it; it never did anything that a profile of today would keep.
        .Legacy<std::optional<bool>>("IgnoreColorProfileIfDoesNotMatchPixelFormat", [](S&, std::optional<bool>) {})
        .Build();
    // clang-format on
    return table;
}

// The tone mapping for input and for output are separate entries, while the older key below held a
// single option.
const SettingsTable& HdrImageSettingsTable() {
    using S = ExportProfileHdrImageSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"HdrImageSettingsMatchRender", &S::HdrImageSettingsMatchRender},
        {"AutoApplyHdrToneMapping", &S::AutoApplyHdrToneMapping},
        {"HdrToneMappingForInput", &S::HdrToneMappingForInput},
        {"HdrToneMappingForOutput", &S::HdrToneMappingForOutput},
        {"HdrToneMappingPrecision", &S::HdrToneMappingPrecision},
        {"OverrideOutputMaxPcsLuminance", &S::OverrideOutputMaxPcsLuminance},
    }
        .Legacy<HdrToneMappingOption>("HdrToneMapping", [](S& s, HdrToneMappingOption option) {
            // The single older option applied to both directions, so both members receive the same
            // value.
            s.HdrToneMappingForInput = s.HdrToneMappingForOutput = option;
        })
        .Build();
    // clang-format on
    return table;
}

/// Once the whole profile is read: what an older colour-profile choice said of the output.
void ApplyLegacyOutputColorProfile(ExportImageProfile& profile, const Json&) {
    // A reference, so that the reset at the end clears the member in the profile and not a copy.
    auto& legacy = profile.ImageEncoding.LegacyColorProfileOption;
    // An empty optional equals neither value, so a profile without the older key passes both
    // branches and keeps its output option.
    if (legacy == ExportColorProfileOption::ConvertToSrgb)
        profile.OutputImageColorProfileOption = {OutputImageColorProfileOption::DefaultForPixelFormat};
    else if (legacy == ExportColorProfileOption::AlwaysPreserve)
        profile.OutputImageColorProfileOption = {OutputImageColorProfileOption::OriginalInputImage};
    // The choice is spent. If it stayed, a later read into the same object could apply it again
    // although the new JSON does not hold the older key.
    legacy.reset();
}

// The step after the read has to sit on this table and not on the one of the encoding: it takes a
// value from ImageEncoding and sets OutputImageColorProfileOption, which only the outer record
// has.
const SettingsTable& ImageProfileTable() {
    using S = ExportImageProfile;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"ExportFormat", &S::ExportFormat},
        {"IncludeCurrentRotation", &S::IncludeCurrentRotation},
        {"IncludeCurrentEffects", &S::IncludeCurrentEffects},
        {"CropUseAutoSettings", &S::CropUseAutoSettings},
        {"CropIsOn", &S::CropIsOn},
        {"Crop", &S::Crop, CropTable()},
        {"ResizeIsOn", &S::ResizeIsOn},
        {"Resize", &S::Resize, ResizeTable()},
        {"MultiFrameImage", &S::MultiFrameImage, MultiFrameImageTable()},
        {"VideoStill", &S::VideoStill, VideoStillTable()},
        {"ModifyMetadataOnly", &S::ModifyMetadataOnly},
        {"PreserveMetadata", &S::PreserveMetadata},
        {"AddBackgroundColor", &S::AddBackgroundColor},
        {"BackgroundColorString", &S::BackgroundColorString},
        {"ImageEncoding", &S::ImageEncoding, ImageEncodingTable()},
        {"InputImageColorSpaceSettingsMatchRender", &S::InputImageColorSpaceSettingsMatchRender},
        {"InputImageUseEmbeddedProfile", &S::InputImageUseEmbeddedProfile},
        {"InputImageFallbackColorSpace", &S::InputImageFallbackColorSpace},
        {"CustomInputImageColorProfileFilePath", &S::CustomInputImageColorProfile},
        {"RequireEmbeddedProfileMatchesPixelFormat", &S::RequireEmbeddedProfileMatchesPixelFormat},
        {"OutputImageColorProfileOption", &S::OutputImageColorProfileOption},
        {"CustomOutputImageColorProfileFilePath", &S::CustomOutputImageColorProfile},
        {"ImageProcessingColorSpaceWithExtra", &S::ImageProcessingColorSpaceWithExtra},
        {"ImageProcessingColorProfileFilePath", &S::ImageProcessingColorProfile},
        {"InputRenderingIntent", &S::InputRenderingIntent},
        {"OutputRenderingIntent", &S::OutputRenderingIntent},
        {"DisableInputColorTransform", &S::DisableInputColorTransform},
        {"DisableOutputColorTransform", &S::DisableOutputColorTransform},
        {"ImageProcessingBufferPrecision", &S::ImageProcessingBufferPrecision},
        {"BufferPrecisionAtLeastImagePrecision", &S::BufferPrecisionAtLeastImagePrecision},
        {"HdrImageSettings", &S::HdrImageSettings, HdrImageSettingsTable()},
    }
        .Legacy<std::optional<std::int64_t>>("ImageProcessingColorSpace", [](S& s, std::optional<std::int64_t> legacy) {
            // A null under the older key leaves the member as it is, so no colour space is made up
            // from a missing number.
            if (legacy)
                s.ImageProcessingColorSpaceWithExtra = LegacyToImageProcessingColorSpaceWithExtra(*legacy);
        })
        .AfterRead(ApplyLegacyOutputColorProfile)
        .Build();
    // clang-format on
    return table;
}

/// The name, then the options of the image profile, whose record lies at the start of the named one.
const SettingsTable& ProfileTable() {
    // The image entries, made for ExportImageProfile, are used here with the address of an
    // ExportProfile. This holds only while both addresses are equal: a virtual function in
    // ExportProfile, or another base ahead of the image profile, could shift the base and make
    // each image entry reach the wrong memory.
    static const SettingsTable table = [] {
        SettingsTable named = Table<ExportProfile>{{"Name", &ExportProfile::Name}}.Build();
        const SettingsTable& image = ImageProfileTable();
        std::ranges::copy(image.Fields, std::back_inserter(named.Fields));
        // The conversions must come along with the fields. Without these two lines an older named
        // profile would lose its older colour and tone-mapping choices, while an unnamed image
        // profile would still convert them.
        named.LegacyKeys = image.LegacyKeys;
        named.AfterRead = image.AfterRead;
        return named;
    }();
    return table;
}

} // namespace

// The reference is taken by value because the coroutine can suspend, and a caller's object might
// be gone when it resumes. The getter is a plain pointer and has to live until the task ends.
Task<StorageFilePtr> GetExportProfileFile(ExportProfileFileReference reference, IStorageItemGetter* getter) {
    StorageFilePtr file = reference.File;
    // A picked file wins over the stored path. A relative path is not looked up, and an item that
    // turns out not to be a StorageFile becomes null through the cast, so these cases end in a
    // null result.
    if (!file && getter && reference.Path.is_absolute())
        file = std::dynamic_pointer_cast<StorageFile>(
            co_await getter->GetStorageItemAsync(reference.Path, {.IsFolder = false, .AddToCache = true}));
    if (!file)
        co_return nullptr;
    // A FIFO or a device would hang or leak whoever reads it.
    const bool isRegular = co_await RunOnPool([path = file->Path()] {
        const auto status = TryGetFileStatus(path);
        return status && status->IsRegularFile;
    });
    co_return isRegular ? file : nullptr;
}

const ExportImageProfile& ExportImageProfile::Default() {
    return DefaultsOf<ExportImageProfile>();
}

// Copying goes by the table, so a member without an entry keeps the value it has in this object.
void ExportImageProfile::Load(const ExportImageProfile& other) {
    if (&other != this)
        ImageProfileTable().Copy(this, &other);
}

bool ExportImageProfile::IsEqualTo(const ExportImageProfile& other) const {
    return &other == this || ImageProfileTable().AreEqual(this, &other);
}

// Empty references are skipped, so the position in the result does not tell the role: with no
// input profile, the output profile comes first. A file used in two roles is listed twice.
std::vector<ExportProfileAssetFileInfo> ExportImageProfile::GetAssetFileInfoList() const {
    std::vector<ExportProfileAssetFileInfo> files;
    for (const ExportProfileFileReference* reference :
         {&CustomInputImageColorProfile, &CustomOutputImageColorProfile, &ImageProcessingColorProfile,
          &ImageEncoding.CustomEmbeddingColorProfile})
        if (!reference->IsEmpty())
            files.push_back({reference->File, reference->Path});
    return files;
}

const ExportProfile& ExportProfile::Default() {
    return DefaultsOf<ExportProfile>();
}

// The overload taken from the base copies the options of an image profile and leaves Name alone;
// this one copies the name too.
void ExportProfile::Load(const ExportProfile& other) {
    ExportImageProfile::Load(other);
    Name = other.Name;
}

// The copy is not const, so the caller can change it before it goes into a list as a shared,
// constant profile.
std::shared_ptr<ExportProfile> ExportProfile::Clone() const {
    auto copy = std::make_shared<ExportProfile>();
    copy->Load(*this);
    return copy;
}

// Names are compared with their case here, unlike in
// ExportProfilesManager::FindExportProfileByName: "Web" and "web" differ.
bool ExportProfile::IsEqualTo(const ExportProfile& other, bool requireNamesMatch) const {
    return ExportImageProfile::IsEqualTo(other) && (!requireNamesMatch || Name == other.Name);
}

QString ExportProfile::DisplayName() const {
    return Name.isEmpty() ? QStringLiteral("Unnamed profile") : Name;
}

// Each entry of newProfiles is dereferenced, so the list must hold no null. Names go on in the
// order of the list, empty ones included.
std::vector<QString> GetUniqueExportProfileNames(const std::vector<QString>& existingNames,
                                                 const ExportProfileList& newProfiles) {
    std::vector<QString> newNames;
    for (const auto& profile : newProfiles)
        newNames.push_back(profile->Name);
    // A fresh profile has an empty name, so this passes "Unnamed profile", the same text that
    // DisplayName shows.
    return NumberedNames::GetUniqueNames(existingNames, newNames, ExportProfile().DisplayName());
}

Json ExportImageProfileToJson(const ExportImageProfile& profile) {
    return ImageProfileTable().Write(&profile);
}

// Fills an object that the caller holds, such as one embedded in a larger record, and reads no
// name.
void ReadExportImageProfile(ExportImageProfile& profile, const Json& object) {
    ImageProfileTable().Read(&profile, object);
}

Json ExportProfileToJson(const ExportProfile& profile) {
    return ProfileTable().Write(&profile);
}

// If the read throws, the half-filled local profile is dropped and the caller gets none.
ExportProfile ExportProfileFromJson(const Json& object) {
    ExportProfile profile;
    ProfileTable().Read(&profile, object);
    return profile;
}

} // namespace Vistaloom
