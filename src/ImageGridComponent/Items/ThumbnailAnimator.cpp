/*
 * Replaces the set of playing animations by comparing it with the one before, so an animation that
 * is in both plays on without a restart.
 */
#include "ImageGridComponent/Items/ThumbnailAnimator.h"

#include "Storage/Thumbnails/AnimatedThumbnail.h"

namespace Vistaloom {

void ThumbnailAnimator::SetPlaying(Animations animations) {
    const Animations before = std::exchange(playing, std::move(animations));
    for (const auto& [animation, file] : before) {
        if (playing.contains(animation))
            continue;
        animation->Stop();
        // Otherwise an animation that comes back later would be connected twice and announce each
        // frame twice.
        animation->disconnect(this);
    }
    for (const auto& [animation, file] : playing) {
        if (before.contains(animation))
            continue;
        connect(animation.get(), &AnimatedThumbnail::CurrentImageChanged, this,
                [this, file] { Q_EMIT FrameChanged(file); });
        animation->Play();
    }
}

} // namespace Vistaloom
