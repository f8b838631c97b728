#pragma once

#include "Platform/Task.h"

#include <QObject>

#include <vector>

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
struct QuickAccessItemToAdd;

/// Adds a window's files to the quick access list, and says why when that is not possible. For changes of the list,
/// connect to the list. Interface thread.
class WorkspaceQuickAccessListManager : public QObject {
    Q_OBJECT

public:
    WorkspaceQuickAccessListManager(IUIManagerExtra& ui, const PhotoSession& session);

    Task<> AddCurrentFileToQuickAccessList();
    Task<> AddCurrentFolderToQuickAccessList();
    /// All of them, or none.
    Task<> AddSelectedFilesToQuickAccessList();

    Task<> ShowQuickAccessListFullWarning(int numToAdd);
    Task<> ShowQuickAccessListDisabledByLoadErrorWarning();

private:
    Task<> Add(std::vector<QuickAccessItemToAdd> items);

    IUIManagerExtra& ui;
    const PhotoSession& session;
};

} // namespace Vistaloom
