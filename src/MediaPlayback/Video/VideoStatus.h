// What the player knows of its file at one moment. Plain values.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"
#include "Platform/TimeSpan.h"

#include <QSize>

#include <vector>

namespace Vistaloom {

enum class CustomTrackType { Audio, Caption };

struct MediaTrack {
    CustomTrackType Type = CustomTrackType::Audio;
    int Id = 0;
    /// The title, or else the language; may be empty.
    QString Label;
    bool IsSelected = false;
    /// Subtitles that are pictures have no text to draw from.
    bool IsPictures = false;

    bool operator==(const MediaTrack&) const = default;
};

struct VideoFormat {
    /// With square pixels, before the rotation. Empty for a file that has only sound.
    QSize StoredSize;
    /// Degrees clockwise that make the picture upright; a multiple of 90.
    int Rotation = 0;

    QSize UprightSize() const { return Rotation % 180 == 0 ? StoredSize : StoredSize.transposed(); }
    bool operator==(const VideoFormat&) const = default;
};

struct VideoStatus {
    bool IsOpen = false;
    bool IsAtEnd = false;
    TimeSpan Position;
    TimeSpan Duration;
    VideoFormat Format;
    std::vector<MediaTrack> Tracks;
    /// With the style tags of the ASS format.
    QString SubtitleText;
    /// The sound could not be decoded from some point on, while the pictures play on.
    bool HasSoundFailed = false;
    std::optional<CustomMediaFailedError> Failure;

    bool operator==(const VideoStatus&) const = default;
};

} // namespace Vistaloom
