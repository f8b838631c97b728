#include "Settings/Files/RememberedItems.h"

#include "Settings/Files/AppStorageItemAccessList.h"

namespace Vistaloom {

namespace {

template <class Kind>
Task<std::shared_ptr<Kind>> Resolve(RememberedItem setting) {
    if (!setting.Item && setting.HasSaved)
        setting.Item = co_await AppStorageItemAccessList::Instance().GetStorageItemAsync(setting.Token);
    co_return std::dynamic_pointer_cast<Kind>(setting.Item);
}

} // namespace

Task<StorageFilePtr> GetRememberedFile(RememberedItem setting) {
    return Resolve<StorageFile>(std::move(setting));
}

Task<StorageFolderPtr> GetRememberedFolder(RememberedItem setting) {
    return Resolve<StorageFolder>(std::move(setting));
}

} // namespace Vistaloom
