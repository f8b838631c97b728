/*
 * Replaces a layer's bitmap, turning null into an empty one and counting each change; Clear does
 * so under the lock, after operations asked for before.
 */
#include "Overlays/EffectMask/EffectMaskBitmapWrapper.h"

namespace Vistaloom {

void EffectMaskBitmapWrapper::SetCurrent(std::shared_ptr<const EffectMaskBitmap> value) {
    current = value ? std::move(value) : std::make_shared<EffectMaskBitmap>();
    ++version;
}

Task<> EffectMaskBitmapWrapper::Clear(bool newHasLoadedInitialData) {
    const CustomDeferral held = co_await GetMaskBitmapLock();
    hasLoadedInitialData = newHasLoadedInitialData;
    loadError.clear();
    SetCurrent(nullptr);
}

} // namespace Vistaloom
