/*
 * Turns the tag names of the key table into the names that TagLib looks up. For MP4, a fixed table
 * of atoms is tried before the free-form fallback; for ASF, names without an attribute are
 * skipped, so the result can be empty.
 */
#include "CodecWorker/VideoTags.h"

#include <map>
#include <string>

namespace Vistaloom::VideoTags {

std::optional<TagLib::String> Mp4Item(std::string_view name) {
    // A year has no item of its own in MP4: it is the date's, which every reader takes.
    static const std::map<std::string_view, const char*> atoms{
        {"title", "\251nam"},    {"artist", "\251ART"},   {"copyright", "cprt"},
        {"date", "\251day"},     {"year", "\251day"},     {"keywords", "keyw"},
        {"director", "\251dir"}, {"producer", "\251prd"}, {"subtitle", "\251st3"}};
    // These must be turned away before the fallback at the end, which would make free-form items
    // of them.
    if (name.starts_with("com.apple.quicktime.") || name.starts_with("WM/") || name == "IKEY")
        return {};
    // "\251" is a single Latin-1 byte and would be malformed as UTF-8.
    if (const auto atom = atoms.find(name); atom != atoms.end())
        return TagLib::String(atom->second, TagLib::String::Latin1);
    return TagLib::String("----:com.apple.iTunes:" + std::string(name), TagLib::String::UTF8);
}

std::vector<TagLib::String> AsfAttributes(const MetadataKeyCopies& copies) {
    std::vector<TagLib::String> names;
    for (const std::string_view name : copies.Video) {
        if (name.starts_with("WM/"))
            names.emplace_back(std::string(name), TagLib::String::UTF8);
        else if (name == "publisher")
            names.emplace_back("WM/Publisher");
    }
    return names;
}

} // namespace Vistaloom::VideoTags
