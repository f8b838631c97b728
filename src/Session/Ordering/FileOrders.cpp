/*
 * Ties each sort option to the function that makes its key, the source that the function reads and
 * the rule for equal keys. FindFileOrder searches the table by either direction. Values that are
 * absent get a fixed key, so that such files still have a place in the order.
 */
#include "Session/Ordering/FileOrders.h"

#include "Imaging/Metadata/MediaProperties.h"
#include "Platform/File.h"
#include "Storage/CustomFile.h"

#include <limits>

namespace Vistaloom {
namespace {

// "photos/a.jpg" gives "a.jpg". Without a slash, rfind returns npos, adding 1 wraps to 0, and
// nothing is erased.
std::string NameOf(std::string path) {
    path.erase(0, path.rfind('/') + 1);
    return path;
}

std::string WholePath(std::string path) {
    return path;
}

NumericKey DateModifiedOf(const FileStatus& status) {
    return status.DateModified.UtcTicks();
}

NumericKey SizeOf(const FileStatus& status) {
    return status.Size;
}

NumericKey DateTakenOf(const CustomFile& file) {
    const auto& properties = file.BasicMediaProperties();
    if (!properties)
        return 0;
    // The modification date steps in for a missing date taken. With neither, the key is -1, below
    // the 0 of a file whose properties are not loaded.
    const auto& date = properties->DateTaken ? properties->DateTaken : properties->DateModified;
    return date ? date->UtcTicks() : -1;
}

NumericKey RandomOf(const CustomFile& file) {
    return file.RandomOrder;
}

// Unrated files and those whose properties are not loaded both count as 0.
NumericKey RatingOf(const CustomFile& file) {
    return file.ExtraMediaProperties() ? file.ExtraMediaProperties()->Rating.value_or(0) : 0;
}

NumericKey WidthOf(const CustomFile& file) {
    return file.BasicMediaProperties() ? file.BasicMediaProperties()->Width.value_or(0) : 0;
}

NumericKey HeightOf(const CustomFile& file) {
    return file.BasicMediaProperties() ? file.BasicMediaProperties()->Height.value_or(0) : 0;
}

NumericKey AreaOf(const CustomFile& file) {
    // One unknown side makes the area 0.
    return WidthOf(file) * HeightOf(file);
}

NumericKey AspectRatioOf(const CustomFile& file) {
    // A height of 0 also stands for an unknown one. The largest key avoids the division and puts
    // such files last when ascending, first when descending.
    return HeightOf(file) > 0 ? WidthOf(file) / HeightOf(file) : std::numeric_limits<NumericKey>::max();
}

using enum OrderOption;
using enum FileOrder::Ties;
using enum RecordKey::Needs;

constexpr FileOrder Orders[] = {
    {NameAscending, NameDescending, AsBefore, PathKey{NameOf}},
    {PathAscending, PathDescending, AsBefore, PathKey{WholePath}},
    {DateTakenAscending, DateTakenDescending, AsBefore, RecordKey{BasicProperties, DateTakenOf}},
    {DateModifiedAscending, DateModifiedDescending, AsBefore, StatusKey{DateModifiedOf}},
    {Random, std::nullopt, AsBefore, RecordKey{Nothing, RandomOf}},
    {RatingAscending, RatingDescending, AsGiven, RecordKey{ExtraProperties, RatingOf}},
    {FileSizeAscending, FileSizeDescending, AsBefore, StatusKey{SizeOf}},
    {WidthAscending, WidthDescending, AsGiven, RecordKey{BasicProperties, WidthOf}},
    {HeightAscending, HeightDescending, AsGiven, RecordKey{BasicProperties, HeightOf}},
    {AreaAscending, AreaDescending, AsGiven, RecordKey{BasicProperties, AreaOf}},
    {AspectRatioAscending, AspectRatioDescending, AsGiven, RecordKey{BasicProperties, AspectRatioOf}},
};

} // namespace

const FileOrder* FindFileOrder(OrderOption option) {
    for (const FileOrder& order : Orders) {
        // Random has no descending option, and an empty optional equals no option.
        if (order.Ascending == option || order.Descending == option)
            return &order;
    }
    return nullptr;
}

} // namespace Vistaloom
