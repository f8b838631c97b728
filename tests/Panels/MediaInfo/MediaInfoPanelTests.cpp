// The panel in a real window: what it shows, which edits it offers, and its keys, focus and refreshes.
#include "Commands/FeatureRegistry.h"
#include "CoreComponents/IconButton.h"
#include "ExportEngine/MetadataFileWrites.h"
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Platform/SystemCores.h"
#include "Session/PhotoSession.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/StalledFileSystem.h"
#include "Support/Workers.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using enum MediaInfoField;
using namespace std::string_literals;

class MediaInfoPanelTest : public testing::Test {
protected:
    MediaInfoPanelTest() {
        app.ChangeAppSettings([](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = false;
            settings.ShowSaveMultipleMetadataWarningDialog = false;
        });
        app.Folder.Write("b.jpg", Testing::MakeJpeg({.Title = "Bee"}));
        app.Folder.Write("a.jpg", Testing::MakeJpeg({.Rating = 3, .Title = "Ant"}));
        app.OpenFolder();
        panel.setGeometry(500, 0, 360, 900);
        panel.Open();
        WaitForTitle("Ant");
    }

    void WaitForTitle(const QString& title) {
        ASSERT_TRUE(Testing::WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == title; }))
            << "the title shown is \"" << panel.ViewModel().FileInfo().Info().TitleString.toStdString() << "\", not \""
            << title.toStdString() << "\"";
    }

    void SetSaveOption(EditMetadataSaveOption option) {
        app.ChangeSettings([option](SessionSettings& settings) { settings.EditMetadataSaveOption = option; });
    }

    /// With editing on, holds every thread of the pool until `release` is set, once each of them holds, as a start's
    /// look at the files would wait for them; gives their number.
    unsigned HoldThePoolForAStart(const std::shared_future<void>& release) {
        app.ChangeSettings(
            [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
        Testing::Settle();
        const unsigned threads = std::max(16U, 3 * SystemCores::Usable());
        const auto begun = std::make_shared<std::atomic<unsigned>>(0);
        for (unsigned i = 0; i < threads; ++i)
            (void)RunOnPool([release, begun] {
                ++*begun;
                release.wait();
            });
        EXPECT_TRUE(Testing::WaitUntil([&] { return *begun == threads; }));
        return threads;
    }

    MediaInfoFieldEditor& Editor(MediaInfoField field) { return panel.Editor(field); }
    bool IsEditing(MediaInfoField field) { return panel.ViewModel().EditInfo().IsEditing(field); }
    QString TitleOnDisk() {
        return PropertyKeys::Title
            .Get(ReadImageProperties(MediaInput::Open(app.Folder / "a.jpg"), {PropertyKeys::Title}))
            .value_or("");
    }
    void StartTitle() {
        Testing::Await(panel.StartEdit(Title));
        Testing::Settle();
    }
    QPlainTextEdit& TitleBox() { return *qobject_cast<QPlainTextEdit*>(Editor(Title).FocusTarget()); }
    /// With editing on, saves "First" as the title, which leaves workers warm.
    void SaveFirstTitle() {
        app.ChangeSettings(
            [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
        StartTitle();
        ASSERT_TRUE(IsEditing(Title));
        TitleBox().setPlainText("First");
        Testing::Click(Editor(Title).SaveButton());
        WaitForTitle("First");
    }

    const QString waitingNotice =
        "Waiting for the decoder, which has not begun the save. If it does not within a minute, "
        "another one takes its place.";
    const QString turnNotice = "Waiting for its turn at the decoders, which are busy with other files.";

    Testing::TestWorkspace app;
    FeatureRegistry features;
    MediaInfoPanel panel{{app.Workspace, features}};
};

// A start that waits for the disk says so from the click on, and what is typed meanwhile goes into the box that opens.
TEST_F(MediaInfoPanelTest, AStartThatWaitsSaysSoAndItsBoxGetsWhatWasTypedMeanwhile) {
    // Every thread of the pool waits, and the check of the file behind them.
    std::promise<void> go;
    HoldThePoolForAStart(go.get_future().share());
    Testing::Click(Editor(Title).EditButton());
    for (const char letter : std::string("First title"))
        QTest::keyClick(panel.window()->windowHandle(), letter);
    const QString opening = "Opening the editor...";
    EXPECT_TRUE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), opening); }));
    EXPECT_FALSE(IsEditing(Title));
    go.set_value();
    ASSERT_TRUE(Testing::WaitUntil([&] { return panel.window()->focusWidget() == &TitleBox(); }));
    Testing::Settle();
    EXPECT_TRUE(TitleBox().toPlainText().endsWith("First title")) << TitleBox().toPlainText().toStdString();
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), opening));
}

