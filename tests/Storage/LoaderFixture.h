// A media loader over real files, with a log of its results and a memory limit that the test sets.
#pragma once

#include "Foundation/AppCustomMemoryManager.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

namespace Vistaloom::Testing {

// Base for tests that run the real loader on files in a temporary folder. Results arrive by signal
// and are appended to a log in order. Memory use is simulated, so a test can bring the loader to
// its limit by changing one number.
class LoaderFixture : public testing::Test {
protected:
    using Result = CustomFileDataLoadResultExtra;
    using Loader = CustomStorageFileMediaLoader;
    using State = CustomFileDataLoadState;
    using Refresh = CustomFileDataRefreshType;
    using Rank = CustomFileLoadDataPriority;
    using enum CustomFilePart;

    LoaderFixture() {
        QObject::connect(loader.get(), &Loader::FileDataPartiallyLoaded,
                         [this](const Result& result) { results.push_back(result); });
    }

    CustomFilePtr Add(const std::string& name, std::string_view content = MakeJpeg()) {
        return std::make_shared<CustomFile>(StorageFile::FromPath(folder.Write(name, content)));
    }

    CustomFileList AddMany(int count, std::string_view content = MakeJpeg()) {
        CustomFileList files;
        for (int index = 0; index < count; ++index)
            files.push_back(Add(std::to_string(index) + ".jpg", content));
        return files;
    }

    /// With a later date, however coarse the file system's clock.
    void Rewrite(const CustomFilePtr& file, std::string_view content) {
        const auto path = file->File()->Path();
        // Read before the write, which replaces it; the five seconds on top make the new date
        // later than the old one.
        const auto before = std::filesystem::last_write_time(path);
        folder.Write(path.filename(), content);
        std::filesystem::last_write_time(path, before + std::chrono::seconds(5));
    }

    Result Load(const CustomFilePtr& file, CustomFilePart part, Refresh refresh = Refresh::None) {
        return Await(loader->LoadFileDataAndWait(file, part, {.Refresh = refresh, .WaitForRefresh = true}));
    }

    // The waiting loads are processed first; the wait then covers those named by the tokens.
    void Finish(const std::vector<FileLoadDataToken>& tokens) {
        loader->ProcessAwaitingLoadFileData();
        Await(loader->WaitForFileLoadDataToComplete(tokens));
    }

    std::vector<Result> ResultsFor(CustomFilePart part) const {
        std::vector<Result> matching;
        std::ranges::copy_if(results, std::back_inserter(matching), [&](auto& one) { return one.FilePart == part; });
        return matching;
    }

    static int CountInState(const CustomFileList& files, CustomFilePart part, State state) {
        return static_cast<int>(
            std::ranges::count_if(files, [&](auto& file) { return file->GetLoadState(part) == state; }));
    }

    TemporaryFolder folder;
    Dispatcher dispatcher;
    /// The manager itself counts 50 MiB as used.
    std::uint64_t memoryLimit = 16ull << 30;
    // The limit is read through this at each call, so a test may change memoryLimit midway. The
    // reported usage of 0 leaves the manager's own 50 MiB as the amount in use.
    AppCustomMemoryManager memory{
        {.Usage = [] { return 0; }, .Limit = [this] { return memoryLimit; }, .ReleaseFreed = [] {}}};
    LoadMediaOptions mediaOptions{.SourceType = LoadMediaSourceType::CanvasBitmap};
    int mediaLoads = 0;
    std::vector<Result> results;
    // Must stay the last member: it uses the dispatcher, the memory manager and, through its
    // callbacks, other fields above, so it has to be built after them and destroyed before them.
    std::unique_ptr<Loader> loader = std::make_unique<Loader>(
        dispatcher,
        [this](const CustomFilePtr&) {
            // Counts requests for options. They are returned by value, so a change to mediaOptions
            // applies from the next request.
            ++mediaLoads;
            return mediaOptions;
        },
        memory);
};

} // namespace Vistaloom::Testing
