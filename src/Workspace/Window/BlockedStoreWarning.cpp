#include "Workspace/Window/BlockedStoreWarning.h"

#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

Task<> ShowBlockedStoreWarning(IUIManager* ui, JsonStore* store, QString message, BlockedData data) {
    // Such as that reading the file was refused: the user may be able to mend that.
    const AppDataLoadErrorDialogResult choice =
        co_await AskAboutLoadError(ui, store->WithReadFailureReason(message), data);
    if (choice == AppDataLoadErrorDialogResult::RetryLoad)
        co_await store->TryUnblock();
    else if (choice == AppDataLoadErrorDialogResult::ForceEnable)
        co_await store->ForceUnblock();
}

} // namespace Vistaloom