// Keys typed ahead of a box that opens act in it as they would have there, Ctrl+A too; but Enter, which would save a
// text that was never on screen, goes nowhere, and so does what follows it.
TEST_F(MediaInfoPanelTest, KeysTypedAheadSelectInTheBoxButEnterSavesNothingUnseen) {
    std::promise<void> go;
    HoldThePoolForAStart(go.get_future().share());
    Testing::Click(Editor(Title).EditButton());
    QWindow* window = panel.window()->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const char letter : std::string("Dawn"))
        QTest::keyClick(window, letter);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, 'x');
    go.set_value();
    ASSERT_TRUE(Testing::WaitUntil([&] { return panel.window()->focusWidget() == &TitleBox(); }));
    Testing::Settle();
    EXPECT_EQ(TitleBox().toPlainText(), "Dawn");
    EXPECT_TRUE(IsEditing(Title));
    EXPECT_FALSE(panel.ViewModel().EditInfo().IsSaving(Title));
    EXPECT_EQ(TitleOnDisk(), "Ant");
    // Seen, the text is saved by the next Enter.
    QTest::keyClick(window, Qt::Key_Return);
    WaitForTitle("Dawn");
}

// A start with many files selected does not wait for the work that they queued on the pool, as reading what each of
// them holds: its look at the disk goes ahead of it.
TEST_F(MediaInfoPanelTest, AStartGoesAheadOfTheWorkThatWaitsOnThePool) {
    std::promise<void> first, queued;
    const unsigned threads = HoldThePoolForAStart(first.get_future().share());
    const std::shared_future<void> queuedGone = queued.get_future().share();
    const auto release = qScopeGuard([&] { queued.set_value(); });
    for (unsigned i = 0; i < 3 * threads; ++i)
        (void)RunOnPool([queuedGone] { queuedGone.wait(); });
    Testing::Click(Editor(Title).EditButton());
    first.set_value();
    EXPECT_TRUE(Testing::WaitUntil([&] { return IsEditing(Title); }));
}

TEST_F(MediaInfoPanelTest, ManySelectedFilesShowWhatTheyShareAndALaterChoiceIsNotOverwritten) {
    for (int i = 0; i < 150; ++i)
        app.Folder.Write("many" + std::to_string(1000 + i) + ".jpg", Testing::MakeJpeg({.Title = "Same"}));
    app.OpenFolder();
    app.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    CustomFileList many;
    for (const CustomFilePtr& file : app.Session.FilesOrdered())
        if (file->File()->Name().startsWith("many"))
            many.push_back(file);
    const auto select = [&](const CustomFileList& files) {
        app.Session.Selection().SetSelectedFiles(files, files.front());
    };
    const auto shows = [&](const CustomFileList& files) {
        return Testing::WaitUntil([&] {
            return panel.DisplayedFiles() == files && !panel.LoadManager().IsProcessing() &&
                   panel.ViewModel().FileInfo().Info() == FileInfo::FromFiles(files, app.Workspace.Settings());
        });
    };

    select(many);
    ASSERT_TRUE(shows(many));
    EXPECT_EQ(panel.ViewModel().FileInfo().Info().TitleString, "Same");
    CustomFileList mixed = many;
    mixed.push_back(app.File("a.jpg"));
    select(mixed);
    ASSERT_TRUE(shows(mixed));
    EXPECT_TRUE(panel.ViewModel().FileInfo().Info().TitleIsDifferent);

    // Two files chosen while the many are still being described keep the panel.
    select(many);
    const CustomFileList two{app.File("a.jpg"), app.File("b.jpg")};
    select(two);
    ASSERT_TRUE(shows(two));
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(20)));
    Testing::RunQueuedWork();
    EXPECT_EQ(panel.ViewModel().FileInfo().Info(), FileInfo::FromFiles(two, app.Workspace.Settings()));
}

