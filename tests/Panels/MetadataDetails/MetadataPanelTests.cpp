// The panel in a real workspace over real files: its sections, frame steps that wrap, folds, the flyouts and the
// columns by width.
#include "Panels/MetadataDetails/MetadataDetailsPanel.h"
#include "Panels/MetadataDetails/MetadataItemFlyouts.h"
#include "Panels/MetadataDetails/MetadataValueFlyout.h"
#include "Support/Features/EveryFeature.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/TemporaryFolder.h"
#include "Support/Window/Input.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <fstream>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using Type = MetadataEntry::Type;
using Action = MetadataEntryAction;

struct PanelFixture : ::testing::Test {
    TestWorkspace app{{1400, 900}};
    std::unique_ptr<MetadataDetailsPanel> panel;

    void Open(const std::string& name, const std::string& bytes, int width = 700) {
        std::ofstream(app.Folder / name, std::ios::binary) << bytes;
        app.OpenFolder();
        panel = std::make_unique<MetadataDetailsPanel>(WindowContext{app.Workspace, EveryFeature()});
        panel->setParent(&app.Window);
        panel->setGeometry(1400 - width, 0, width, 900);
        panel->show();
        panel->Open();
        ASSERT_TRUE(WaitUntil([&] { return !panel->IsLoading() && Find(Type::Row) >= 0; }));
    }
    /// The first entry of the type, and of the section if one is given; -1 for none.
    int Find(Type type, std::optional<MetadataSection> section = {}, const QString& text = {}) const {
        const MetadataEntryModel& model = panel->Entries();
        for (int i = 0; i < model.rowCount(); ++i)
            if (const MetadataEntry* e = model.Entry(i);
                e->EntryType == type && (!section || e->Section == *section) && (text.isEmpty() || e->Text == text))
                return i;
        return -1;
    }
};

TEST_F(PanelFixture, StepsThroughPagesWrappingAndFoldsBodyAndSummaryApart) {
    Open("paged.tif", PagedTiff());
    auto& vm = panel->ImageController().ViewModel();
    ASSERT_EQ(vm.FrameCountRaw, 2u);
    const int navigation = Find(Type::Navigation, MetadataSection::Frame);
    ASSERT_GE(navigation, 0);
    struct Step {
        Action Press;
        std::uint32_t Expected;
    };
    for (const Step step :
         {Step{Action::Next, 1}, {Action::Next, 0}, {Action::Previous, 1}, {Action::First, 0}, {Action::Last, 1}}) {
        panel->Activate(Find(Type::Navigation, MetadataSection::Frame), step.Press);
        ASSERT_TRUE(WaitUntil([&] { return !panel->IsLoading() && vm.CurrentFrameIndexRaw == step.Expected; }));
    }
    EXPECT_EQ(vm.FrameMetadataTitle(), "Frame 2 metadata");

    // The summary folds inside the body; folding the body leaves its head alone; both stay for the next file.
    const int lines = panel->Entries().rowCount();
    auto& model = const_cast<MetadataEntryModel&>(panel->Entries());
    model.SetSummaryCollapsed(MetadataSection::Frame, true);
    EXPECT_LT(panel->Entries().rowCount(), lines);
    EXPECT_GE(Find(Type::SummaryHead, MetadataSection::Frame), 0);
    EXPECT_EQ(Find(Type::Line, MetadataSection::Frame, "Dimensions"), -1);
    model.SetSectionCollapsed(MetadataSection::Frame, true);
    EXPECT_EQ(Find(Type::SummaryHead, MetadataSection::Frame), -1);
    EXPECT_GE(Find(Type::SectionHead, MetadataSection::Frame), 0);
    model.SetSectionCollapsed(MetadataSection::Frame, false);
    EXPECT_EQ(Find(Type::Line, MetadataSection::Frame, "Dimensions"), -1) << "the summary is still folded";
    model.SetSummaryCollapsed(MetadataSection::Frame, false);
    EXPECT_GE(Find(Type::Line, MetadataSection::Frame, "Dimensions"), 0);
    EXPECT_EQ(panel->Entries().rowCount(), lines);
}

