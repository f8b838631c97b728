/*
 * Renders small made-up pictures and checks the colours that come out, from the choice of input
 * profile and working space, through tone mapping and buffer precision, to a colour picked from
 * the finished surface. Most tests make an image, render it under one set of options, and compare
 * the pixels with LittleCMS, with another render or with numbers worked out beforehand. Two tests
 * ask for the chosen profile directly and render nothing. Where options are changed step by step
 * within a test, the earlier changes stay in force, so the order of those steps matters.
 */
#include "Imaging/Color/Lcms.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Render/ColorPlan.h"
#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "Imaging/Render/RenderedColor.h"
#include "Rendering.h"

#include <QFile>

#include <random>

namespace Vistaloom::Testing {
namespace {

using Curve = HdrToneMappingOption;
using Working = ImageProcessingColorSpace;
using Precision = ImageProcessingBufferPrecision;

ColorProfilePtr Profile(Space space) {
    return ColorProfile::LoadFromColorSpace(space);
}

/// One of the profiles that are installed beside the built-in CMYK one.
QByteArray InstalledProfile(const char* name) {
    // Needs Ghostscript's profiles on the machine. A missing one marks the test as failed but does
    // not stop it: the caller goes on with empty bytes.
    QFile file(QString("/usr/share/color/icc/ghostscript/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

/// A matrix profile sampled into a table, as those of scanners and cameras are. It has no way back from colours.
QByteArray AsTable(const QByteArray& matrixProfile) {
    const Lcms::Profile lab(cmsCreateLab4Profile(nullptr));
    // Without the flag, LittleCMS could keep the curves and matrix as they are, and the result
    // would not be a table.
    const Lcms::Transform toLab(cmsCreateTransform(Lcms::Open(matrixProfile).get(), TYPE_RGB_16, lab.get(), TYPE_Lab_16,
                                                   INTENT_PERCEPTUAL, cmsFLAGS_FORCE_CLUT));
    // The flag makes this an input profile, as it leads from RGB to Lab; otherwise it would be
    // saved as a device link, which cannot stand for a picture's colours on its own.
    const Lcms::Profile table(cmsTransform2DeviceLink(toLab.get(), 4.3, cmsFLAGS_GUESSDEVICECLASS));
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; the second call fills the buffer.
    cmsSaveProfileToMem(table.get(), nullptr, &size);
    QByteArray bytes(size, '\0');
    EXPECT_TRUE(cmsSaveProfileToMem(table.get(), bytes.data(), &size));
    return bytes;
}

/// Dark on the left, SDR white in the middle, and eight times that on the right.
ImagePyramidPtr HdrSteps() {
    // Tests read pixel 1 as white and pixel 2 as the highlight, so the order of the steps counts.
    return MakeImage({3, 1},
                     [](int x, int) {
                         const float light = std::array{0.1F, 1.0F, 8.0F}[x];
                         return Samples{light, light, light};
                     },
                     {.Format = PixelFormat::RgbaFloat});
}

TEST(ColorManagement, AgreesWithLittleCms) {
    const QByteArray srgb = Profile(Space::Srgb)->IccBytes();
    const struct {
        // The same layout is named twice, for the renderer and for LittleCMS, which reads the raw
        // pixels. Channel order and depth must agree in both, or the two sides convert different
        // colours.
        PixelFormat Format;
        cmsUInt32Number LcmsFormat;
        QByteArray Input, Display;
    } cases[] = {
        {PixelFormat::Bgra8, TYPE_BGRA_8, InstalledProfile("a98.icc"), srgb},
        {PixelFormat::Bgra8, TYPE_BGRA_8, InstalledProfile("rommrgb.icc"), srgb},
        {PixelFormat::Bgra8, TYPE_BGRA_8, InstalledProfile("srgb.icc"), Profile(Space::DisplayP3G22)->IccBytes()},
        {PixelFormat::Rgba16, TYPE_RGBA_16, Profile(Space::Bt2020G22)->IccBytes(), srgb},
        {PixelFormat::Bgra8, TYPE_BGRA_8, AsTable(InstalledProfile("a98.icc")), srgb},
        {PixelFormat::Gray8, TYPE_GRAY_8, InstalledProfile("sgray.icc"), srgb},
        {PixelFormat::Gray16, TYPE_GRAY_16, InstalledProfile("default_gray.icc"), srgb},
        {PixelFormat::Cmyk8, TYPE_CMYK_8, InstalledProfile("default_cmyk.icc"), srgb},
        {PixelFormat::Cmyk16, TYPE_CMYK_16, InstalledProfile("default_cmyk.icc"), srgb},
    };
    // Taken by reference, because the failure message gets the row's number from the address of
    // test within cases; a copy would have no place there.
    for (const auto& test : cases) {
        const auto image = MakeImage({100, 100}, Speckles,
                                     {.Format = test.Format, .Color = ColorDescription::FromIccProfile(test.Input)});
        QImage expected(100, 100, QImage::Format_ARGB32_Premultiplied);
        // Sets alpha to opaque. LittleCMS leaves the fourth byte of its output alone unless told
        // to copy alpha, so without this the expected picture would have undefined alpha.
        expected.fill(Qt::black);
        // Its own short cuts for curves and matrices are off by more than ours.
        const cmsUInt32Number flags = ColorProfile::LoadFromBuffer(test.Input)->Matrix() ? cmsFLAGS_NOOPTIMIZE : 0;
        const Lcms::Transform transform(cmsCreateTransform(Lcms::Open(test.Input).get(), test.LcmsFormat,
                                                           Lcms::Open(test.Display).get(), TYPE_BGRA_8,
                                                           INTENT_PERCEPTUAL, flags));
        // One call converts all 10,000 pixels from the first row on, so rows must follow each
        // other without padding on both sides. The QImage's rows do: 100 pixels are 400 bytes, a
        // multiple of its four-byte alignment.
        cmsDoTransform(transform.get(), image->Frame()->Pixels.Row(0), expected.bits(), 100 * 100);
        // The thumbnail is asked for at the image's own size, so that the difference measures
        // colour and not scaling.
        EXPECT_LE(
            LargestDifference(RenderThumbnail(image->Frame(), {100, 100},
                                              {.DisplayColorProfile = ColorProfile::LoadFromBuffer(test.Display)}),
                              expected),
            1)
            << "case " << &test - cases;
    }
}

TEST(ColorManagement, ADisplayProfileThatCannotBeWrittenToCountsAsSrgb) {
    // Not an sRGB picture, so equal results also mean that it was converted to sRGB in both
    // renders and not merely passed through.
    const auto image = MakeImage({16, 16}, Speckles, {.Color = Tagged(Space::DisplayP3G22)});
    // The profile itself loads, which the next line makes sure of; it is only as a destination
    // that it is of no use, since its table leads from RGB to Lab and not back.
    const auto scanner = ColorProfile::LoadFromBuffer(AsTable(InstalledProfile("a98.icc")));
    ASSERT_TRUE(scanner);
    EXPECT_EQ(LargestDifference(RenderWhole(image, {.DisplayColorProfile = scanner}), RenderWhole(image)), 0);
}

TEST(ColorManagement, AnotherMakersSrgbNeedsNoTransform) {
    EXPECT_TRUE(ColorProfile::LoadFromBuffer(InstalledProfile("srgb.icc"))->IsEquivalentTo(*ColorProfile::Srgb()));
}

TEST(ColorManagement, TheInputProfileFallsBackAsTheOptionsSay) {
    using enum ImageFallbackColorSpace;
    // Differs from sRGB, the usual last resort, so a case shows whether this fallback was taken or
    // passed over.
    const ImageFallbackColorSpaceWithExtra p3{BuiltIn, Space::DisplayP3G22};
    CombinedExtraEffectData overridden;
    overridden.ExtraData = std::make_shared<ExtraProcessingEffectData>();
    overridden.ExtraData->OverrideInputColorSpace = p3;
    // Keeps the 128-byte ICC header and cuts off most of what it announces.
    const auto damaged = ColorDescription::FromIccProfile(Tagged(Space::AdobeRgb).IccProfile.left(300));
    // Bytes 16 to 19 of an ICC header name the colour space of the data. These four name none,
    // while the rest of the profile stays whole.
    const auto unheardOf =
        ColorDescription::FromIccProfile(Tagged(Space::AdobeRgb).IccProfile.replace(16, 4, "\xFF\xFF\xFF\xFF"));
    const auto gray = ColorDescription::FromIccProfile(ColorProfile::DefaultFor(ColorModel::Gray)->IccBytes());
    // The rows settle who wins. An override from the effects beats the embedded profile even with
    // effects disabled; the embedded profile beats the fallback if it can be read and fits the
    // pixels. A gray profile on these pixels is refused until the matching rule is lifted, but a
    // CMYK one is refused even then. CMYK pixels ignore an RGB fallback, and a custom fallback
    // without a profile ends at sRGB. Untagged float pixels count as scRGB, and the code points 9
    // and 16 stand for BT.2020 primaries with the PQ curve.
    const struct {
        FrameOptions Frame;
        Options Chosen;
        ColorProfilePtr Expected;
    } cases[] = {
        {{.Color = Tagged(Space::AdobeRgb)}, {.InputImageFallbackColorSpace = p3}, Profile(Space::AdobeRgb)},
        {{.Color = unheardOf}, {.RequireEmbeddedProfileMatchesPixelFormat = false}, ColorProfile::Srgb()},
        {{.Color = Tagged(Space::AdobeRgb)}, {.InputImageUseEmbeddedProfile = false}, Profile(Space::Srgb)},
        {{.Color = Tagged(Space::AdobeRgb)},
         {.Effects = EffectSnapshot::Take(&overridden), .AreEffectsEnabled = false},
         Profile(Space::DisplayP3G22)},
        {{.Color = damaged}, {.InputImageFallbackColorSpace = p3}, Profile(Space::DisplayP3G22)},
        {{.Color = gray}, {}, Profile(Space::Srgb)},
        {{.Color = gray},
         {.RequireEmbeddedProfileMatchesPixelFormat = false},
         ColorProfile::DefaultFor(ColorModel::Gray)},
        {{.Color = Tagged(Space::AgfaSwopStandard)},
         {.RequireEmbeddedProfileMatchesPixelFormat = false},
         Profile(Space::Srgb)},
        {{.Format = PixelFormat::Cmyk8}, {.InputImageFallbackColorSpace = p3}, Profile(Space::AgfaSwopStandard)},
        {{},
         {.InputImageFallbackColorSpace = {Display}, .DisplayColorProfile = Profile(Space::AdobeRgb)},
         Profile(Space::AdobeRgb)},
        {{},
         {.InputImageFallbackColorSpace = {Custom}, .CustomInputImageColorProfile = Profile(Space::Bt2020G22)},
         Profile(Space::Bt2020G22)},
        {{}, {.InputImageFallbackColorSpace = {Custom}}, Profile(Space::Srgb)},
        {{.Format = PixelFormat::RgbaFloat}, {}, Profile(Space::ScRgb)},
        {{.Color = ColorDescription::FromCodePoints({9, 16})}, {}, Profile(Space::Bt2020G2084)},
    };
    // One pixel is enough, as the answer is a profile and not a picture.
    for (const auto& test : cases)
        EXPECT_TRUE(GetCorrectedInputColorProfile(*MakeImage({1, 1}, Speckles, test.Frame)->Frame(), test.Chosen)
                        ->IsEquivalentTo(*test.Expected))
            << "case " << &test - cases;
}

TEST(ColorManagement, TheWorkingSpaceFollowsItsOption) {
    // The Auto options depend on whether light above white is in play. Those ending in FromInput
    // look at the picture alone: an Adobe RGB one stays as it is although the display is scRGB,
    // while a PQ one moves to a linear space. Those ending in FromInputOutput look at the display
    // too, so the same Adobe RGB picture becomes linear for an scRGB display. The NonCmyk option
    // gives sRGB where the picture's own profile is CMYK.
    const struct {
        Working Option;
        Space Input, Display, Expected;
    } cases[] = {
        {Working::AutoImageOrLinearFromInput, Space::AdobeRgb, Space::ScRgb, Space::AdobeRgb},
        {Working::AutoImageOrLinearFromInput, Space::Bt2020G2084, Space::Srgb, Space::Bt2020G10},
        {Working::AutoSrgbOrScRgbFromInput, Space::AdobeRgb, Space::ScRgb, Space::Srgb},
        {Working::AutoSrgbOrScRgbFromInput, Space::Bt2020G2084, Space::Srgb, Space::ScRgb},
        {Working::AutoImageOrLinearFromInputOutput, Space::AdobeRgb, Space::ScRgb, Space::AdobeRgbG10},
        {Working::AutoSrgbOrScRgbFromInputOutput, Space::AdobeRgb, Space::ScRgb, Space::ScRgb},
        {Working::CorrectedInputImageNonCmyk, Space::AgfaSwopStandard, Space::AdobeRgb, Space::Srgb},
        {Working::CorrectedInputImage, Space::AgfaSwopStandard, Space::AdobeRgb, Space::AgfaSwopStandard},
        {Working::Display, Space::Srgb, Space::AdobeRgb, Space::AdobeRgb},
        {Working::Custom, Space::Srgb, Space::Srgb, Space::Bt2020G22},
        {Working::BuiltIn, Space::Srgb, Space::Srgb, Space::XyzD50},
    };
    for (const auto& test : cases) {
        // A CMYK profile is passed over on pixels of another model, as the test above shows, so
        // these rows need CMYK pixels for their input to count.
        const auto format = test.Input == Space::AgfaSwopStandard ? PixelFormat::Cmyk8 : PixelFormat::Bgra8;
        const auto image = MakeImage({1, 1}, Speckles, {.Format = format, .Color = Tagged(test.Input)});
        // Every row carries both the built-in and the custom choice, though just one row uses
        // each. No other row expects XYZ or gamma 2.2 BT.2020, so an option that wrongly reads
        // either of them fails.
        const Options options{.ImageProcessingColorSpace = {test.Option, Space::XyzD50},
                              .CustomImageProcessingColorProfile = Profile(Space::Bt2020G22),
                              .DisplayColorProfileOption = {DisplayColorProfileOption::BuiltIn, test.Display}};
        EXPECT_TRUE(ColorPlan::For(*image, options).Working->IsEquivalentTo(*Profile(test.Expected)))
            << "case " << &test - cases;
    }
}

TEST(ColorManagement, AColourPassesThroughEveryWorkingSpaceUnlessATransformIsOff) {
    const auto image = MakeImage({1, 1}, Flat({0.6F, 0.4F, 0.3F}));
    const QImage expected = RenderWhole(image);
    // The way into a working space and back must cancel out to the last bit of the result. Only
    // the CMYK space is allowed a loss, of up to 10.
    for (int space = 0; space < BuiltInColorSpaceCount; ++space)
        EXPECT_LE(LargestDifference(RenderWhole(image, {.ImageProcessingColorSpace = {Working::BuiltIn, Space(space)}}),
                                    expected),
                  Space(space) == Space::AgfaSwopStandard ? 10 : 0)
            << space;

    // Leaving out one of the two transforms shows that each is applied once. Green is 0.4. Taken
    // as linear light without the input transform, it is only encoded: 1.055 * 0.4^(1/2.4) - 0.055
    // = 0.665, or 170. Without the output transform it is only decoded: ((0.4 + 0.055) /
    // 1.055)^2.4 = 0.133, or 34.
    const ImageProcessingColorSpaceWithExtra linear{Working::BuiltIn, Space::ScRgb};
    EXPECT_EQ(
        qGreen(
            RenderWhole(image, {.ImageProcessingColorSpace = linear, .DisableInputColorTransform = true}).pixel(0, 0)),
        170);
    EXPECT_EQ(
        qGreen(
            RenderWhole(image, {.ImageProcessingColorSpace = linear, .DisableOutputColorTransform = true}).pixel(0, 0)),
        34);
}

TEST(ColorManagement, PrecisionDecidesWhatSurvives) {
    // A 16-bit value that neither 8 bits nor a half float can hold exactly, so each buffer leaves
    // an error of its own size.
    const auto image = MakeImage({1, 1}, Flat({40001 / 65535.0F}), {.Format = PixelFormat::Rgba16});
    const auto error = [&](Precision precision, bool atLeastImage = false) {
        // The result must be of high bit depth, or its own rounding would hide that of the buffer.
        const Options options{.ImageProcessingBufferPrecision = precision,
                              .BufferPrecisionAtLeastImagePrecision = atLeastImage,
                              .RenderToHighBitDepth = true};
        // The error in steps of the 16-bit scale.
        return std::abs(FloatPixel(RenderWhole(image, options))[0] * 65535 - 40001);
    };
    // In 8 bits, 40001 / 65535 * 255 = 155.65 becomes 156, which is 156 * 257 = 40092 in 16 bits:
    // 91 too many.
    for (const auto precision : {Precision::Auto32BitUInt64BitFloat, Precision::Prefer32Bit, Precision::Use32Bit})
        EXPECT_NEAR(error(precision), 91, 1);
    // Half floats between 0.5 and 1 lie 1/2048 apart. 0.610376 * 2048 = 1250.05 becomes 1250,
    // which is 39999.4 in 16 bits: 1.6 too few.
    EXPECT_NEAR(error(Precision::Use64BitFloat), 1.6, 0.1);
    for (const auto precision : {Precision::AutoMax64Bit, Precision::AutoMax128Bit, Precision::Use128BitFloat})
        EXPECT_LT(error(precision), 0.01);
    // The same 32-bit choice as above, now raised because the picture itself has 16 bits per
    // channel.
    EXPECT_LT(error(Precision::Use32Bit, true), 0.01);
}

TEST(ColorManagement, HdrIsToneMappedOnceAndOnlyWhenAsked) {
    using enum AutoApplyHdrToneMappingOption;
    const auto white = [](const ImagePyramidPtr& image, const Options& options) {
        return qGreen(RenderWhole(image, options).pixel(1, 0));
    };
    // The two sides get different curves, so the value of white tells which of them ran, and a
    // picture mapped twice would match neither.
    Options options{.AutoApplyHdrToneMapping = Auto,
                    .HdrToneMappingForInput = Curve::AcesInputIndependent,
                    .HdrToneMappingForOutput = Curve::ReinhardExtended};
    // Three kinds of picture: float with light above white, float with none above it, and plain
    // SDR.
    const auto hdr = HdrSteps(), dim = MakeImage({3, 1}, Flat({1, 1, 1}), {.Format = PixelFormat::RgbaFloat}),
               sdr = MakeImage({3, 1}, Flat({1, 1, 1}));
    // Extended Reinhard with a peak of 8 takes white to (1 + 1/64) / 2 = 0.508, which sRGB encodes
    // as 189. The peak itself goes to 8 * (1 + 8/64) / 9 = 1, hence the 255 expected of pixel 2.
    constexpr int reinhard = 189, aces = 214;
    EXPECT_EQ(white(hdr, options), reinhard);
    EXPECT_EQ(qGreen(RenderWhole(hdr, options).pixel(2, 0)), 255);

    // A working space that cannot hold the light makes it the input's job.
    Options bounded = options;
    bounded.ImageProcessingColorSpace = {Working::BuiltIn, Space::Srgb};
    EXPECT_EQ(white(hdr, bounded), aces);
    // Auto leaves a float picture alone if nothing in it is brighter than white.
    EXPECT_EQ(white(dim, bounded), 255);
    // Always maps such a float picture all the same, yet still not the SDR one.
    bounded.AutoApplyHdrToneMapping = Always;
    EXPECT_EQ(white(dim, bounded), aces);
    EXPECT_EQ(white(sdr, bounded), 255);

    // Without a curve the highlight is clipped and white keeps its full 255. An override for the
    // output is applied in spite of Never.
    options.AutoApplyHdrToneMapping = Never;
    EXPECT_EQ(white(hdr, options), 255);
    options.HdrToneMappingForOutputOverride = Curve::AcesInputIndependent;
    EXPECT_EQ(white(hdr, options), aces);
}

TEST(ColorManagement, OnlyThePreciseMeasurementSeesOneBrightPixel) {
    // One pixel of 50 among 32,768 of white. The approximate peak may miss most of it, so a caller
    // that needs the true peak has to ask for the precise one.
    const auto image = MakeImage({2048, 16}, [](int x, int y) { return Samples{x == 900 && y == 8 ? 50.0F : 1.0F}; },
                                 {.Format = PixelFormat::RgbaFloat});
    EXPECT_EQ(image->PeakSample(HdrToneMappingPrecision::Precise), 50);
    EXPECT_LT(image->PeakSample(HdrToneMappingPrecision::Approximate), 10);
}

TEST(ColorManagement, AnHdrDisplayGetsItsWhiteLevelAndPeak) {
    // White at 1 is shown at the display's SDR level, 2.5. The highlight would be 8 * 2.5 = 20,
    // above what the display can do, and is brought down to its peak of 10.
    Options options{.AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Auto,
                    .HdrToneMappingForOutput = Curve::SystemBuiltIn,
                    .RenderToHighBitDepth = true,
                    .DisplayMode = CustomDisplayMode::Hdr,
                    .DisplayMaxRelativeLuminance = 10,
                    .DisplaySdrRelativeLuminance = 2.5F};
    const QImage result = RenderWhole(HdrSteps(), options);
    EXPECT_NEAR(FloatPixel(result, 1)[0], 2.5, 0.01);
    EXPECT_NEAR(FloatPixel(result, 2)[0], 10, 0.01);
    // Treated as an SDR display, it gets nothing brighter than its white, so the highlight ends at
    // 2.5 too.
    options.DisableHdrDisplayOutput = true;
    EXPECT_NEAR(FloatPixel(RenderWhole(HdrSteps(), options), 2)[0], 2.5, 0.01);

    // Rendering for an image file leaves the display's levels out: the highlight keeps its 8,
    // until the override below caps it at 3.
    options.ProcessingTarget = ImageProcessingTarget::Image;
    EXPECT_NEAR(FloatPixel(RenderWhole(HdrSteps(), options), 2)[0], 8, 0.01);
    options.OverrideOutputMaxPcsLuminance = 3;
    EXPECT_NEAR(FloatPixel(RenderWhole(HdrSteps(), options), 2)[0], 3, 0.01);
}

TEST(ColorManagement, TheBackgroundLiesUnderThePictureOnly) {
    // Alpha is 0 in the left pixel and 0.2 in the right one. The area rendered is three pixels
    // wide, so the third lies beside the picture and stays transparent.
    const auto image =
        MakeImage({2, 1}, [](int x, int) { return Samples{1, 1, 1, 0.2F * float(x)}; }, {.Alpha = AlphaMode::Straight});
    Options options{.ImageBackgroundColor = Color::FromRgb(0xff0000)};
    const QImage result = RenderImage(image, options, {}, {0, 0, 3, 1}).Image;
    EXPECT_EQ(result.pixel(0, 0), 0xffff0000);
    // White at 0.2 over red: red stays full, and green and blue get 0.2 * 255 = 51, or 0x33.
    EXPECT_EQ(result.pixel(1, 0), 0xffff3333);
    EXPECT_EQ(result.pixel(2, 0), 0U);

    options.ProcessingTarget = ImageProcessingTarget::Image;
    options.OutputImageColorProfileOption = {OutputImageColorProfileOption::BuiltIn, Space::AgfaSwopStandard};
    // The inks come as cyan, magenta, yellow and black. The left pixel shows the bare background,
    // and red is printed with magenta and yellow, so these two near their sum of 2 while the
    // others stay near 0.
    const Samples inks = FloatPixel(RenderWhole(image, options));
    EXPECT_LT(inks[0] + inks[3], 0.1);
    EXPECT_GT(inks[1] + inks[2], 1.8);
}

TEST(ColorManagement, AnyChoiceOfOptionsGivesTheAreaInFinitePixels) {
    // Stored settings can hold numbers that no choice has; each is read as some choice, never as a failure.
    std::mt19937 random(7);
    // Draws from 0 to count, both included; the first argument only gives the type. For colour
    // spaces, count is one past the last that exists, so the invalid number comes up as well.
    const auto any = [&]<class Choice>(Choice, int count) { return Choice(random() % (count + 1)); };
    const PixelFormat formats[] = {PixelFormat::Gray8,     PixelFormat::Gray16, PixelFormat::Bgra8, PixelFormat::Rgba16,
                                   PixelFormat::RgbaFloat, PixelFormat::Cmyk8,  PixelFormat::Cmyk16};
    // Kept through all attempts, so about half of the renders meet a cache filled for other
    // pictures and options.
    ImageCanvasProcessingCache cache;
    for (int attempt = 0; attempt < 120; ++attempt) {
        const PixelFormat format = formats[random() % std::size(formats)];
        // Only RGB formats get transparency; gray and CMYK pictures stay opaque.
        const bool hasAlpha = ColorModelOf(format) == ColorModel::Rgb && random() % 2;
        // Float pixels also bring light far above white, and numbers that are no light at all.
        const Painter painter = [format](int x, int y) {
            // The diagonal starts at the first pixel, so even a picture of one pixel has these
            // numbers.
            return format == PixelFormat::RgbaFloat && x == y ? Samples{NAN, INFINITY, 40, 1} : Speckles(x, y);
        };
        const auto image =
            MakeImage(QSize(1 + random() % 300, 1 + random() % 200), painter,
                      {.Format = format,
                       .Alpha = hasAlpha ? AlphaMode::Straight : AlphaMode::Opaque,
                       .Color = random() % 3 ? Tagged(any(Space(), BuiltInColorSpaceCount)) : ColorDescription()});
        // The luminances drawn may be zero, and the display's peak may lie below its SDR white.
        // Neither may lead to a failure or to a sample that is not finite.
        Options options{
            .InterpolationMode = any(CustomImageInterpolationMode(), 7),
            .InputImageUseEmbeddedProfile = bool(random() % 2),
            .InputImageFallbackColorSpace = {any(ImageFallbackColorSpace(), 4), any(Space(), BuiltInColorSpaceCount)},
            .RequireEmbeddedProfileMatchesPixelFormat = bool(random() % 2),
            .ImageProcessingColorSpace = {any(Working(), 9), any(Space(), BuiltInColorSpaceCount)},
            .DisableInputColorTransform = bool(random() % 2),
            .DisableOutputColorTransform = bool(random() % 2),
            .InputRenderingIntent = any(CustomRenderingIntentOption(), 7),
            .OutputRenderingIntent = any(CustomRenderingIntentOption(), 7),
            .ImageProcessingBufferPrecision = any(Precision(), 7),
            .BufferPrecisionAtLeastImagePrecision = bool(random() % 2),
            .AutoApplyHdrToneMapping = any(AutoApplyHdrToneMappingOption(), 3),
            .HdrToneMappingForInput = any(Curve(), 5),
            .HdrToneMappingForOutput = any(Curve(), 5),
            .HdrToneMappingPrecision = any(HdrToneMappingPrecision(), 2),
            .ProcessingTarget = any(ImageProcessingTarget(), 1),
            .RenderToHighBitDepth = bool(random() % 2),
            .DisplayColorProfileOption = {any(DisplayColorProfileOption(), 4), any(Space(), BuiltInColorSpaceCount)},
            .DisplayMode = any(CustomDisplayMode(), 3),
            .DisplayMaxRelativeLuminance = float(random() % 20),
            .DisplaySdrRelativeLuminance = float(random() % 4),
            .OutputImageColorProfileOption = {any(OutputImageColorProfileOption(), 7),
                                              any(Space(), BuiltInColorSpaceCount)},
            .ImageBackgroundColor = Color::FromArgb(random() % 2 ? random() : 0)};
        // Both overrides are optional, so each is left unset in about half of the attempts.
        if (random() % 2)
            options.HdrToneMappingForInputOverride = any(Curve(), 5);
        if (random() % 2)
            options.OverrideOutputMaxPcsLuminance = float(random() % 10);
        // From a picture shrunk to a few pixels at most (300 * 0.01 = 3) to one whose pixels each
        // cover 40.
        const double scale = std::array{0.01, 0.3, 1.0, 1.7, 40.0}[random() % 5];
        // Half of the angles are multiples of 45 degrees and the others lie 7 beyond one, such as
        // 3 * 45 + 7 = 142.
        const CustomFlipRotation turn{any(CustomFlip(), 2), double(random() % 8 * 45 + random() % 2 * 7)};
        // The area can begin up to 25 pixels before the origin and may hold little of the picture
        // or nothing at all; its size must be kept even then.
        const QRect area(int(random() % 50) - 25, int(random() % 50) - 25, 1 + random() % 200, 1 + random() % 200);
        const RenderedImage rendered = RenderImage(image, options, Placed(image, scale, turn, {-20, 10}), area, {},
                                                   random() % 2 ? &cache : nullptr);

        ASSERT_EQ(rendered.Image.size(), area.size()) << "case " << attempt;
        // Only float results can hold a NaN or an infinity, so the other formats need no look at
        // their samples.
        if (rendered.Image.format() == QImage::Format_RGBA32FPx4_Premultiplied)
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    for (const float sample : FloatPixel(rendered.Image, x, y))
                        ASSERT_TRUE(std::isfinite(sample)) << "case " << attempt;
        const RenderedView view{rendered, area.topLeft(), {300, 300}};
        // A colour must be found wherever the point lies on the surface. It is one pixel in from
        // the area's corner, so a corner at -1 gives 0, which is inside, and one at -2 gives -1,
        // where finding nothing is allowed.
        for (int space = 0; space <= 5; ++space)
            EXPECT_TRUE(GetRenderedColor(view, {.Offset = {area.x() + 1.0F, area.y() + 1.0F},
                                                .ColorSpace = RenderedColorColorSpace(space),
                                                .Area = Rect(area.x(), area.y(), 5, 5),
                                                .IncludeVersionForDisplay = true}) ||
                        area.x() < -1 || area.y() < -1)
                << "case " << attempt;
    }
}

TEST(RenderedColor, IsReadInEachColourSpace) {
    const auto image = MakeImage({8, 8}, Flat({0.8F, 0.4F, 0.2F}), {.Color = Tagged(Space::AdobeRgb)});
    // The picture lies at 10, 10 on a surface of 18 by 18 physical pixels, with a scale of 1.5.
    // Offsets are given unscaled: 10.4 * 1.5 = 15.6 falls in pixel 15.
    const RenderedView view{RenderImage(image, {.DisplayColorProfile = Profile(Space::DisplayP3G22)}, {}, {0, 0, 8, 8}),
                            {10, 10},
                            {18, 18},
                            1.5};
    const auto pick = [&](RenderedColorColorSpace space) {
        return GetRenderedColor(view, {.Offset = {10.4, 10.4}, .ColorSpace = space, .IncludeVersionForDisplay = true})
            .value();
    };
    const auto expectNear = [](std::optional<Color> actual, QRgb expected) {
        EXPECT_LE(std::max({std::abs(actual->R - qRed(expected)), std::abs(actual->G - qGreen(expected)),
                            std::abs(actual->B - qBlue(expected))}),
                  1);
    };
    using enum RenderedColorColorSpace;
    // The picture's own numbers, before any conversion: 0.8, 0.4 and 0.2 of 255.
    expectNear(pick(Image).Result.Color, qRgb(204, 102, 51));
    expectNear(pick(Srgb).Result.Color, RenderWhole(image).pixel(0, 0));
    expectNear(pick(Display).Result.Color, view.Rendered.Image.pixel(0, 0));
    expectNear(pick(Srgb).ResultForDisplay->Color, view.Rendered.Image.pixel(0, 0));
    // Y is the second component, green. Adobe RGB shares its red and blue primaries with sRGB, so
    // linear green carries over unchanged: 0.4^2.2 = 0.133.
    EXPECT_NEAR(pick(ScRgb).Result.ColorHdr->Y, 0.133, 0.003);
    EXPECT_EQ(pick(Srgb).Result.ViewOffsetInPhysicalPixels, Point(15, 15));
}

TEST(RenderedColor, IsClippedToTheSurfaceAndLaidOnTheBackground) {
    const auto image = MakeImage({2, 2}, Flat({1, 0, 0, 0.2F}), {.Alpha = AlphaMode::Straight});
    const RenderedView view{RenderImage(image, {}, {}, {0, 0, 2, 2}), {2, 0}, {4, 2}};
    // The surface spans 0 to 4, with 4 itself outside. Cutting -0.5 down to an integer would give
    // pixel 0, 1e20 fits no int, and NaN fails every comparison, so the bounds have to be checked
    // before the conversion.
    for (const Point outside : {Point(-0.5, 0), Point(4, 0), Point(1e20, 0), Point(NAN, 0)})
        EXPECT_FALSE(GetRenderedColor(view, {.Offset = outside}));
    // Pixel 3 of the surface is pixel 1 of the picture, which begins at 2. Alpha 0.2 is 0x33;
    // straight, red stays 0xff, and premultiplied it becomes 0x33 as well.
    EXPECT_EQ(GetRenderedColor(view, {.Offset = {3.9, 1}})->Result.Color, Color::FromArgb(0x33ff0000));
    EXPECT_EQ(GetRenderedColor(view, {.Offset = {3.9, 1}, .StraightAlpha = false})->Result.Color,
              Color::FromArgb(0x33330000));

    const auto area =
        GetRenderedColor(view, {.Offset = {2, 1}, .BackgroundColor = {0, 0, 1, 1}, .Area = Rect(1.5, 1, 1, 50)})
            ->Result;
    // The area is widened to whole pixels and then cut to the surface: 1.5 to 2.5 becomes 1 to 3,
    // and of the 50 rows only row 1 is left.
    EXPECT_EQ(area.ViewAreaInPhysicalPixels, Rect(1, 1, 2, 1));
    // Pixel 1 lies beside the picture and shows the blue background alone. Pixel 2 has red at 0.2
    // over it: 0.2 * 255 = 0x33 red and 0.8 * 255 = 0xcc blue.
    EXPECT_EQ(area.AreaColors, (std::vector{Color::FromRgb(0x0000ff), Color::FromRgb(0x3300cc)}));
    // The single colour belongs to the offset, x = 2, which is the second pixel of the area; it is
    // no average.
    EXPECT_EQ(area.Color, area.AreaColors[1]);
}

} // namespace
} // namespace Vistaloom::Testing
