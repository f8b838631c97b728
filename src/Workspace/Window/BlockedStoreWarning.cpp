#include "Workspace/Window/BlockedStoreWarning.h"

#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

Task<> ShowBlockedStoreWarning(IUIManager* ui, JsonStore* store, QString message, BlockedData data) {
    const AppDataLoadErrorDialogResult choice = co_await AskAboutLoadError(ui, message, data);
    if (choice == AppDataLoadErrorDialogResult::RetryLoad)
        co_await store->TryUnblock();
    else if (choice == AppDataLoadErrorDialogResult::ForceEnable)
        co_await store->ForceUnblock();
}

} // namespace Vistaloom