// A PNG header with a bit depth that PNG does not have states no pixel format: the row is left out, as an unknown
// resolution's is, while one that reads shows it.
TEST_F(PanelFixture, APngHeaderOfADepthThatPngLacksShowsNoDecodedPixelFormat) {
    constexpr std::size_t depthAt = 8 + 8 + 8; // Past the signature, the chunk's length and type, width and height.
    std::string png = MakePng(QSize(8, 8), Qt::red);
    for (const int depth : {8, 3}) {
        SCOPED_TRACE(depth);
        png[depthAt] = static_cast<char>(depth);
        const std::string name = "depth" + std::to_string(depth) + ".png";
        std::ofstream(app.Folder / name, std::ios::binary) << png;
        app.OpenFolder();
        app.Show(QString::fromStdString(name));
        panel = std::make_unique<MetadataDetailsPanel>(WindowContext{app.Workspace, EveryFeature()});
        panel->setParent(&app.Window);
        panel->setGeometry(700, 0, 700, 900);
        panel->show();
        panel->Open();
        ASSERT_TRUE(WaitUntil(
            [&] { return !panel->IsLoading() && Find(Type::Line, MetadataSection::Frame, "Dimensions") >= 0; }));
        EXPECT_EQ(Find(Type::Line, MetadataSection::Frame, "Decoded pixel format") >= 0, depth == 8);
    }
}

TEST_F(PanelFixture, ReopeningOnTheSameUnchangedFileKeepsWhatItRead) {
    Open("camera.jpg", CameraJpeg());
    const auto container = panel->ImageController().ViewModel().ContainerMetadata;
    const int rows = panel->Entries().rowCount();
    panel->Close();
    panel->Open();
    EXPECT_FALSE(panel->IsLoading()) << "nothing to read again";
    EXPECT_EQ(panel->ImageController().ViewModel().ContainerMetadata, container);
    EXPECT_EQ(panel->Entries().rowCount(), rows);
}

TEST_F(PanelFixture, ARowIsTallEnoughForItsIdBelowItsName) {
    Open("camera.jpg", CameraJpeg());
    auto* list = panel->findChild<QListView*>();
    ASSERT_TRUE(list);
    int named = -1;
    for (int i = 0; i < panel->Entries().rowCount() && named < 0; ++i)
        if (const auto* e = panel->Entries().Entry(i);
            e->Row && !e->Row->FriendlyName().isEmpty() && !e->Row->Id().isEmpty() && e->Row->RawValue().isEmpty())
            named = i;
    ASSERT_GE(named, 0);
    list->doItemsLayout();
    const int height = list->visualRect(panel->Entries().index(named)).height();
    const int line = QFontMetrics(Theme::Font(TextRole::Body)).height();
    EXPECT_GE(height, 2 * line) << "the name and the id each have a line";
}

TEST_F(PanelFixture, OpensAValueAnItemAndTheEmbeddedThumbnail) {
    Open("camera.jpg", CameraJpeg(), 480);
    // Narrow: no raw-value column, so every row has its more button.
    EXPECT_FALSE(panel->ImageController().LayoutController().IsRawValueVisible());
    const int row = Find(Type::Row);
    panel->Activate(row, Action::More);
    ASSERT_TRUE(panel->MoreFlyout());
    EXPECT_EQ(panel->MoreFlyout()->ViewModel(), panel->Entries().Entry(row)->Row);
    EXPECT_TRUE(panel->MoreFlyout()->isVisible());

    // A thumbnail at one image pixel per screen pixel.
    const int thumbnail = Find(Type::Line, MetadataSection::Frame, "Embedded thumbnail");
    ASSERT_GE(thumbnail, 0) << "the check has found the thumbnail";
    panel->Activate(thumbnail, Action::ShowPicture);
    ASSERT_TRUE(panel->ThumbnailFlyout());
    EXPECT_FALSE(panel->MoreFlyout()->isVisible()) << "one flyout at a time";
    ASSERT_TRUE(WaitUntil([&] { return panel->ThumbnailFlyout()->HasImage(); }));
    EXPECT_EQ(panel->ThumbnailFlyout()->ImagePixelSize(),
              panel->ImageController().ViewModel().EmbeddedFrameThumbnailSizeRaw);

    // A value that can be opened whole, and a new file hides the flyout.
    for (int i = 0; i < panel->Entries().rowCount(); ++i)
        if (const auto* e = panel->Entries().Entry(i); e->Row && e->Row->CanShowExpandedValue()) {
            panel->Activate(i, Action::ExpandValue);
            break;
        }
    ASSERT_TRUE(panel->ValueFlyout());
    EXPECT_TRUE(panel->ValueFlyout()->isVisible());
    EXPECT_FALSE(panel->ValueFlyout()->Pages().PageText().isEmpty());
    std::ofstream(app.Folder / "other.jpg", std::ios::binary) << CameraJpeg();
    app.OpenFolder();
    app.Show("other.jpg");
    ASSERT_TRUE(WaitUntil([&] { return !panel->ValueFlyout()->isVisible(); }));
}

