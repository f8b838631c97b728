// Between the rating of 0 to 99 that files store and 0 to 5 stars.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Vistaloom::RatingHelper {

constexpr std::uint32_t RatingToSimpleRating(std::uint32_t rating) {
    return rating == 0 ? 0 : (std::min(rating, 99U) + 12) / 25 + 1;
}

constexpr std::uint32_t SimpleRatingToRating(std::uint32_t stars) {
    constexpr std::uint32_t ratings[] = {0, 1, 25, 50, 75, 99};
    return ratings[std::min(stars, 5U)];
}

} // namespace Vistaloom::RatingHelper
