// What the panel shows of a video: its container and the current video, audio and timed-metadata track. The sections
// are built whole and then published; only their filtered lists change afterwards. Interface thread.
#pragma once

#include "Imaging/Codecs/VideoMetadataInfo.h"
#include "MetadataDetailsPanelComponents/MetadataDetailsLists.h"

#include <QObject>

#include <array>

namespace Vistaloom {

using VideoTrackKind = VideoTrackInfo::Kind;
constexpr std::array videoTrackKinds{VideoTrackKind::Video, VideoTrackKind::Audio, VideoTrackKind::TimedMetadata};

/// The texts that differ between the three kinds of track.
struct VideoTrackKindTexts {
    /// "Video track metadata"; with several tracks "Video track 2 metadata".
    const char* Singular;
    const char* Numbered;
    /// In the container's summary: "Video tracks".
    const char* Plural;
};
const VideoTrackKindTexts& TextsOf(VideoTrackKind kind);

struct VideoContainerMetadataDetailsViewModel : MetadataSectionBlocks {
    QString ContainerTypeRaw;
    QString ContainerType;
    QString Duration;
    QString TotalBitrate;
    /// By kind of track: how many there are, and the names of those that have one.
    std::array<QString, 3> TrackCount;
    std::array<QString, 3> TrackNamesString;

    /// The count, followed by the names in parentheses when there are any.
    QString TracksString(VideoTrackKind kind) const;
};

struct VideoTrackMetadataDetailsViewModel : MetadataSectionBlocks {
    QString Name;
    QString Type;
    QString Language;
    /// Of a video track.
    QString Dimensions;
    /// Of a timed-metadata track.
    QString DispatchType;
};

using VideoTrackList = std::vector<std::shared_ptr<VideoTrackMetadataDetailsViewModel>>;

/// The tracks of one kind, and the one shown.
struct VideoTrackGroup {
    std::uint32_t CountRaw = 0;
    std::uint32_t CurrentIndexRaw = 0;
    std::shared_ptr<const VideoTrackList> List;
    std::shared_ptr<VideoTrackMetadataDetailsViewModel> Current;

    bool HasMultiple() const { return CountRaw > 1; }
    bool CanGoToPrevious() const { return CurrentIndexRaw > 0; }
    bool CanGoToNext() const { return CountRaw > 0 && CurrentIndexRaw < CountRaw - 1; }
};

class VideoMetadataDetailsViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QString Error;
    std::shared_ptr<VideoContainerMetadataDetailsViewModel> ContainerMetadata;
    std::array<VideoTrackGroup, 3> Tracks;

    VideoTrackGroup& Group(VideoTrackKind kind) { return Tracks[static_cast<std::size_t>(kind)]; }
    const VideoTrackGroup& Group(VideoTrackKind kind) const { return Tracks[static_cast<std::size_t>(kind)]; }
    /// "Audio track metadata", or with several tracks "Audio track 2 metadata".
    QString TrackMetadataTitle(VideoTrackKind kind) const;

    /// After any of the fields above changed.
    void Announce() { Q_EMIT Changed(); }

Q_SIGNALS:
    void Changed();
};

} // namespace Vistaloom
