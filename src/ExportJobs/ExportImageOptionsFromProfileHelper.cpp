/*
 * Turns an export profile, the window's state and one file into the options for a single image
 * export. GetExportImageOptions settles the format and frame, then the turn, the crop and the
 * size, since a crop to the view needs both frame and turn; colour-profile files and effects
 * follow. A file on screen takes its current values from the live workspace, another file from its
 * saved or loaded records. A creation cache passed to several calls spares them a second read of
 * the same profile file. The remaining helpers tell whether a job has several outputs and which
 * background colour applies.
 */
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"

#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Foundation/CustomColorConverter.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "MediaLayout/MediaLayoutHelper.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Platform/FileError.h"
#include "Platform/JobWork.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/EffectRelatedDataForFile.h"
#include "Workspace/Color/WorkspaceDisplayInfoManager.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"

#include <cerrno>

namespace Vistaloom {

namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67,108,864 bytes: the limit that ReadColorProfileFileBytes hands to ReadFile.
constexpr std::uint64_t maxColorProfileFileSize = 64 * 1024 * 1024;

using CachedPath = QString ExportImageOptionsCreationCache::*;
using CachedBytes = SharedBytes ExportImageOptionsCreationCache::*;

/// The four colour-profile files that an export may read, in the order in which they are read.
struct ProfileFileKind {
    // Goes into the middle of both warning texts, so it has neither an article nor a capital.
    const char* Noun;
    // Path and Bytes point to members of the cache, not to values, so that one reader serves all
    // four kinds. They must name the same profile: the path is the key under which the bytes are
    // found again.
    CachedPath Path;
    CachedBytes Bytes;
};

// These four objects live as long as the program, so ReadProfileFile can keep a pointer to one of
// them across its waits.
const ProfileFileKind inputFallbackKind{"input image fallback color profile file",
                                        &ExportImageOptionsCreationCache::CustomInputImageColorProfileFilePath,
                                        &ExportImageOptionsCreationCache::CustomInputImageColorProfile};
const ProfileFileKind outputKind{"output color profile file",
                                 &ExportImageOptionsCreationCache::CustomOutputImageColorProfileFilePath,
                                 &ExportImageOptionsCreationCache::CustomOutputImageColorProfile};
const ProfileFileKind processingKind{"image processing color profile file",
                                     &ExportImageOptionsCreationCache::ImageProcessingColorProfileFilePath,
                                     &ExportImageOptionsCreationCache::ImageProcessingColorProfile};
const ProfileFileKind embeddingKind{"color profile file to embed",
                                    &ExportImageOptionsCreationCache::CustomEmbeddingColorProfileFilePath,
                                    &ExportImageOptionsCreationCache::CustomEmbeddingColorProfile};

// For a getter that returned no file without throwing. The user has to pick the file again, as
// trying to read it makes no sense without one.
QString CannotObtainWarning(const ProfileFileKind& kind, const QString& path) {
    return QString("Failed to load the %1 %2. You will need to re-select it.").arg(kind.Noun, path);
}

// For a file that could not be read or is no colour profile, and also for a getter that threw.
QString CannotReadWarning(const ProfileFileKind& kind, const QString& path) {
    return QString("Failed to load the contents of the %1 %2.").arg(kind.Noun, path);
}

/// The bytes of one kind, once per cache; none when it does not apply, which the cache forgets.
Task<SharedBytes> ReadProfileFile(const ProfileFileKind* kindPointer, bool applies, fs::path path,
                                  ExportProfileFileReference reference, ExportImageOptionsWithSizeInfo& result,
                                  ExportImageOptionsCreationCache* cache) {
    const ProfileFileKind& kind = *kindPointer;
    if (!applies) {
        if (cache) {
            // Path and bytes go together: bytes left behind under a forgotten path would keep
            // memory for a profile that no longer applies.
            cache->*kind.Path = QString();
            cache->*kind.Bytes = nullptr;
        }
        co_return nullptr;
    }
    const QString pathText = QString::fromStdString(path.string());
    // A hit needs the same, non-empty path text. It may hold null bytes from an earlier failure;
    // these are returned without a second warning, so a job with 100 files and one broken profile
    // warns once. A reference that has a file but an empty path never hits and is read on each
    // call.
    if (cache && !(cache->*kind.Path).isEmpty() && cache->*kind.Path == pathText)
        co_return cache->*kind.Bytes;
    SharedBytes bytes;
    // With neither a path nor a file there is nothing to read: the bytes stay null and no warning
    // is added.
    if (!path.empty() || reference.File) {
        StorageFilePtr file;
        bool isObtained = true;
        try {
            file = co_await GetExportProfileFile(std::move(reference),
                                                 &ExportProfilesManager::AppManager().StorageItemGetter());
        } catch (const std::exception&) {
            // Only noted here; the null file then takes the second branch below, so an exception
            // ends in the "contents" warning and not in the request to select the file again.
            isObtained = false;
        }
        if (isObtained && !file) {
            result.AddWarning(CannotObtainWarning(kind, pathText));
        } else {
            try {
                // Null at this point only after the getter threw. The throw leads to the same
                // handler as a failed read.
                if (!file)
                    throw FileError(ENOENT, path);
                // Reading and parsing block, so they run on the pool. The lambda holds its own
                // copy of the path and touches neither the cache nor the result, which are changed
                // only after the wait.
                bytes = std::make_shared<const QByteArray>(co_await RunOnPool([filePath = file->Path()] {
                    return ExportImageOptionsFromProfileHelper::ReadColorProfileFileBytes(filePath);
                }));
            } catch (const std::exception&) {
                result.AddWarning(CannotReadWarning(kind, pathText));
            }
        }
    }
    // Failures are stored too, as a path with null bytes. That is what silences repeated warnings,
    // and what ForgetFailedColorProfileFiles looks for.
    if (cache) {
        cache->*kind.Path = pathText;
        cache->*kind.Bytes = bytes;
    }
    co_return bytes;
}

// Compares the objects, not their paths: a second CustomFile for the same path does not count as
// visible. Null gives false.
bool IsVisibleFile(CombinedWorkspace& workspace, const CustomFile* file) {
    return file && workspace.Media().CurrentlyVisibleFile().get() == file;
}

// The cast gives null both for no source and for a source of another kind, so either one counts as
// not shown.
bool IsCanvasBitmapShown(CombinedWorkspace& workspace) {
    return dynamic_cast<const CustomCanvasBitmapSource*>(workspace.Media().CurrentlyVisibleMediaSource().get());
}

// Null when there is no storage file or the type is not known; callers have to check before they
// use it.
const CanonicalFileExtension* FileTypeOf(const CustomFile& file) {
    return file.File() ? FileTypeHelper::GetFileType(file.File()->PathBytes()) : nullptr;
}

// Goes by the last extension, with its dot, and not by the content: "scan.old.tif" is looked up as
// ".tif". None without a storage file.
std::optional<CustomExportImageFormat> ExportFormatOfFile(const CustomFile& file) {
    if (!file.File())
        return std::nullopt;
    const QString extension = QString::fromStdString(fs::path(file.File()->PathBytes()).extension().string());
    return ExportImageFormatHelper::GetExportImageFormat(QStringView(extension));
}

/// The area and ratio of a crop to what the view shows or clips.
struct CropResult {
    std::optional<Rect> Area;
    std::optional<double> Ratio;
};

// The clip is kept in the coordinates of the image as the view turns it, while the export may turn
// it differently. It is therefore carried over to the export's turn first, and both crop types
// then work with the converted clip.
CropResult CropToView(ExportProfileCropType type, const MediaLayoutProperties& layout, Size imageSize,
                      CustomFlipRotation exportRotation, double imagePixelsPerViewPixel) {
    std::optional<Rect> clip = layout.VisibleAreaClip;
    if (clip && exportRotation != layout.FlipRotation) {
        // The size that the clip refers to is that of the image after the view's turn: a 400 by
        // 300 image shown with a quarter turn is 300 by 400.
        const Size turned =
            MediaLayoutHelper::GetRectWithinRotatedImage(Rect({}, imageSize), layout.FlipRotation, imageSize).GetSize();
        // Undoing the view's turn and then applying the export's gives the one step between them.
        // With a quarter turn in the view and none in the export, only the undoing is left.
        clip = MediaLayoutHelper::GetRectWithinRotatedImage(
            *clip, CustomFlipRotation::Combine(layout.FlipRotation.GetInverse(), exportRotation), turned);
    }
    // Without a clip the area is empty, which leaves the image uncropped.
    if (type == ExportProfileCropType::ToClip)
        return {clip, std::nullopt};
    // What the view shows, as the export turns it.
    LayoutGeometry geometry = LayoutGeometry::From(layout, imageSize, imagePixelsPerViewPixel);
    // Both have to be replaced together: the geometry was filled from the view's layout, and a
    // converted clip beside the view's old turn would describe a different part of the image.
    geometry.VisibleAreaClip = clip;
    geometry.FlipRotation = exportRotation;
    return {MediaLayoutHelper::GetVisibleArea(geometry), std::nullopt};
}

} // namespace

