// From an export profile to the concrete options of one output of one file: the window's view (the clip carried into
// the export's turn, the visible area, the frame, the playback position), the file's remembered state, the rendering
// settings, the effects and the colour-profile files that the profile names. The jobs, the clipboard export, the
// preview and printing build their options here. Beside it, the small questions that the option screens and the jobs
// ask about the files that they output. Interface thread.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "MediaLayout/CustomFlipRotation.h"
#include "Platform/Cancellation.h"
#include "Platform/Task.h"

#include <filesystem>
#include <span>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;
struct CombinedExtraEffectData;
class EffectRelatedDataForFile;

namespace ExportImageOptionsFromProfileHelper {

/// The options of `file` under `profile`. `frameIndexOverride` exports one frame of several; `sizeIndex` picks the
/// resize entry (out of range: the first). The colour-profile files are read once per `cache`, which may be null; a
/// file that cannot be read adds a warning and is left out. Null arguments give a result without options. With
/// `asJob`, what it reads of the file is a job's work (`JobWork`), read by the job itself rather than through the
/// window's loader and asked of the job's own decoding workers with `output`, the token of the output that it is for.
Task<ExportImageOptionsWithSizeInfo>
GetExportImageOptions(CombinedWorkspace* workspace, const ExportImageProfile* profile, std::shared_ptr<CustomFile> file,
                      std::optional<std::uint32_t> frameIndexOverride, int sizeIndex, bool includeImageSize,
                      bool includeImageDpi, ExportImageOptionsCreationCache* cache, bool asJob = false,
                      CancellationToken output = {});

/// The size of the frame, upright, and with `includeImageDpi` its resolution; reading failures leave what is known.
/// `result` outlives the wait. `asJob` and `output` as for GetExportImageOptions.
Task<> PopulateImageSize(ExportImageOptionsWithSizeInfo* result, std::shared_ptr<CustomFile> file,
                         std::optional<std::uint32_t> frameIndex, bool rawGifFrames, bool includeImageDpi,
                         bool asJob = false, CancellationToken output = {});

/// The effects that an export of `file` renders: the window's for the visible file, else those remembered.
Task<std::shared_ptr<CombinedExtraEffectData>>
GetCurrentCombinedExtraEffectDataForFile(CombinedWorkspace* workspace, std::shared_ptr<CustomFile> file,
                                         bool includeEffectChainData);
const EffectRelatedDataForFile* GetCurrentEffectRelatedDataForFile(CombinedWorkspace* workspace,
                                                                   const CustomFile* file);

/// A colour-profile file as an export reads it: a regular file of at most 64 MB that parses as an ICC profile.
/// Blocks, and throws FileError for any other.
QByteArray ReadColorProfileFileBytes(const std::filesystem::path& path);

/// A cache that outlives a job (the export panel's, which its preview fills too) keeps the files that could be read;
/// those that could not are tried again, and warned about, by the next job.
void ForgetFailedColorProfileFiles(ExportImageOptionsCreationCache* cache);

} // namespace ExportImageOptionsFromProfileHelper

namespace ExportPrintCommonCustomFilesCoreHelper {

/// With no profile, the default one. Several resize entries count even while resizing is off.
bool HasMultipleOutputs(std::span<const std::shared_ptr<CustomFile>> files, const ExportImageProfile* profile);
bool HasMultipleOutputs(std::span<const std::shared_ptr<CustomFile>> files, bool exportFramesSeparately,
                        bool hasMultipleResizeSizeOptions);
/// None unless the profile adds one; then its own colour, the window's background, or black.
std::optional<Color> GetBackgroundColorFromExportProfile(CombinedWorkspace* workspace,
                                                         const ExportImageProfile* profile);

} // namespace ExportPrintCommonCustomFilesCoreHelper

namespace OutputCustomFileCurrentPropertiesHelper {

bool AreAnyFilesMultiFrame(std::span<const std::shared_ptr<CustomFile>> files);
/// Whether a background colour could show: transparency, effects that may add it, or a turn that is no right angle.
bool CanAddBackgroundColorToFileGivenCurrentOptions(CombinedWorkspace* workspace, const CustomFile* file,
                                                    bool includeCurrentRotation, bool includeCurrentEffects);
/// The window's turn for the visible file, else the remembered one, else none.
CustomFlipRotation GetCurrentFlipRotationForFile(CombinedWorkspace* workspace, const CustomFile* file);
bool MayHaveEffectChainDataIfLoaded(CombinedWorkspace* workspace, const CustomFile* file);

} // namespace OutputCustomFileCurrentPropertiesHelper

} // namespace Vistaloom
