// The links to the pages of the settings panel: in rows, or behind a button where room is short. Interface thread.
#pragma once

#include "SettingsPanelComponents/SettingsPages.h"

#include <QWidget>

namespace Vistaloom {

class CustomFlyout;

class SettingsJumpList : public QWidget {
    Q_OBJECT

public:
    explicit SettingsJumpList(std::vector<SettingsPageEntry> entries, QWidget* parent = nullptr);

    void SetCompact(bool isCompact);

Q_SIGNALS:
    void SectionChosen(Vistaloom::SettingsPanelSection section);

private:
    QWidget* MakeLinks();
    void ShowFlyout();

    const std::vector<SettingsPageEntry> entries;
    QWidget* links;
    QWidget* button;
    CustomFlyout* flyout = nullptr; // Made when it is first asked for.
};

} // namespace Vistaloom