// To the keys the list is a row of buttons: Tab goes from the search box through every head and every enabled button
// of the entries, in their order, then out of the list to "Save as CSV..."; Shift+Tab comes back to the last one;
// Enter presses the one that has the keys, and another file leaves them on its first head. A click on a head folds it,
// and gives the keys to the panel as a click on a button would, not to the list.
TEST_F(PanelFixture, TabReachesEveryHeadAndButtonOfTheListAndAClickTakesNoKeys) {
    Open("camera.jpg", CameraJpeg(), 480);
    QListView& list = panel->List();
    const auto& delegate = *static_cast<MetadataEntryDelegate*>(list.itemDelegate());
    using Stop = std::pair<int, int>;
    const auto stops = [&] {
        std::vector<Stop> all;
        for (int row = 0; row < panel->Entries().rowCount(); ++row) {
            const MetadataEntry& entry = *panel->Entries().Entry(row);
            if (entry.EntryType == Type::SectionHead || entry.EntryType == Type::SummaryHead)
                all.emplace_back(row, -1);
            const auto buttons = delegate.Buttons(list.visualRect(panel->Entries().index(row)), entry);
            for (int i = 0; i < int(buttons.size()); ++i)
                if (buttons[i].Enabled)
                    all.emplace_back(row, i);
        }
        return all;
    };
    const auto at = [&] { return Stop(list.currentIndex().row(), list.property("focusedButton").toInt()); };
    auto& search = *panel->findChild<QLineEdit*>();
    auto& saveCsv = *panel->findChild<QPushButton*>();
    ASSERT_EQ(saveCsv.text(), "Save as CSV...");
    // Enter folds the head that has the keys: the file's and the container's, which keeps the walk short and leaves
    // the frame's colour profile and thumbnail lines.
    search.setFocus(Qt::OtherFocusReason);
    for (const MetadataSection section : {MetadataSection::FileProperties, MetadataSection::Container}) {
        PressKey(app.Window, Qt::Key_Tab);
        ASSERT_EQ(at(), Stop(panel->Entries().FirstRow(section), -1));
        PressKey(app.Window, Qt::Key_Return);
        EXPECT_TRUE(panel->Entries().IsSectionCollapsed(section));
    }
    const std::vector<Stop> expected = stops();
    ASSERT_GT(expected.size(), 4u);

    search.setFocus(Qt::OtherFocusReason);
    std::vector<Stop> visited;
    for (int i = 0; i < int(expected.size()) + 2 && !saveCsv.hasFocus(); ++i) {
        PressKey(app.Window, Qt::Key_Tab);
        if (list.hasFocus())
            visited.push_back(at());
    }
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(saveCsv.hasFocus()) << "Tab did not leave the list for the next control";
    PressKey(app.Window, Qt::Key_Backtab);
    ASSERT_TRUE(list.hasFocus());
    EXPECT_EQ(at(), expected.back());
    PressKey(app.Window, Qt::Key_Backtab);
    EXPECT_EQ(at(), expected[expected.size() - 2]);

    // Another file takes the entries away: the keys stay on the list, at its first head.
    PressKey(app.Window, Qt::Key_Tab);
    ASSERT_TRUE(list.hasFocus());
    std::ofstream(app.Folder / "other.jpg", std::ios::binary) << CameraJpeg();
    app.OpenFolder();
    app.Show("other.jpg");
    ASSERT_TRUE(WaitUntil([&] { return !panel->IsLoading() && Find(Type::Row) >= 0; }));
    Settle();
    EXPECT_TRUE(list.hasFocus()) << "the keys left the list";
    EXPECT_EQ(at(), Stop(0, -1));

    search.setFocus(Qt::OtherFocusReason);
    const QModelIndex frame = panel->Entries().index(panel->Entries().FirstRow(MetadataSection::Frame));
    list.scrollTo(frame);
    Click(*list.viewport(), list.visualRect(frame).topLeft() + QPoint(8, 8));
    EXPECT_TRUE(panel->Entries().IsSectionCollapsed(MetadataSection::Frame));
    EXPECT_EQ(QApplication::focusWidget(), panel.get()) << "the click did not give the keys to the panel";
}

