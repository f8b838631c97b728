// Lists the folders that a window follows for changes, each of which can be dropped with its files. Interface thread.
#pragma once

#include "PanelCommonComponents/PanelBase.h"
#include "Platform/Task.h"

namespace Vistaloom {

class CombinedWorkspace;
struct FileOrFolderQueryDataInfo;
struct WindowContext;

class WatchingPanel : public PanelBase {
    Q_OBJECT

public:
    explicit WatchingPanel(const WindowContext& context);

protected:
    void OnOpened() override { UpdateWatchingList(); }

private:
    struct SourceRow {
        QString SourceKey;
        QWidget* Card;
        Label* Counts;
    };

    void UpdateWatchingList();
    SourceRow MakeRow(const FileOrFolderQueryDataInfo& source);
    Task<> ConfirmRemove(QString sourceKey);

    CombinedWorkspace& workspace;
    Label* explanation;
    QWidget* forceRefreshButton;
    std::vector<SourceRow> rows;
};

} // namespace Vistaloom
