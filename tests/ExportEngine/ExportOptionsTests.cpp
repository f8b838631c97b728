/*
 * Checks the record of export options and the lookups that map extensions, formats and pixel
 * formats to one another. The first three tests cover the record: its defaults, its comparison and
 * its copying. The last two call the format helper's functions with known, unknown and absent
 * values, and then with whole sets of input extensions. No test needs a file or a fixture, and
 * none shares state, so they can run in any order.
 */
#include "ExportEngine/ExportImageFormatHelper.h"
#include "ExportEngine/ExportImageOptions.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace ExportImageFormatHelper;
using enum CustomExportImageFormat;

TEST(ExportImageOptions, StartsWithTheStoredDefaults) {
    const ExportImageOptions options;
    EXPECT_EQ(options.PreserveMetadata, CustomPreserveMetadataOption::Common);
    EXPECT_EQ(options.OutputDimensionsScaleOption, ExportResizeScaleOption::Fit);
    EXPECT_EQ(options.EmbedColorProfileOption.Option, ExportEmbedColorProfileOption::Auto);
    EXPECT_EQ(options.InputImageFallbackColorSpace.Option, ImageFallbackColorSpace::DefaultForPixelFormat);
    EXPECT_EQ(options.ImageProcessingColorSpace.Option, ImageProcessingColorSpace::AutoImageOrLinearFromInput);
    EXPECT_EQ(options.ImageProcessingBufferPrecision, ImageProcessingBufferPrecision::AutoMax64Bit);
    EXPECT_TRUE(options.InputImageUseEmbeddedProfile);
    EXPECT_TRUE(options.RequireEmbeddedProfileMatchesPixelFormat);
    EXPECT_TRUE(options.BufferPrecisionAtLeastImagePrecision);
    EXPECT_TRUE(options.FlipRotation.IsIdentity());
    // The optional settings are joined into one condition, so a default that fills any of them
    // fails the line.
    EXPECT_FALSE(options.ExportFormat || options.ExportArea || options.FrameIndex || options.VideoTime);
    EXPECT_TRUE(ExportImageOptionsWithSizeInfo().DimensionsApplyToFrame);
    EXPECT_FALSE(ExportImageOptionsWithSizeInfo().Warnings);
}

// Buffers and effect data count as equal when both records point to the same object, not when
// their contents match.
TEST(ExportImageOptions, CompareBuffersAndEffectsByIdentity) {
    ExportImageOptions first, second;
    EXPECT_TRUE(first.IsEqualTo(&second));
    EXPECT_FALSE(first.IsEqualTo(nullptr));

    // The same three bytes in two separate allocations: the records differ until they share one
    // pointer.
    first.CustomInputImageColorProfile = std::make_shared<const QByteArray>("icc");
    second.CustomInputImageColorProfile = std::make_shared<const QByteArray>("icc");
    EXPECT_FALSE(first.IsEqualTo(&second));
    second.CustomInputImageColorProfile = first.CustomInputImageColorProfile;
    EXPECT_TRUE(first.IsEqualTo(&second));

    first.CombinedExtraEffectData = std::make_shared<CombinedExtraEffectData>();
    second.CombinedExtraEffectData = std::make_shared<CombinedExtraEffectData>();
    EXPECT_FALSE(first.IsEqualTo(&second));
    second.CombinedExtraEffectData = first.CombinedExtraEffectData;
    // The change is made inside the object that both records now share, so they stay equal.
    first.CombinedExtraEffectData->ExtraData = std::make_shared<ExtraProcessingEffectData>();
    EXPECT_TRUE(first.IsEqualTo(&second));

    // NaN is unequal even to itself, so two records holding it never compare equal, although one
    // value was copied from the other.
    first.OutputScale = std::nan("");
    second.OutputScale = first.OutputScale;
    EXPECT_FALSE(first.IsEqualTo(&second));
}

TEST(ExportImageOptions, CloneCopiesValuesAndSharesBuffers) {
    ExportImageOptions source;
    source.ExportArea = Rect(1, 2, 3, 4);
    source.VideoTime = TimeSpan::FromMilliseconds(1500);
    source.DisplayColorProfile = std::make_shared<const QByteArray>("display");
    const ExportImageOptionsPtr clone = source.Clone();
    EXPECT_TRUE(clone->IsEqualTo(&source));
    // Comparing shared pointers compares addresses, so this passes only if the clone holds the
    // very same buffer and not a copy of it.
    EXPECT_EQ(clone->DisplayColorProfile, source.DisplayColorProfile);
    // Plain values are the clone's own: a new area there leaves the source's as it was.
    clone->ExportArea = Rect(0, 0, 1, 1);
    EXPECT_EQ(source.ExportArea, Rect(1, 2, 3, 4));
}

