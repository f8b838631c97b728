/*
 * Fills one view model from an image file in stages. The update opens a reader on the pool, builds
 * new container and frame sections in local variables, puts them into the view model together and
 * then starts the thumbnail check. That check opens a reader of its own and writes picture sizes
 * into the sections' neighbouring fields, while the list fill hands out rows of sections that are
 * already published. After each wait for pool work a run tests its cancellation before it writes
 * results. A cancelled Full kind ends the whole run, a cancelled Frame kind only its frame part.
 * The text export reads whatever is published at that moment.
 */
#include "MetadataDetailsPanelComponents/ImageMetadataDetailsController.h"

#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MetadataDetailsPanelComponents/ImageMetadataBlockTree.h"
#include "Platform/NumberText.h"
#include "Platform/Pool.h"

namespace Vistaloom {
namespace {

using Kind = ImageMetadataViewModelUpdateType;
using Kinds = std::set<Kind>;

QString SizeText(QSize size) {
    return QStringLiteral("%1 by %2 pixels").arg(size.width()).arg(size.height());
}

// A size with either side at zero counts as no picture, so 160 by 0 is treated like 0 by 0.
bool IsNonZero(QSize size) {
    return size.width() > 0 && size.height() > 0;
}

/// What a frame's section needs of the reader, read in one go on the pool since every frame call may wait.
struct FrameFacts {
    // Empty when the reader threw; the other optional fields follow the same rule.
    std::optional<QSize> Dimensions;
    std::optional<ImageResolution> Dpi;
    // Filled only when the decoder reports exactly 96 by 96 and the format leaves open whether it
    // has a resolution. Empty also when the file records none.
    std::optional<ImageResolution> RecordedDpi;
    std::optional<CustomPixelFormatInfo> PixelFormat;
    // An empty list means that the read worked and found no profile, but ProfileLines turns it
    // into the same missing value as a failed read.
    std::optional<std::vector<CustomColorProfileInfo>> Profiles;
    std::optional<std::vector<MetadataColor>> Palette;
    // Tells whether the dimensions could be read. Without that the block listing is not tried, as
    // it might have to wait on the interface thread.
    bool PartRead = false;
};

// Turns an exception derived from std::exception into an empty optional, so that one failed read
// does not end the others. When the read itself returns an optional the result is nested, and
// callers flatten it with value_or(std::nullopt).
template <typename Read>
auto Try(Read read) -> std::optional<std::invoke_result_t<Read>> {
    try {
        return read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Runs on a pool thread and touches nothing of the controller. Each read is guarded separately, so
// a frame with a broken palette still gets its dimensions and profiles.
FrameFacts ReadFrameFacts(const std::shared_ptr<ImageMetadataReaderExtra>& reader, const std::filesystem::path& file,
                          std::uint32_t frame, bool wantsRecordedDpi) {
    FrameFacts facts;
    facts.Dimensions = Try([&] { return reader->GetFrameDimensions(frame); });
    facts.PartRead = facts.Dimensions.has_value();
    facts.Dpi = Try([&] { return reader->GetFrameDpi(frame); });
    // Opening the file a second time is worth it only for a doubtful value: 300 by 300 is taken as
    // it is, 96 by 96 needs the recorded value for comparison.
    if (wantsRecordedDpi && facts.Dpi && facts.Dpi->X == 96 && facts.Dpi->Y == 96)
        facts.RecordedDpi =
            Try([&] { return ReadDpiFromMetadata(MediaInput::Open(file), frame); }).value_or(std::nullopt);
    facts.PixelFormat = Try([&] { return reader->GetFramePixelFormatInfo(frame); }).value_or(std::nullopt);
    facts.Profiles = Try([&] { return reader->GetFrameColorProfileInfoList(frame); });
    facts.Palette = Try([&] { return reader->GetFrameColorPalette(frame); }).value_or(std::nullopt);
    // Also reads the frame's part for the block listing that follows on the interface thread.
    Try([&] { return reader->GetFrameMetadataBlockCount(frame); });
    return facts;
}

// No profiles gives an empty optional rather than an empty list, which the export relies on to
// tell whether there is a row to write. Each line keeps its index in the list that was read.
std::optional<std::vector<ColorProfileViewModel>> ProfileLines(const std::vector<CustomColorProfileInfo>& profiles) {
    if (profiles.empty())
        return std::nullopt;
    std::vector<ColorProfileViewModel> lines;
    for (std::size_t i = 0; i < profiles.size(); ++i)
        lines.push_back({ImageMetadataDetailsController::ColorProfileInfoToString(profiles[i]),
                         profiles[i].IsFromIccProfileBytes, static_cast<std::int32_t>(i)});
    return lines;
}

// Returns null when there is no palette, and the sections and the export take null as nothing to
// show.
std::shared_ptr<MetadataItemViewModel> PaletteRow(const std::optional<std::vector<MetadataColor>>& palette) {
    if (!palette)
        return nullptr;
    auto row = MetadataDetailsControllerSharedHelper::CreateMetadataItemViewModelFromData(
        CustomMetadataSubBlockFormat::UnknownImage, {}, {}, *palette);
    // The colours can be opened whatever their number.
    row->ParentFormat = CustomMetadataSubBlockFormat::UnknownImage;
    row->CorrectedOriginalValue = *palette;
    return row;
}

// Without an error the section's text is left as it is. With "frame" as the part, NotSupported
// reads "Enumerating the frame metadata for this file is not supported."
void SetListingError(ImageMetadataSection& section, const std::optional<ReadMetadataSubBlocksError>& error,
                     const char* part) {
    if (!error)
        return;
    section.Error = *error == ReadMetadataSubBlocksError::NotSupported
                        ? QStringLiteral("Enumerating the %1 metadata for this file is not supported.").arg(part)
                        : QStringLiteral("An error occurred while reading the %1 metadata - some metadata might not "
                                         "be shown.")
                              .arg(part);
}

// Puts the finished list behind a pointer to const, so that the section and whoever filters or
// fills from it can share the blocks without changing them.
std::shared_ptr<const MetadataSubBlockList> Share(MetadataSubBlockList blocks) {
    return std::make_shared<const MetadataSubBlockList>(std::move(blocks));
}

// Null when no container is published, when its format could not be read, or when the format has
// no entry. Callers must test for it.
const CustomContainerFormatInfo* InfoOf(const ImageMetadataDetailsViewModel& viewModel) {
    const auto& container = viewModel.ContainerMetadata;
    if (!container || !container->ContainerFormatRaw)
        return nullptr;
    return MetadataDisplayHelper::GetImageContainerFormatInfo(*container->ContainerFormatRaw);
}

/// For the export: a value's whole text, not cut at the panel's limits.
const MetadataValueToStringOptions csvOptions{
    .MaxStringLength = 1024, .MaxStringArrayLength = 100, .MaxNonStringArrayLength = 256};

} // namespace

ImageMetadataDetailsController::ImageMetadataDetailsController(const Dispatcher& dispatcher, QObject* parent)
    : QObject(parent),
      updates(dispatcher, [this](Kinds kinds, Runs::CancellationPtr c) { return UpdateViewModelDirect(kinds, c); }),
      thumbnails(dispatcher,
                 [this](Kinds kinds, Runs::CancellationPtr c) {
                     // The frame index is taken when the run starts and passed by value, so a
                     // later change of the current frame does not alter a check under way.
                     return UpdateViewModelThumbnailsDirect(kinds, currentFrameIndex, c);
                 }),
      fills(dispatcher,
            [this](Kinds kinds, Runs::CancellationPtr c) { return UpdateViewModelObservableListsDirect(kinds, c); }) {}

Task<> ImageMetadataDetailsController::UpdateViewModel(const Kinds& kinds) {
    // A new update outdates the sizes being checked as well.
    thumbnails.Cancel(kinds);
    return updates.Request(kinds);
}

// Works on local copies of the section pointers and assigns them to the view model only at the
// end. A return before that point leaves the published sections untouched.
Task<> ImageMetadataDetailsController::UpdateViewModelDirect(Kinds kinds, Runs::CancellationPtr cancellation) {
    const auto fullCancelled = [&] { return cancellation->IsCancellationRequested(Kind::Full); };
    // A full update replaces the frame as well, so cancelling Full also cancels the frame part.
    const auto frameCancelled = [&] { return cancellation->IsCancellationRequestedAny({Kind::Full, Kind::Frame}); };
    if (!currentFile) {
        ClearViewModel();
        co_return;
    }
    // Copied because the current file can be changed while this coroutine waits for the pool.
    const std::filesystem::path file = *currentFile;
    const bool full = kinds.contains(Kind::Full);
    viewModel.Error.clear();

    // A frame update keeps the published container, whose format is needed below, and starts with
    // no frame. A full update starts with neither.
    std::shared_ptr<ImageContainerMetadataDetailsViewModel> container = full ? nullptr : viewModel.ContainerMetadata;
    std::shared_ptr<ImageFrameMetadataDetailsViewModel> frame = viewModel.FrameMetadata;
    if (full || kinds.contains(Kind::Frame))
        frame = nullptr;
    QString error;
    std::uint32_t frameCount = viewModel.FrameCountRaw;
    std::shared_ptr<ImageMetadataReaderExtra> reader;
    try {
        // Opening and initialising may block, hence the pool. The path is captured by value, so
        // the worker does not depend on this object.
        reader = co_await RunOnPool([file] {
            auto opened = ImageMetadataReaderExtra::Create(MediaInput::Open(file));
            opened->InitializeReader();
            return opened;
        });
    } catch (const std::exception&) {
        // Only noted here. The run goes on to the publishing step, which shows the message and
        // resets the frame count and index.
        error = QStringLiteral("Failed to read the file metadata.");
    }
    if (fullCancelled())
        co_return;

    if (reader && full) {
        // An unreadable count is taken as one frame so that the first frame is still tried. The
        // displayed count below stays empty in that case.
        frameCount = Try([&] { return reader->GetFrameCount(); }).value_or(1);
        container = std::make_shared<ImageContainerMetadataDetailsViewModel>();
        const CustomContainerFormatInfo* info = nullptr;
        if (const auto format = Try([&] { return reader->GetImageContainerFormat(); })) {
            info = MetadataDisplayHelper::GetImageContainerFormatInfo(*format);
            // A format without an entry has an empty name, but its raw value is still kept.
            container->ContainerFormat = info ? info->Name : QString();
            container->ContainerFormatRaw = *format;
        }
        if (const auto count = Try([&] { return reader->GetFrameCount(); }))
            container->FrameCount = QString::number(*count);
        if (const auto profiles = Try([&] { return reader->GetContainerColorProfileInfoList(); }))
            container->ColorProfiles = ProfileLines(*profiles);
        if (const auto palette = Try([&] { return reader->GetContainerColorPalette(); }))
            container->ColorPaletteMetadataItem = PaletteRow(*palette);
        auto listed = ImageMetadataBlockTree::CreateSubBlockViewModels(*reader, std::nullopt, fullCancelled);
        SetListingError(*container, listed.Error, "container");
        container->MetadataSubBlocks = Share(std::move(listed.Result));
        if (info && info->IsContainerMetadataSupportIncomplete)
            container->Warning = QStringLiteral("Note that container metadata support for the container format %1 "
                                                "is incomplete.")
                                     .arg(info->Name);
        // The listing stops on the same test and may then be incomplete, so it is dropped here
        // instead of being published.
        if (fullCancelled())
            co_return;
    }

    // Limits the index to the frames present: index 7 in a file of 3 frames becomes 2, and a count
    // of 0 gives 0. The limited index is written back when publishing.
    const std::uint32_t frameIndex = std::min(currentFrameIndex, frameCount > 0 ? frameCount - 1 : 0);
    if (reader && (full || kinds.contains(Kind::Frame)) && !frameCancelled()) {
        const auto format = container ? container->ContainerFormatRaw : std::nullopt;
        const CustomContainerFormatInfo* info =
            format ? MetadataDisplayHelper::GetImageContainerFormatInfo(*format) : nullptr;
        // HasDpi has three states: true shows the resolution, false hides it, and unset leaves it
        // open. Only the open case needs the value recorded in the file.
        const bool wantsRecordedDpi = info && !info->HasDpi.has_value();
        const FrameFacts facts = co_await RunOnPool([reader, file, frameIndex, wantsRecordedDpi] {
            return ReadFrameFacts(reader, file, frameIndex, wantsRecordedDpi);
        });
        if (fullCancelled())
            co_return;
        if (!frameCancelled()) {
            frame = std::make_shared<ImageFrameMetadataDetailsViewModel>();
            if (facts.Dimensions)
                frame->Dimensions = SizeText(*facts.Dimensions);
            // A resolution of exactly 96 by 96 is often only the decoder's default: shown when the file records it.
            if (info && info->HasDpi != false && facts.Dpi) {
                // Comparing with false lets the unset state through as well as true. For an unset
                // format, 96 by 96 is shown if the file records 96.05 by 96.05, and hidden if it
                // records 72 by 72 or nothing. Any other value, such as 300 by 300, is shown
                // without a check.
                bool showDpi = true;
                if (!info->HasDpi && facts.Dpi->X == 96 && facts.Dpi->Y == 96)
                    showDpi = facts.RecordedDpi && std::abs(facts.RecordedDpi->X - facts.Dpi->X) < 0.1 &&
                              std::abs(facts.RecordedDpi->Y - facts.Dpi->Y) < 0.1;
                if (showDpi)
                    frame->Dpi = FormatNumber(facts.Dpi->X, u"0.#") + " by " + FormatNumber(facts.Dpi->Y, u"0.#");
            }
            if (facts.PixelFormat)
                frame->DecodedPixelFormat = facts.PixelFormat->GetInfoString();
            if (facts.Profiles)
                frame->ColorProfiles = ProfileLines(*facts.Profiles);
            frame->ColorPaletteMetadataItem = PaletteRow(facts.Palette);
            // The listing runs on this thread and must find the frame's part already read. If it
            // was not, a general error is reported in its place.
            if (facts.PartRead) {
                auto listed = ImageMetadataBlockTree::CreateSubBlockViewModels(*reader, frameIndex, frameCancelled);
                SetListingError(*frame, listed.Error, "frame");
                frame->MetadataSubBlocks = Share(std::move(listed.Result));
            } else {
                SetListingError(*frame, ReadMetadataSubBlocksError::Generic, "frame");
            }
            if (info && info->IsFrameMetadataSupportIncomplete)
                frame->Warning = QStringLiteral("Note that frame metadata support for the container format %1 is "
                                                "incomplete.")
                                     .arg(info->Name);
            // A listing cut short must not be published, so the frame section that is in the view
            // model stays.
            if (frameCancelled())
                frame = viewModel.FrameMetadata;
        }
    }

    // Publish.
    for (ImageMetadataSection* section :
         {static_cast<ImageMetadataSection*>(container.get()), static_cast<ImageMetadataSection*>(frame.get())}) {
        if (!section || !section->MetadataSubBlocks)
            continue;
        section->SetLayoutController(&layoutController);
        // Uses the filter text as it stands now, so text entered while the file was being read
        // counts. A section carried over from the last update is filtered again too.
        section->MetadataSubBlocksFiltered = MetadataDetailsLists::ApplyFilter(section->MetadataSubBlocks, filterText);
    }
    viewModel.Error = error;
    // A frame update leaves the count and the container alone unless the file could not be opened.
    // The count then becomes 1, which matches the frame index 0 set below.
    if (full || !reader) {
        viewModel.FrameCountRaw = reader ? frameCount : 1;
        viewModel.ContainerMetadata = container;
    }
    currentFrameIndex = reader ? frameIndex : 0;
    viewModel.CurrentFrameIndexRaw = currentFrameIndex;
    viewModel.FrameMetadata = frame;
    viewModel.Announce();
    // Must come after the container is published, because the placeholder texts depend on its
    // format.
    if (reader)
        StartThumbnailCheck(kinds);
}

// The order matters: clearing resets the Has flags and any "Unknown" text, both of which would
// otherwise keep SetThumbnailPlaceholders from writing. The task of the request is not awaited,
// since results arrive through the view model.
void ImageMetadataDetailsController::StartThumbnailCheck(const Kinds& kinds) {
    ClearViewModelThumbnails(kinds);
    SetThumbnailPlaceholders(kinds, CheckingText);
    viewModel.Announce();
    thumbnails.Request(kinds);
}

void ImageMetadataDetailsController::SetThumbnailPlaceholders(const Kinds& kinds, const QString& text) {
    const CustomContainerFormatInfo* info = InfoOf(viewModel);
    // Where the format cannot have the picture, or support for it is incomplete, the text is
    // empty: "None" would claim more than the reader can know.
    const auto mayHave = [&](bool can, bool incomplete) { return info && can && !incomplete ? text : QString(); };
    // Leaves a size that was found, and the text "Unknown", as they are.
    const auto replace = [&](QString& field, bool has, bool can, bool incomplete) {
        if (!has && field != UnknownText)
            field = mayHave(can, incomplete);
    };
    if (kinds.contains(Kind::Full)) {
        replace(viewModel.EmbeddedContainerPreviewSize, viewModel.HasEmbeddedContainerPreview,
                info && info->CanHaveContainerPreview, info && info->IsContainerMetadataSupportIncomplete);
        replace(viewModel.EmbeddedContainerThumbnailSize, viewModel.HasEmbeddedContainerThumbnail,
                info && info->CanHaveContainerThumbnail, info && info->IsContainerMetadataSupportIncomplete);
    }
    if (kinds.contains(Kind::Full) || kinds.contains(Kind::Frame))
        replace(viewModel.EmbeddedFrameThumbnailSize, viewModel.HasEmbeddedFrameThumbnail,
                info && info->CanHaveFrameThumbnail, info && info->IsFrameMetadataSupportIncomplete);
}

// Uses a reader of its own, since the check goes on after the update has completed. Sizes that are
// found are written first, and finish then replaces the remaining "Checking..." texts.
Task<> ImageMetadataDetailsController::UpdateViewModelThumbnailsDirect(Kinds kinds, std::uint32_t frameIndex,
                                                                       Runs::CancellationPtr cancellation) {
    const auto fullCancelled = [&] { return cancellation->IsCancellationRequested(Kind::Full); };
    const auto frameCancelled = [&] { return cancellation->IsCancellationRequestedAny({Kind::Full, Kind::Frame}); };
    const bool full = kinds.contains(Kind::Full);
    const bool frame = full || kinds.contains(Kind::Frame);
    // Does nothing once one of the run's kinds is cancelled, because the texts then belong to
    // whatever cancelled it.
    const auto finish = [&] {
        if (cancellation->IsCancellationRequestedAny(kinds))
            return;
        SetThumbnailPlaceholders(kinds, NoneText);
        viewModel.Announce();
    };
    if (!currentFile)
        co_return;
    const std::filesystem::path file = *currentFile;
    // Camera raw files of this kind keep their pictures where the reader cannot tell them apart.
    if (QString::fromStdString(file.extension().string()).toLower() == u".dcr") {
        if (full)
            viewModel.EmbeddedContainerPreviewSize = viewModel.EmbeddedContainerThumbnailSize = UnknownText;
        if (frame)
            viewModel.EmbeddedFrameThumbnailSize = UnknownText;
        viewModel.Announce();
        co_return;
    }

    // An empty size was not asked for or could not be read, while 0 by 0 stands for no picture.
    // Both end up without a size in the view model.
    struct Sizes {
        std::optional<CustomImageContainerFormat> Format;
        std::optional<QSize> Preview;
        std::optional<QSize> ContainerThumbnail;
        std::optional<QSize> FrameThumbnail;
        // Read only for the two formats whose frame thumbnail may not be a stored one. Its
        // presence switches on the comparison further down.
        std::optional<QSize> FrameDimensions;
    };
    std::optional<Sizes> read;
    try {
        read = co_await RunOnPool([file, full, frame, frameIndex] {
            const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(file));
            reader->InitializeReader();
            Sizes sizes;
            // Not guarded by Try: a failure leaves the whole result empty, so the format is always
            // set where it is dereferenced below.
            sizes.Format = reader->GetImageContainerFormat();
            const auto* info = MetadataDisplayHelper::GetImageContainerFormatInfo(*sizes.Format);
            // A format without an entry is not ruled out, so all its pictures are tried.
            if (full && (!info || info->CanHaveContainerPreview))
                sizes.Preview = Try([&] { return reader->GetPreviewSize(); });
            if (full && (!info || info->CanHaveContainerThumbnail))
                sizes.ContainerThumbnail = Try([&] { return reader->GetContainerThumbnailSize(); });
            if (frame && (!info || info->CanHaveFrameThumbnail)) {
                sizes.FrameThumbnail = Try([&] { return reader->GetFrameThumbnailSize(frameIndex); });
                const auto format = *sizes.Format;
                if (sizes.FrameThumbnail && IsNonZero(*sizes.FrameThumbnail) &&
                    (format == CustomImageContainerFormat::Unknown || format == CustomImageContainerFormat::Raw)) {
                    // A frame check has not read the container's thumbnail yet but needs it for
                    // the comparison. It is not published in that case, since only a full check
                    // writes container sizes.
                    if (!sizes.ContainerThumbnail)
                        sizes.ContainerThumbnail = Try([&] { return reader->GetContainerThumbnailSize(); });
                    // The reader reported the container's thumbnail once more.
                    if (sizes.ContainerThumbnail == sizes.FrameThumbnail)
                        sizes.FrameThumbnail = QSize(0, 0);
                }
                if (sizes.FrameThumbnail && IsNonZero(*sizes.FrameThumbnail) &&
                    (format == CustomImageContainerFormat::JpegXr || format == CustomImageContainerFormat::Heif))
                    sizes.FrameDimensions = Try([&] { return reader->GetFrameDimensions(frameIndex); });
            }
            return sizes;
        });
    } catch (const std::exception&) {
    }
    // Only a cancelled Full kind drops everything. If just the frame is outdated, the container
    // sizes are still written and the frame size is skipped below.
    if (fullCancelled())
        co_return;
    if (read) {
        if (full && read->Preview && IsNonZero(*read->Preview)) {
            viewModel.EmbeddedContainerPreviewSize = SizeText(*read->Preview);
            viewModel.HasEmbeddedContainerPreview = true;
            viewModel.EmbeddedContainerPreviewSizeRaw = *read->Preview;
        }
        if (full && read->ContainerThumbnail && IsNonZero(*read->ContainerThumbnail)) {
            viewModel.EmbeddedContainerThumbnailSize = SizeText(*read->ContainerThumbnail);
            viewModel.HasEmbeddedContainerThumbnail = true;
            viewModel.EmbeddedContainerThumbnailSizeRaw = *read->ContainerThumbnail;
        }
        if (frame && !frameCancelled() && read->FrameThumbnail && IsNonZero(*read->FrameThumbnail)) {
            const QSize thumb = *read->FrameThumbnail;
            // A thumbnail within one pixel of a sixteenth of the frame on both sides may not be a
            // stored picture. For a frame of 4000 by 3000 that is 250 by 187.5, so 250 by 188 is
            // marked and 160 by 120 is not.
            bool mayNotBeEmbedded = false;
            if (const auto& size = read->FrameDimensions)
                mayNotBeEmbedded = std::abs(thumb.width() - size->width() * 0.0625) <= 1.0 &&
                                   std::abs(thumb.height() - size->height() * 0.0625) <= 1.0;
            viewModel.EmbeddedFrameThumbnailSize = SizeText(thumb);
            viewModel.HasEmbeddedFrameThumbnail = true;
            viewModel.EmbeddedFrameThumbnailSizeRaw = thumb;
            viewModel.EmbeddedFrameThumbnailMayNotBeEmbedded = mayNotBeEmbedded;
        }
    }
    finish();
}

// Full clears the container's fields and the frame's, Frame only the latter. Announcing the change
// is left to the caller.
void ImageMetadataDetailsController::ClearViewModelThumbnails(const Kinds& kinds) {
    if (kinds.contains(Kind::Full)) {
        viewModel.EmbeddedContainerPreviewSize.clear();
        viewModel.HasEmbeddedContainerPreview = false;
        viewModel.EmbeddedContainerPreviewSizeRaw = {0, 0};
        viewModel.EmbeddedContainerThumbnailSize.clear();
        viewModel.HasEmbeddedContainerThumbnail = false;
        viewModel.EmbeddedContainerThumbnailSizeRaw = {0, 0};
    }
    if (kinds.contains(Kind::Full) || kinds.contains(Kind::Frame)) {
        viewModel.EmbeddedFrameThumbnailSize.clear();
        viewModel.HasEmbeddedFrameThumbnail = false;
        viewModel.EmbeddedFrameThumbnailSizeRaw = {0, 0};
        viewModel.EmbeddedFrameThumbnailMayNotBeEmbedded = false;
    }
}

// Cancels first, so that a run still waiting for the pool does not write into the emptied view
// model. The current file, the filter text and the list fill are not touched, but the frame index
// returns to 0, so a wanted frame must be set afterwards.
void ImageMetadataDetailsController::ClearViewModel() {
    thumbnails.Cancel({Kind::Full});
    updates.Cancel({Kind::Full});
    // A running fill may keep these sections alive through its shared pointer, so they are
    // detached from the layout controller before they are let go.
    for (const ImageMetadataSection* section :
         {static_cast<const ImageMetadataSection*>(viewModel.ContainerMetadata.get()),
          static_cast<const ImageMetadataSection*>(viewModel.FrameMetadata.get())})
        if (section)
            section->SetLayoutController(nullptr);
    currentFrameIndex = 0;
    viewModel.Error.clear();
    viewModel.FrameCountRaw = 1;
    viewModel.CurrentFrameIndexRaw = 0;
    viewModel.ContainerMetadata = nullptr;
    viewModel.FrameMetadata = nullptr;
    ClearViewModelThumbnails({Kind::Full});
    viewModel.Announce();
}

bool ImageMetadataDetailsController::ApplyFilterToViewModel(const QString& text) {
    // Kept for later updates, which apply it to the sections they publish.
    filterText = text;
    bool changed = false;
    for (ImageMetadataSection* section : {static_cast<ImageMetadataSection*>(viewModel.ContainerMetadata.get()),
                                          static_cast<ImageMetadataSection*>(viewModel.FrameMetadata.get())}) {
        // The compound assignment evaluates the call for both sections; a short-circuiting "or"
        // would leave the frame unfiltered once the container had changed.
        if (section)
            changed |= section->ApplyFilter(text);
    }
    return changed;
}

Task<> ImageMetadataDetailsController::UpdateViewModelObservableLists(const Kinds& kinds) {
    return fills.Request(kinds);
}

void ImageMetadataDetailsController::ClearViewModelObservableLists() {
    // Cancelled before the lists are emptied, so that the running fill can see that it has to stop
    // adding rows.
    fills.Cancel({Kind::Full});
    // Calling an empty std::function throws, and the lists may not have been set yet.
    if (shown.Reset) {
        shown.Reset(Kind::Full);
        shown.Reset(Kind::Frame);
    }
}

// Fills the container's list first and then the frame's, which is refilled for either kind. The
// frame section is fetched only after the container's fill has ended, so one published in between
// is used.
Task<> ImageMetadataDetailsController::UpdateViewModelObservableListsDirect(Kinds kinds,
                                                                            Runs::CancellationPtr cancellation) {
    if (!shown.Append)
        co_return;
    if (kinds.contains(Kind::Full)) {
        // The container's rows stop only for a cancelled Full, the frame's for either kind.
        co_await FillSection(Kind::Full, viewModel.ContainerMetadata, {Kind::Full}, cancellation);
        if (cancellation->IsCancellationRequested(Kind::Full))
            co_return;
    }
    co_await FillSection(Kind::Frame, viewModel.FrameMetadata, {Kind::Full, Kind::Frame}, cancellation);
}

Task<> ImageMetadataDetailsController::FillSection(Kind which, std::shared_ptr<const ImageMetadataSection> section,
                                                   Kinds stopKinds, Runs::CancellationPtr cancellation) {
    // Called without a test of its own; the caller has tested only Append, so both functions must
    // be set together.
    shown.Reset(which);
    co_await MetadataDetailsLists::FillSection(
        section,
        [this, which]() -> const MetadataSectionBlocks* {
            // Looks up the section anew on each call, so it gives the one published at that
            // moment, which may no longer be the one passed in.
            if (which == Kind::Full)
                return viewModel.ContainerMetadata.get();
            return viewModel.FrameMetadata.get();
        },
        [cancellation, stopKinds] { return cancellation->IsCancellationRequestedAny(stopKinds); },
        [this, which](std::vector<MetadataShownEntry> batch) { shown.Append(which, std::move(batch)); });
}

// For the description "sRGB", ICC bytes and the type string "RGB" this gives "sRGB (embedded ICC;
// color space type: RGB)". An empty type string leaves out the part from the semicolon on.
QString ImageMetadataDetailsController::ColorProfileInfoToString(const CustomColorProfileInfo& profile) {
    QString text = profile.Description + " (" + (profile.IsFromIccProfileBytes ? "embedded ICC" : "metadata tag");
    if (const QString type = GetColorSpaceTypeString(profile.ColorSpaceType); !type.isEmpty())
        text += "; color space type: " + type;
    return text + ")";
}

// Builds one string list per row from what is published and starts no read. It takes the full
// block lists, not the filtered ones.
MetadataStringTable ImageMetadataDetailsController::GetAllMetadataAsStringTableDirect() const {
    MetadataStringTable table;
    // Puts each profile in a cell of its own after the label.
    const auto profileRow = [](QStringList row, const std::optional<std::vector<ColorProfileViewModel>>& profiles) {
        if (profiles)
            for (const auto& profile : *profiles)
                row << profile.DisplayString;
        return row;
    };
    // Sets the blocks off with an empty row, and adds nothing at all when there are none.
    const auto append = [&](const MetadataSubBlockList* blocks) {
        if (!blocks || blocks->empty())
            return;
        table.emplace_back();
        std::ranges::move(MetadataSubBlocksStringTable(blocks, true, csvOptions), std::back_inserter(table));
    };
    if (const auto& c = viewModel.ContainerMetadata) {
        table.push_back({"Container metadata"});
        table.push_back({"Container format:", c->ContainerFormat});
        table.push_back({"Frame count:", c->FrameCount});
        if (c->ColorProfiles)
            table.push_back(profileRow({"Color profiles:"}, c->ColorProfiles));
        if (c->ColorPaletteMetadataItem)
            table.push_back({"Color palette:", c->ColorPaletteMetadataItem->Value()});
        // Tests the flag and not the text, which may read "Checking..." or "None" and is not a
        // size.
        if (viewModel.HasEmbeddedContainerPreview)
            table.push_back({"Embedded preview:", viewModel.EmbeddedContainerPreviewSize});
        if (viewModel.HasEmbeddedContainerThumbnail)
            table.push_back({"Embedded thumbnail:", viewModel.EmbeddedContainerThumbnailSize});
        append(c->MetadataSubBlocks.get());
    }
    if (const auto& f = viewModel.FrameMetadata) {
        // Two empty rows part the sections, but only when container rows come before.
        if (!table.empty())
            table.insert(table.end(), 2, QStringList());
        table.push_back({viewModel.FrameMetadataTitle()});
        table.push_back({"Dimensions:", f->Dimensions});
        if (!f->Dpi.isEmpty())
            table.push_back({"Dpi:", f->Dpi});
        table.push_back({"Decoded pixel format:", f->DecodedPixelFormat});
        // The frame states "None" when it has no profiles, whereas the container leaves the row
        // out.
        table.push_back(f->ColorProfiles ? profileRow({"Color profiles:"}, f->ColorProfiles)
                                         : QStringList{"Color profiles:", "None"});
        if (f->ColorPaletteMetadataItem)
            table.push_back({"Color palette:", f->ColorPaletteMetadataItem->Value()});
        if (viewModel.HasEmbeddedFrameThumbnail)
            table.push_back({"Embedded thumbnail:", viewModel.EmbeddedFrameThumbnailSize});
        append(f->MetadataSubBlocks.get());
    }
    return table;
}

} // namespace Vistaloom
