/*
 * Keeps the frames and the playing state of the visible medium in step with the switches of the
 * media manager. Before a switch, the outgoing source is detached and stopped, and what its
 * successor needs to go on is noted; afterwards, an incoming canvas source is subscribed to. Its
 * frame changes then store the frame's index with the file and start a coroutine that reads the
 * frame's metadata. The playback position is not held here but asked for by a signal, so it has to
 * be requested while the old medium is still presented.
 */
#include "Workspace/Media/WorkspacePlaybackManager.h"

#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

namespace {

using ChangeType = CurrentlyVisibleMediaPropertyChangeType;

bool IsVideo(const CustomMediaSourcePtr& source) {
    return qobject_cast<CustomVideoSource*>(source.get()) != nullptr;
}

// Pages alone do not count: a multi-frame canvas source has to be animated. Null gives false,
// since `qobject_cast` passes null through.
bool CanPlay(const CustomMediaSourcePtr& source) {
    const auto* canvas = qobject_cast<CustomCanvasBitmapSource*>(source.get());
    const auto* bitmap = qobject_cast<CustomBitmapImageSource*>(source.get());
    return (canvas && canvas->IsAnimated()) || (bitmap && bitmap->IsAnimatedBitmap()) || IsVideo(source);
}

/// Stops an animation, and tells whether it was playing.
bool Stop(const CustomMediaSourcePtr& source) {
    if (auto* canvas = qobject_cast<CustomCanvasBitmapSource*>(source.get())) {
        // Has to be read before the pause, which would otherwise decide the answer.
        const bool wasPlaying = canvas->IsPlaying();
        canvas->Pause(true);
        return wasPlaying;
    }
    auto* bitmap = qobject_cast<CustomBitmapImageSource*>(source.get());
    if (!bitmap || !bitmap->IsAnimatedBitmap())
        return false;
    bitmap->Stop();
    // A bitmap source is not asked for its state: being animated counts as having played. A video
    // has already returned false above.
    return true;
}

} // namespace

WorkspacePlaybackManager::WorkspacePlaybackManager(PhotoSession& session, WorkspaceCurrentMediaManager& media)
    : QObject(&media), session(session), media(media) {
    using Media = WorkspaceCurrentMediaManager;
    using Self = WorkspacePlaybackManager;
    // The order of these two signals matters: `Leave` still finds the old medium as the visible
    // one, while `Follow` finds the new one.
    connect(&media, &Media::CurrentlyVisibleMediaChanging, this, &Self::Leave);
    connect(&media, &Media::CurrentlyVisibleMediaChanged, this, &Self::Follow);
    connect(&media, &Media::CurrentFileChangedPreview, this, &Self::ForgetFramesOfOtherFiles);
    connect(&media, &Media::SaveMediaLayoutRequested, this, [this](const CustomFilePtr& file) {
        const bool remembers = file->IsVideo() && this->session.Settings().VideoSettings.RememberPlaybackPosition;
        // Written even when nothing is to be remembered, so that a position from before the
        // setting was turned off does not linger.
        file->SavedProperties().MediaPlaybackPosition =
            remembers ? GetCurrentlyVisibleMediaPlaybackPosition().Position : std::nullopt;
    });
}

// The result shares ownership, so a coroutine that holds it keeps the source alive across its
// waits.
std::shared_ptr<CustomCanvasBitmapSource> WorkspacePlaybackManager::CanvasSource() const {
    return std::dynamic_pointer_cast<CustomCanvasBitmapSource>(media.CurrentlyVisibleMediaSource());
}

bool WorkspacePlaybackManager::CurrentlyVisibleMediaIsVideo() const {
    return IsVideo(media.CurrentlyVisibleMediaSource());
}

bool WorkspacePlaybackManager::CurrentlyVisibleMediaIsAnimated() const {
    const auto source = CanvasSource();
    return source && source->IsAnimated();
}

bool WorkspacePlaybackManager::CurrentlyVisibleMediaIsMultiFrameEnabled() const {
    const auto source = CanvasSource();
    return source && source->IsMultiFrameEnabled();
}

bool WorkspacePlaybackManager::CurrentlyVisibleMediaIsPlayingAnimation() const {
    const auto source = CanvasSource();
    return source && source->IsPlaying();
}

