/*
 * Asks the provider for a point in the chosen CoordinateSpace and passes the answer on as this
 * button's own signal, provided that OwnsPick() holds when it arrives. The provider's signal is
 * connected only when ChangeProvider returns true.
 */
#include "ColorPickers/CoordinatePickerControl.h"

namespace Vistaloom {

CoordinatePickerControl::CoordinatePickerControl(QWidget* parent)
    : ImagePickButton("bullseye"_icon, "Pick a point on the image", parent) {}

void CoordinatePickerControl::SetCoordinatePickerProvider(ICoordinatePickerProvider* provider) {
    if (!ChangeProvider(provider))
        return;
    connect(provider, &ICoordinatePickerProvider::CoordinatePicked, this, [this](const CoordinatePick& pick) {
        if (OwnsPick())
            Q_EMIT CoordinatePicked(pick);
    });
}

void CoordinatePickerControl::StartPick(IImagePickProvider& provider) {
    static_cast<ICoordinatePickerProvider&>(provider).ShowCoordinatePicker(CoordinateSpace, Key());
}

} // namespace Vistaloom
