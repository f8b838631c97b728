#include "Workspace/Window/BlockedStoreWarning.h"

#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "Platform/PathText.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

Task<> ShowBlockedStoreWarning(IUIManager* ui, JsonStore* store, QString message, BlockedData data) {
    // Such as that reading the file was refused: the user may be able to mend that.
    if (const auto& failure = store->FileReadFailure(); failure && !failure->Reason.isEmpty())
        message +=
            QString(" %1: %2%3")
                .arg(ToDisplayText(store->FilePath()), failure->Reason, failure->Reason.endsWith('.') ? "" : ".");
    const AppDataLoadErrorDialogResult choice = co_await AskAboutLoadError(ui, message, data);
    if (choice == AppDataLoadErrorDialogResult::RetryLoad)
        co_await store->TryUnblock();
    else if (choice == AppDataLoadErrorDialogResult::ForceEnable)
        co_await store->ForceUnblock();
}

} // namespace Vistaloom