// A PNG whose header is whole and whose pixels do not decode: its pixel format reads as the header states it, in the
// words used for one that decodes, and not as a bare bit depth.
TEST_F(MediaInfoPanelTest, ADamagedPngShowsThePixelFormatThatItsHeaderStates) {
    std::string damaged = Testing::MakePng();
    const std::size_t data = damaged.find("IDAT") + 4 + 2; // Past the chunk's type and the stream's header.
    for (std::size_t i = data; i < data + 32; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    app.Folder.Write("card.png", Testing::MakePng());
    app.Folder.Write("damaged.png", damaged);
    app.OpenFolder();
    const auto& shown = panel.ViewModel().FileInfo();

    app.Show("card.png");
    ASSERT_TRUE(Testing::WaitUntil([&] { return shown.Info().PixelFormatString.contains("RGB"); }));
    const QString decoded = shown.Info().PixelFormatString;

    app.Show("damaged.png");
    ASSERT_TRUE(Testing::WaitUntil([&] { return !shown.Info().DecodeErrorString.isEmpty(); }));
    EXPECT_TRUE(Testing::WaitUntil([&] { return shown.Info().PixelFormatString == decoded; }))
        << shown.Info().PixelFormatString.toStdString();
}

// A header with a bit depth or a colour type that its format does not have states no pixel format: none is shown,
// neither in the words of a decoded one nor as a bare depth. The file's few hundred bytes still read as a size.
TEST_F(MediaInfoPanelTest, AHeaderOfADepthOrColourTypeThatItsFormatLacksShowsNoPixelFormat) {
    constexpr std::size_t depthAt = 8 + 8 + 8; // Past the signature, the chunk's length and type, width and height.
    const std::string png = Testing::MakePng(QSize(8, 8), Qt::red);
    ASSERT_LT(png.size(), 500U);
    std::vector<std::string> names;
    for (const auto& [depth, colourType] : std::vector<std::pair<int, int>>{{0, 2}, {3, 2}, {99, 2}, {8, 1}, {8, 9}}) {
        std::string damaged = png;
        damaged[depthAt] = static_cast<char>(depth);
        damaged[depthAt + 1] = static_cast<char>(colourType);
        names.push_back("depth" + std::to_string(depth) + "type" + std::to_string(colourType) + ".png");
        app.Folder.Write(names.back(), damaged);
    }
    for (const int bits : {0, 3, 30000}) {
        names.push_back("bits" + std::to_string(bits) + ".bmp");
        app.Folder.Write(names.back(), Testing::MakeBitmap({2, 2}, bits, 0, 0, std::string(16, '\x7f')));
    }
    app.OpenFolder();
    const auto& shown = panel.ViewModel().FileInfo();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        app.Show(QString::fromStdString(name));
        ASSERT_TRUE(Testing::WaitUntil([&] { return !shown.Info().DecodeErrorString.isEmpty(); }));
        ASSERT_TRUE(WaitForPool(std::chrono::seconds(20)));
        Testing::RunQueuedWork();
        EXPECT_EQ(shown.Info().PixelFormatString, "");
        EXPECT_TRUE(shown.Info().FileSizeDateModifiedString().startsWith("1 kB"))
            << shown.Info().FileSizeDateModifiedString().toStdString();
    }
}

TEST_F(MediaInfoPanelTest, TheOptionDecidesWhetherEditingIsOfferedAndWhichEmptyRowsShow) {
    struct Case {
        ShowEditMetadataButtonOption Option;
        bool ToggleShown;
        bool Editing;
    };
    using enum ShowEditMetadataButtonOption;
    for (const Case& c :
         {Case{HideAlwaysOff, false, false}, Case{ShowOffByDefault, true, false}, Case{HideAlwaysOn, false, true}}) {
        SCOPED_TRACE(int(c.Option));
        app.ChangeSettings([&](SessionSettings& settings) { settings.ShowEditMetadataButtonOption = c.Option; });
        Testing::Settle();
        EXPECT_EQ(panel.EditToggle().isVisible(), c.ToggleShown);
        EXPECT_EQ(panel.IsEditingEnabled(), c.Editing);
        EXPECT_EQ(Editor(Copyright).isVisible(), c.Editing) << "an empty row shows only to be edited";
        EXPECT_TRUE(Editor(Title).isVisible());
        EXPECT_EQ(Editor(Title).EditButton().isVisible(), c.Editing);
    }
    // The switch follows the option until the user turns it.
    app.ChangeSettings([](SessionSettings& settings) { settings.ShowEditMetadataButtonOption = ShowOnByDefault; });
    Testing::Settle();
    EXPECT_TRUE(panel.IsEditingEnabled());
    Testing::Click(panel.EditToggle());
    EXPECT_FALSE(panel.IsEditingEnabled());
    app.ChangeSettings([](SessionSettings& settings) { settings.ShowEditMetadataButtonOption = ShowOffByDefault; });
    app.ChangeSettings([](SessionSettings& settings) { settings.ShowEditMetadataButtonOption = ShowOnByDefault; });
    Testing::Settle();
    EXPECT_FALSE(panel.IsEditingEnabled()) << "the user's choice holds";
}

