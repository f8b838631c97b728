#pragma once

#include "Settings/Model/ImageInfoOption.h"

namespace Vistaloom {

/// The facts about a file that an ImageInfoOption asks for.
struct ImageInfoParts {
    bool Name = false;
    bool Title = false;
    /// The name stands in for a missing title.
    bool NameWithoutTitle = false;
    bool Date = false;
    /// Dimensions, file size and duration.
    bool Basic = false;
    /// Exposure, aperture and ISO speed; or codec, frame rate and bit rate.
    bool Extended = false;

    static constexpr ImageInfoParts Of(ImageInfoOption option) {
        using enum ImageInfoOption;
        switch (option) {
        case NameOnly: return {.Name = true};
        case NameAndDate: return {.Name = true, .Date = true};
        case BasicInfo: return {.Name = true, .Date = true, .Basic = true};
        case ExtendedInfo: return {.Name = true, .Date = true, .Basic = true, .Extended = true};
        case NameAndTitle: return {.Name = true, .Title = true};
        case NameAndTitleAndDate: return {.Name = true, .Title = true, .Date = true};
        case ImageInfoOption::Title: return {.Title = true};
        case TitleAndDate: return {.Title = true, .Date = true};
        case TitleOrName: return {.Title = true, .NameWithoutTitle = true};
        case TitleOrNameAndDate: return {.Title = true, .NameWithoutTitle = true, .Date = true};
        default: return {};
        }
    }
};

} // namespace Vistaloom
