// The window's tool for picking a point of the image, as a panel sees it.
#pragma once

#include "ColorPickers/IImagePickProvider.h"
#include "Platform/Geometry.h"

namespace Vistaloom {

struct CoordinatePick {
    Point Coordinate;
    /// The same point in the image as it is stored.
    Point ImageCoordinate;
    CoordinatePickerCoordinateSpace Space = CoordinatePickerCoordinateSpace::RotatedImage;
};

class ICoordinatePickerProvider : public IImagePickProvider {
    Q_OBJECT

public:
    using IImagePickProvider::IImagePickProvider;

    virtual void ShowCoordinatePicker(CoordinatePickerCoordinateSpace space, PickOwnerKey ownerKey) = 0;

Q_SIGNALS:
    /// While the owner's key is still the current one.
    void CoordinatePicked(const Vistaloom::CoordinatePick& pick);
};

} // namespace Vistaloom
