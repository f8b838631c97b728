// A read-only table of what each key does. Interface thread.
#pragma once

#include "Settings/Model/KeyboardShortcutSettings.h"

#include <QWidget>

namespace Vistaloom {

struct FeatureRegistry;

/// "Page up", or "Code 255" for a key without a name.
QString GetKeyName(VirtualKey key);

class KeyboardShortcutsViewComponent : public QWidget {
    Q_OBJECT

public:
    /// With `features`, which outlive it, the keys of commands that the program lacks are left out.
    explicit KeyboardShortcutsViewComponent(const FeatureRegistry* features = nullptr);

    /// Does nothing when these are shown already.
    void LoadSettings(const KeyboardShortcutSettings& settings);

private:
    const FeatureRegistry* features;
    std::optional<KeyboardShortcutSettings> shown;
    QWidget* table = nullptr;
};

} // namespace Vistaloom
