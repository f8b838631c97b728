// What of a window's view matters to an output: a flip or rotation, a visible area of its own ratio, a clip. The
// option components keep the last seen state, so that a view update that changes only the zoom refreshes nothing.
#pragma once

#include "MediaLayout/MediaLayoutProperties.h"

namespace Vistaloom {

class OutputSignificantMediaLayoutCache {
public:
    /// Whether one of the three changed since the last call; none changes nothing.
    bool UpdateCachedLayout(const std::optional<MediaLayoutProperties>& layout) {
        if (!layout)
            return false;
        const Flags now{layout->FlipRotation.IsIdentity(), layout->VisibleAreaRatio.value_or(0) > 0,
                        layout->VisibleAreaClip.has_value()};
        const bool isChanged = now != flags;
        flags = now;
        return isChanged;
    }

private:
    struct Flags {
        bool IsUpright = true;
        bool HasVisibleAreaRatio = false;
        bool HasClip = false;
        bool operator==(const Flags&) const = default;
    };
    Flags flags;
};

} // namespace Vistaloom