// A save that its worker does not begin, as when the worker was stopped from outside, says at once what it waits for.
// It goes on once another worker has taken over, or can be given up, leaving the file as it was and the editor open.
TEST_F(MediaInfoPanelTest, ASaveThatNoWorkerBeginsSaysWhatItWaitsFor) {
    SaveFirstTitle();
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), waitingNotice));

    // The warm workers, and any started for the save, stay stopped until they are killed.
    std::optional<Testing::FrozenWorkers> frozen;
    const auto save = [&](const QString& title) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_FALSE(Testing::WorkerProcesses().empty());
        frozen.emplace();
        StartTitle();
        EXPECT_TRUE(IsEditing(Title));
        TitleBox().setPlainText(title);
        Testing::Click(Editor(Title).SaveButton());
        EXPECT_TRUE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), waitingNotice); }));
    };
    save("Second");
    frozen.reset();
    WaitForTitle("Second");
    EXPECT_EQ(TitleOnDisk(), "Second");
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), waitingNotice));

    save("Given up");
    Testing::Click(Editor(Title), "Stop waiting");
    // The editor stays open with what was typed, and the file as it was.
    EXPECT_TRUE(Testing::WaitUntil([&] { return !panel.ViewModel().EditInfo().IsSaving(Title); }));
    EXPECT_TRUE(IsEditing(Title));
    EXPECT_EQ(TitleBox().toPlainText(), "Given up");
    EXPECT_TRUE(Editor(Title).SaveButton().isEnabled());
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), waitingNotice));
    EXPECT_EQ(panel.ViewModel().EditInfo().Error(Title), "");
    // The file is read through a worker too.
    frozen.reset();
    EXPECT_EQ(TitleOnDisk(), "Second");
}

// A save whose file lies on a share that has stopped answering says, a moment later, that it waits for it, with no
// button that could not give it up; once the share answers, the title is saved and the words go.
TEST_F(MediaInfoPanelTest, ASaveThatAStoppedShareHoldsSaysWhatItWaitsFor) {
    Testing::StalledFileSystem share(Testing::StalledFileSystem::Begin::Answering,
                                     Testing::StalledFileSystem::Watch::OnceStopped);
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    std::ofstream(share.Path() / "a.jpg", std::ios::binary) << Testing::MakeJpeg({.Title = "Ant"});
    std::filesystem::remove(app.Folder / "a.jpg");
    std::filesystem::create_symlink(share.Path() / "a.jpg", app.Folder / "a.jpg");
    SaveFirstTitle();

    const QString waiting = "Waiting for " + ToDisplayText(app.Folder.Path()) + ", which has not answered yet.";
    StartTitle();
    TitleBox().setPlainText("Second");
    share.Stop();
    Testing::Click(Editor(Title).SaveButton());
    EXPECT_TRUE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), waiting); }));
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), "Stop waiting"));
    share.Answer();
    WaitForTitle("Second");
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), waiting));
}

// A save that waits for its turn, while other files hold every decoder, says so, and not that its decoder has not begun
// it; it lands once the decoders are free.
TEST_F(MediaInfoPanelTest, ASaveThatWaitsForItsTurnSaysSo) {
    SaveFirstTitle();
    ASSERT_TRUE(Testing::StopEveryWorker());
    std::optional<Testing::FrozenWorkers> frozen(std::in_place);
    const std::string tiff = Testing::MakeTiff({Testing::TestCardPage({8, 8})});
    std::vector<std::unique_ptr<BasicCancellationObject>> stops;
    std::vector<std::future<void>> holding;
    for (unsigned turn = 0; turn < WorkerTurnsOfThisMachine().All; ++turn) {
        const auto& stop = stops.emplace_back(std::make_unique<BasicCancellationObject>());
        holding.push_back(std::async(std::launch::async, [&tiff, token = stop->Token()] {
            try {
                DecodeImage(MediaInput::FromBytes(QByteArray::fromStdString(tiff)), {}, token);
            } catch (const std::exception&) {
            }
        }));
    }
    // The holders are let go before they are waited for, also when the test ends early.
    const auto letGo = qScopeGuard([&] {
        frozen.reset();
        for (const auto& stop : stops)
            stop->Cancel();
    });
    ASSERT_TRUE(Testing::WaitUntil([&] {
        return std::ranges::all_of(stops, [](const auto& stop) { return IsWaitingForAWorker(stop->Token()); });
    }));

    StartTitle();
    TitleBox().setPlainText("Waited");
    Testing::Click(Editor(Title).SaveButton());
    EXPECT_TRUE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), turnNotice); }));
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), waitingNotice));

    frozen.reset();
    for (const auto& stop : stops)
        stop->Cancel();
    for (std::future<void>& held : holding)
        held.get();
    WaitForTitle("Waited");
    EXPECT_EQ(TitleOnDisk(), "Waited");
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), turnNotice));
    EXPECT_FALSE(Testing::ShowsText(Editor(Title), waitingNotice));
}

