// Plays one video file at a time. A command shows in what the player reports at once, and on the screen shortly after.
// Without a file it holds no thread and no library. Interface thread.
#pragma once

#include "MediaPlayback/Video/VideoStatus.h"

#include <QImage>
#include <QObject>

#include <filesystem>
#include <future>

namespace Vistaloom {

class VideoEngine;

class MediaPlayer : public QObject {
    Q_OBJECT

public:
    MediaPlayer();
    ~MediaPlayer() override;

    /// Starts loading the library, for a video that is on its way.
    static void Prepare();

    /// Paused on the first frame. The path is absolute. Close first to have a fresh core play it.
    /// `expectedSize` is that of its picture, or empty.
    void Open(const std::filesystem::path& file, QSizeF expectedSize);
    void Close();

    const VideoStatus& Status() const { return status; }
    bool IsOpening() const { return engine && !status.IsOpen && !status.Failure; }
    bool IsPlaying() const { return isUnpaused && status.IsOpen; }
    /// Playing, or going to once the file is open.
    bool IsUnpaused() const { return isUnpaused; }

    /// At the end, it starts over.
    void Play();
    void Pause();
    /// Exact, and kept within the video.
    void Seek(TimeSpan position);
    void Skip(TimeSpan amount, bool forward);
    /// Pauses.
    void StepFrame(bool forward);

    // These three last until Close.
    void SetPlaybackRate(double rate);
    /// The amplitude, from 0 to 1.
    void SetVolume(double volume, bool isMuted);
    /// Whether the frames come with the subtitles drawn into them.
    void SetDrawsSubtitles(bool draws);
    /// Where the subtitles that it draws stand: 100 at the bottom of the frame, 0 at the top.
    void SetSubtitlePosition(int percent);
    /// Nothing switches that kind of track off.
    void SelectTrack(CustomTrackType type, std::optional<int> id);

    /// The whole picture as it is stored, stretched to that size. There are no frames until it is set for the file.
    void SetFrameSize(QSize size);
    const QImage& Frame() const { return frame; }
    /// What the core holds for one of its options once what was asked before is done, for tests. Only with a file.
    std::future<std::string> ReadOption(const char* property);

Q_SIGNALS:
    /// It has opened, failed, ended, started or paused.
    void StateChanged();
    /// It has played to its end. Follows StateChanged, unless a listener of that has moved the player on.
    void MediaEnded();
    /// Also for the duration. A few times a second while it plays.
    void PositionChanged();
    /// The format, the tracks or the subtitle text.
    void ContentChanged();
    void FrameChanged();

private:
    void Reset();
    void TakeNews();
    void TakeStatus(VideoStatus latest);
    /// Tells of a move to there, which the core has been asked for.
    void Moved(TimeSpan position);

    std::unique_ptr<VideoEngine> engine;
    VideoStatus status;
    QImage frame;
    bool isUnpaused = false;
    bool scalesOnThreads = false;
    /// Frame steps have been asked for since the last status, so the position is no longer known here.
    bool hasUnreportedSteps = false;
    TimeSpan announcedPosition;
};

} // namespace Vistaloom
