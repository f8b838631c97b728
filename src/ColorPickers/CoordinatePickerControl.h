// The button that picks a point of the shown image.
#pragma once

#include "ColorPickers/ICoordinatePickerProvider.h"
#include "ColorPickers/ImagePickButton.h"

namespace Vistaloom {

class CoordinatePickerControl : public ImagePickButton {
    Q_OBJECT

public:
    explicit CoordinatePickerControl(QWidget* parent = nullptr);

    void SetCoordinatePickerProvider(ICoordinatePickerProvider* provider);

    /// Read as a pick starts.
    CoordinatePickerCoordinateSpace CoordinateSpace = CoordinatePickerCoordinateSpace::RotatedImage;

Q_SIGNALS:
    void CoordinatePicked(const Vistaloom::CoordinatePick& pick);

protected:
    void StartPick(IImagePickProvider& provider) override;
};

} // namespace Vistaloom
