/*
 * Checks that zero to five stars survive conversion to the file scale and back, and that one star
 * ends at 12.
 */
#include "Foundation/RatingHelper.h"

#include <gtest/gtest.h>

namespace Vistaloom::RatingHelper {
namespace {

TEST(RatingHelper, StarsSurviveTheFileScale) {
    for (std::uint32_t stars = 0; stars <= 5; ++stars)
        EXPECT_EQ(RatingToSimpleRating(SimpleRatingToRating(stars)), stars);
    EXPECT_EQ(RatingToSimpleRating(12), 1U);
    EXPECT_EQ(RatingToSimpleRating(13), 2U);
}

} // namespace
} // namespace Vistaloom::RatingHelper
