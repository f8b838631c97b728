// The runs of the metadata controllers, the search filter, the batched fill and the image controller on real files.
#include "MetadataDetailsPanelComponents/ImageMetadataDetailsController.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using Kind = ImageMetadataViewModelUpdateType;
using Runs = MetadataDetailsRuns<Kind>;

/// Runs whose passes wait for the test to end them.
struct HeldRuns {
    // One call of the pass callback. It stays running until the test completes End with a result
    // or an exception, which lets a test place requests at an exact point of the pass.
    struct Pass {
        Runs::Kinds Kinds;
        Runs::CancellationPtr Cancellation;
        TaskCompletionSource<> End;
    };
    // Declared before runs, whose callback appends to it, so it is built first and destroyed last.
    // The callback captures this, so a HeldRuns must stay where it was created.
    std::deque<Pass> passes;
    Runs runs{Dispatcher::Application(), [this](Runs::Kinds kinds, Runs::CancellationPtr cancellation) {
                  return passes.emplace_back(Pass{std::move(kinds), std::move(cancellation), {}}).End.GetTask();
              }};
};

TEST(MetadataDetailsRunsTest, MergesKindsCancelsStaleRunsAndRecoversFromAFailure) {
    // One sequence of requests made during a first pass that was started with Full alone.
    struct Case {
        const char* Name;
        std::vector<Runs::Kinds> During; // Requested while the first pass runs.
        // The kinds that the first pass must see as cancelled once the requests are in.
        Runs::Kinds FirstCancelled;
        Runs::Kinds Second;
    };
    // Requests made during a pass are merged into one following pass, and they cancel just their
    // own kinds in the running one. A lone Frame therefore leaves the Full work of the first pass
    // alive and is the only kind run next, while Frame and then Full cancels both and runs both
    // together.
    const std::vector<Case> cases{
        {"one frame change", {{Kind::Frame}}, {Kind::Frame}, {Kind::Frame}},
        {"frame then full", {{Kind::Frame}, {Kind::Full}}, {Kind::Frame, Kind::Full}, {Kind::Frame, Kind::Full}},
        {"full twice", {{Kind::Full}, {Kind::Full}}, {Kind::Full}, {Kind::Full}},
    };
    // A failed pass is reported once, as the program reports what nobody caught.
    int reports = 0;
    // The handler is shared by the whole program and this lambda refers to a local, so it is
    // replaced at the end of the test.
    SetUnhandledExceptionHandler([&](const std::exception_ptr&) { ++reports; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The waiting kinds must run next whether the first pass ends well or throws.
        for (const bool fails : {false, true}) {
            HeldRuns held;
            held.runs.Request({Kind::Full});
            ASSERT_EQ(held.passes.size(), 1u);
            for (const auto& kinds : c.During)
                held.runs.Request(kinds);
            ASSERT_EQ(held.passes.size(), 1u) << "a second pass while the first runs";
            for (const Kind kind : {Kind::Full, Kind::Frame})
                EXPECT_EQ(held.passes[0].Cancellation->IsCancellationRequested(kind), c.FirstCancelled.contains(kind));
            if (fails)
                held.passes[0].End.SetException(std::make_exception_ptr(std::runtime_error("unreadable")));
            else
                held.passes[0].End.SetResult();
            ASSERT_TRUE(WaitUntil([&] { return held.passes.size() == 2; }));
            EXPECT_EQ(held.passes[1].Kinds, c.Second);
            // The second pass gets a cancellation of its own, not marked by the requests that
            // stopped the first.
            EXPECT_FALSE(held.passes[1].Cancellation->IsCancellationRequestedAny({Kind::Full, Kind::Frame}));
            held.passes[1].End.SetResult();
            Await(held.runs.WhenIdle());
            EXPECT_FALSE(held.runs.IsRunning());
            // A request made after everything has ended must start a pass again, which shows that
            // a failure does not leave the runs stuck as busy.
            held.runs.Request({Kind::Frame});
            ASSERT_TRUE(WaitUntil([&] { return held.passes.size() == 3; })) << "idle again";
            held.passes[2].End.SetResult();
            Await(held.runs.WhenIdle());
        }
    }
    // Each of the three cases has one failing round, so three reports are expected. More would
    // mean that a failure was reported twice.
    EXPECT_EQ(reports, int(cases.size()));
    // From here on an exception nobody caught counts as a test failure, also in tests that run
    // later in this process.
    SetUnhandledExceptionHandler([](const std::exception_ptr& exception) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "Unhandled exception: " << error.what();
        }
    });
}

