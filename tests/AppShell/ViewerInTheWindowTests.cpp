// The viewer and the file info panel as the assembled program wires them, driven by clicks and keys: what a click
// asks of a file that has still to load, and buttons that stay under the pointer.
#include "AssembledPage.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreDialogs/DialogBase.h"
#include "ImageGridComponent/ImageGrid.h"
#include "ImageGridComponent/ImageGridViewModel.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/Bars/CustomMediaControls.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Platform/GeometryQt.h"
#include "Platform/StorageItem.h"
#include "Settings/Model/AppSettings.h"
#include "Storage/CustomFile.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Program/TwiceTheScale.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QAbstractAnimation>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

class ViewerInTheWindowTest : public testing::Test {
protected:
    explicit ViewerInTheWindowTest(QSize windowSize = {1100, 800}) : app(windowSize) {}

    bool IsPlaying() const { return app.Workspace().Playback().GetCurrentlyVisibleMediaPlaybackPosition().IsPlaying; }

    CustomFilePtr File(const QString& name) const {
        const auto& files = app.Session().FilesFiltered();
        const auto file =
            std::ranges::find(files, name, [](const CustomFilePtr& each) { return each->File()->Name(); });
        Require(file != files.end(), name.toStdString() + " is not listed.");
        return *file;
    }

    MediaInfoPanel& OpenInfoPanel() {
        PressKey(app.Window, Qt::Key_I, Qt::AltModifier);
        MediaInfoPanel* panel = nullptr;
        Require(WaitUntil([&] { return (panel = TryFind<MediaInfoPanel>(app.Window)) != nullptr; }),
                "The file info panel did not open.");
        Settle();
        return *panel;
    }

    /// Opens the file with its fields editable at once and saved by Enter, types `text` over what the field's box
    /// holds and presses Enter.
    MediaInfoPanel& TypeInto(const QString& name, MediaInfoField field, const QString& text) {
        app.ChangeAppSettings([](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = false;
            settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
            settings.SavedSessionSettings.EditMetadataSaveOption = EditMetadataSaveOption::SaveOnEnter;
        });
        app.Open(name);
        MediaInfoPanel& panel = OpenInfoPanel();
        Await(panel.StartEdit(field));
        QWidget& box = *panel.Editor(field).FocusTarget();
        Require(WaitUntil([&] { return box.hasFocus(); }), "The field's box did not take the keys.");
        PressKey(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
        PressKey(box, Qt::Key_Return);
        return panel;
    }

    QPoint PlaceOf(const QWidget& root, const QString& name) { return Find(root, name).mapTo(&app.Window, QPoint()); }

    static void Require(bool condition, const std::string& what) {
        if (!condition)
            throw std::runtime_error(what);
    }

    AssembledPage app;
};

// Far from the file shown before, a video has still to load when its play button is clicked: it plays once it has,
// unless the user has moved to another file in the meantime.
TEST_F(ViewerInTheWindowTest, AVideosPlayButtonPlaysItOnceItHasLoadedWhereverItIs) {
    for (const char* name : {"img8.mp4", "img9.mp4"})
        MakeVideo(app.Folder / name, {.Seconds = 5});
    app.OpenPhotos(7);
    PressKey(app.Window, Qt::Key_G);
    auto& grid = Find<ImageGrid>(app.Window);
    ASSERT_TRUE(WaitUntil([&] { return grid.ViewModel().Items().size() == 9; }));
    Settle();
    const auto& items = grid.ViewModel().Items();
    const auto video = std::ranges::find(items, File("img9.mp4"), &ImageGridItem::File);
    ASSERT_NE(video, items.end());
    Click(grid, video->PlayButtonBounds().center().toPoint());
    EXPECT_EQ(app.Workspace().CurrentViewMode(), UIMediaViewModeOption::Single);
    EXPECT_TRUE(app.WaitUntilShown("img9.mp4"));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(); }));

    PressKey(app.Window, Qt::Key_Home);
    ASSERT_TRUE(app.WaitUntilShown("img1.jpg"));
    app.Session().SetCurrentFile(File("img9.mp4"));
    app.Workspace().Playback().TogglePlayMedia(true);
    app.Session().SetCurrentFile(File("img8.mp4"));
    ASSERT_TRUE(app.WaitUntilShown("img8.mp4"));
    PressKey(app.Window, Qt::Key_Right);
    ASSERT_TRUE(app.WaitUntilShown("img9.mp4"));
    Settle();
    EXPECT_FALSE(IsPlaying()) << "the request went with the file that the user left";
}

