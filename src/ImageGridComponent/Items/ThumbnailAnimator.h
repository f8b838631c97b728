// Keeps a changing set of animated thumbnails playing, and stops those that leave it. Interface thread.
#pragma once

#include "Storage/CustomFile.h"

#include <QObject>

#include <map>

namespace Vistaloom {

class AnimatedThumbnail;

class ThumbnailAnimator : public QObject {
    Q_OBJECT

public:
    using Animations = std::map<std::shared_ptr<AnimatedThumbnail>, CustomFilePtr>;

    void SetPlaying(Animations animations);

Q_SIGNALS:
    void FrameChanged(const Vistaloom::CustomFilePtr& file);

private:
    Animations playing;
};

} // namespace Vistaloom
