#pragma once

#include "Platform/Task.h"

#include <QString>

namespace Vistaloom {

class IUIManager;
class JsonStore;
enum class BlockedData;

/// Says that a store cannot be saved because its file could not be read, and retries or overrides that as the user
/// chooses. Interface thread.
Task<> ShowBlockedStoreWarning(IUIManager* ui, JsonStore* store, QString message, BlockedData data);

} // namespace Vistaloom
