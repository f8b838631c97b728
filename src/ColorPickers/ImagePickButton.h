// A button that starts and stops a pick from the image, and is lit while its own is under way.
#pragma once

#include "ColorPickers/IImagePickProvider.h"
#include "CoreComponents/IconButton.h"

#include <QPointer>

namespace Vistaloom {

class ImagePickButton : public IconButton {
    Q_OBJECT

public:
    ~ImagePickButton() override;

protected:
    ImagePickButton(Icon icon, const QString& description, QWidget* parent);

    /// Ends a pick on the previous provider. Returns whether there is a new one to connect to.
    bool ChangeProvider(IImagePickProvider* newProvider);
    /// Called only while there is a provider.
    virtual void StartPick(IImagePickProvider& currentProvider) = 0;
    PickOwnerKey Key() const { return this; }
    bool OwnsPick() const { return provider && provider->CurrentOwnerKey() == Key(); }

private:
    void EndPick();

    QPointer<IImagePickProvider> provider;
};

} // namespace Vistaloom
