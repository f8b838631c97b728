/*
 * Turns a tree of metadata blocks into flat lines of text that tests can compare. FlattenMetadata
 * starts one walk for each top block, and the recursive Flatten adds a line for each item before
 * it goes into the block or list that the item holds. The lines therefore come out in depth-first
 * order, with the path growing by one name at each level. Two name tables, indexed by block format
 * and by the type held in the value, supply the words.
 */
#include "MetadataTree.h"

namespace Vistaloom::Testing {
namespace {

// Indexed by the number of the block format, so the order must be that of the enumeration. A
// format added in the middle there needs its name at the same place here, or the later names
// shift.
constexpr const char* formatNames[] = {"UnknownImage",
                                       "Ifd",
                                       "SubIfd",
                                       "Exif",
                                       "Gps",
                                       "Interop",
                                       "App0",
                                       "App1",
                                       "App13",
                                       "Iptc",
                                       "Irb",
                                       "EightBimIptc",
                                       "EightBimResolutionInfo",
                                       "EightBimIptcDigest",
                                       "Xmp",
                                       "Thumbnail",
                                       "ChunktEXt",
                                       "XmpStruct",
                                       "XmpBag",
                                       "XmpSeq",
                                       "XmpAlt",
                                       "Lsd",
                                       "Imd",
                                       "Gce",
                                       "Ape",
                                       "JpegChrominance",
                                       "JpegLuminance",
                                       "JpegComment",
                                       "GifComment",
                                       "ChunkgAMA",
                                       "ChunkbKGD",
                                       "ChunkiTXt",
                                       "ChunkcHRM",
                                       "ChunkhIST",
                                       "ChunkiCCP",
                                       "ChunksRGB",
                                       "ChunktIME",
                                       "Dds",
                                       "Heif",
                                       "HeifHdr",
                                       "WebPAnim",
                                       "WebPAnmf"};

void Flatten(const std::string& path, const std::vector<MetadataItem>& items, std::vector<std::string>& lines) {
    for (const MetadataItem& item : items) {
        const std::string id = MetadataIdText(item.Id).toStdString();
        // An item without an id is shown as a dash, as in "App1 - block", so that a line keeps its
        // three parts.
        lines.push_back(path + " " + (id.empty() ? "-" : id) + " " + MetadataTypeName(item.Value));
        // A nested block adds the name of its format to the path, not the id of its item: after
        // "App1/Ifd 34665 block" come lines such as "App1/Ifd/Exif 36867 string". A null pointer
        // gets its own line but is not followed.
        if (const auto* block = std::get_if<MetadataBlockPointer>(&item.Value); block && *block)
            Flatten(path + "/" + formatNames[static_cast<int>((*block)->Format)], (*block)->Items, lines);
        // A list has no format of its own, so here the id of the item extends the path.
        if (const auto* list = std::get_if<MetadataItemList>(&item.Value); list && list->Items)
            Flatten(path + "/" + (id.empty() ? "-" : id), *list->Items, lines);
    }
}

} // namespace

std::string MetadataTypeName(const MetadataValue& value) {
    static constexpr const char* names[] = {
        "none",     "bool",     "char",       "i8",      "u8",     "i16",   "u16",      "i32",   "u32",
        "i64",      "u64",      "float",      "double",  "string", "guid",  "rational", "size",  "color",
        "bytes",    "i8[]",     "i16[]",      "u16[]",   "i32[]",  "u32[]", "i64[]",    "u64[]", "float[]",
        "double[]", "string[]", "rational[]", "color[]", "block",  "items"};
    // Catches a type added to or removed from the variant. It compares counts only, so a change in
    // the order of the types has to be repeated in the names by hand.
    static_assert(std::size(names) == std::variant_size_v<MetadataValue>);
    return names[value.index()];
}

std::vector<std::string> FlattenMetadata(const std::vector<MetadataBlock>& blocks) {
    std::vector<std::string> lines;
    for (const MetadataBlock& block : blocks)
        Flatten(formatNames[static_cast<int>(block.Format)], block.Items, lines);
    return lines;
}

} // namespace Vistaloom::Testing
