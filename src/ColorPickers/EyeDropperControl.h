// The button that picks a colour from the shown image.
#pragma once

#include "ColorPickers/IColorPickerEyeDropperProvider.h"
#include "ColorPickers/ImagePickButton.h"

namespace Vistaloom {

class EyeDropperControl : public ImagePickButton {
    Q_OBJECT

public:
    explicit EyeDropperControl(QWidget* parent = nullptr);

    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);

    // Read as a pick starts and ends.
    ColorPickerEyeDropperColorSpace ColorSpace = ColorPickerEyeDropperColorSpace::Srgb;
    bool CanPickAlpha = false;
    /// Keeps channels outside 0 to 1.
    bool CanPickHdr = false;
    bool IncludeVersionForDisplay = false;
    std::optional<CoordinatePickerCoordinateSpace> ShowCoordinates;
    /// The last colour picked. Its alpha is what a pick gets when alpha cannot be picked.
    Vector4 ColorHdr{0, 0, 0, 1};

Q_SIGNALS:
    /// With straight alpha.
    void ColorPicked(const Vistaloom::EyeDropperPick& pick);

protected:
    void StartPick(IImagePickProvider& provider) override;

private:
    void TakePick(EyeDropperPick pick);
    Vector4 Conform(Vector4 color, ColorPickerEyeDropperAlphaMode alphaMode) const;
};

} // namespace Vistaloom
