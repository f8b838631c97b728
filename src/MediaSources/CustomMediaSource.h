// The loaded, displayable form of one file. Its file record and whoever shows it share it, and its content goes with
// the last of them. Interface thread: other threads are given frames, never sources.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"
#include "Platform/Geometry.h"

#include <QObject>

namespace Vistaloom {

enum class CustomMediaSourcePreviewType {
    None,
    /// Shown while the full image loads.
    Initial,
    /// Shown in place of an image that could not be decoded.
    Fallback,
};

class CustomMediaSource : public QObject {
    Q_OBJECT

public:
    /// The bytes assumed for a medium of which nothing is known yet.
    static constexpr std::int64_t EstimatedMediaMemoryUsage = 100 << 20;

    /// The upright size by which the medium is laid out, however many of its pixels have been decoded.
    virtual std::optional<Size> Dimensions() const = 0;
    /// The bytes that the content holds now.
    virtual std::int64_t MemoryUsage() const = 0;
    virtual CustomMediaSourcePreviewType PreviewType() const { return CustomMediaSourcePreviewType::None; }
    virtual bool SupportsEffects() const { return false; }

Q_SIGNALS:
    void MemoryUsageChanged();
};

using CustomMediaSourcePtr = std::shared_ptr<CustomMediaSource>;

} // namespace Vistaloom