// Paused, the panel's frame buttons step without playing on; the buttons keep their places when the one that goes
// back to the first frame comes and goes.
TEST_F(ViewerInTheWindowTest, TheInfoPanelsFrameButtonsStepWithoutPlayingAndKeepTheirPlaces) {
    app.Folder.Write("a.gif", MakeGif({160, 120}, {{Qt::red, 200}, {Qt::green, 200}, {Qt::blue, 200}}));
    app.Open("a.gif");
    WorkspacePlaybackManager& playback = app.Workspace().Playback();
    ASSERT_TRUE(WaitUntil([&] { return playback.CurrentlyVisibleMediaIsPlayingAnimation(); }));
    MediaInfoPanel& panel = OpenInfoPanel();
    Click(panel, "Pause");
    ASSERT_TRUE(WaitUntil([&] { return !playback.CurrentlyVisibleMediaIsPlayingAnimation(); }));
    const auto frame = [&] { return playback.CurrentlyVisibleMediaFrameIndex().value_or(0); };
    const std::uint32_t paused = frame();

    for (const auto& [button, wanted] :
         {std::pair{"Next frame", (paused + 1) % 3}, std::pair{"Previous frame", paused}}) {
        SCOPED_TRACE(button);
        Click(panel, button);
        EXPECT_TRUE(WaitUntil([&] { return frame() == wanted; }));
        Settle();
        EXPECT_FALSE(playback.CurrentlyVisibleMediaIsPlayingAnimation());
        EXPECT_EQ(frame(), wanted);
    }

    for (std::uint32_t at = paused; at != 1; at = (at + 1) % 3) {
        Click(panel, "Next frame");
        ASSERT_TRUE(WaitUntil([&] { return frame() == (at + 1) % 3; }));
    }
    Settle();
    ASSERT_TRUE(TryFind(panel, "Back to the first frame"));
    std::map<QString, QPoint> places;
    for (const QString name : {"Previous frame", "Next frame", "Play"})
        places[name] = PlaceOf(panel, name);
    Click(panel, "Previous frame");
    ASSERT_TRUE(WaitUntil([&] { return frame() == 0 && !TryFind(panel, "Back to the first frame"); }));
    Settle();
    for (const auto& [name, place] : places)
        EXPECT_EQ(PlaceOf(panel, name), place) << name.toStdString();
}

// A photo whose comment has the largest size that a JPEG segment allows takes a new title from the panel, and keeps
// its comment whole.
TEST_F(ViewerInTheWindowTest, ATitleIsSavedBesideACommentOfTheLargestSize) {
    std::string comment(65533, 'c');
    for (std::size_t at = 0; at < comment.size(); at += 80)
        comment[at] = '\n';
    const std::string segment = JpegSegment('\xFE', comment);
    const auto path = app.Folder.Write("a.jpg", MakeJpeg({.Title = "Ant"}).insert(2, segment));
    MediaInfoPanel& panel = TypeInto("a.jpg", MediaInfoField::Title, "Quay");
    ASSERT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == "Quay"; }))
        << panel.ViewModel().EditInfo().State(MediaInfoField::Title).Error.toStdString();
    EXPECT_TRUE(panel.ViewModel().EditInfo().State(MediaInfoField::Title).Error.isEmpty());
    EXPECT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr);
    EXPECT_EQ(PropertyKeys::Title.Get(ReadImageProperties(MediaInput::Open(path), {PropertyKeys::Title})), "Quay");
    EXPECT_NE(app.Folder.Read("a.jpg").find(segment), std::string::npos) << "the comment is not whole";
}

