// The quick access list with the recent files below it, or what stands in their place while both are empty or their
// file cannot be read. For the inside of a scroll area. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QWidget>

#include <chrono>

namespace Vistaloom {

class AppDataLoadErrorControl;
class CombinedWorkspace;
class Label;
class QuickAccessItemsListView;

class QuickAccessListContent : public QWidget {
    Q_OBJECT

public:
    /// How long the file's first read may take before the lists say what they wait for.
    static constexpr std::chrono::milliseconds ReadLateAfter{500};

    explicit QuickAccessListContent(CombinedWorkspace& workspace);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void UpdateControls();
    void PutTabStopsInOrder();
    Task<> RetryLoad();
    Task<> ForceEnable();

    CombinedWorkspace& workspace;
    AppDataLoadErrorControl* loadError;
    /// Says what the lists wait for while their file's first read has not answered for a moment.
    Label* waitingText;
    bool isReadLate = false;
    /// Says so while the lists hold changes that their file does not.
    Label* unsavedText;
    QuickAccessItemsListView* quickAccessItems;
    QWidget* recentFilesSeparator;
    QuickAccessItemsListView* recentFiles;
    QWidget* emptyListText;
};

} // namespace Vistaloom