std::optional<std::uint32_t> WorkspacePlaybackManager::CurrentlyVisibleMediaFrameCount() const {
    const auto source = CanvasSource();
    return source ? std::optional(source->FrameCount()) : std::nullopt;
}

std::optional<std::uint32_t> WorkspacePlaybackManager::CurrentlyVisibleMediaFrameIndex() const {
    const auto source = CanvasSource();
    return source ? std::optional(source->CurrentFrameIndex()) : std::nullopt;
}

MediaPlaybackPositionResult WorkspacePlaybackManager::GetCurrentlyVisibleMediaPlaybackPosition() {
    MediaPlaybackPositionResult result;
    // The listener fills in `result` by reference during the emit. If nobody answers, there is no
    // position and `IsPlaying` is false.
    Q_EMIT CurrentMediaPlaybackPositionRequested(result);
    return result;
}

void WorkspacePlaybackManager::Leave(const CurrentlyVisibleMediaChangedArgs& args) {
    // The same source stays on view, so its connections and its playing must not be interrupted.
    if (args.OldMediaSource == args.NewMediaSource)
        return;
    const bool isSameFile = args.OldFile == args.NewFile;
    // Comes before the stop, so that pausing the old source does not run the handlers which
    // `Follow` connected.
    if (args.OldMediaSource)
        args.OldMediaSource->disconnect(this);
    const bool wasPlaying = Stop(args.OldMediaSource);
    // Assigned at each change of source, which also clears a leftover true. For a playing
    // animation whose file is loaded again, it is true if the new source can play, and false if
    // that has become a still picture; for another file it is false.
    CurrentlyVisibleMediaPlayOnLoad = isSameFile && wasPlaying && CanPlay(args.NewMediaSource);
    CurrentlyVisibleMediaInitialPlaybackPosition =
        isSameFile && IsVideo(args.NewMediaSource) ? GetCurrentlyVisibleMediaPlaybackPosition().Position : std::nullopt;
    if (!isSameFile)
        StoreFrame();
}

void WorkspacePlaybackManager::Follow(const CurrentlyVisibleMediaChangedArgs& args) {
    const auto source = CanvasSource();
    if (!source || args.OldMediaSource == args.NewMediaSource)
        return;
    // `Leave` drops these connections again, so a source that is shown a second time is not
    // handled twice.
    connect(source.get(), &CustomCanvasBitmapSource::FrameChanged, this, [this] {
        StoreFrame();
        LoadFrameProperties();
        Q_EMIT CurrentlyVisibleMediaPropertyChanged(ChangeType::Frame);
    });
    connect(source.get(), &CustomCanvasBitmapSource::IsPlayingChanged, this, [this] {
        LoadFrameProperties();
        Q_EMIT CurrentlyVisibleMediaPropertyChanged(ChangeType::IsPlaying);
    });
    connect(source.get(), &CustomCanvasBitmapSource::CurrentLoopCountChanged, this,
            &WorkspacePlaybackManager::CurrentImageCurrentLoopCountChanged);
    // The source may already stand at a later frame; if it stands at the first, this clears what
    // was stored for another.
    LoadFrameProperties();
}

void WorkspacePlaybackManager::StoreFrame() {
    const CustomFilePtr file = media.CurrentlyVisibleFile();
    if (!file || !CurrentlyVisibleMediaIsMultiFrameEnabled())
        return;
    file->UpdateExtraPropertiesFromMediaSource();
    if (session.Settings().MultiFrameImageSettings.RememberFrame || file == session.CurrentFile()) {
        // `std::exchange` returns the former index, so the file is listed only when it had none:
        // going from none to 3 adds it, going from 3 to 4 does not.
        if (!std::exchange(file->SavedProperties().StoredCurrentFrameIndex, CurrentlyVisibleMediaFrameIndex()))
            filesWithStoredFrame.push_back(file);
    }
}

