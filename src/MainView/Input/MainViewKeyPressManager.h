// Turns a window's key presses into commands: the one place where the window's shortcuts are dispatched, whatever keys
// they are bound to. The focused control has each key first, then whoever listens to the window's preview, and its
// shortcuts run unless the key is switched off, blocked or claimed, and only where they are aimed: a command on files
// or on the list while the viewer or the grid has the keys, none behind a dialog, a flyout or a menu. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "Foundation/InputEventArgs.h"
#include "MainView/Input/MainViewKeyboardShortcutManager.h"
#include "MainView/Input/WindowInputListener.h"

namespace Vistaloom {

class MainViewKeyPressManager : public WindowInputListener {
public:
    explicit MainViewKeyPressManager(const WindowContext& context);

private:
    bool HandleInput(QWindow& handle, QEvent& event) override;
    void HandleKeyDown(KeyCombination key, bool isHandled, bool wasBlocked, KeysHolder holderBefore);
    bool IsBlocked(KeyCombination key) const;
    KeysHolder WhoHasTheKeys() const;

    WindowContext context;
    MainViewKeyboardShortcutManager shortcuts;
};

} // namespace Vistaloom