// Builds a block whose path is the single name given, with one row for each pair of id and
// friendly name.
std::shared_ptr<MetadataSubBlockViewModel> Block(const QString& name,
                                                 const std::vector<std::pair<QString, QString>>& rows) {
    auto block = std::make_shared<MetadataSubBlockViewModel>(CustomMetadataSubBlockFormat::Ifd);
    block->SetSubBlockPath(QStringList{name});
    auto items = std::make_shared<MetadataItemViewModelList>();
    for (const auto& [id, friendly] : rows) {
        auto row = std::make_shared<MetadataItemViewModel>();
        row->SetId(id);
        row->SetFriendlyName(friendly);
        items->push_back(row);
    }
    block->SetMetadataItems(items);
    return block;
}

TEST(MetadataDetailsListsTest, FiltersByIdOrNameInAnyCase) {
    const auto blocks = std::make_shared<const MetadataSubBlockList>(MetadataSubBlockList{
        Block("GPS", {{"GPSLatitude", "Latitude"}, {"1", "GPS version"}}),
        Block("IFD", {{"271", "Make"}, {"272", "Model"}}),
        Block("Empty", {}),
    });
    struct Case {
        QString Text;
        std::vector<std::pair<QString, int>> Expected; // Block and rows.
    };
    // "gps" finds one row by its id and the other by its name, and "27" finds 271 and 272.
    // "Latitude" is in both the id and the name of one row, which still counts once. Blocks
    // without a match are left out, so "nothing" gives an empty list rather than null.
    const std::vector<Case> cases{
        {"gps", {{"GPS", 2}}}, {"MOD", {{"IFD", 1}}}, {"27", {{"IFD", 2}}}, {"Latitude", {{"GPS", 1}}}, {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const auto filtered = MetadataDetailsLists::ApplyFilter(blocks, c.Text);
        ASSERT_EQ(filtered->size(), c.Expected.size());
        for (std::size_t i = 0; i < c.Expected.size(); ++i) {
            EXPECT_EQ((*filtered)[i]->SubBlockPathString(), c.Expected[i].first);
            EXPECT_EQ(int((*filtered)[i]->MetadataItemsFiltered()->size()), c.Expected[i].second);
        }
    }
    // This call returns the very list it was given. Filtering stores its rows in the shared
    // blocks, so it also has to put back the full rows that the searches above had narrowed.
    EXPECT_EQ(MetadataDetailsLists::ApplyFilter(blocks, ""), blocks);
    for (const auto& block : *blocks)
        EXPECT_EQ(block->MetadataItemsFiltered(), block->MetadataItems());
    EXPECT_EQ(MetadataDetailsLists::ApplyFilter(nullptr, "gps"), nullptr);
}

TEST(MetadataDetailsListsTest, FillsTwentyAdditionsABatchAndStopsWhenAsked) {
    std::vector<std::pair<QString, QString>> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.emplace_back(QString::number(i), QString());
    const auto blocks = std::make_shared<const MetadataSubBlockList>(
        MetadataSubBlockList{Block("A", thirty), Block("B", thirty), Block("C", thirty)});
    const auto batches = MetadataDetailsLists::Batches(*blocks);
    // Each block counts as its head plus 30 rows, so three blocks make 93 entries: four batches of
    // 20 and a last one of 13. Batches run across the border between blocks.
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].front().Row, nullptr) << "block A's head first";
    // The head takes position 0, so position 19 holds the row with id 18.
    EXPECT_EQ(batches[0][19].Row->Id(), "18");
    EXPECT_EQ(batches[4].size(), 13u);

    // 5 lets all batches through and 2 stops midway. With 0 the condition already holds at the
    // start, so it must be asked before the first batch is handed over.
    for (const int stopAfter : {5, 2, 0}) {
        std::vector<std::size_t> received;
        Await(MetadataDetailsLists::Fill(
            blocks, [&](std::vector<MetadataShownEntry> batch) { received.push_back(batch.size()); },
            [&] { return int(received.size()) >= stopAfter; }));
        EXPECT_EQ(int(received.size()), stopAfter);
    }
}

