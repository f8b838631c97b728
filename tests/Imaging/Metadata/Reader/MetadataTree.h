// The block tree as lines of text, so that a test can say in a table what it expects to find.
#pragma once

#include "Imaging/Metadata/ImageMetadataTree.h"

#include <string>
#include <vector>

namespace Vistaloom::Testing {

/// The type of a value as the panel's rules see it: "u16", "u16[]", "bytes", "string", "rational", "block" and so on.
std::string MetadataTypeName(const MetadataValue& value);

/// One line for each item: the formats of the blocks from the top, then the id, then the type of its value, as in
/// "App1/Ifd/Exif 36867 string". Nested blocks are followed, and their own lines come after the item's.
std::vector<std::string> FlattenMetadata(const std::vector<MetadataBlock>& blocks);

} // namespace Vistaloom::Testing