// Only the save's own requests count: while a decode waits for a worker that was stopped, a save that waits for its
// file, which something else is writing, says nothing of a decoder.
TEST_F(MediaInfoPanelTest, TheWaitingNoticeFollowsTheSavesOwnRequestsOnly) {
    SaveFirstTitle();

    ASSERT_FALSE(Testing::WorkerProcesses().empty());
    const BasicCancellationObject decodeStop;
    std::future<void> decode;
    // The stopped workers, which would hold the decode for good, are killed before it is waited for, also when the test
    // ends early.
    std::optional<Testing::FrozenWorkers> frozen(std::in_place);
    decode = std::async(std::launch::async, [&] {
        (void)DecodeImage(
            MediaInput::FromBytes(QByteArray::fromStdString(Testing::MakeTiff({Testing::TestCardPage({8, 8})}))), {},
            decodeStop.Token());
    });
    ASSERT_TRUE(Testing::WaitUntil([&] { return IsWaitingForAWorker(decodeStop.Token()); }));
    {
        const MetadataWriteLock writing(app.Folder / "a.jpg");
        StartTitle();
        TitleBox().setPlainText("Held");
        Testing::Click(Editor(Title).SaveButton());
        EXPECT_TRUE(panel.ViewModel().EditInfo().IsSaving(Title));
        // Were the wait for the file counted as one for a decoder, the notice would show once the save had waited a
        // second, at the panel's next look: the look here lasts three times that long.
        EXPECT_FALSE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), waitingNotice); },
                                        std::chrono::seconds(3)));
        EXPECT_TRUE(panel.ViewModel().EditInfo().IsSaving(Title));
    }
    frozen.reset();
    WaitForTitle("Held");
    EXPECT_EQ(TitleOnDisk(), "Held");
    EXPECT_NO_THROW(decode.get());
}

// A save is of its files, not of the view: one that waits for its worker, seen again after a step to another file and
// back, still shows what it saves and what it waits for, beside what the file held until then, and lands as ever.
TEST_F(MediaInfoPanelTest, ASaveThatWaitsIsShownAgainAfterAStepAwayAndBack) {
    app.Folder.Write("c.tif", Testing::MakeTiff({Testing::TestCardPage({64, 48})}));
    app.OpenFolder();
    SaveFirstTitle();
    // The photo stepped to is known before the workers stop, as one that was read ahead is: with them stopped, it
    // could not be read.
    app.Show("b.jpg");
    WaitForTitle("Bee");
    app.Show("c.tif");
    const auto& info = panel.ViewModel().FileInfo();
    // The panel follows the window a moment later, and an edit begun before then would be of the file that it still
    // shows. A worker that is still reading for the window when the workers stop leaves the save to a new one.
    ASSERT_TRUE(Testing::WaitUntil([&] {
        return panel.DisplayedFiles() == CustomFileList{app.File("c.tif")} && info.Info().FileName == "c.tif" &&
               !info.Info().DimensionsString.isEmpty() && !app.Session.FileMediaLoader().IsLoadingFileData();
    }));
    const QString dimensions = info.Info().DimensionsString;

    ASSERT_FALSE(Testing::WorkerProcesses().empty());
    std::optional<Testing::FrozenWorkers> frozen(std::in_place);
    StartTitle();
    TitleBox().setPlainText("Pending");
    Testing::Click(Editor(Title).SaveButton());
    ASSERT_TRUE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), waitingNotice); }));

    app.Show("b.jpg");
    WaitForTitle("Bee");
    EXPECT_FALSE(panel.ViewModel().EditInfo().IsSaving(Title));
    app.Show("c.tif");
    ASSERT_TRUE(Testing::WaitUntil([&] { return panel.DisplayedFiles() == CustomFileList{app.File("c.tif")}; }));
    Testing::Settle();
    EXPECT_TRUE(panel.ViewModel().EditInfo().IsSaving(Title));
    EXPECT_TRUE(Testing::WaitUntil([&] { return Testing::ShowsText(Editor(Title), waitingNotice); }));
    EXPECT_EQ(TitleBox().toPlainText(), "Pending");
    EXPECT_EQ(info.Info().DimensionsString, dimensions);

    frozen.reset();
    WaitForTitle("Pending");
    EXPECT_TRUE(Testing::WaitUntil([&] { return !panel.ViewModel().EditInfo().IsSaving(Title); }));
    EXPECT_FALSE(IsEditing(Title));
    EXPECT_EQ(info.Info().DimensionsString, dimensions);
}

