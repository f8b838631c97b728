// The SVG text of the icons in use. The table is written by cmake/CollectIcons.cmake.
#pragma once

#include <span>
#include <string_view>

namespace Vistaloom {

struct IconSource {
    std::string_view Name;
    std::string_view Svg;
};

/// Sorted by name.
std::span<const IconSource> IconTable();

} // namespace Vistaloom
