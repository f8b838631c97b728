// The commands above the quick access list: add, include recent files, clear and settings. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "Settings/Lists/QuickAccessItem.h"

#include <QWidget>

class QAbstractButton;

namespace Vistaloom {

class CombinedWorkspace;
class CustomFlyout;
struct QuickAccessItemToAdd;

class QuickAccessListToolbar : public QWidget {
    Q_OBJECT

public:
    explicit QuickAccessListToolbar(CombinedWorkspace& workspace);

private:
    void UpdateControls();
    CustomFlyout* MakeAddMenu();
    /// Warns when there is none.
    Task<bool> EnsureSpace();
    Task<> AddPickedFile();
    Task<> AddPickedFolder(QuickAccessItemType type);
    void Add(const QuickAccessItemToAdd& item);
    void SetIncludesRecentFiles(bool value);
    Task<> ConfirmClear();

    CombinedWorkspace& workspace;
    QAbstractButton* includeRecentFilesButton;
    QAbstractButton* clearListButton;
};

} // namespace Vistaloom