TEST_F(MediaInfoPanelTest, EnterSavesAndShiftEnterBreaksTheLineByTheSaveOption) {
    app.ChangeSettings(
        [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
    SetSaveOption(EditMetadataSaveOption::SaveOnEnter);
    StartTitle();
    ASSERT_TRUE(IsEditing(Title));
    EXPECT_TRUE(TitleBox().hasFocus());
    TitleBox().setPlainText("abcd");
    QTextCursor cursor = TitleBox().textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    TitleBox().setTextCursor(cursor);
    Testing::PressKey(TitleBox(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(panel.ViewModel().EditInfo().Value(Title).Text, "a\nd");
    EXPECT_EQ(TitleBox().textCursor().position(), 2);
    Testing::PressKey(TitleBox(), Qt::Key_Return);
    WaitForTitle("a\nd");
    EXPECT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Title); }));
    EXPECT_EQ(TitleOnDisk(), "a\nd");

    // Under the save button only, Enter breaks the line too.
    SetSaveOption(EditMetadataSaveOption::SaveOnSaveButton);
    StartTitle();
    TitleBox().moveCursor(QTextCursor::End);
    Testing::PressKey(TitleBox(), Qt::Key_Return);
    EXPECT_TRUE(IsEditing(Title));
    EXPECT_EQ(panel.ViewModel().EditInfo().Value(Title).Text, "a\nd\n");
    Testing::Click(Editor(Title).SaveButton());
    EXPECT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Title); }));
    EXPECT_EQ(panel.ViewModel().FileInfo().Info().TitleString, "a\nd")
        << "the line feed at the end is trimmed away, so nothing changed";

    // A save that wrote nothing leaves the field free to be edited again at once.
    SetSaveOption(EditMetadataSaveOption::SaveOnEnter);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        StartTitle();
        ASSERT_TRUE(IsEditing(Title));
        EXPECT_TRUE(TitleBox().hasFocus());
        Testing::PressKey(TitleBox(), Qt::Key_Return);
        EXPECT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Title); }));
    }
    EXPECT_EQ(TitleOnDisk(), "a\nd");
}

TEST_F(MediaInfoPanelTest, LeavingAFieldSavesItButMovingWithinItDoesNot) {
    app.ChangeSettings(
        [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
    SetSaveOption(EditMetadataSaveOption::SaveOnBlur);
    StartTitle();
    TitleBox().setPlainText("Moved");
    Editor(Title).CancelButton().setFocus();
    Testing::Settle();
    EXPECT_TRUE(IsEditing(Title)) << "the cancel button belongs to the field";
    panel.Editor(Copyright).EditButton().setFocus();
    WaitForTitle("Moved");
    EXPECT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Title); }));
    EXPECT_EQ(TitleOnDisk(), "Moved");
}

TEST_F(MediaInfoPanelTest, RenamingOpensFocusedAndSurvivesRefreshesWhileEditingIsOff) {
    panel.Close();
    panel.SetOptions(MediaInfoPanelOpenOptions{.SelectRenameFile = true});
    EXPECT_TRUE(Testing::WaitUntil([&] { return !IsEditing(FileName); })) << "not before the panel opens";
    panel.Open();
    ASSERT_TRUE(Testing::WaitUntil([&] { return IsEditing(FileName); }));
    auto* box = qobject_cast<QLineEdit*>(Editor(FileName).FocusTarget());
    ASSERT_TRUE(box);
    ASSERT_TRUE(Testing::WaitUntil([&] { return panel.focusWidget() == box; }));
    EXPECT_EQ(box->selectedText(), "a");
    ASSERT_FALSE(panel.IsEditingEnabled());
    // A refresh of the same file leaves the name being edited.
    app.Workspace.Media().ForceReloadFiles(panel.DisplayedFiles());
    Testing::Settle();
    EXPECT_TRUE(IsEditing(FileName));

    Testing::Type(*box, "c.jpg");
    Testing::PressKey(*box, Qt::Key_Return);
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsEditing(FileName); }));
    EXPECT_TRUE(std::filesystem::exists(app.Folder / "c.jpg"));
    ASSERT_TRUE(Testing::WaitUntil([&] { return panel.ViewModel().FileInfo().Info().FileName == "c.jpg"; }));
    // Another file closes the editor.
    panel.SetOptions(MediaInfoPanelOpenOptions{.SelectRenameFile = true});
    ASSERT_TRUE(Testing::WaitUntil([&] { return IsEditing(FileName); }));
    app.Show("b.jpg");
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsEditing(FileName); }));
}

// "No" to the question that several files ask is the user's choice, not a failure: the edit ends, as a cancelled frame
// choice ends it, and no file is written.
TEST_F(MediaInfoPanelTest, DecliningToUpdateSeveralFilesEndsTheEditWithoutAFailure) {
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = true; });
    app.ChangeSettings(
        [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
    SetSaveOption(EditMetadataSaveOption::SaveOnEnter);
    app.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    const CustomFileList two{app.File("a.jpg"), app.File("b.jpg")};
    app.Session.Selection().SetSelectedFiles(two, two.front());
    ASSERT_TRUE(Testing::WaitUntil([&] {
        return panel.DisplayedFiles() == two && !panel.LoadManager().IsProcessing() &&
               panel.ViewModel().EditInfo().CanEdit(Title);
    }));
    // On a busy machine the selection's last refresh may come after the editor opened, and end it: open it again.
    ASSERT_TRUE(Testing::WaitUntil([&] {
        if (!IsEditing(Title))
            StartTitle();
        return IsEditing(Title);
    }));
    Testing::Type(TitleBox(), "Wasp");
    Testing::PressKey(TitleBox(), Qt::Key_Return);
    app.AnswerDialog("You are about to update a.jpg and 1 other file. Are you sure you want to continue?", "No");
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Title); }));
    EXPECT_FALSE(panel.ViewModel().EditInfo().IsSaving(Title));
    EXPECT_EQ(panel.ViewModel().EditInfo().State(Title).Error, "");
    EXPECT_FALSE(Testing::ShowsText(panel, "Failed to update the title."));
    EXPECT_EQ(TitleOnDisk(), "Ant");
}