TEST(ImageMetadataDetailsControllerTest, ReadsAnImageAndItsFramesAndExportsTheTable) {
    const TemporaryFolder folder;
    ImageMetadataDetailsController controller(Dispatcher::Application());
    // A reference to the controller's own model, so each update below shows through it. The three
    // files go through one controller on purpose: what an earlier file left behind must not
    // survive where it no longer applies.
    auto& viewModel = controller.ViewModel();

    controller.SetCurrentFile(folder.Write("camera.jpg", CameraJpeg()));
    Await(controller.UpdateViewModel({Kind::Full}));
    ASSERT_TRUE(viewModel.ContainerMetadata);
    ASSERT_TRUE(viewModel.FrameMetadata);
    EXPECT_EQ(viewModel.ContainerMetadata->ContainerFormat, "JPEG");
    EXPECT_EQ(viewModel.FrameMetadataTitle(), "Frame metadata");
    ASSERT_TRUE(viewModel.FrameMetadata->MetadataSubBlocks);
    EXPECT_FALSE(viewModel.FrameMetadata->MetadataSubBlocks->empty());
    // The thumbnail check may outlast the update that was just awaited, so it needs its own wait
    // before its text can be judged.
    ASSERT_TRUE(WaitUntil([&] { return !controller.IsCheckingThumbnails(); }));
    EXPECT_NE(viewModel.EmbeddedFrameThumbnailSize, ImageMetadataDetailsController::CheckingText);

    const auto table = controller.GetAllMetadataAsStringTableDirect();
    ASSERT_FALSE(table.empty());
    // The table is a flat list of rows in which a section title is a row with a single cell and
    // the column names form a row of their own.
    EXPECT_EQ(table[0], QStringList{"Container metadata"});
    EXPECT_THAT(table, testing::Contains(QStringList{"Id", "Friendly name", "Units", "Value", "Raw value", "Schema"}));

    controller.SetCurrentFile(folder.Write("pages.tif", PagedTiff()));
    Await(controller.UpdateViewModel({Kind::Full}));
    ASSERT_GT(viewModel.FrameCountRaw, 1u);
    // Kept to compare the object itself: after a Frame update the model must still point to this
    // one, not to an equal one read again.
    const auto container = viewModel.ContainerMetadata;
    controller.SetCurrentFrameIndex(1);
    Await(controller.UpdateViewModel({Kind::Frame}));
    EXPECT_EQ(viewModel.ContainerMetadata, container) << "a frame change keeps the container";
    EXPECT_EQ(viewModel.CurrentFrameIndexRaw, 1u);
    // Indexes count from 0 and the title from 1, so index 1 reads as frame 2. The single picture
    // above has no number in its title.
    EXPECT_EQ(viewModel.FrameMetadataTitle(), "Frame 2 metadata");

    controller.SetCurrentFile(folder.Write("broken.jpg", "not an image"));
    Await(controller.UpdateViewModel({Kind::Full}));
    EXPECT_EQ(viewModel.Error, "Failed to read the file metadata.");
    // The container of the TIFF read before must be gone, or the error would stand beside another
    // file's data.
    EXPECT_FALSE(viewModel.ContainerMetadata);
}

TEST(ImageMetadataDetailsControllerTest, MarksCameraRawThumbnailsUnknownWithoutOpeningTheFile) {
    const TemporaryFolder folder;
    ImageMetadataDetailsController controller(Dispatcher::Application());
    // The content is the same camera JPEG as in the test above, so only the name marks it as
    // camera raw. The extension is in capitals, which must be recognised too.
    controller.SetCurrentFile(folder.Write("photo.DCR", CameraJpeg()));
    Await(controller.UpdateViewModel({Kind::Full}));
    // The check still has to finish for such a file, and both sizes then read "Unknown" instead of
    // the text shown while checking.
    ASSERT_TRUE(WaitUntil([&] { return !controller.IsCheckingThumbnails(); }));
    EXPECT_EQ(controller.ViewModel().EmbeddedFrameThumbnailSize, "Unknown");
    EXPECT_EQ(controller.ViewModel().EmbeddedContainerPreviewSize, "Unknown");
}

} // namespace
} // namespace Vistaloom::Testing