namespace ExportImageOptionsFromProfileHelper {

// Throws FileError unless the path is a regular file whose bytes parse as a colour profile. The
// kind of file is checked before the read, because opening something like a named pipe could
// block. The parsed profile is only a test; the caller gets the bytes unchanged.
QByteArray ReadColorProfileFileBytes(const fs::path& path) {
    const auto status = TryGetFileStatus(path);
    if (!status)
        throw FileError(ENOENT, path);
    if (!status->IsRegularFile)
        throw FileError(FileError::NotRegularFileCode, path);
    QByteArray bytes = ReadFile(path, maxColorProfileFileSize);
    if (!ColorProfile::LoadFromBuffer(bytes))
        throw FileError(EINVAL, path);
    return bytes;
}

// Clears the path wherever the bytes are null, so the next ReadProfileFile misses the cache, tries
// the file again and can warn again. Profiles that were read stay cached. For a kind that did not
// apply, the path is empty already and nothing changes.
void ForgetFailedColorProfileFiles(ExportImageOptionsCreationCache* cache) {
    if (!cache)
        return;
    for (const ProfileFileKind* kind : {&inputFallbackKind, &outputKind, &processingKind, &embeddingKind})
        if (!(cache->*kind->Bytes))
            (cache->*kind->Path).clear();
}

// The result points into data that the workspace holds, so copy what is needed before the next
// wait, as GetExportImageOptions does with Values(). For the visible file it is null unless a
// canvas bitmap is shown; for another file it is whatever is already loaded, and nothing is loaded
// for it here.
const EffectRelatedDataForFile* GetCurrentEffectRelatedDataForFile(CombinedWorkspace* workspace,
                                                                   const CustomFile* file) {
    if (!workspace || !file)
        return nullptr;
    if (!IsVisibleFile(*workspace, file))
        return workspace->Effects().GetEffectRelatedDataIfLoaded(file);
    return IsCanvasBitmapShown(*workspace) ? &workspace->Effects().EffectManager().EffectRelatedData() : nullptr;
}

// For the visible file this gives a clone of the live data, or null when there is none or no
// canvas bitmap is shown. The effect chain is left out when the caller does not want it or the
// window has its effects switched off; the other data in the clone stays.
Task<std::shared_ptr<CombinedExtraEffectData>>
GetCurrentCombinedExtraEffectDataForFile(CombinedWorkspace* workspace, std::shared_ptr<CustomFile> file,
                                         bool includeEffectChainData) {
    if (!workspace || !file)
        co_return nullptr;
    WorkspaceCurrentEffectsManager& effects = workspace->Effects();
    if (!IsVisibleFile(*workspace, file.get()))
        co_return co_await effects.GetCombinedExtraEffectDataIfLoaded(file, false, includeEffectChainData);
    const auto& data = effects.EffectManager().Data();
    if (!IsCanvasBitmapShown(*workspace) || !data)
        co_return nullptr;
    // The clone comes before the chain is removed: clearing it on the live data would take the
    // effects off the image on screen.
    auto clone = data->Clone();
    if (!includeEffectChainData || !effects.AreEffectsVisible())
        clone->EffectChainData = nullptr;
    co_return clone;
}

// Fills the size, whether it applies to a single frame, and on request the resolution. The result
// is passed by pointer and written after the waits, so it has to outlive the task. A size that
// nobody can supply is stored as 0 by 0, not left empty, so callers must test for sides above
// zero.
Task<> PopulateImageSize(ExportImageOptionsWithSizeInfo* resultPointer, std::shared_ptr<CustomFile> file,
                         std::optional<std::uint32_t> frameIndex, bool rawGifFrames, bool includeImageDpi, bool asJob,
                         CancellationToken output) {
    if (!resultPointer || !file)
        co_return;
    ExportImageOptionsWithSizeInfo& result = *resultPointer;
    // A job reads a size that the window does not know from the file itself, below, at its own workers.
    if (!asJob && !file->BasicMediaProperties() &&
        file->BasicPropertiesLoadState() != CustomFileDataLoadState::Loaded && file->MediaLoader()) {
        // Only the address matters: it identifies this request to the loader. The allocation lives
        // until the wait is over, so no other live object can have the same address meanwhile.
        const auto owner = std::make_shared<char>();
        co_await file->MediaLoader()->LoadFileDataAndWait(
            file, CustomFilePart::BasicProperties,
            {.Owner = owner.get(), .Priority = CustomFileLoadDataPriority::High});
    }
    Size size;
    // A missing side becomes 0, which forces the metadata read below: a width of 640 without a
    // height gives 640 by 0 and is not trusted.
    if (const auto& properties = file->BasicMediaProperties())
        size = Size(properties->Width.value_or(0), properties->Height.value_or(0));
    // The file's own record, read once: for a size that the properties do not give, another frame or a composed one,
    // and for the resolution. Reading failures leave what is known.
    const CanonicalFileExtension* type = FileTypeOf(*file);
    // Known properties are enough for the first frame of a plain image. For frame 3, or for a type
    // whose frames can be composed when raw frames were not asked for, the size is read again even
    // though one is known.
    const bool needsSizeFromMetadata =
        file->File() && (size.Width <= 0 || size.Height <= 0 || frameIndex.value_or(0) != 0 ||
                         (!rawGifFrames && type && type->FramesCanBeComposed));
    std::optional<CommonImageMetadata> metadata;
    // One read serves both purposes, so a wanted resolution opens the file even when its size is
    // already known.
    if (file->File() && (needsSizeFromMetadata || includeImageDpi)) {
        metadata =
            co_await RunOnPool([path = file->File()->Path(), frame = frameIndex.value_or(0), composed = !rawGifFrames,
                                asJob, output]() -> std::optional<CommonImageMetadata> {
                // Created inside the lambda so that it exists on the pool thread for exactly as
                // long as the read, and only for a job.
                std::optional<JobWork> asAJob;
                if (asJob)
                    asAJob.emplace();
                try {
                    return GetCommonImageMetadata(MediaInput::Open(path), frame, composed, output);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            });
    }
    bool appliesToFrame = true;
    // An empty size in the metadata does not replace the one from the properties.
    if (needsSizeFromMetadata && metadata && !metadata->Size.isEmpty()) {
        // Already upright.
        size = Size(metadata->Size.width(), metadata->Size.height());
        // A composed frame has the size of the whole picture, so the size describes the single
        // frame only when raw frames were asked for. A size taken from the properties leaves this
        // true.
        appliesToFrame = rawGifFrames;
    }
    result.DimensionsApplyToFrame = appliesToFrame;
    result.OriginalImageSize = size;
    if (includeImageDpi) {
        // A missing resolution, or metadata that could not be read, gives the default
        // ImageResolution, so ImageDpi is set whenever it was requested.
        const ImageResolution dpi = metadata ? metadata->Dpi.value_or(ImageResolution{}) : ImageResolution{};
        result.ImageDpi = Point(dpi.X, dpi.Y);
    }
}

// Without a workspace, file or profile the result comes back with nothing filled in, so check
// ExportOptions before use. Problems with colour-profile files do not stop it: they become
// warnings on the result, and the matching bytes stay null. A cache may be null, in which case
// each call reads the files itself.
Task<ExportImageOptionsWithSizeInfo>
GetExportImageOptions(CombinedWorkspace* workspace, const ExportImageProfile* profilePointer,
                      std::shared_ptr<CustomFile> file, std::optional<std::uint32_t> frameIndexOverride, int sizeIndex,
                      bool includeImageSize, bool includeImageDpi, ExportImageOptionsCreationCache* cache, bool asJob,
                      CancellationToken output) {
    ExportImageOptionsWithSizeInfo result;
    if (!workspace || !file || !profilePointer)
        co_return result;
    // A copy: the caller's profile may change while this waits.
    const ExportImageProfile profile = *profilePointer;
    // The display's profile and the window's own colour profiles, which the options below take in, are ready.
    co_await workspace->ImageProcessing().EnsureRequiredImageProcessingResources();
    const SessionSettings& settings = workspace->Settings();
    const bool isVisible = IsVisibleFile(*workspace, file.get());
    const CustomFileSavedProperties* saved = file->FindSavedProperties();
    const CanonicalFileExtension* fileType = FileTypeOf(*file);

    // Formats.
    const std::optional<CustomExportImageFormat> explicitFormat = profile.ExportFormat;
    // The format that the output will have: the profile's, or else the one of the file's
    // extension. It only decides which frame and encoding rules apply.
    const std::optional<CustomExportImageFormat> computedFormat =
        explicitFormat ? explicitFormat : ExportFormatOfFile(*file);
    // A profile without a format keeps the file's own and so counts as the same format.
    const bool isSameFormat = !explicitFormat || ExportFormatOfFile(*file) == explicitFormat;
    // An unknown format is treated as able to hold several frames, so no frame is forced on it.
    const bool isMultiFrameOutput = !computedFormat || *computedFormat == CustomExportImageFormat::Gif ||
                                    *computedFormat == CustomExportImageFormat::Tiff;

    // The frame.
    std::optional<std::uint32_t> frameIndex;
    // A GIF turned into a JPEG starts with frame 0, as the output holds one image. GIF to TIFF, or
    // GIF without a format change, leaves the frame empty. The choices below can still replace
    // this.
    if (!isSameFormat && !isMultiFrameOutput)
        frameIndex = 0;
    const ExportProfileMultiFrameImage& frames = profile.MultiFrameImage;
    // The caller's frame wins over the profile. AllSeparate has no branch of its own here: a job
    // asks for each frame through the override, and without one the value set above stands.
    if (frameIndexOverride) {
        frameIndex = frameIndexOverride;
    } else if (frames.FrameOption == OutputFrameOption::Specify) {
        frameIndex = frames.Frame;
    } else if (frames.FrameOption == OutputFrameOption::Current) {
        // The live position for the file on screen, the stored one for another file, and 0 when
        // neither is known.
        frameIndex = isVisible ? workspace->Playback().CurrentlyVisibleMediaFrameIndex().value_or(0)
                               : (saved ? saved->StoredCurrentFrameIndex.value_or(0) : 0);
    } else if (frames.FrameOption == OutputFrameOption::First) {
        frameIndex = 0;
    } else if (frames.FrameOption == OutputFrameOption::AllCombined && isMultiFrameOutput) {
        frameIndex.reset();
    }
    // The setting counts for GIF files alone; for another type it is ignored, even when the
    // profile asks for uncomposed frames.
    const bool rawGifFrames = frames.GifFrameCompositionOption == GifFrameCompositionOption::Uncomposed && fileType &&
                              fileType->CanonicalExtension == ".gif";

    // The turn.
    CustomFlipRotation rotation;
    // Settled before the crop, because CropToView expresses its area in the image as turned by the
    // export.
    if (profile.IncludeCurrentRotation)
        rotation = OutputCustomFileCurrentPropertiesHelper::GetCurrentFlipRotationForFile(workspace, file.get());

    // The crop.
    std::optional<Rect> exportArea;
    std::optional<double> exportAreaRatio;
    bool isSizeLoaded = false;
    if (profile.CropIsOn) {
        switch (profile.Crop.CropType) {
        case ExportProfileCropType::SpecifyPixels: exportArea = profile.Crop.CropArea; break;
        case ExportProfileCropType::SpecifyRatio:
            // A height of zero would make the division meaningless, so such a ratio is dropped and
            // nothing is cropped. A ratio of 16 to 9 becomes about 1.78.
            if (profile.Crop.CropRatio && profile.Crop.CropRatio->Y > 0)
                exportAreaRatio = profile.Crop.CropRatio->X / profile.Crop.CropRatio->Y;
            break;
        case ExportProfileCropType::ToVisible:
        case ExportProfileCropType::ToClip: {
            std::optional<MediaLayoutProperties> layout;
            Size imageSize;
            const MediaLayoutState& state = workspace->Layout().State();
            // The visible file has its layout and size at hand. For another file the size has to
            // be found first, since its layout is looked up for that size.
            if (isVisible) {
                layout = state.Properties();
                imageSize = state.OriginalImageSize();
            } else {
                co_await PopulateImageSize(&result, file, frameIndex, rawGifFrames, includeImageDpi, asJob, output);
                // Keeps the end of the method from reading the file a second time; the resolution,
                // if wanted, came with this read.
                isSizeLoaded = true;
                // An unknown size is stored as 0 by 0 and cannot carry a layout. The layout then
                // stays empty and the image is exported uncropped.
                if (result.OriginalImageSize && result.OriginalImageSize->Width > 0 &&
                    result.OriginalImageSize->Height > 0) {
                    imageSize = *result.OriginalImageSize;
                    layout = workspace->Layout().GetMediaLayoutPropertiesIfLoaded(*file, imageSize);
                }
            }
            if (layout) {
                const CropResult crop =
                    CropToView(profile.Crop.CropType, *layout, imageSize, rotation, state.ImagePixelsPerViewPixel());
                exportArea = crop.Area;
                exportAreaRatio = crop.Ratio;
            }
            break;
        }
        }
    }

    // The size.
    std::optional<double> outputWidth, outputHeight, outputScale;
    ExportResizeScaleOption scaleOption = ExportResizeScaleOption::Fit;
    std::optional<ExportInterpolationMode> interpolation;
    if (profile.ResizeIsOn) {
        // An index outside the list falls back to the first entry: with three entries, 2 gives the
        // last, while 3 and -1 give the first. The list must not be empty, which both callers
        // check.
        const auto pick = [&](const std::vector<Point>& entries) -> const Point& {
            return entries[sizeIndex >= 0 && std::size_t(sizeIndex) < entries.size() ? std::size_t(sizeIndex) : 0];
        };
        if (profile.Resize.ResizeType == ExportProfileResizeType::SpecifyPixels) {
            if (profile.Resize.ResizeSizes && !profile.Resize.ResizeSizes->empty()) {
                const Point& size = pick(*profile.Resize.ResizeSizes);
                outputWidth = size.X;
                outputHeight = size.Y;
            }
            scaleOption = profile.Resize.ResizeScaleOption;
        } else if (profile.Resize.ResizeScales && !profile.Resize.ResizeScales->empty()) {
            // An empty side, which a profile stored before may hold, is the "1" that its box shows.
            const Point& scale = pick(*profile.Resize.ResizeScales);
            // 1 to 2 gives 0.5. With one side empty the other is set against 1, so 0 to 4 gives
            // 0.25 and 3 to 0 gives 3. With both sides empty no scale is set at all.
            if (scale.X > 0 || scale.Y > 0)
                outputScale = (scale.X > 0 ? scale.X : 1) / (scale.Y > 0 ? scale.Y : 1);
        }
        interpolation = profile.Resize.InterpolationMode;
    }

    // The still of a video.
    std::optional<TimeSpan> videoTime;
    // The end is passed on as a flag, as the length of the video is not known here. The start
    // needs neither flag nor time, and a file that is no video leaves both unset too.
    bool isVideoTimeFromEnd = false;
    if (file->File() && FileTypeHelper::IsVideo(file->File()->Path())) {
        switch (profile.VideoStill.VideoTimeOption) {
        case OutputVideoTimeOption::Specify: videoTime = profile.VideoStill.VideoTime; break;
        case OutputVideoTimeOption::Current:
            videoTime = isVisible ? workspace->Playback().GetCurrentlyVisibleMediaPlaybackPosition().Position
                                  : (saved ? saved->MediaPlaybackPosition : std::nullopt);
            break;
        case OutputVideoTimeOption::End: isVideoTimeFromEnd = true; break;
        case OutputVideoTimeOption::Start: break;
        }
    }

    auto options = std::make_shared<ExportImageOptions>();
    ExportImageOptions& o = *options;
    // The profile's own choice and not the computed format, so it stays empty when the profile
    // names none.
    o.ExportFormat = explicitFormat;
    o.FlipRotation = rotation;
    o.ExportArea = exportArea;
    o.ExportAreaRatio = exportAreaRatio;
    o.OutputWidth = outputWidth;
    o.OutputHeight = outputHeight;
    o.OutputScale = outputScale;
    o.OutputDimensionsScaleOption = scaleOption;
    o.InterpolationMode = interpolation;
    o.FrameIndex = frameIndex;
    o.RawGifFrames = rawGifFrames;
    o.GifFrameDisposalMethod = frames.GifFrameDisposalMethod;
    o.VideoTime = videoTime;
    o.IsVideoTimeFromEnd = isVideoTimeFromEnd;
    o.ModifyMetadataOnly = profile.ModifyMetadataOnly;
    o.PreserveMetadata = profile.PreserveMetadata;

    // Encoding.
    const ExportProfileImageEncoding& encoding = profile.ImageEncoding;
    // When only metadata is changed the pixels are not encoded again, so background, quality,
    // compression, palette and pixel format are left at their defaults. Thumbnail, resolution and
    // embedded profile are set outside this block and apply in both cases.
    if (!profile.ModifyMetadataOnly) {
        o.BackgroundColor =
            ExportPrintCommonCustomFilesCoreHelper::GetBackgroundColorFromExportProfile(workspace, &profile);
        if (ExportImageFormatHelper::OutputFormatSupportsImageQuality(computedFormat))
            o.EncodingQuality = static_cast<float>(encoding.ImageQuality);
        // Only the setting of the computed format is passed on; a PNG compression stored in the
        // profile has no effect on a JPEG.
        if (computedFormat == CustomExportImageFormat::Jpeg)
            o.JpegSubsamplingMode = encoding.JpegSubsamplingMode;
        else if (computedFormat == CustomExportImageFormat::Png)
            o.PngCompression = encoding.PngCompression;
        else if (computedFormat == CustomExportImageFormat::Tiff)
            o.TiffCompression = encoding.TiffCompression;
        o.OutputColorPalette = encoding.OutputColorPalette;
        o.ExportPixelFormat = encoding.PixelFormat;
        o.PreferPixelFormatWithTransparency = encoding.PreferPixelFormatWithTransparency;
    }
    if (ExportImageFormatHelper::OutputFormatSupportsEmbeddedThumbnail(computedFormat))
        o.EmbedThumbnail = encoding.EmbedThumbnail;
    // MatchInput leaves both values unset. With another option, a side that the profile does not
    // give is passed as 0.
    if (encoding.DpiOption != ExportDpiOption::MatchInput) {
        o.DpiX = encoding.DpiX.value_or(0);
        o.DpiY = encoding.DpiY.value_or(0);
    }
    o.EmbedColorProfileOption = encoding.EmbedColorProfileOption;
    o.EmbedColorProfileMethod = encoding.EmbedColorProfileMethod;

    // Colour management and tone mapping.
    const bool inputMatchesRender = profile.InputImageColorSpaceSettingsMatchRender;
    o.InputImageUseEmbeddedProfile =
        inputMatchesRender ? settings.InputImageUseEmbeddedProfile : profile.InputImageUseEmbeddedProfile;
    o.InputImageFallbackColorSpace =
        inputMatchesRender ? settings.InputImageFallbackColorSpace : profile.InputImageFallbackColorSpace;
    o.RequireEmbeddedProfileMatchesPixelFormat = inputMatchesRender ? settings.RequireEmbeddedProfileMatchesPixelFormat
                                                                    : profile.RequireEmbeddedProfileMatchesPixelFormat;
    o.OutputImageColorProfileOption = profile.OutputImageColorProfileOption;
    // Here each value falls back by itself: what the profile leaves empty comes from the window's
    // settings.
    o.ImageProcessingColorSpace =
        profile.ImageProcessingColorSpaceWithExtra.value_or(settings.ImageProcessingColorSpaceWithExtra);
    o.InputRenderingIntent = profile.InputRenderingIntent.value_or(settings.ImageProcessingInputRenderingIntent);
    o.OutputRenderingIntent = profile.OutputRenderingIntent.value_or(settings.ImageProcessingOutputRenderingIntent);
    o.ImageProcessingBufferPrecision =
        profile.ImageProcessingBufferPrecision.value_or(settings.ImageProcessingBufferPrecision);
    o.BufferPrecisionAtLeastImagePrecision = profile.BufferPrecisionAtLeastImagePrecision;
    const ExportProfileHdrImageSettings& hdr = profile.HdrImageSettings;
    // The tone-mapping group is taken whole from one side. An empty luminance in the window's
    // settings leaves the option as it was created.
    if (hdr.HdrImageSettingsMatchRender) {
        o.AutoApplyHdrToneMapping = settings.AutoApplyHdrToneMapping;
        o.HdrToneMappingForInput = settings.HdrToneMappingForInput;
        o.HdrToneMappingForOutput = settings.HdrToneMappingForOutput;
        o.HdrToneMappingPrecision = settings.HdrToneMappingPrecision;
        if (settings.HdrImageOutputMaxPcsLuminance)
            o.OverrideOutputMaxPcsLuminance = static_cast<float>(*settings.HdrImageOutputMaxPcsLuminance);
    } else {
        o.AutoApplyHdrToneMapping = hdr.AutoApplyHdrToneMapping;
        o.HdrToneMappingForInput = hdr.HdrToneMappingForInput;
        o.HdrToneMappingForOutput = hdr.HdrToneMappingForOutput;
        o.HdrToneMappingPrecision = hdr.HdrToneMappingPrecision;
        o.OverrideOutputMaxPcsLuminance = hdr.OverrideOutputMaxPcsLuminance;
    }
    // What the file's own colour options say comes first.
    const EffectRelatedDataForFile* related = GetCurrentEffectRelatedDataForFile(workspace, file.get());
    // Copied at once, so nothing below depends on the pointer during the waits that follow. A file
    // without such data gives empty values, which override nothing.
    const EffectRelatedValues values = related ? related->Values() : EffectRelatedValues{};
    if (values.HdrToneMappingPrecision)
        o.HdrToneMappingPrecision = *values.HdrToneMappingPrecision;
    // These two go into fields of their own, beside the general setting, while the precision above
    // replaces it.
    o.HdrToneMappingForInputOverride = values.HdrToneMappingForInput;
    o.HdrToneMappingForOutputOverride = values.HdrToneMappingForExportOutput;
    // The file's own value comes first, then the profile's, then the window's. An explicit false
    // counts as a value: nothing from the file, false in the profile and true in the window gives
    // false.
    o.DisableInputColorTransform = values.DisableInputColorTransform.value_or(
        profile.DisableInputColorTransform.value_or(settings.DisableInputColorTransform));
    o.DisableOutputColorTransform = values.DisableOutputColorTransformForExport.value_or(
        profile.DisableOutputColorTransform.value_or(settings.DisableOutputColorTransform));

    // The colour-profile files, each read once per job.
    const bool fallbackIsCustom = o.InputImageFallbackColorSpace.Option == ImageFallbackColorSpace::Custom;
    // The four reads wait for one another, so their warnings appear in a fixed order and the
    // result and cache are changed by one read at a time.
    o.CustomInputImageColorProfile = co_await ReadProfileFile(
        &inputFallbackKind, fallbackIsCustom,
        inputMatchesRender ? settings.InputImageColorProfileFilePath : profile.CustomInputImageColorProfile.Path,
        inputMatchesRender ? ExportProfileFileReference{settings.InputImageColorProfileFilePath,
                                                        std::dynamic_pointer_cast<StorageFile>(
                                                            settings.InputImageColorProfileFile.Item)}
                           : profile.CustomInputImageColorProfile,
        result, cache);
    o.CustomOutputImageColorProfile = co_await ReadProfileFile(
        &outputKind, o.OutputImageColorProfileOption.Option == OutputImageColorProfileOption::Custom,
        profile.CustomOutputImageColorProfile.Path, profile.CustomOutputImageColorProfile, result, cache);
    // The file has to come from the same place as the colour space chosen above. Otherwise a
    // profile's own custom space could be paired with the file of the window's settings.
    const bool processingIsOwn = profile.ImageProcessingColorSpaceWithExtra.has_value();
    o.ImageProcessingColorProfile = co_await ReadProfileFile(
        &processingKind, o.ImageProcessingColorSpace.Option == ImageProcessingColorSpace::Custom,
        processingIsOwn ? profile.ImageProcessingColorProfile.Path : settings.ImageProcessingColorProfileFilePath,
        processingIsOwn ? profile.ImageProcessingColorProfile
                        : ExportProfileFileReference{settings.ImageProcessingColorProfileFilePath,
                                                     std::dynamic_pointer_cast<StorageFile>(
                                                         settings.ImageProcessingColorProfileFile.Item)},
        result, cache);
    o.CustomEmbeddingColorProfile = co_await ReadProfileFile(
        &embeddingKind, encoding.EmbedColorProfileOption.Option == ExportEmbedColorProfileOption::Custom,
        encoding.CustomEmbeddingColorProfile.Path, encoding.CustomEmbeddingColorProfile, result, cache);

    // The effects.
    if (!profile.ModifyMetadataOnly)
        o.CombinedExtraEffectData =
            co_await GetCurrentCombinedExtraEffectDataForFile(workspace, file, profile.IncludeCurrentEffects);

    o.DisplayColorProfileOption = settings.DisplayColorProfileOptionWithExtra;
    // Without a corrected display profile the field stays empty; only the option above is then
    // passed on.
    if (const ColorProfilePtr display = workspace->Display().DisplayInfo().CorrectedColorProfile())
        o.DisplayColorProfile = std::make_shared<const QByteArray>(display->IccBytes());
    o.DisplayMode = CustomDisplayInfo::DisplayMode();

    result.ExportOptions = std::move(options);
    // Skipped when the crop has already read the size. After a crop to the view of a file that is
    // not visible, the result therefore has a size even if the caller did not ask for one.
    if (includeImageSize && !isSizeLoaded)
        co_await PopulateImageSize(&result, file, frameIndex, rawGifFrames, includeImageDpi, asJob, output);
    co_return result;
}

} // namespace ExportImageOptionsFromProfileHelper

namespace ExportPrintCommonCustomFilesCoreHelper {

// A null profile is judged as the default one. Only the list of the chosen resize type is counted:
// three stored scales do not matter while the type is pixels.
bool HasMultipleOutputs(std::span<const std::shared_ptr<CustomFile>> files, const ExportImageProfile* profile) {
    const ExportImageProfile& used = profile ? *profile : ExportImageProfile::Default();
    const bool framesSeparately = used.MultiFrameImage.FrameOption == OutputFrameOption::AllSeparate;
    const auto& resize = used.Resize;
    // Stored sizes count only while resizing is on: the job then makes one output for each.
    const bool severalSizes = used.ResizeIsOn && (resize.ResizeType == ExportProfileResizeType::SpecifyPixels
                                                      ? resize.ResizeSizes && resize.ResizeSizes->size() > 1
                                                      : resize.ResizeScales && resize.ResizeScales->size() > 1);
    return HasMultipleOutputs(files, framesSeparately, severalSizes);
}

// The cheap answers come first; the files are looked at only for a single input with separate
// frames. No files and one size give false.
bool HasMultipleOutputs(std::span<const std::shared_ptr<CustomFile>> files, bool exportFramesSeparately,
                        bool hasMultipleResizeSizeOptions) {
    if (files.size() > 1 || hasMultipleResizeSizeOptions)
        return true;
    return exportFramesSeparately && OutputCustomFileCurrentPropertiesHelper::AreAnyFilesMultiFrame(files);
}

// None means that no background is to be added. Otherwise the profile's text decides, then the
// window's image background, then its general background, then the colour of RGB value 0. A
// profile text that cannot be parsed goes straight to that last colour, without trying the
// window's settings.
std::optional<Color> GetBackgroundColorFromExportProfile(CombinedWorkspace* workspace,
                                                         const ExportImageProfile* profile) {
    if (!profile || !profile->AddBackgroundColor)
        return std::nullopt;
    if (!profile->BackgroundColorString.isEmpty())
        return CustomColorConverter::ColorFromString(profile->BackgroundColorString).value_or(Color::FromRgb(0));
    if (workspace) {
        const SessionSettings& settings = workspace->Settings();
        if (!settings.ImageBackgroundColor.isEmpty())
            if (auto color = CustomColorConverter::ColorFromString(settings.ImageBackgroundColor))
                return color;
        if (auto color = CustomColorConverter::ColorFromString(settings.BackgroundColor))
            return color;
    }
    return Color::FromRgb(0);
}

} // namespace ExportPrintCommonCustomFilesCoreHelper

namespace OutputCustomFileCurrentPropertiesHelper {

// A frame count from the media source settles it: a loaded GIF with one frame gives false. Without
// that count the file type decides, so the same GIF not yet loaded may give true. Null entries are
// skipped.
bool AreAnyFilesMultiFrame(std::span<const std::shared_ptr<CustomFile>> files) {
    return std::ranges::any_of(files, [](const std::shared_ptr<CustomFile>& file) {
        if (!file)
            return false;
        if (const auto& fromSource = file->ExtraPropertiesFromMediaSource())
            return fromSource->FrameCount > 1;
        const CanonicalFileExtension* type = FileTypeOf(*file);
        return file->File() && type && type->CanHaveMultipleFrames;
    });
}

// True when the output may have see-through parts: from the file type, from effects, or from the
// corners that a slanted turn leaves. The turn is looked at last and only when it will be
// exported.
bool CanAddBackgroundColorToFileGivenCurrentOptions(CombinedWorkspace* workspace, const CustomFile* file,
                                                    bool includeCurrentRotation, bool includeCurrentEffects) {
    if (!file || !file->File())
        return false;
    if (const CanonicalFileExtension* type = FileTypeOf(*file); type && type->AllowsTransparency)
        return true;
    if (includeCurrentEffects && MayHaveEffectChainDataIfLoaded(workspace, file))
        return true;
    if (includeCurrentRotation) {
        const double degrees = GetCurrentFlipRotationForFile(workspace, file).Rotation;
        const double turns = degrees / 90;
        // A quarter turn leaves no empty corners. 270 degrees is 3 turns and gives false; 45
        // degrees is 0.5 and gives true. The tolerance absorbs rounding errors in the stored
        // angle.
        return std::abs(turns - std::round(turns)) > 1e-9;
    }
    return false;
}

// The live layout wins for the visible file, as its saved turn may lag behind what is on screen.
// Without either, the default value means no turn.
CustomFlipRotation GetCurrentFlipRotationForFile(CombinedWorkspace* workspace, const CustomFile* file) {
    if (!file)
        return {};
    if (workspace && IsVisibleFile(*workspace, file))
        return workspace->Layout().State().Properties().FlipRotation;
    if (const CustomFileSavedProperties* saved = file->FindSavedProperties(); saved && saved->FlipRotation)
        return *saved->FlipRotation;
    return {};
}

// Loads nothing, so for a file that is not visible it rests on what the effects manager already
// has. For the visible file, effects must be switched on, a canvas bitmap shown and the chain
// present.
bool MayHaveEffectChainDataIfLoaded(CombinedWorkspace* workspace, const CustomFile* file) {
    if (!workspace || !file)
        return false;
    WorkspaceCurrentEffectsManager& effects = workspace->Effects();
    if (!IsVisibleFile(*workspace, file))
        return effects.MayHaveEffectChainDataIfLoaded(file, false);
    const auto& data = effects.EffectManager().Data();
    return effects.AreEffectsVisible() && IsCanvasBitmapShown(*workspace) && data && data->EffectChainData &&
           data->HasEffects();
}

} // namespace OutputCustomFileCurrentPropertiesHelper

} // namespace Vistaloom
