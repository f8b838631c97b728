#include "MediaPlayback/Video/MediaPlayer.h"

#include "MediaPlayback/Video/Mpv.h"
#include "MediaPlayback/Video/VideoEngine.h"
#include "Platform/Pool.h"
#include "Platform/SystemCores.h"

#include <cmath>

namespace Vistaloom {

namespace {

constexpr TimeSpan positionInterval = std::chrono::milliseconds(100);

QString YesOrNo(bool value) {
    return value ? "yes" : "no";
}

double Megapixels(QSizeF size) {
    return size.width() * size.height() / 1e6;
}

/// The core's scaler with threads takes ten times as long to set up for each size, and more work for each frame, so it
/// is used only where one thread would not keep up with 60 frames a second.
bool NeedsThreadsToScale(QSize from, QSize to) {
    const double milliseconds = 0.5 * Megapixels(from) + (from == to ? 0 : 2 * Megapixels(to));
    return milliseconds > 10;
}

} // namespace

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer() {
    blockSignals(true);
    Close();
}

void MediaPlayer::Prepare() {
    RunOnPool([] {
        try {
            MpvLibrary::Get();
        } catch (const std::runtime_error&) {
            // The video reports it as it opens.
        }
    });
}

void MediaPlayer::Open(const std::filesystem::path& file, QSizeF expectedSize) {
    if (!engine) {
        engine = std::make_unique<VideoEngine>(
            [this] { QMetaObject::invokeMethod(this, &MediaPlayer::TakeNews, Qt::QueuedConnection); });
    }
    // Every thread holds back the first frame by one more, and has frames of its own in memory. The core's own count
    // of cores ("0") would take every core of the affinity, past a quota.
    const bool isModest = !expectedSize.isEmpty() && Megapixels(expectedSize) < 2.5;
    const unsigned cores = SystemCores::Usable();
    engine->Set("vd-lavc-threads", QString::number(isModest ? std::min(cores, 4U) : cores));
    engine->Open(file);
    Reset();
}

std::future<std::string> MediaPlayer::ReadOption(const char* property) {
    return engine->Read(property);
}

void MediaPlayer::Close() {
    if (!engine)
        return;
    engine->Stop();
    RunOnPool([windingDown = std::move(engine)] {});
    scalesOnThreads = false;
    Reset();
}

void MediaPlayer::Reset() {
    status = {};
    frame = {};
    isUnpaused = false;
    hasUnreportedSteps = false;
    announcedPosition = {};
    Q_EMIT ContentChanged();
    Q_EMIT FrameChanged();
}

void MediaPlayer::Play() {
    if (!engine || isUnpaused || status.Failure)
        return;
    if (status.IsAtEnd)
        Seek({});
    isUnpaused = true;
    engine->Set("pause", "no");
    Q_EMIT StateChanged();
}

void MediaPlayer::Pause() {
    if (!std::exchange(isUnpaused, false))
        return;
    engine->Set("pause", "yes");
    Q_EMIT StateChanged();
}

void MediaPlayer::Seek(TimeSpan position) {
    if (!engine || status.Failure)
        return;
    position = std::max(TimeSpan(), status.IsOpen ? std::min(position, status.Duration) : position);
    engine->Seek(position);
    hasUnreportedSteps = false;
    Moved(position);
}

void MediaPlayer::Skip(TimeSpan amount, bool forward) {
    // No further than the video is long, so that the sum cannot overflow.
    amount = std::min(amount, status.Duration);
    if (amount <= TimeSpan())
        return;
    const TimeSpan target = status.Position + (forward ? amount : -amount);
    if (!hasUnreportedSteps)
        return Seek(target);
    // The frame steps before have not said where they came to, so the core skips from there.
    if (!engine || status.Failure)
        return;
    engine->SeekBy(forward ? amount : -amount);
    Moved(std::clamp(target, TimeSpan(), status.Duration));
}

void MediaPlayer::Moved(TimeSpan position) {
    // The core pauses itself at the end, which it may have reached unknown to us.
    if (isUnpaused)
        engine->Set("pause", "no");
    status.Position = announcedPosition = position;
    status.IsAtEnd = false;
    Q_EMIT PositionChanged();
}

void MediaPlayer::StepFrame(bool forward) {
    Pause();
    if (!engine)
        return;
    engine->Step(forward);
    hasUnreportedSteps = true;
}

void MediaPlayer::SetPlaybackRate(double rate) {
    if (engine)
        engine->Set("speed", QString::number(rate));
}

void MediaPlayer::SetVolume(double volume, bool isMuted) {
    if (!engine)
        return;
    engine->Set("volume", QString::number(100 * std::cbrt(volume))); // The core's scale is cubic.
    engine->Set("mute", YesOrNo(isMuted));
}

void MediaPlayer::SetDrawsSubtitles(bool draws) {
    if (engine)
        engine->Set("sub-visibility", YesOrNo(draws));
}

void MediaPlayer::SetSubtitlePosition(int percent) {
    if (engine)
        engine->Set("sub-pos", QString::number(std::clamp(percent, 0, 100)));
}

void MediaPlayer::SelectTrack(CustomTrackType type, std::optional<int> id) {
    if (!status.IsOpen)
        return;
    engine->Set(type == CustomTrackType::Audio ? "aid" : "sid", id ? QString::number(*id) : "no");
    if (type == CustomTrackType::Caption && id && !isUnpaused)
        engine->CatchUpWithSubtitles();
    // The choice is what is reported until the core has carried it out, and the line of the track before is not
    // drawn under it. Choices that come quicker than the core reports would otherwise be shown a status late.
    for (MediaTrack& track : status.Tracks) {
        if (track.Type == type)
            track.IsSelected = track.Id == id;
    }
    if (type == CustomTrackType::Caption)
        status.SubtitleText.clear();
    Q_EMIT ContentChanged();
}

void MediaPlayer::SetFrameSize(QSize size) {
    if (!engine)
        return;
    if (const bool wanted = NeedsThreadsToScale(status.Format.StoredSize, size);
        std::exchange(scalesOnThreads, wanted) != wanted)
        engine->Set("sws-allow-zimg", YesOrNo(wanted));
    engine->Frames().SetSize(size);
}

void MediaPlayer::TakeNews() {
    if (!engine)
        return;
    if (QImage latest = engine->Frames().TakeFrame(); !latest.isNull()) {
        frame = std::move(latest);
        Q_EMIT FrameChanged();
    }
    if (auto latest = engine->TakeStatus())
        TakeStatus(std::move(*latest));
}

void MediaPlayer::TakeStatus(VideoStatus latest) {
    // A status comes only once every request has been carried out.
    hasUnreportedSteps = false;
    const VideoStatus before = std::exchange(status, std::move(latest));
    const bool hasPlayedOut = status.IsAtEnd && isUnpaused;
    if (status.IsAtEnd || status.Failure)
        isUnpaused = false;
    if (hasPlayedOut)
        engine->Set("pause", "yes");

    if (status.Format != before.Format || status.Tracks != before.Tracks || status.SubtitleText != before.SubtitleText)
        Q_EMIT ContentChanged();

    const TimeSpan moved = status.Position - announcedPosition;
    const bool isNegligible = moved == TimeSpan() || (isUnpaused && moved > TimeSpan() && moved < positionInterval);
    if (!isNegligible || status.Duration != before.Duration) {
        announcedPosition = status.Position;
        Q_EMIT PositionChanged();
    }

    if (hasPlayedOut || status.IsOpen != before.IsOpen || status.IsAtEnd != before.IsAtEnd ||
        status.Failure != before.Failure || status.HasSoundFailed != before.HasSoundFailed)
        Q_EMIT StateChanged();
    if (hasPlayedOut && status.IsAtEnd)
        Q_EMIT MediaEnded();
}

} // namespace Vistaloom
