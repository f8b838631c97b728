/*
 * Picks the files next to the current one and has the loader fetch their media in idle rounds. The
 * same choice, with the current file added, decides which loads are cancelled and which media is
 * unloaded. A round does nothing if it would repeat the files of the last one, so a caller that
 * needs the loader asked again must forget the last round before requesting.
 */
#include "Workspace/Media/NeighborPreloader.h"

#include "Session/PhotoSession.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Navigation/Looping.h"

#include <algorithm>

namespace Vistaloom {

NeighborPreloader::NeighborPreloader(const IUIManagerExtra& ui, PhotoSession& session,
                                     WorkspaceCurrentMediaManager& media)
    : QObject(&media), ui(ui), session(session), media(media), rounds(Dispatcher::Of(&ui), Priority::Idle, [this] {
          return Preload();
      }) {
    connect(&session, &PhotoSession::StorageFilesLoadedOrFiltered, this, [this] {
        // While files are still being listed or ordered the neighbours can change, so a load is
        // not cancelled on the strength of a passing order.
        if (!this->session.IsLoadingFiles() && !this->session.IsOrderingFiles())
            CancelLoadingNotNeededImages();
        PreloadNextPreviousImagesIfNeeded();
    });
    connect(&session, &PhotoSession::SettingsChanged, this, [this] {
        PreloadNextPreviousImagesIfNeeded();
        UnloadNotNeededImages();
    });
}

CustomFileList NeighborPreloader::GetFilesToPreload() const {
    return Vistaloom::GetFilesToPreload(session, ui);
}

CustomFileList GetFilesToPreload(const PhotoSession& session, const IUIManagerExtra& ui) {
    const CustomFileList& files = session.FilesFiltered();
    const int count = static_cast<int>(files.size());
    const int index = session.CurrentFileFilteredIndex();
    const PreloadImagesOption option = session.SavedAppSettings().PreloadImages;
    if (count <= 1 || index < 0 || option == PreloadImagesOption::None ||
        (option == PreloadImagesOption::NextOnlyDuringSlideshow && !ui.IsPlayingSlideshow()))
        return {};

    const bool loops = IsLoopingAllowed(session.Settings(), ui.IsPlayingSlideshow());
    CustomFileList chosen;
    // The remainder wraps the end to the start: with 5 files, index 4 gives 5 % 5 = 0.
    if (index + 1 < count || loops)
        chosen.push_back(files[(index + 1) % count]);
    if (option == PreloadImagesOption::NextPrevious && (index > 0 || loops)) {
        // Adding the count keeps the remainder from going negative: with 5 files, index 0 gives 4.
        // With two looping files, next and previous are the same file, which must not be listed
        // twice.
        if (const CustomFilePtr& previous = files[(index + count - 1) % count]; chosen != CustomFileList{previous})
            chosen.push_back(previous);
    }
    return chosen;
}

CustomFileList NeighborPreloader::NeededFiles() const {
    CustomFileList files = GetFilesToPreload();
    if (session.CurrentFile())
        files.push_back(session.CurrentFile());
    return files;
}

void NeighborPreloader::CancelLoadingNotNeededImages() {
    // The list is empty only without a current file, and then nothing is cancelled, rather than
    // everything.
    if (const CustomFileList needed = NeededFiles(); !needed.empty())
        session.FileMediaLoader().CancelLoadingIfNotInList(needed, &media, CustomFilePart::Media);
}

void NeighborPreloader::UnloadNotNeededImages() {
    if (const CustomFileList needed = NeededFiles(); !needed.empty())
        session.FileMediaLoader().UnloadMediaIfNotInList(needed);
}

bool NeighborPreloader::CanPreload() const {
    const CustomFilePtr& file = media.CurrentlyVisibleFile();
    const bool areNeighborsKnown =
        session.EstimatedCurrentFileOrderedIndex() || (!session.IsLoadingFiles() && !session.IsOrderingFiles());
    // A quick picture can make the current file visible before its own media has come, so the load
    // state is checked as well.
    return file && file == session.CurrentFile() && areNeighborsKnown &&
           ui.CurrentViewMode() != UIMediaViewModeOption::Grid &&
           file->MediaLoadState() == CustomFileDataLoadState::Loaded && !file->IsMediaSourceInitialPreview();
}

void NeighborPreloader::PreloadNextPreviousImagesIfNeeded() {
    if (CanPreload())
        rounds.Request();
}

Task<> NeighborPreloader::Preload() {
    CustomFileList chosen = GetFilesToPreload();
    // The order matters: a round that may not preload yet leaves the last list untouched, so a
    // later one still counts as new. An empty choice is remembered too, so the same files are
    // asked for again when they return.
    if (!CanPreload() || std::exchange(lastRound, chosen) == chosen || chosen.empty())
        co_return;
    CustomStorageFileMediaLoader& loader = session.FileMediaLoader();
    const FileLoadOptions options{.Owner = &media, .Priority = CustomFileLoadDataPriority::Medium};
    if (!std::ranges::all_of(chosen, [](const CustomFilePtr& file) { return bool(file->BasicMediaProperties()); })) {
        co_await loader.LoadAllBasicPropertiesAsync(chosen, options);
        // Meanwhile the user may have moved on, or those properties may have changed the order.
        const CustomFileList now = CanPreload() ? GetFilesToPreload() : CustomFileList{};
        // Only files that are still neighbours stay. With three looping files A, B and C, a step
        // from B to C turns {C, A} into {A}, and B is left to a later round. If preloading is no
        // longer allowed, none stay.
        std::erase_if(chosen, [&](const CustomFilePtr& file) { return std::ranges::count(now, file) == 0; });
    }
    loader.LoadFileMediaIfSpace(chosen, options);
    for (const CustomFilePtr& file : chosen) {
        if (!file->ExtraMediaProperties())
            loader.LoadFileData(file, CustomFilePart::ExtraProperties, options);
    }
    // The media loads are not awaited. Listeners can use what is loaded now and must follow the
    // loader's own signal for the rest.
    Q_EMIT RoundCompleted();
}

} // namespace Vistaloom