// A date that the photo's full EXIF has no room for: the message says why, and the file stays as it was.
TEST_F(ViewerInTheWindowTest, ADateThatTheFileHasNoRoomForIsRefusedWithWhy) {
    const std::string original = JpegWithFullExif();
    app.Folder.Write("a.jpg", original);
    TypeInto("a.jpg", MediaInfoField::DateTaken, "2025-07-08 09:10:11.00");
    QWidget* message = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (message = app.Workspace().CurrentlyOpenDialog()) != nullptr; }));
    EXPECT_TRUE(ShowsText(*message,
                          "An error occurred for the file a.jpg. Failed to update the date taken. The change "
                          "does not fit: a JPEG holds its EXIF block in 64 KB, and this one has no room left for it."));
    EXPECT_EQ(app.Folder.Read("a.jpg"), original);
}

class SmallWindowTest : public ViewerInTheWindowTest {
protected:
    SmallWindowTest() : ViewerInTheWindowTest({800, 600}) {}
};

// Editing shows the empty rows too, more than fit below the panel's top: it reaches down and scrolls, and the switch
// stays under the pointer.
TEST_F(SmallWindowTest, TheInfoPanelGrowsDownwardWhenEditingIsSwitchedOn) {
    app.Folder.Write("a.jpg", MakeJpeg({.Rating = 2, .Title = "Ant"}));
    app.Open("a.jpg");
    MediaInfoPanel& panel = OpenInfoPanel();
    ASSERT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == "Ant"; }));
    Settle();
    const QPoint toggle = panel.EditToggle().mapTo(&app.Window, QPoint());
    const int top = panel.y();
    Click(panel.EditToggle());
    ASSERT_TRUE(panel.IsEditingEnabled());
    Settle();
    EXPECT_EQ(panel.y(), top);
    EXPECT_EQ(panel.EditToggle().mapTo(&app.Window, QPoint()), toggle);
    EXPECT_LE(panel.geometry().bottom(), panel.parentWidget()->height());
    EXPECT_GT(panel.BodyScrollArea().verticalScrollBar()->maximum(), 0) << "more rows than fit below its top";
}

// The window as it first opens on a 1600 x 1000 screen at twice the scale: too narrow for one menu, so half of it lies
// over the foot of a wide picture, where subtitles go. They stand above that menu, with the bar shown or hidden, drawn
// by either renderer.
class NarrowVideoWindowTest : public ViewerInTheWindowTest {
protected:
    NarrowVideoWindowTest() : ViewerInTheWindowTest({640, 400}) {}

    /// Opens a grey video of the folder and waits until its first frame is shown.
    void OpenGreyVideo(const QString& name) {
        app.Open(name);
        Require(app.WaitUntilShown(name), name.toStdString() + " is not shown.");
        Require(WaitUntil([&] {
                    const QColor middle = app.ColorAt(app.Window.rect().center());
                    return std::abs(middle.red() - 128) < 16 && std::abs(middle.blue() - 128) < 16;
                }),
                "The first frame of " + name.toStdString() + " is not shown.");
    }

    /// The first and the last row of the window, in its own units, that show red or blue text.
    std::optional<std::pair<int, int>> TextRows(QRgb colour) {
        const QImage picture = app.Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto isText = [&](QRgb pixel) {
            return colour == qRgb(255, 0, 0) ? qRed(pixel) > qGreen(pixel) + 120 : qBlue(pixel) > qGreen(pixel) + 120;
        };
        std::optional<std::pair<int, int>> rows;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (std::any_of(row, row + picture.width(), isText))
                rows = {rows ? rows->first : y, y};
        }
        const auto ratio = static_cast<int>(picture.devicePixelRatio());
        return rows ? std::optional(std::pair(rows->first / ratio, rows->second / ratio)) : std::nullopt;
    }
};

