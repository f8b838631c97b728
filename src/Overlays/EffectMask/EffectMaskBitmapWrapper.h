// One layer's bitmap while the mask is edited: the latest finished copy, which the picture is drawn from, and the lock
// that runs the layer's operations one at a time, in the order asked. Interface thread.
#pragma once

#include "Imaging/Effects/Masks/EffectMaskOverlayMaskBitmapHelper.h"
#include "Platform/AsyncLock.h"

#include <memory>

namespace Vistaloom {

class EffectMaskBitmapWrapper : public std::enable_shared_from_this<EffectMaskBitmapWrapper> {
public:
    /// Held by every operation that reads or replaces the pixels.
    Task<CustomDeferral> GetMaskBitmapLock() { return updateLock.LockAsync(); }

    /// Never null; immutable, so it may be handed to other threads.
    const std::shared_ptr<const EffectMaskBitmap>& Current() const { return current; }
    void SetCurrent(std::shared_ptr<const EffectMaskBitmap> value);
    /// Counts the changes of Current.
    std::uint64_t Version() const { return version; }

    /// The stored pixels have been decoded, or replaced by edits, so a load must not overwrite them.
    bool HasLoadedInitialData() const { return hasLoadedInitialData; }
    void SetHasLoadedInitialData(bool value) { hasLoadedInitialData = value; }
    /// Why the stored pixels could not be had; the layer is then not drawn and its stored pixels are kept.
    const QString& LoadError() const { return loadError; }
    void SetLoadError(QString value) { loadError = std::move(value); }

    /// Empties it once the operations before have run.
    Task<> Clear(bool newHasLoadedInitialData);

private:
    AsyncLock updateLock;
    std::shared_ptr<const EffectMaskBitmap> current = std::make_shared<EffectMaskBitmap>();
    std::uint64_t version = 0;
    bool hasLoadedInitialData = false;
    QString loadError;
};

} // namespace Vistaloom
