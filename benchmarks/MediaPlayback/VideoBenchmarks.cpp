// Video in a 1920 x 1080 window: the time to the first frame, the frames that never reach the screen, and what a
// paused video costs.
#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/MainImagePlayback.h"
#include "MediaPlayback/MainViewPlaybackManager.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QEventLoop>

#include <algorithm>
#include <ctime>
#include <set>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

constexpr int clipSeconds = 5;

/// Notes which frames it has painted.
class CountingImage : public MainImage {
public:
    using MainImage::MainImage;

    const MediaPlayer* Player = nullptr;
    std::set<qint64> PaintedFrames;

protected:
    void paintEvent(QPaintEvent* event) override {
        MainImage::paintEvent(event);
        if (!Player->Frame().isNull())
            PaintedFrames.insert(Player->Frame().cacheKey());
    }
};

void Video(benchmark::State& state) {
    const auto height = state.range(0);
    const auto framesPerSecond = state.range(1);
    TestWorkspace app({1920, 1080});
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                       QString("testsrc2=size=%1x%2:rate=%3").arg(height * 16 / 9).arg(height).arg(framesPerSecond),
                       "-f", "lavfi", "-i", "sine", "-t", QString::number(clipSeconds), "-preset", "superfast",
                       "-pix_fmt", "yuv420p", QString::fromStdString(app.Folder / "clip.mp4")});

    CountingImage image(app.Workspace, nullptr, &app.Window);
    image.setGeometry(app.Window.rect());
    image.show();
    MainViewPlaybackManager playback(app.Workspace, image);
    MediaPlayer& player = playback.Current().Video().Player();
    image.Player = &player;
    QObject::connect(&app.Workspace.Media(), &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaFullyLoaded, &playback,
                     [&](const CurrentlyVisibleMediaChangedArgs& args) {
                         image.SetState(app.Workspace.Views().GetMainImageState(), args.NewMediaSource, args.NewFile);
                     });

    QEventLoop loop;
    for ([[maybe_unused]] auto pass : state) {
        app.OpenFolder();
        if (!WaitUntil([&] { return !image.PaintedFrames.empty(); }))
            return state.SkipWithError("No frame was shown.");
    }

    const auto rest = [&] {
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    rest();
    const std::clock_t beforePause = std::clock();
    rest();
    state.counters["paused_cpu_%"] = 100.0 * static_cast<double>(std::clock() - beforePause) / CLOCKS_PER_SEC;

    QObject::connect(&player, &MediaPlayer::MediaEnded, &loop, &QEventLoop::quit);
    const std::clock_t beforePlay = std::clock();
    app.Workspace.Playback().TogglePlayMedia();
    loop.exec();
    state.counters["playing_cpu_%"] =
        100.0 * static_cast<double>(std::clock() - beforePlay) / CLOCKS_PER_SEC / clipSeconds;

    // Frames that reach the screen after the end is reported, which should be none but the redraw as it stops.
    const auto paintedAtEnd = image.PaintedFrames.size();
    rest();
    state.counters["frames_after_end"] = static_cast<double>(image.PaintedFrames.size() - paintedAtEnd);
    // The frame that is drawn again as the player stops at the end counts twice, so this cannot go below 0.
    const auto frames = static_cast<double>(clipSeconds * framesPerSecond);
    state.counters["dropped_%"] =
        100 * std::max(0.0, frames - static_cast<double>(image.PaintedFrames.size())) / frames;
}

// The time is that to the first frame. The first case also loads the player's library.
BENCHMARK(Video)->Args({1080, 60})->Args({2160, 30})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
