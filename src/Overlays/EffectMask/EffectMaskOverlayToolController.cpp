/*
 * Builds the host's two derived getters on its virtual accessors, keeping no copy of what they
 * return.
 */
#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"

#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayViewModel.h"

namespace Vistaloom {

EffectMaskOverlayToolsViewModel& EffectMaskOverlayToolHost::Tools() const {
    return ViewModel().Tools();
}

QTransform EffectMaskOverlayToolHost::ImageToDeviceTransform() const {
    const Matrix3x2 m = LayoutController().GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(true);
    // The values go in row by row, so M31 and M32 become the translation.
    return {m.M11, m.M12, m.M21, m.M22, m.M31, m.M32};
}

} // namespace Vistaloom