TEST_F(NarrowVideoWindowTest, SubtitlesStandAboveTheMenuThatCoversThePicturesFoot) {
    const auto subtitles =
        app.Folder.Write("talk.srt", "1\n00:00:00,000 --> 00:00:30,000\n<font color=\"#ff0000\">Hello there</font>\n");
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=gray:size=1280x720:rate=10", "-i",
                       QString::fromStdString(subtitles.string()), "-map", "0", "-map", "1", "-t", "5", "-pix_fmt",
                       "yuv420p", QString::fromStdString((app.Folder / "talk.mkv").string())});
    OpenGreyVideo("talk.mkv");
    const auto& image = Find<MainImage>(app.Window);
    const int coverTop = image.mapTo(&app.Window, QPoint(0, image.height())).y() -
                         static_cast<int>(image.ImageVisibleAreaMargin().bottom());
    ASSERT_GT(image.ImageVisibleAreaMargin().bottom(), 0) << "the menu lies over the picture";
    ASSERT_GT(image.mapTo(&app.Window, ToQt(image.GetVisibleRect()).bottomLeft().toPoint()).y(), coverTop)
        << "the picture reaches under the menu";

    /// The first and the last row of the window that show the red text.
    const auto redRows = [&]() -> std::optional<std::pair<int, int>> {
        const QImage picture = app.Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::optional<std::pair<int, int>> rows;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (std::any_of(row, row + picture.width(), [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 120; }))
                rows = {rows ? rows->first : y, y};
        }
        return rows;
    };
    const auto isBarShown = [&] {
        const auto* bar = TryFind<CustomMediaControls>(app.Window);
        return bar && bar->IsShown();
    };
    // The bar has no room for the tracks' button, which is in its menu.
    const auto choose = [&](const QString& track) {
        Click(app.Window, "More playback options");
        Click(app.Window, "Subtitles and audio tracks");
        Click(app.Window, track);
    };
    for (const auto method : {CustomVideoRenderingMethod::MediaElement, CustomVideoRenderingMethod::SwapChain}) {
        SCOPED_TRACE(static_cast<int>(method));
        app.ChangeSettings([&](SessionSettings& settings) { settings.VideoSettings.VideoRenderingMethod = method; });
        choose("Subtitle track 1");
        // The bar is shown, since its menu was used, and the text stands above it.
        const auto& bar = Find<CustomMediaControls>(app.Window);
        const int barTop = bar.mapTo(&app.Window, QPoint()).y();
        ASSERT_TRUE(WaitUntil([&] {
            const auto rows = redRows();
            return rows && rows->second < barTop;
        }));
        Settle();
        const int gap = barTop - redRows()->second;

        // Hidden, the bar leaves the menu, and the text stands as far above that.
        PressKey(app.Window, Qt::Key_N);
        ASSERT_TRUE(WaitUntil([&] { return !isBarShown(); }));
        EXPECT_TRUE(WaitUntil([&] {
            const auto rows = redRows();
            return rows && coverTop - rows->second >= gap - 1;
        })) << "the text is beneath the menu, or cut by it: "
            << coverTop - redRows().value_or(std::pair(0, 0)).second << " rows above it, against " << gap
            << " above the bar";

        PressKey(app.Window, Qt::Key_N);
        ASSERT_TRUE(WaitUntil(isBarShown));
        choose("Subtitles off");
        ASSERT_TRUE(WaitUntil([&] { return !redRows(); }));
    }
}

