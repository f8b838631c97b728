/*
 * Names the orders a window's files can take. Values count up from 0 implicitly, so an enumerator
 * inserted midway shifts the number of each one after it.
 */
#pragma once

namespace Vistaloom {

/// The order of a window's files.
enum class OrderOption {
    Given,
    NameAscending,
    NameDescending,
    PathAscending,
    PathDescending,
    DateTakenAscending,
    DateTakenDescending,
    DateModifiedAscending,
    DateModifiedDescending,
    Random,
    RatingAscending,
    RatingDescending,
    FileSizeAscending,
    FileSizeDescending,
    WidthAscending,
    WidthDescending,
    HeightAscending,
    HeightDescending,
    AreaAscending,
    AreaDescending,
    AspectRatioAscending,
    AspectRatioDescending,
};

} // namespace Vistaloom
