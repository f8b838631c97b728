// The rows of the item catalogue, as data. `MetadataDisplayHelper` builds its lookup tables from them once.
#pragma once

#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"

#include <span>
#include <utility>
#include <vector>

namespace Vistaloom {

struct MetadataItemRow {
    CustomMetadataSubBlockFormat Format;
    const char* Key;
    const char* FriendlyName; ///< Null for an item whose key reads as a name.
    CustomMetdataItemDataType DataType;
};

/// The names of an item's coded values. `Key` is the item's key or, for the attributes of video tracks, its friendly
/// name.
struct MetadataValueNameRow {
    CustomMetadataSubBlockFormat Format;
    const char* Key;
    std::vector<std::pair<const char*, const char*>> Names;
};

/// 444 rows, in the order in which each format's table lists them.
std::span<const MetadataItemRow> MetadataItemRows();
/// 86 rows.
std::span<const MetadataValueNameRow> MetadataValueNameRows();

} // namespace Vistaloom