void WorkspacePlaybackManager::ForgetFramesOfOtherFiles() {
    if (session.Settings().MultiFrameImageSettings.RememberFrame)
        return;
    // The predicate also does the resetting. The current file stays listed, so that its index is
    // forgotten once another file becomes current; files that no longer exist just drop out.
    std::erase_if(filesWithStoredFrame, [&](const std::weak_ptr<CustomFile>& stored) {
        const CustomFilePtr file = stored.lock();
        if (file && file != session.CurrentFile())
            file->SavedProperties().StoredCurrentFrameIndex.reset();
        return !file || file != session.CurrentFile();
    });
    // These will start from their first frame again.
    for (const CustomFilePtr& file : session.FileMediaLoader().GetLoadedMediaFiles()) {
        const auto* source = qobject_cast<CustomCanvasBitmapSource*>(file->MediaSource().get());
        // A loaded source carries a position of its own, so resetting the stored index is not
        // enough. One that rests at frame 0 can stay loaded.
        if (file != session.CurrentFile() && source && (source->CurrentFrameIndex() != 0 || source->IsPlaying()))
            file->UnloadFileData(CustomFilePart::Media);
    }
}

// Needs a visible canvas source, which its callers ensure. They do not await it, so several runs
// may overlap; the local `source` and `file` keep both objects alive meanwhile.
Task<> WorkspacePlaybackManager::LoadFrameProperties() {
    using namespace MediaPropertiesFactory;
    const auto source = CanvasSource();
    const CustomFilePtr file = media.CurrentlyVisibleFile();
    const std::uint32_t index = source->CurrentFrameIndex();
    if (index == 0)
        co_return file->SetStoredMediaFrameProperties(nullptr);
    // A change of the playing state also leads here without a new frame. As the entry is stored
    // before the wait below, a second call for the same frame stops here even while the first is
    // still reading.
    if (const auto& stored = file->StoredMediaFrameProperties(); stored && stored->FrameIndex == index)
        co_return;

    // What decoding has taught is known at once; the frame's metadata follows.
    MediaFramePropertiesWrapper properties{
        .FrameIndex = index,
        .ExtraPropertiesFromMediaSource =
            std::make_shared<ExtraPropertiesFromMediaSource>(CreateExtraPropertiesFromFrameInfo(
                file->DateModified(), source->CurrentFrameInfo(), source->FrameCount()))};
    // Stores a copy, so that completing `properties` below does not alter what readers already
    // hold.
    file->SetStoredMediaFrameProperties(std::make_shared<MediaFramePropertiesWrapper>(properties));

    // One read fetches the keys of both property sets, which are built separately from its result.
    PropertyKeyList keys = BasicPhotoPropertiesKeys();
    keys.insert(keys.end(), ExtraPhotoPropertiesKeys().begin(), ExtraPhotoPropertiesKeys().end());
    const auto metadata = co_await source->ReadCurrentFrameOrContainerMetadata(std::move(keys));
    // The frame may have moved on during the wait. If frame 2 was asked for and frame 3 is shown
    // by now, storing the result would overwrite the entry of frame 3.
    if (!metadata || source != CanvasSource() || source->CurrentFrameIndex() != index)
        co_return;
    properties.BasicMediaProperties =
        std::make_shared<BasicMediaProperties>(CreateBasicMediaPropertiesFromDictionary(*metadata, false, {}, {}));
    properties.ExtraMediaProperties =
        std::make_shared<ExtraPhotoProperties>(CreateExtraPhotoPropertiesFromDictionary(*metadata));
    file->SetStoredMediaFrameProperties(std::make_shared<MediaFramePropertiesWrapper>(properties));
    Q_EMIT CurrentlyVisibleMediaPropertyChanged(ChangeType::FrameInfo);
}

WorkspacePlaybackManager::FramePropertiesPtr
WorkspacePlaybackManager::GetValidatedCurrentlyVisibleMediaNonFirstFrameProperties() const {
    const auto source = CanvasSource();
    if (!source || source->CurrentFrameIndex() == 0)
        return nullptr;
    const FramePropertiesPtr& stored = media.CurrentlyVisibleFile()->StoredMediaFrameProperties();
    if (stored && stored->FrameIndex == source->CurrentFrameIndex())
        return stored;
    // What is stored may still belong to another frame. With frame 5 shown and frame 4 stored, the
    // caller gets a fresh entry for index 5 that knows just the frame count.
    const ExtraPropertiesFromMediaSource known{.FrameCount = source->FrameCount()};
    return std::make_shared<MediaFramePropertiesWrapper>(source->CurrentFrameIndex(), nullptr, nullptr,
                                                         std::make_shared<ExtraPropertiesFromMediaSource>(known));
}

} // namespace Vistaloom
