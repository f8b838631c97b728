// Forwards to an eye dropper that can be exchanged, and reports only the picks that were started through itself.
#pragma once

#include "ColorPickers/IColorPickerEyeDropperProvider.h"

#include <QPointer>

namespace Vistaloom {

class WrappingColorPickerEyeDropperProvider : public IColorPickerEyeDropperProvider {
    Q_OBJECT

public:
    using IColorPickerEyeDropperProvider::IColorPickerEyeDropperProvider;

    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);

    bool CanShow() const override { return inner && inner->CanShow(); }
    void ShowEyeDropper(const EyeDropperRequest& request, PickOwnerKey ownerKey) override;
    void Hide(PickOwnerKey ownerKey) override;
    PickOwnerKey CurrentOwnerKey() const override;

private:
    QPointer<IColorPickerEyeDropperProvider> inner;
    PickOwnerKey requestedKey = nullptr;
};

} // namespace Vistaloom
