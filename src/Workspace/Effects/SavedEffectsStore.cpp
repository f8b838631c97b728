/*
 * Keeps the registered store as a plain pointer that it does not own; registering again replaces
 * it.
 */
#include "Workspace/Effects/SavedEffectsStore.h"

namespace Vistaloom {
namespace {

SavedEffectsStore* registered = nullptr;

} // namespace

SavedEffectsStore* SavedEffectsStore::Registered() {
    return registered;
}

void SavedEffectsStore::Register(SavedEffectsStore* store) {
    registered = store;
}

} // namespace Vistaloom
