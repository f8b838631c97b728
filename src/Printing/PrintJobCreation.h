// Makes a print job from the files chosen for printing and a print profile: it loads the files' basic properties,
// expands the frames of multi-frame files when they print separately, turns the profile's sizes and margins into
// inches, and gives each image a renderer that holds its own copy of the export options. No pixels are produced
// here; a renderer draws its image through the export pipeline when a page needs it, at the size the page asks for.
// Interface thread; renderers work on the pool from their own snapshot.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/Profiles/PrintProfile.h"
#include "Printing/PrintJob.h"
#include "Storage/CustomFile.h"

#include <filesystem>
#include <functional>

namespace Vistaloom {

class CombinedWorkspace;

struct CustomPrintJobCreationResult {
    std::shared_ptr<CustomPrintJob> Result;
    /// Each text once, in the order first met; none when there are none.
    std::optional<QStringList> Warnings;
};

struct CustomPrintJobImageCreationResult {
    CustomPrintJobImage Result;
    std::optional<QStringList> Warnings;
};

/// Draws one image, frame or video still to pixels: whole, unturned and uncropped, with its effects and alpha, in
/// sRGB unless the options name an RGB output space, whose numbers it keeps.
class PrintImageRenderer final : public IPrintImageRenderer {
public:
    /// `options` is copied; `sourceSize` is the upright pixel size of what is drawn.
    PrintImageRenderer(std::filesystem::path file, Size sourceSize, const ExportImageOptions& options);

    Task<RenderedPrintImage> Render(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                    CancellationToken cancellation) const override;

    /// The size that a request comes to: a side larger than the source is dropped, and an absent side follows from
    /// the other by the source's ratio. Both absent is the source's size.
    static QSize RenderSize(QSize sourceSize, std::optional<std::uint32_t> width, std::optional<std::uint32_t> height);

    const ExportImageOptions& Options() const { return *options; }

private:
    std::filesystem::path file;
    Size sourceSize;
    std::shared_ptr<const ExportImageOptions> options;
};

namespace CreatePrintJobHelper {

/// The format that the print profile names for its images. Printing draws pixels straight from the pipeline, but
/// the option sections are told this format so that they offer what it can hold.
inline constexpr CustomExportImageFormat VirtualExportImageFormat = CustomExportImageFormat::JpegXr;

using LoadingProgressCallback = std::function<void(int)>;
using ShouldCancel = std::function<bool()>;

/// None when there is nothing to print or `shouldCancel` said so. `cache` may be null: the job then has its own.
/// Throws what building the options throws; the caller reports it.
Task<std::optional<CustomPrintJobCreationResult>>
CreatePrintJob(CustomFileList filesToPrint, std::shared_ptr<const PrintProfile> givenProfile,
               LoadingProgressCallback loadingProgressCallback, ShouldCancel shouldCancel,
               CombinedWorkspace* localWorkspace, std::shared_ptr<ExportImageOptionsCreationCache> cache);

/// One job image for the file, or for one of its frames.
Task<CustomPrintJobImageCreationResult> GetCustomPrintJobImage(ExportImageProfile exportProfile,
                                                               CustomFilePtr customFile,
                                                               std::optional<std::uint32_t> frameIndexOverride,
                                                               bool includeImageDpi, CombinedWorkspace* localWorkspace,
                                                               std::shared_ptr<ExportImageOptionsCreationCache> cache);

/// The options that a renderer draws with, from those that the export profile gives.
ExportImageOptionsPtr RenderOptionsFrom(const ExportImageOptions& baseOptions);

/// The frames of a file as its decoder counts them; 1 when they cannot be read. Blocks.
std::uint32_t ReadFrameCount(const std::filesystem::path& file, const CancellationToken& cancellation = {});

} // namespace CreatePrintJobHelper
} // namespace Vistaloom