/// The bytes of a file's GPS directory that hold its place: the table and its latitude and longitude.
std::vector<std::string> GpsBytes(const std::string& jpeg) {
    const QByteArray exif = ReadJpegExif(QByteArray::fromStdString(jpeg));
    const TiffDirectory gps = TiffDirectory(MediaInput::FromBytes(exif)).Child(TiffTag::GpsDirectory);
    if (!gps.IsWhole())
        return {};
    std::vector<std::string> bytes{
        exif.mid(static_cast<qsizetype>(gps.Offset()), static_cast<qsizetype>(gps.Size())).toStdString()};
    for (const TiffEntry& entry : gps.Entries())
        if (entry.Tag == 2 || entry.Tag == 4)
            bytes.push_back(exif.mid(gps.FieldNumber(entry), static_cast<qsizetype>(entry.Size())).toStdString());
    return bytes;
}

// Files in several places: the location box says so. Saved as it opened, each file keeps its own location; emptied,
// the location goes from every one of them, and from their bytes.
TEST_F(MediaInfoPanelTest, EmptyingTheLocationOfFilesInSeveralPlacesRemovesItFromEach) {
    app.ChangeSettings(
        [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
    const std::vector<std::pair<std::string, std::array<double, 3>>> places{{"north.jpg", {59.9139, 10.7522, 23}},
                                                                            {"south.jpg", {-33.9249, 18.4241, 42}}};
    using namespace PropertyKeys;
    for (const auto& [name, place] : places) {
        app.Folder.Write(name, Testing::MakeJpeg());
        ASSERT_FALSE(ModifyImageMetadataHelper::ModifyImageMetadata(app.Folder / name, app.Folder / name,
                                                                    {.ToSet = {{std::string(Latitude), place[0]},
                                                                               {std::string(Longitude), place[1]},
                                                                               {std::string(Altitude), place[2]}}},
                                                                    true)
                         .empty());
    }
    app.OpenFolder();
    app.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    const CustomFileList two{app.File("north.jpg"), app.File("south.jpg")};
    app.Session.Selection().SetSelectedFiles(two, two.front());
    ASSERT_TRUE(Testing::WaitUntil([&] {
        return panel.DisplayedFiles() == two && !panel.LoadManager().IsProcessing() &&
               panel.ViewModel().EditInfo().CanEdit(Location);
    }));
    EXPECT_TRUE(Testing::WaitUntil([&] { return panel.ViewModel().FileInfo().Info().LocationTakenIsDifferent; }));
    const auto start = [&] {
        // A refresh of the selection that comes after the editor opened ends it: open it again.
        return Testing::WaitUntil([&] {
            if (!IsEditing(Location))
                Testing::Click(Editor(Location).EditButton());
            Testing::Settle();
            return IsEditing(Location);
        });
    };
    auto& box = *qobject_cast<QLineEdit*>(Editor(Location).FocusTarget());
    const auto onDisk = [&](const std::string& name) {
        return ReadImageProperties(MediaInput::Open(app.Folder / name), {Latitude, Longitude, Altitude});
    };

    ASSERT_TRUE(start());
    EXPECT_EQ(box.text(), "Several locations");
    const std::string north = app.Folder.Read("north.jpg"), south = app.Folder.Read("south.jpg");
    Testing::Click(Editor(Location).SaveButton());
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Location); }));
    EXPECT_EQ(app.Folder.Read("north.jpg"), north);
    EXPECT_EQ(app.Folder.Read("south.jpg"), south);

    ASSERT_TRUE(start());
    box.setFocus();
    box.selectAll();
    Testing::PressKey(box, Qt::Key_Delete);
    ASSERT_EQ(panel.ViewModel().EditInfo().Value(Location).Text, "");
    Testing::Click(Editor(Location).SaveButton());
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Location); }));
    EXPECT_EQ(panel.ViewModel().EditInfo().Error(Location), "");
    for (const auto& [name, before] : {std::pair{"north.jpg", north}, std::pair{"south.jpg", south}}) {
        SCOPED_TRACE(name);
        const PropertyMap read = onDisk(name);
        EXPECT_FALSE(Latitude.Get(read) || Longitude.Get(read) || Altitude.Get(read));
        const std::string after = app.Folder.Read(name);
        const std::vector<std::string> gone = GpsBytes(before);
        ASSERT_EQ(gone.size(), 3U);
        for (const std::string& bytes : gone)
            EXPECT_EQ(after.find(bytes), std::string::npos) << QByteArray::fromStdString(bytes).toHex().toStdString();
    }
    EXPECT_TRUE(Testing::WaitUntil([&] { return !panel.ViewModel().FileInfo().Info().LocationTakenIsDifferent; }));
}

