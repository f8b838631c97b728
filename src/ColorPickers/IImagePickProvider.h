// A tool of the window with which the user picks something from the shown image. Several controls share one tool, so
// each passes a key of its own, and a pick is for the control whose key the tool holds. Interface thread only.
#pragma once

#include "MediaLayout/CoordinateSpace.h"

#include <QObject>

namespace Vistaloom {

/// Only ever compared.
using PickOwnerKey = const void*;

using CoordinatePickerCoordinateSpace = CoordinateSpace;

class IImagePickProvider : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool CanShow() const = 0;
    /// Ends the pick if it belongs to the key.
    virtual void Hide(PickOwnerKey ownerKey) = 0;
    /// Null while no pick is under way.
    virtual PickOwnerKey CurrentOwnerKey() const = 0;

Q_SIGNALS:
    void CanShowChanged();
    /// When a pick starts, ends or passes to another owner. A start is reported during the call that asks for it.
    void Toggled(bool isShown);
};

} // namespace Vistaloom