// A camera pads its comment with NULs after an undefined code; a text ends at its first NUL as in the file, and no
// control character is drawn as a box or saved into a cell.
TEST_F(PanelFixture, TextsEndAtTheirFirstNulAndShowNoControlCharacters) {
    using namespace std::string_literals;
    using B = TiffBuilder;
    B builder;
    const std::string padded = std::string(8, '\0') + std::string(256, '\0');
    const std::uint32_t exif = builder.AddDirectory({{37510, {7, padded.size(), padded}}});
    const std::string title = "H\0i\0\0\0\x01\0x\0"s;
    const std::uint32_t ifd0 =
        builder.AddDirectory({{270, B::Text("Quay\x07side")}, {34665, B::Longs({exif})}, {40091, B::Bytes(title)}});
    std::string jpeg = MakeJpeg();
    Open("padded.jpg", jpeg.insert(2, JpegSegment('\xE1', "Exif\0\0"s + builder.Finish(ifd0))));

    QStringList shown;
    for (int i = 0; i < panel->Entries().rowCount(); ++i)
        if (const auto* e = panel->Entries().Entry(i); e->Row)
            shown << e->Row->FriendlyName() + '=' + e->Row->Value() + '|' + e->Row->RawValue();
    EXPECT_TRUE(shown.contains("UserComment=|")) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("XPTitle=Hi|")) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("ImageDescription=Quay side|")) << shown.join('\n').toStdString();
    const QByteArray csv = panel->CurrentCsv();
    EXPECT_TRUE(csv.contains("\"UserComment\""));
    EXPECT_FALSE(std::ranges::any_of(csv, [](char c) { return std::uint8_t(c) < 0x20 && c != '\n'; }));
}

TEST_F(PanelFixture, ShowsAVideosContainerAndTracks) {
    MakeVideo(app.Folder / "clip.mp4", {.Seconds = 2, .HasSound = true, .Title = "Harbour walk"});
    app.OpenFolder();
    panel = std::make_unique<MetadataDetailsPanel>(WindowContext{app.Workspace, EveryFeature()});
    panel->setParent(&app.Window);
    panel->setGeometry(700, 0, 700, 900);
    panel->show();
    panel->Open();
    ASSERT_TRUE(
        WaitUntil([&] { return !panel->IsLoading() && Find(Type::SectionHead, MetadataSection::AudioTrack) >= 0; }));
    const auto& vm = panel->VideoController().ViewModel();
    ASSERT_TRUE(vm.ContainerMetadata);
    EXPECT_EQ(vm.ContainerMetadata->ContainerType, "MPEG4");
    EXPECT_EQ(vm.ContainerMetadata->Duration, "00:00:02");
    EXPECT_EQ(Find(Type::Navigation), -1) << "one track of each kind";
    EXPECT_GE(Find(Type::SectionHead, MetadataSection::VideoTrack), 0);
    EXPECT_EQ(Find(Type::SectionHead, MetadataSection::Frame), -1);
    EXPECT_FALSE(panel->ImageController().ViewModel().ContainerMetadata) << "an image's sections stay empty";
    // The file's own title, in the container's blocks.
    bool titled = false;
    for (int i = 0; i < panel->Entries().rowCount(); ++i)
        if (const auto* e = panel->Entries().Entry(i); e->Row && e->Row->Value() == "Harbour walk")
            titled = e->Section == MetadataSection::Container;
    EXPECT_TRUE(titled);
    // The speakers of the AAC track, named.
    bool speakers = false;
    for (int i = 0; i < panel->Entries().rowCount(); ++i)
        if (const auto* e = panel->Entries().Entry(i); e->Row && e->Row->FriendlyName() == "Audio channel mask")
            speakers = e->Section == MetadataSection::AudioTrack && e->Row->Value() == "Front center";
    EXPECT_TRUE(speakers);
    EXPECT_FALSE(panel->VideoController().LayoutController().IsSchemaVisible());
    EXPECT_TRUE(panel->CurrentCsv().contains("\"Audio track metadata\""));
}

// The name that a file gives a track is shown as its values are: no control character reaches the panel or a cell.
TEST_F(PanelFixture, ATracksOwnNameShowsNoControlCharacters) {
    const TemporaryFolder scratch;
    const auto plain = MakeVideo(scratch / "plain.mp4", {.Seconds = 1, .HasSound = true});
    RunTool("ffmpeg", {"-v", "error", "-i", QString::fromStdString(plain.string()), "-c", "copy", "-metadata:s:a:0",
                       "title=Quay\x07side", QString::fromStdString((scratch / "named.mkv").string())});
    Open("named.mkv", scratch.Read("named.mkv"));
    ASSERT_TRUE(
        WaitUntil([&] { return !panel->IsLoading() && Find(Type::SectionHead, MetadataSection::AudioTrack) >= 0; }));
    const QByteArray csv = panel->CurrentCsv();
    EXPECT_TRUE(csv.contains("\"Quay side\"")) << csv.toStdString();
    EXPECT_FALSE(std::ranges::any_of(csv, [](char c) { return std::uint8_t(c) < 0x20 && c != '\n'; }));
}

} // namespace
} // namespace Vistaloom::Testing
