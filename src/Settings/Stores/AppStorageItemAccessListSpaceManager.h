#pragma once

#include "Platform/CustomDeferral.h"

#include <QObject>

namespace Vistaloom {

class JsonStore;
class StoredFileTokenManager;

/// Keeps the access list from filling up. At 95 % it cuts the list back to 90 %, keeping the tokens of the settings,
/// then of the quick access list, of the stores added below and of the recent files. Interface thread.
class AppStorageItemAccessListSpaceManager : public QObject {
    Q_OBJECT

public:
    static AppStorageItemAccessListSpaceManager& AppManager();

    /// Starts answering the access list's requests for room.
    void Initialize();
    /// Every other store with tokens must be added at the start, the more important first. Both outlive this manager.
    void AddStore(JsonStore& store, StoredFileTokenManager& tokens) { stores.push_back({&store, &tokens}); }

private:
    struct StoreWithTokens {
        JsonStore* Store;
        StoredFileTokenManager* Tokens;
    };

    AppStorageItemAccessListSpaceManager() = default;

    void OnClearSpaceRequested(CustomDeferralSource* request);
    Task<> ClearSpaceIfNeeded(CustomDeferral request);
    /// False when one is blocked, and so nobody knows which tokens it holds.
    Task<bool> LoadAllStores();

    std::vector<StoreWithTokens> stores;
};

} // namespace Vistaloom
