// The loaded, displayable form of one file. Its file record and whoever shows it share it, and its content goes with
// the last of them. Interface thread: other threads are given frames, never sources.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"
#include "Platform/Geometry.h"

#include <QObject>

#include <atomic>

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

    /// Identifies the source in caches of what was computed from it. Never reused, unlike an address; never 0.
    std::uint64_t Key() const { return key; }

Q_SIGNALS:
    void MemoryUsageChanged();

private:
    static inline std::atomic<std::uint64_t> lastKey = 0;
    const std::uint64_t key = ++lastKey;
};

using CustomMediaSourcePtr = std::shared_ptr<CustomMediaSource>;

} // namespace Vistaloom