// On a dense screen, at twice the scale, each of two subtitle tracks shows as it does at once, playing and paused,
// drawn by either renderer, above the bar and above the menu without it: where the words stand and how tall they are in
// the window. The test runs itself again at that scale, given what it saw.
TEST_F(NarrowVideoWindowTest, TwoSubtitleTracksShowAtTwiceTheScaleAsAtOnce) {
    const QString measuredAtOnce = qEnvironmentVariable("VISTALOOM_SUBTITLES_AT_ONCE");
    const bool isAtOnce = measuredAtOnce.isEmpty();
    if (isAtOnce && app.Window.devicePixelRatio() != 1)
        GTEST_SKIP() << "This test sets the scale itself.";
    ASSERT_EQ(app.Window.devicePixelRatio(), isAtOnce ? 1 : 2);
    const auto first =
        app.Folder.Write("red.srt", "1\n00:00:00,000 --> 00:01:00,000\n<font color=\"#ff0000\">Red words</font>\n");
    const auto second =
        app.Folder.Write("blue.srt", "1\n00:00:00,000 --> 00:01:00,000\n<font color=\"#0000ff\">Blue words</font>\n");
    const QString video = QString::fromStdString((app.Folder / "talk.mkv").string());
    RunTool("ffmpeg", QString("-v error -f lavfi -i color=gray:size=1280x720:rate=10").split(' ') +
                          QStringList{"-i", QString::fromStdString(first.string()), "-i",
                                      QString::fromStdString(second.string())} +
                          QString("-map 0 -map 1 -map 2 -t 30 -pix_fmt yuv420p").split(' ') + QStringList{video});
    OpenGreyVideo("talk.mkv");

    // The words stand above the bar, or above the window's menu without it: the bar is kept shown, or hidden, by its
    // key, and never hides itself as it does while the video plays.
    const auto isBarShown = [&] {
        const auto* bar = TryFind<CustomMediaControls>(app.Window);
        return bar && bar->IsShown();
    };
    const auto showBar = [&](bool isShown = true) {
        if (isBarShown() != isShown)
            PressKey(app.Window, Qt::Key_N);
        ASSERT_TRUE(WaitUntil([&] { return isBarShown() == isShown; }));
    };
    const auto choose = [&](const QString& track) {
        showBar();
        Click(app.Window, "More playback options");
        Click(app.Window, "Subtitles and audio tracks");
        Click(app.Window, track);
    };
    showBar();
    Click(app.Window, "More playback options");
    Click(app.Window, "Keep the controls shown");
    QStringList measured;
    // The player draws them into the frame, or the window over it.
    for (const auto method : {CustomVideoRenderingMethod::MediaElement, CustomVideoRenderingMethod::SwapChain}) {
        app.ChangeSettings([&](SessionSettings& settings) { settings.VideoSettings.VideoRenderingMethod = method; });
        for (const auto& [track, colour, other] : {std::tuple{"Subtitle track 1", qRgb(255, 0, 0), qRgb(0, 0, 255)},
                                                   std::tuple{"Subtitle track 2", qRgb(0, 0, 255), qRgb(255, 0, 0)}}) {
            choose(track);
            for (const bool isPaused : {false, true}) {
                SCOPED_TRACE(testing::Message() << "renderer " << static_cast<int>(method) << ", " << track
                                                << (isPaused ? ", paused" : ", playing"));
                if (IsPlaying() == isPaused) {
                    showBar();
                    Click(app.Window, isPaused ? "Pause" : "Play");
                }
                ASSERT_TRUE(WaitUntil([&] { return IsPlaying() != isPaused; }));
                // The bar's top, where the words stand above it, or reach below it once it has gone.
                int barTop = 0;
                for (const bool withBar : {true, false}) {
                    showBar(withBar);
                    if (withBar)
                        barTop = Find<CustomMediaControls>(app.Window).mapTo(&app.Window, QPoint()).y();
                    ASSERT_TRUE(WaitUntil([&] {
                        const auto rows = TextRows(colour);
                        return rows && !TextRows(other) && (withBar ? rows->second < barTop : rows->second > barTop);
                    })) << "the track's words are shown"
                        << (withBar ? " above the bar" : " without the bar");
                    Settle();
                    // Measured once the layout has settled, from a grab that shows them, without taking for granted
                    // that the next grab does.
                    std::optional<std::pair<int, int>> rows;
                    ASSERT_TRUE(WaitUntil([&] { return (rows = TextRows(colour)).has_value(); }));
                    measured.append(QString("%1 %2").arg(rows->first).arg(rows->second));
                }
                showBar();
            }
        }
        choose("Subtitles off");
        EXPECT_TRUE(WaitUntil([&] { return !TextRows(qRgb(255, 0, 0)) && !TextRows(qRgb(0, 0, 255)); }));
    }

    if (!isAtOnce) {
        // Text drawn at twice the scale may round a line's height another way.
        const QStringList expected = measuredAtOnce.split(',');
        ASSERT_EQ(measured.size(), expected.size());
        for (qsizetype at = 0; at < measured.size(); ++at) {
            const QStringList shown = measured[at].split(' '), once = expected[at].split(' ');
            for (const int side : {0, 1})
                EXPECT_NEAR(shown[side].toInt(), once[side].toInt(), 2)
                    << "at twice the scale " << measured[at].toStdString() << ", at once "
                    << expected[at].toStdString();
        }
        return;
    }
    QProcessEnvironment measuredAtOnceHere;
    measuredAtOnceHere.insert("VISTALOOM_SUBTITLES_AT_ONCE", measured.join(','));
    RunAgainAtTwiceTheScale(measuredAtOnceHere);
}

