/*
 * Turns clicks into the start or end of a pick and keeps the button lit and enabled in step with
 * the provider. A click on the lit button hides the tool; any other calls StartPick, whose outcome
 * comes back through Toggled.
 */
#include "ColorPickers/ImagePickButton.h"

namespace Vistaloom {

ImagePickButton::ImagePickButton(Icon icon, const QString& description, QWidget* parent)
    : IconButton(icon, description, parent) {
    setEnabled(false);
    connect(this, &IconButton::clicked, this, [this] {
        if (IsActive())
            EndPick();
        else if (provider)
            StartPick(*provider);
    });
}

ImagePickButton::~ImagePickButton() {
    EndPick(); // The tool would otherwise stay on for nobody.
}

void ImagePickButton::EndPick() {
    if (IsActive() && provider)
        provider->Hide(Key());
    SetActive(false);
}

bool ImagePickButton::ChangeProvider(IImagePickProvider* newProvider) {
    if (newProvider == provider)
        return false;
    // Has to come before the pointer changes, since Hide must reach the provider that holds the
    // pick.
    EndPick();
    if (provider)
        provider->disconnect(this);
    provider = newProvider;
    setEnabled(provider && provider->CanShow());
    if (!provider)
        return false;
    connect(provider, &IImagePickProvider::CanShowChanged, this, [this] { setEnabled(provider->CanShow()); });
    connect(provider, &IImagePickProvider::Toggled, this, [this](bool isShown) { SetActive(isShown && OwnsPick()); });
    return true;
}

} // namespace Vistaloom
