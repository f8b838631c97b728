#include "Settings/Files/HeldTokens.h"

#include "Settings/Files/AppStorageItemAccessList.h"

namespace Vistaloom {

Task<QStringList> HeldTokens::Add(std::vector<StorageItemPtr> items) {
    if (std::ranges::count(items, nullptr) == std::ssize(items))
        co_return QStringList(std::ssize(items));

    auto& accessList = AppStorageItemAccessList::Instance();
    co_await accessList.ClearSpaceIfNeeded();
    const QStringList tokens = co_await accessList.Add(std::move(items));
    Hold({tokens.begin(), tokens.end()});
    co_return tokens;
}

Task<> HeldTokens::ReleaseUnused() {
    QSet<QString> unused = std::exchange(held, inUse) - inUse;
    unused.remove({});
    return AppStorageItemAccessList::Instance().Remove(std::move(unused));
}

} // namespace Vistaloom