TEST_F(MediaInfoPanelTest, AFailedSaveGivesTheFocusBackToTheBoxBeingTypedIn) {
    // Keys that reach the window past the box are its shortcuts: a letter would flag the photo.
    SetSaveOption(EditMetadataSaveOption::SaveOnEnter);
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the save button" : "Enter");
        Testing::Await(panel.StartEditFileName());
        auto* box = qobject_cast<QLineEdit*>(Editor(FileName).FocusTarget());
        ASSERT_TRUE(box);
        Testing::Type(*box, "b.jpg");
        if (byButton)
            Testing::Click(Editor(FileName).SaveButton());
        else
            Testing::PressKey(*box, Qt::Key_Return);
        ASSERT_TRUE(Testing::WaitUntil([&] {
            return !panel.ViewModel().EditInfo().IsSaving(FileName) &&
                   !panel.ViewModel().EditInfo().State(FileName).Error.isEmpty();
        }));
        EXPECT_EQ(panel.ViewModel().EditInfo().State(FileName).Error,
                  "Rename failed. A file with that name may already exist.");
        EXPECT_TRUE(IsEditing(FileName));
        // The focus comes back once the editor is enabled again, which follows the end of the save.
        EXPECT_TRUE(Testing::WaitUntil([&] { return panel.window()->focusWidget() == box; }));
        EXPECT_TRUE(std::filesystem::exists(app.Folder / "a.jpg"));
        Testing::Click(Editor(FileName).CancelButton());
    }
}

TEST_F(MediaInfoPanelTest, AnEditReordersTheFilesWhenTheOrderDependsOnIt) {
    app.ChangeSettings([](SessionSettings& s) {
        s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
        s.OrderOption = OrderOption::NameAscending;
        s.ReorderAfterEdit = true;
    });
    ASSERT_TRUE(Testing::WaitUntil([&] { return app.Names() == QStringList({"a.jpg", "b.jpg"}); }));
    // A title moves nothing when the files are ordered by name.
    StartTitle();
    TitleBox().setPlainText("Changed");
    Testing::Click(Editor(Title).SaveButton());
    WaitForTitle("Changed");
    EXPECT_EQ(app.Names(), QStringList({"a.jpg", "b.jpg"}));
    Testing::Await(panel.StartEditFileName());
    panel.ViewModel().EditInfo().SetText(FileName, "z.jpg");
    Testing::Click(Editor(FileName).SaveButton());
    EXPECT_TRUE(Testing::WaitUntil([&] { return app.Names() == QStringList({"b.jpg", "z.jpg"}); }));
}

TEST_F(MediaInfoPanelTest, AnExifTitleShowsWithoutItsPaddingAndControlCharactersAndIsKeptUnlessEdited) {
    // An escape inside the text, and after it a NUL, an older text and the padding, as some programs leave them.
    const std::string title = "Quayside\x1B[31m\0Harbour\0\0\0"s;
    Testing::TiffBuilder exif;
    const std::string tiff = exif.Finish(exif.AddDirectory({{270, {2, title.size(), title}}}));
    std::string jpeg = Testing::MakeJpeg();
    jpeg.insert(2, Testing::JpegSegment('\xE1', "Exif\0\0"s + tiff));
    app.Folder.Write("c.jpg", jpeg);
    app.OpenFolder();
    app.Show("c.jpg");
    WaitForTitle("Quayside [31m");
    EXPECT_TRUE(Testing::ShowsText(panel, "Quayside [31m"));

    // The editor shows the same text, and saving it as it opened leaves the file as it was.
    app.ChangeSettings(
        [](SessionSettings& s) { s.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn; });
    StartTitle();
    ASSERT_TRUE(IsEditing(Title)) << "only an editor that opened proves the save";
    EXPECT_EQ(TitleBox().toPlainText(), "Quayside [31m");
    Testing::Click(Editor(Title).SaveButton());
    EXPECT_TRUE(Testing::WaitUntil([&] { return !IsEditing(Title); }))
        << "the field says \"" << panel.ViewModel().EditInfo().State(Title).Error.toStdString() << "\"";
    EXPECT_EQ(app.Folder.Read("c.jpg"), jpeg);
    // A save that wrote nothing leaves the field free to be edited again at once.
    StartTitle();
    EXPECT_TRUE(IsEditing(Title));
}

} // namespace
} // namespace Vistaloom
