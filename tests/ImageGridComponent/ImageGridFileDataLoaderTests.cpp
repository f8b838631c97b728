/*
 * Checks that a grid's loader follows the view: a second list of nearby files replaces the first,
 * and files from the first stop counting as awaited by this loader. Both lists share one media
 * loader, whose state shows what is still pending, and the files themselves show what was read.
 */
#include "ImageGridComponent/ImageGridFileDataLoader.h"
#include "ImageGridComponent/Layout/ImageGridItemsManager.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using enum CustomFilePart;

TEST(ImageGridFileDataLoader, ReadsWhatIsNearTheViewAndStopsWaitingForWhatWasNearItBefore) {
    const TemporaryFolder folder;
    const Dispatcher dispatcher;
    CustomStorageFileMediaLoader media(dispatcher, [](const CustomFilePtr&) { return LoadMediaOptions(); });
    CustomFileList before;
    CustomFileList after;
    for (int number = 0; number < 40; ++number) {
        // Numbers 0 to 19 go into the first list and 20 to 39 into the second, so the two share no
        // file.
        const auto path = folder.Write(std::to_string(number) + ".jpg", MakeJpeg());
        (number < 20 ? before : after).push_back(std::make_shared<CustomFile>(StorageFile::FromPath(path)));
    }
    const auto hasProperties = [](const CustomFilePtr& file) { return file->BasicMediaProperties() != nullptr; };

    ImageGridFileDataLoader loader(media);
    loader.Load({.Near = before}, false);
    loader.Load({.Near = after}, false);
    EXPECT_TRUE(std::ranges::none_of(before, [&](const CustomFilePtr& file) {
        return media.IsFileDataAwaitingLoad(file, BasicProperties, &loader, CustomFileLoadDataPriority::Low,
                                            CustomFileDataRefreshType::None, true);
    }));

    EXPECT_TRUE(WaitUntil([&] {
        // The request is repeated at each check, so a loader that takes on only part of the list
        // per call passes too.
        loader.Load({.Near = after}, false);
        return std::ranges::all_of(after, hasProperties) && !media.IsLoadingFileData();
    }));
    // One unread file is enough, since reads that had begun before the second call may still
    // finish.
    EXPECT_FALSE(std::ranges::all_of(before, hasProperties));
}

} // namespace
} // namespace Vistaloom::Testing
