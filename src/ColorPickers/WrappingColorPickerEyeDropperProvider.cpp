/*
 * Passes requests to the inner eye dropper and lets its signals through only as far as they
 * concern the key last requested here. CurrentOwnerKey compares that key with the inner one, so a
 * pick under another key looks like none.
 */
#include "ColorPickers/WrappingColorPickerEyeDropperProvider.h"

namespace Vistaloom {

void WrappingColorPickerEyeDropperProvider::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    if (provider == inner)
        return;
    const bool couldShow = CanShow();
    // Hiding comes before the disconnect, so that a Toggled it causes is still forwarded.
    if (inner) {
        if (CurrentOwnerKey())
            Hide(requestedKey); // Its pick could reach nobody any more.
        inner->disconnect(this);
    }
    inner = provider;
    if (inner) {
        connect(inner, &IImagePickProvider::CanShowChanged, this, &IImagePickProvider::CanShowChanged);
        connect(inner, &IImagePickProvider::Toggled, this,
                [this](bool isShown) { Q_EMIT Toggled(isShown && CurrentOwnerKey()); });
        connect(inner, &IColorPickerEyeDropperProvider::EyeDropperColorPicked, this,
                [this](const EyeDropperPick& pick) {
                    if (CurrentOwnerKey())
                        Q_EMIT EyeDropperColorPicked(pick);
                });
    }
    if (CanShow() != couldShow)
        Q_EMIT CanShowChanged();
}

void WrappingColorPickerEyeDropperProvider::ShowEyeDropper(const EyeDropperRequest& request, PickOwnerKey ownerKey) {
    // Stored before the call, because the inner provider reports the start during it and the
    // Toggled handler already compares the keys.
    requestedKey = ownerKey;
    if (inner)
        inner->ShowEyeDropper(request, ownerKey);
}

void WrappingColorPickerEyeDropperProvider::Hide(PickOwnerKey ownerKey) {
    if (inner)
        inner->Hide(ownerKey);
}

PickOwnerKey WrappingColorPickerEyeDropperProvider::CurrentOwnerKey() const {
    return inner && inner->CurrentOwnerKey() == requestedKey ? requestedKey : nullptr;
}

} // namespace Vistaloom
