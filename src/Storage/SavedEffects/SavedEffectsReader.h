// The library's reader for a document that is a member of a larger one, such as an app-data file.
#pragma once

#include "Platform/Json.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"

#include <memory>

namespace Vistaloom {

/// What the reader needs of a name only to see that it is too long: a reader of a larger document cuts the names within
/// the library's member so, as ReadSavedEffectsFile cuts those of the library's own file.
inline constexpr JsonValueCut SavedEffectsNameCut{"Name", SavedEffectFileBounds::MaxNameLength};

enum class SavedEffectsReading {
    /// The groups within the bounds are built.
    Build,
    /// Nothing is built, but each group is held to the bounds, so that those left out are counted and named.
    Tally,
};

/// Takes the parser's events of a library's document, as ReadSavedEffectsFile does, and puts what it reads in `read`
/// by the document's last event: nothing for a document that is null. Throws JsonError as that does.
std::unique_ptr<Json::json_sax_t> MakeSavedEffectsReader(std::optional<BoundedSavedEffectsStoredData>& read,
                                                         SavedEffectsReading reading = SavedEffectsReading::Build);

} // namespace Vistaloom