TEST(ExportImageFormats, AnswerFromOneTable) {
    // Extensions match in any case, and aliases lead to the same format: ".HIF" is Heic. The way
    // back gives one fixed extension, so Heic answers ".heic".
    EXPECT_EQ(GetExportImageFormat(u".JPEG"), Jpeg);
    EXPECT_EQ(GetExportImageFormat(u".HIF"), Heic);
    EXPECT_EQ(GetExportImageFormat(u".wdp"), JpegXr);
    EXPECT_FALSE(GetExportImageFormat(u".webp"));
    EXPECT_FALSE(GetExportImageFormat(std::nullopt));
    EXPECT_EQ(GetExtensionForExportImageFormat(Tiff), ".tiff");
    EXPECT_EQ(GetExtensionForExportImageFormat(Heic), ".heic");
    // A number with no row in the table gives an empty text and not a read out of range.
    EXPECT_EQ(GetExtensionForExportImageFormat(static_cast<CustomExportImageFormat>(9)), "");

    // Auto stands for a choice still to be made, so it has no description and the lookup returns
    // null.
    EXPECT_FALSE(GetExportPixelFormatInfo(CustomExportPixelFormat::Auto));
    const CustomExportPixelFormatInfo* rgb32 = GetExportPixelFormatInfo(CustomExportPixelFormat::RGB32Bit);
    ASSERT_TRUE(rgb32);
    // Three channels of 8 bits fill 24 of the 32 bits, and the colour type is still RGB, without
    // alpha.
    EXPECT_EQ(rgb32->BitsPerPixel, 32);
    EXPECT_EQ(rgb32->ColorType, CustomExportPixelFormatColorType::RGB);
    EXPECT_EQ(rgb32->Name, "RGB 32bpp (8-8-8 bit) integer");
    // The size is asserted first because the loop indexes up to it. Position 0 holds the pixel
    // format numbered 1, and so on to 33, so a new format must take the same place in the enum and
    // in the list.
    ASSERT_EQ(ExportPixelFormatInfoList().size(), 33U);
    for (std::size_t at = 0; at < 33; ++at)
        EXPECT_EQ(static_cast<std::size_t>(ExportPixelFormatInfoList()[at].PixelFormat), at + 1);

    EXPECT_EQ(GetAllowedExportPixelFormats(Gif).size(), 1U);
    EXPECT_EQ(GetAllowedExportPixelFormats(Gif).front(), CustomExportPixelFormat::Indexed8Bit);
    EXPECT_EQ(GetAllowedExportPixelFormats(Heic).front(), CustomExportPixelFormat::RGB32Bit);
    EXPECT_TRUE(GetAllowedExportPixelFormats(static_cast<CustomExportImageFormat>(-1)).empty());
    EXPECT_TRUE(CanRotateExportFormatViaMetadata(JpegXr));
    EXPECT_FALSE(CanRotateExportFormatViaMetadata(Png));
    EXPECT_TRUE(ExportFormatSupportsHdr(JpegXr));
    EXPECT_FALSE(OutputFormatSupportsEmbeddedColorProfiles(Gif));
    EXPECT_TRUE(OutputFormatSupportsMultipleFrames(Tiff));
    EXPECT_FALSE(OutputFormatSupportsImageQuality(std::nullopt));
}

TEST(ExportImageFormats, SummariseTheInputsForAChosenFormat) {
    // Both inputs are JPEGs under different extensions: they share a format but no extension. With
    // no format chosen, each output follows its input, so the set holds Jpeg alone.
    auto data = GetComputedInputOutputImageFormatData({".jpg", ".JPEG"}, std::nullopt);
    EXPECT_EQ(data.CommonInputFormat, Jpeg);
    EXPECT_TRUE(data.CommonInputExtension.isNull());
    EXPECT_EQ(data.OutputFormatsComputed, std::set{Jpeg});
    EXPECT_TRUE(data.OutputFormatMatchesInputForAnyInput);

    // A chosen format overrides mixed inputs: the one output format is Tiff, and neither input
    // matches it.
    data = GetComputedInputOutputImageFormatData({".png", ".gif"}, Tiff);
    EXPECT_FALSE(data.CommonInputFormat);
    EXPECT_EQ(data.CommonComputedOutputFormat, Tiff);
    EXPECT_EQ(data.OutputFormatsComputed, std::set{Tiff});
    EXPECT_FALSE(data.OutputFormatMatchesInputForAnyInput);

    // This extension has no export format, so the computed set stays empty. The output still
    // counts as matching its input, since no other format was chosen.
    data = GetComputedInputOutputImageFormatData({".cr2"}, std::nullopt);
    EXPECT_TRUE(data.OutputFormatsComputed.empty());
    EXPECT_TRUE(data.OutputFormatMatchesInputForAnyInput);
    EXPECT_EQ(data.CommonInputExtension, ".cr2");

    // Without inputs the choice is kept, but no output format is computed from it.
    data = GetComputedInputOutputImageFormatData({}, Png);
    EXPECT_EQ(data.SelectedExportFormat, Png);
    EXPECT_FALSE(data.CommonComputedOutputFormat);
}

} // namespace
} // namespace Vistaloom
