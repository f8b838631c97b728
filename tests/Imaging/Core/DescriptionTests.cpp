/*
 * Checks the texts that describe pixel formats and colour spaces, and how colour descriptions are
 * made from tags or read from ICC bytes. Unusable input is expected to give an untagged or unknown
 * result.
 */
#include "Imaging/Core/ImageFrame.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

TEST(PixelFormatInfo, DescribesItself) {
    using enum CustomPixelNumericRepresentation;
    using Info = CustomPixelFormatInfo;
    // Alpha counts on top of the colour channels: three plus alpha at 16 bits make 64 bpp. Bit
    // depths are spelled out for the uneven 5-6-5 layout, and an unknown representation leaves the
    // bit count alone.
    const std::vector<std::pair<Info, const char*>> cases{
        {Info::Uniform(3, true, 16, Float), "64 bpp RGBA floating point"},
        {Info::Uniform(1, true, 8), "16 bpp unsigned integer"},
        {Info::Uniform(4, true, 8), "40 bpp CMYKA unsigned integer"},
        {Info::Indexed(8, true), "8 bpp indexed"},
        {{16, 3, false, {5, 6, 5}, UnsignedInteger}, "16 bpp RGB (5-6-5 bit) unsigned integer"},
        {{32, 3, false, {}, Fixed}, "32 bpp RGB fixed point"},
        {{32, 4, false, {8, 8, 8, 8}, Unknown}, "32 bpp"},
        {{}, "0 bpp"},
    };
    for (const auto& [info, text] : cases)
        EXPECT_EQ(info.GetInfoString(), text);
}

TEST(ColorDescription, ProfilesMadeFromTagsAreValidAndNonsenseIsUntagged) {
    const auto made = ColorDescription::FromChromaticities({}, 1.8, "Made");
    EXPECT_EQ(CustomColorProfileInfo::LoadFromBuffer(made.IccProfile),
              (CustomColorProfileInfo{"Made", ColorProfileColorSpaceType::Rgb, true}));
    // The flag tells where the info came from: this one was made from tags, although its ICC bytes
    // can be read back.
    EXPECT_FALSE(made.Info->IsFromIccProfileBytes);
    EXPECT_FALSE(ColorDescription::FromChromaticities({}, INFINITY, "").IsTagged());
    // Code point 2 means unspecified, for primaries and transfer alike.
    EXPECT_FALSE(ColorDescription::FromCodePoints({2, 2}).IsTagged());
    EXPECT_EQ(CustomColorProfileInfo::LoadFromBuffer("junk").ColorSpaceType, ColorProfileColorSpaceType::Unknown);
    EXPECT_EQ(GetColorSpaceTypeString(ColorProfileColorSpaceType::Color15), "15-color");
    EXPECT_EQ(GetColorSpaceTypeString(ColorProfileColorSpaceType::Unknown), "");
}

} // namespace
} // namespace Vistaloom
