// Describes one video file for the metadata details panel: its container and every video, audio and timed-metadata
// track, read by a worker in one request, and what the file's own properties say of its title, place and people. The
// update and the list fill run apart, each coalesced and cancellable by kind. Interface thread.
#pragma once

#include "MetadataDetailsPanelComponents/ImageMetadataDetailsController.h"
#include "MetadataDetailsPanelComponents/VideoMetadataDetailsViewModel.h"
#include "Storage/CustomFile.h"

namespace Vistaloom {

enum class VideoMetadataViewModelUpdateType { Full, VideoTrack, AudioTrack, TimedMetadataTrack };

/// The update kind that re-selects the current track of a kind.
VideoMetadataViewModelUpdateType UpdateTypeOf(VideoTrackKind kind);

/// The lists of the sections as the panel shows them: the container's when no kind is given, else the current
/// track's of that kind.
struct VideoMetadataShownLists {
    std::function<void(std::optional<VideoTrackKind>)> Reset;
    std::function<void(std::optional<VideoTrackKind>, std::vector<MetadataShownEntry>)> Append;
};

class VideoMetadataDetailsController : public QObject {
    Q_OBJECT

public:
    using Kind = VideoMetadataViewModelUpdateType;
    using Kinds = std::set<Kind>;
    using ReadMetadata = std::function<VideoMetadataInfo(const std::filesystem::path&, const CancellationToken&)>;

    /// `read` stands for the worker's reading; tests give their own.
    explicit VideoMetadataDetailsController(const Dispatcher& dispatcher, QObject* parent = nullptr,
                                            ReadMetadata read = {});

    VideoMetadataDetailsViewModel& ViewModel() { return viewModel; }
    const VideoMetadataDetailsViewModel& ViewModel() const { return viewModel; }
    MetadataItemLayoutController& LayoutController() { return layoutController; }

    const CustomFilePtr& CurrentFile() const { return currentFile; }
    void SetCurrentFile(CustomFilePtr file) { currentFile = std::move(file); }
    /// Identifies the panel's loads of the file's properties.
    void SetFileLoadDataOwnerKey(const void* key) { ownerKey = key; }
    std::uint32_t CurrentTrackIndex(VideoTrackKind kind) const { return currentIndex[static_cast<std::size_t>(kind)]; }
    void SetCurrentTrackIndex(VideoTrackKind kind, std::uint32_t index) {
        currentIndex[static_cast<std::size_t>(kind)] = index;
    }
    void SetShownLists(VideoMetadataShownLists lists) { shown = std::move(lists); }

    /// Completes when the sections are published, or the run stopped.
    Task<> UpdateViewModel(const Kinds& kinds);
    void CancelUpdateViewModel(const Kinds& kinds) { updates.Cancel(kinds); }
    void ClearViewModel();
    /// Tells whether the filtered lists changed.
    bool ApplyFilterToViewModel(const QString& text);
    Task<> UpdateViewModelObservableLists(const Kinds& kinds);
    void ClearViewModelObservableLists();
    /// The container and the current tracks, unfiltered, with long texts written out further.
    MetadataStringTable GetAllMetadataAsStringTableDirect() const;

    bool IsUpdating() const { return updates.IsRunning(); }
    bool IsFilling() const { return fills.IsRunning(); }

    static inline const QString FailedText = QStringLiteral("Failed to read the file metadata.");
    /// Hours, minutes and seconds, the hours running past a day.
    static QString DurationText(TimeSpan duration);
    /// "A, B + 3 unnamed"; empty when no track has a name.
    static QString TrackNamesText(const VideoTrackList& tracks);
    /// The rows of a set of attributes: named ones by name only, unknown ones by their key.
    static MetadataItemViewModelList RowsOfAttributes(CustomMetadataSubBlockFormat format,
                                                      const std::vector<VideoMetadataAttribute>& attributes,
                                                      const std::set<QUuid>& alsoLeftOut = {});
    /// What the file's own properties tell of the video, in a fixed order.
    static MetadataItemViewModelList SelectedMetadataRows(const ExtraVideoProperties& properties);

private:
    using Runs = MetadataDetailsRuns<Kind>;

    Task<> UpdateViewModelDirect(Kinds kinds, Runs::CancellationPtr cancellation);
    Task<> LoadPart(const CustomFilePtr& file, CustomFilePart part);
    Task<> UpdateViewModelObservableListsDirect(Kinds kinds, Runs::CancellationPtr cancellation);
    void Publish(QString error, std::shared_ptr<VideoContainerMetadataDetailsViewModel> container,
                 std::array<std::shared_ptr<const VideoTrackList>, 3> lists);

    VideoMetadataDetailsViewModel viewModel;
    MetadataItemLayoutController layoutController;
    ReadMetadata read;
    CustomFilePtr currentFile;
    const void* ownerKey = nullptr;
    std::array<std::uint32_t, 3> currentIndex{};
    VideoMetadataShownLists shown;
    QString filterText;
    Runs updates;
    Runs fills;
};

} // namespace Vistaloom
