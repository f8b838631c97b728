// A read-only table of what each key does. Interface thread.
#pragma once

#include "Settings/Model/KeyboardShortcutSettings.h"

#include <QWidget>

namespace Vistaloom {

/// "Page up", or "Code 255" for a key without a name.
QString GetKeyName(VirtualKey key);

class KeyboardShortcutsViewComponent : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardShortcutsViewComponent(QWidget* parent = nullptr);

    /// Does nothing when these are shown already.
    void LoadSettings(const KeyboardShortcutSettings& settings);

private:
    std::optional<KeyboardShortcutSettings> shown;
    QWidget* table = nullptr;
};

} // namespace Vistaloom