/// Runs the animations of the thread only as far as it is told, for as long as it lives.
class HeldAnimations : public QAnimationDriver {
public:
    HeldAnimations() { install(); }
    ~HeldAnimations() override { uninstall(); }
    HeldAnimations(const HeldAnimations&) = delete;
    HeldAnimations& operator=(const HeldAnimations&) = delete;

    void Advance(qint64 milliseconds) {
        now += milliseconds;
        advance();
    }
    qint64 elapsed() const override { return now; }

private:
    qint64 now = 0;
};

// Held halfway through the bar's fade while the video plays, the words stand above the bar: they go up as it starts to
// fade in, and stay up as it fades out until it has gone, drawn by either renderer.
TEST_F(NarrowVideoWindowTest, SubtitlesStandAboveTheBarWhileItFades) {
    const auto subtitles =
        app.Folder.Write("talk.srt", "1\n00:00:00,000 --> 00:01:00,000\n<font color=\"#ff0000\">Hello there</font>\n");
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=gray:size=1280x720:rate=10", "-i",
                       QString::fromStdString(subtitles.string()), "-map", "0", "-map", "1", "-t", "60", "-pix_fmt",
                       "yuv420p", QString::fromStdString((app.Folder / "talk.mkv").string())});
    OpenGreyVideo("talk.mkv");
    auto& image = Find<MainImage>(app.Window);
    const auto wordsAreAbove = [&](int top) {
        const auto rows = TextRows(qRgb(255, 0, 0));
        return rows && rows->second < top;
    };
    /// Once the player has drawn frames for a while after the change, whoever draws the words.
    const auto awaitFrames = [&] {
        const auto position = [&] {
            return app.Workspace().Playback().GetCurrentlyVisibleMediaPlaybackPosition().Position.value_or(TimeSpan());
        };
        const TimeSpan from = position();
        ASSERT_TRUE(WaitUntil([&] { return position() >= from + TimeSpan::FromSeconds(1); }));
        Settle();
    };
    const int fade = 200;

    for (const auto method : {CustomVideoRenderingMethod::MediaElement, CustomVideoRenderingMethod::SwapChain}) {
        SCOPED_TRACE(static_cast<int>(method));
        app.ChangeSettings([&](SessionSettings& settings) { settings.VideoSettings.VideoRenderingMethod = method; });
        ASSERT_FALSE(IsPlaying());
        // The bar stays while the video is paused, and its menu has no room on it for the tracks' button.
        const auto choose = [&](const QString& track) {
            Click(app.Window, "More playback options");
            Click(app.Window, "Subtitles and audio tracks");
            Click(app.Window, track);
        };
        choose("Subtitle track 1");
        auto& bar = Find<CustomMediaControls>(app.Window);
        const int barTop = bar.mapTo(&app.Window, QPoint()).y();
        ASSERT_TRUE(WaitUntil([&] { return wordsAreAbove(barTop); }));

        HeldAnimations clock;
        // Play fades the bar out.
        Click(app.Window, "Play");
        ASSERT_TRUE(WaitUntil([&] { return IsPlaying(); }));
        ASSERT_FALSE(bar.IsShown());
        clock.Advance(fade / 2);
        ASSERT_TRUE(bar.isVisible()) << "the fade is held halfway";
        awaitFrames();
        EXPECT_TRUE(wordsAreAbove(barTop)) << "the words went down under the fading bar";
        clock.Advance(fade);
        ASSERT_FALSE(bar.isVisible());
        EXPECT_TRUE(WaitUntil([&] { return !wordsAreAbove(barTop); }))
            << "the words did not come down once the bar had gone";

        // The pointer moving across the picture fades it in, and then rests on it, so that it stays.
        for (const QPoint step : {QPoint(0, 0), QPoint(8, 8)})
            MoveTo(image, image.rect().center() + step);
        ASSERT_TRUE(bar.IsShown());
        MoveTo(bar, QPoint(2, bar.height() / 2));
        clock.Advance(fade / 2);
        awaitFrames();
        EXPECT_TRUE(wordsAreAbove(barTop)) << "the words stand under the bar that fades in";
        clock.Advance(fade);
        ASSERT_TRUE(bar.isVisible());
        Click(app.Window, "Pause");
        ASSERT_TRUE(WaitUntil([&] { return !IsPlaying(); }));
        choose("Subtitles off");
        ASSERT_TRUE(WaitUntil([&] { return !TextRows(qRgb(255, 0, 0)); }));
    }
}

