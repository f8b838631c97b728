// Turns a window's key presses into commands. The focused control has each key first, then whoever listens to the
// window's preview, and its shortcuts run unless the key is switched off, blocked or claimed. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "MainView/Input/MainViewKeyboardShortcutManager.h"
#include "MainView/Input/WindowInputListener.h"

namespace Vistaloom {

class MainViewKeyPressManager : public WindowInputListener {
public:
    explicit MainViewKeyPressManager(const WindowContext& context);

private:
    bool HandleInput(QWindow& handle, QEvent& event) override;
    void HandleKeyDown(KeyCombination key, bool isHandled, bool wasBlocked);
    bool IsBlocked(KeyCombination key) const;

    WindowContext context;
    MainViewKeyboardShortcutManager shortcuts;
};

} // namespace Vistaloom
