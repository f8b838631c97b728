// Pick tools of a window that hand the pick to whoever asks last, and end it when told.
#pragma once

#include "ColorPickers/IColorPickerEyeDropperProvider.h"
#include "ColorPickers/ICoordinatePickerProvider.h"

namespace Vistaloom::Testing {

template <class Provider>
struct FakePickTool : Provider {
    bool CanShow() const override { return true; }
    PickOwnerKey CurrentOwnerKey() const override { return Owner; }
    void Hide(PickOwnerKey key) override {
        if (key == Owner)
            PassTo(nullptr);
    }
    void PassTo(PickOwnerKey key) {
        Owner = key;
        Q_EMIT this->Toggled(key != nullptr);
    }

    PickOwnerKey Owner = nullptr;
};

struct FakeEyeDropper : FakePickTool<IColorPickerEyeDropperProvider> {
    void ShowEyeDropper(const EyeDropperRequest&, PickOwnerKey key) override { PassTo(key); }
};

struct FakeCoordinatePicker : FakePickTool<ICoordinatePickerProvider> {
    void ShowCoordinatePicker(CoordinatePickerCoordinateSpace, PickOwnerKey key) override { PassTo(key); }
};

} // namespace Vistaloom::Testing