// The slideshow hides the top bar as it starts; stopped with its key, it shows the bar again, as at the end of the
// list.
TEST_F(ViewerInTheWindowTest, TheSlideshowStoppedWithItsKeyShowsTheTopBarAgain) {
    app.OpenPhotos(3);
    ASSERT_TRUE(app.Workspace().IsMainMenuOpen());
    PressKey(app.Window, Qt::Key_P);
    ASSERT_TRUE(app.Workspace().IsPlayingSlideshow());
    EXPECT_FALSE(app.Workspace().IsMainMenuOpen());
    PressKey(app.Window, Qt::Key_P);
    ASSERT_FALSE(app.Workspace().IsPlayingSlideshow());
    EXPECT_TRUE(app.Workspace().IsMainMenuOpen()) << "the top bar stayed hidden";
}

// The effects of the open files live in this window's list alone: replacing the list asks first, and keeps them unless
// the answer is to replace.
TEST_F(ViewerInTheWindowTest, ReplacingTheOpenFilesAsksBeforeItDropsTheirEffects) {
    app.OpenPhotos(3);
    auto& panel = app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    Q_EMIT panel.AddMenu().AddEffectRequested(ExposureEffectData::Create(), nullptr, SavedEffectSourceNone, false,
                                              false);
    WorkspaceCurrentEffectsManager& effects = app.Workspace().Effects();
    ASSERT_TRUE(WaitUntil([&] { return effects.FilesWithEffects().size() == 1; }));
    const std::filesystem::path other = app.Folder / "other";
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(app.Folder / "img2.jpg", other / "new.jpg");

    for (const QString answer : {"Keep them open", "Replace"}) {
        SCOPED_TRACE(answer.toStdString());
        const Task<> replacing = app.Workspace().SelectFiles().SelectFilesAndFolders({StorageFolder::FromPath(other)});
        DialogBase* question = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (question = dynamic_cast<DialogBase*>(app.Workspace().CurrentlyOpenDialog()));
        })) << "Nothing asked";
        Settle();
        Click(Find<QPushButton>(*question, answer));
        Await(replacing);
        const bool keeps = answer == "Keep them open";
        EXPECT_EQ(app.Session().FilesInGivenOrder().size(), keeps ? 3U : 1U);
        EXPECT_EQ(effects.FilesWithEffects().size(), keeps ? 1U : 0U);
    }
}

} // namespace
} // namespace Vistaloom::Testing
