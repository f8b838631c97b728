#include "ExportEngine/ExportImageHelper.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Decoder.h"
#include "Imaging/Codecs/Formats/TiffDirectory.h"
#include "Imaging/Codecs/Frames.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/ImageTranscoder.h"
#include "Imaging/Encoders/JpegQuality.h"
#include "Imaging/Metadata/Reader/EmbeddedImages.h"
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "Platform/FileError.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Workers.h"

#include <QtEndian>

#include <cctype>
#include <csignal>
#include <map>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

using enum CustomExportPixelFormat;

QByteArray Write(CustomExportImageFormat format, const QImage& image, CustomExportPixelFormat pixelFormat,
                 bool isCmyk = false) {
    const WholeImagePixelSource pixels(image, isCmyk);
    const EncoderFrame frame{&pixels};
    ByteArrayEncoderOutput output;
    MakeInProcessEncoder(format)->Encode({&frame, 1}, {.PixelFormat = pixelFormat}, output, {});
    return output.Bytes();
}

struct Source {
    const char* Name;
    const char* Extension;
    QByteArray Bytes;
    bool IsColored = true; ///< The test card's four colours, which survive any RGB output.
};

std::vector<Source> Sources() {
    const QSize size{40, 30};
    return {
        {"8-bit", ".jpg", QByteArray::fromStdString(MakeJpeg({.Size = size}))},
        {"transparent", ".png", QByteArray::fromStdString(MakePng(TransparentCard(size)))},
        {"16-bit", ".png", QByteArray::fromStdString(MakePng(TestCard(size).convertToFormat(QImage::Format_RGBA64)))},
        {"grey", ".png", QByteArray::fromStdString(MakePng(TestCard(size).convertToFormat(QImage::Format_Grayscale8))),
         false},
        {"float", ".bmp",
         Write(CustomExportImageFormat::Bmp, TestCard(size).convertToFormat(QImage::Format_RGBA32FPx4_Premultiplied),
               RGBA64BitFixedPoint)},
        {"CMYK", ".jpg", Write(CustomExportImageFormat::Jpeg, CmykCard(size), CMYK32Bit, true), false},
    };
}

ExportToMemoryResult Export(const Source& source, ExportImageOptionsPtr options) {
    return Await(ExportImageHelper::ExportImageStream(MediaInput::FromBytes(source.Bytes), source.Extension,
                                                      std::move(options), false));
}

/// Every format, each of its pixel formats and Auto, from every kind of source, read back by our own decoders.
TEST(Export, WritesEveryFormatFromEverySource) {
    for (const ExportImageFormatRow& row : ExportImageFormatHelper::Formats()) {
        if (!MakeEncoder(row.Format))
            continue;
        std::vector<CustomExportPixelFormat> pixelFormats{Auto};
        pixelFormats.insert(pixelFormats.end(), row.AllowedPixelFormats.begin(), row.AllowedPixelFormats.end());
        for (const Source& source : Sources()) {
            const DecodedImage input = DecodeImage(MediaInput::FromBytes(source.Bytes));
            for (const CustomExportPixelFormat pixelFormat : pixelFormats) {
                const CustomExportPixelFormat expected =
                    ResolvePixelFormat(row.Format, pixelFormat, input.Frame->OriginalPixelFormatInfo, false);
                const CustomExportPixelFormatInfo& info = *ExportImageFormatHelper::GetExportPixelFormatInfo(expected);
                SCOPED_TRACE(testing::Message() << row.Extension << " " << static_cast<int>(pixelFormat) << " ("
                                                << info.Name.toStdString() << ") from " << source.Name);
                auto options = std::make_shared<ExportImageOptions>();
                options->ExportFormat = row.Format;
                options->ExportPixelFormat = pixelFormat;
                options->DpiX = options->DpiY = 200;
                const ExportToMemoryResult result = Export(source, options);
                ASSERT_EQ(result.Result, CustomExportResult::Success);

                const DecodedImage output = DecodeImage(MediaInput::FromBytes(result.Bytes));
                const ImageFrame& frame = *output.Frame;
                EXPECT_EQ(frame.FullSize, QSize(40, 30));
                const CustomPixelFormatInfo& stored = frame.OriginalPixelFormatInfo;
                const bool isIndexed = info.ColorType == CustomExportPixelFormatColorType::Indexed;
                EXPECT_EQ(stored.IsCmyk, info.IsCmyk());
                EXPECT_EQ(stored.NumericRepresentation == CustomPixelNumericRepresentation::Indexed, isIndexed);
                if (!isIndexed) {
                    EXPECT_EQ(stored.ChannelCount, static_cast<std::uint32_t>(info.ChannelCount()));
                    EXPECT_EQ(stored.MaxBitsPerChannel(),
                              expected == RGB16Bit565 ? 6U : std::uint32_t(info.BitsPerSample()));
                }
                if (row.SupportsEmbeddedColorProfiles && !isIndexed)
                    EXPECT_TRUE(frame.Color.IsTagged());
                if (row.Format != CustomExportImageFormat::Gif && row.Format != CustomExportImageFormat::Heic) {
                    const auto dpi = GetCommonImageMetadata(MediaInput::FromBytes(result.Bytes)).Dpi;
                    ASSERT_TRUE(dpi);
                    EXPECT_NEAR(dpi->X, 200, 0.05);
                }
                if (source.IsColored && !info.IsCmyk() && info.ColorType != CustomExportPixelFormatColorType::Gray &&
                    info.BitsPerPixel >= 4)
                    EXPECT_EQ(Quarters(frame), "RGBY");
            }
        }
    }
}

/// Every 8-bit RGBA output of a PNG that is neither turned, resized nor edited keeps each pixel, colour and alpha, down
/// to the faintest: the render keeps the colour of a nearly transparent pixel. A 16-bit PNG comes within half a step of
/// each of its samples.
TEST(Export, KeepsEveryPixelOfAnUneditedPictureWithAlpha) {
    QImage pixels(32, 16, QImage::Format_ARGB32);
    QImage deep(32, 16, QImage::Format_RGBA64);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            pixels.setPixel(
                x, y,
                qRgba((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x * 91 + y * 3) % 256, 1 + (x + 32 * y) % 255));
            deep.setPixelColor(x, y,
                               QColor::fromRgba64(std::uint16_t((x * 3701 + y * 1103) % 65536),
                                                  std::uint16_t((x * 709 + y * 5303) % 65536),
                                                  std::uint16_t((x * 9109 + y * 307) % 65536),
                                                  std::uint16_t(200 + (x + 32 * y) * 97)));
        }
    using enum CustomExportImageFormat;
    for (const auto& [picture, tolerance] :
         {std::pair{Source{"RGBA", ".png", QByteArray::fromStdString(MakePng(pixels))}, 0.0F},
          std::pair{Source{"RGBA64", ".png", QByteArray::fromStdString(MakePng(deep))}, 0.51F / 255}}) {
        const ImageFramePtr input = DecodeImage(MediaInput::FromBytes(picture.Bytes)).Frame;
        for (const auto& [format, pixelFormat] :
             {std::pair{Png, Auto}, std::pair{Png, RGBA32Bit}, std::pair{Tiff, RGBA32Bit}, std::pair{Bmp, RGBA32Bit}}) {
            if (tolerance > 0 && pixelFormat == Auto)
                continue; // A deep picture stays deep.
            SCOPED_TRACE(testing::Message() << picture.Name << " " << int(format) << " " << int(pixelFormat));
            auto options = std::make_shared<ExportImageOptions>();
            options->ExportFormat = format;
            options->ExportPixelFormat = pixelFormat;
            const ExportToMemoryResult result = Export(picture, options);
            ASSERT_EQ(result.Result, CustomExportResult::Success);
            const ImageFramePtr output = DecodeImage(MediaInput::FromBytes(result.Bytes)).Frame;
            ASSERT_EQ(output->Pixels.Format(), PixelFormat::Bgra8);
            int differing = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x) {
                    const std::vector<float> in = SamplesAt(*input, x, y);
                    const std::vector<float> out = SamplesAt(*output, x, y);
                    for (std::size_t c = 0; c < 4; ++c)
                        differing += std::abs(in[c] - out[c]) > tolerance;
                }
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(Export, TurnsScalesAndCropsAsOneTransform) {
    const Source photo{"8-bit", ".jpg", QByteArray::fromStdString(MakeJpeg({.Size = {400, 300}}))};
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Png;
    options->FlipRotation.Rotation = 90;
    options->OutputWidth = 150;
    auto frame = DecodeImage(MediaInput::FromBytes(Export(photo, options).Bytes)).Frame;
    EXPECT_EQ(frame->FullSize, QSize(150, 200));
    EXPECT_EQ(Quarters(*frame), "BRYG");

    options->FlipRotation = {CustomFlip::Horizontal, 0};
    options->OutputWidth.reset();
    options->ExportArea = Rect(0, 0, 200, 150);
    frame = DecodeImage(MediaInput::FromBytes(Export(photo, options).Bytes)).Frame;
    EXPECT_EQ(frame->FullSize, QSize(200, 150));
    EXPECT_EQ(Quarters(*frame), "GGGG");

    // A free rotation's corners stay transparent, or take the background colour.
    options->ExportArea.reset();
    options->FlipRotation = {CustomFlip::None, 7};
    options->ExportPixelFormat = RGBA32Bit;
    frame = DecodeImage(MediaInput::FromBytes(Export(photo, options).Bytes)).Frame;
    EXPECT_GT(frame->FullSize.width(), 400);
    EXPECT_EQ(ColorAt(*frame, 0, 0), '.');
    EXPECT_EQ(Quarters(*frame), "RGBY");
    options->BackgroundColor = Colors::Black;
    frame = DecodeImage(MediaInput::FromBytes(Export(photo, options).Bytes)).Frame;
    EXPECT_EQ(ColorAt(*frame, 0, 0), 'K');
    options->BackgroundColor.reset();
    options->ExportFormat = CustomExportImageFormat::Jpeg;
    options->ExportPixelFormat = Auto;
    frame = DecodeImage(MediaInput::FromBytes(Export(photo, options).Bytes)).Frame;
    EXPECT_EQ(ColorAt(*frame, 0, 0), 'W');
}

// A JPEG made much smaller is decoded at a reduced scale: the output shows the same picture, in the same place, as
// that of its lossless twin, which is decoded whole, however it is turned, mirrored or cut.
TEST(Export, AReducedJpegShowsWhatItsWholePictureWould) {
    // Squares of 48 pixels over gradients: a shift of one output pixel shows along every edge.
    QImage pixels(960, 720, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 255 / 959, (x / 48 + y / 48) % 2 * 255, y * 255 / 719));
    const QImage upright = pixels.transformed(QTransform().rotate(90));
    struct Case {
        const char* Name;
        int Orientation;
        CustomFlipRotation Turn;
        std::optional<Rect> Area;
        QSize Size;
    };
    for (const Case& c : {Case{"plain", 0, {}, {}, {160, 120}}, Case{"stored turned", 6, {}, {}, {160, 213}},
                          Case{"turned", 0, {CustomFlip::None, 90}, {}, {160, 213}},
                          Case{"mirrored and cut", 0, {CustomFlip::Horizontal, 0}, Rect(96, 48, 480, 360), {160, 120}},
                          Case{"freely turned", 0, {CustomFlip::None, 7}, {}, {160, 128}}}) {
        SCOPED_TRACE(c.Name);
        const std::string jpeg = MakeJpeg(pixels, {.Orientation = c.Orientation});
        const std::string png = MakePng(c.Orientation == 6 ? upright : pixels);
        auto options = std::make_shared<ExportImageOptions>();
        options->ExportFormat = CustomExportImageFormat::Png;
        options->FlipRotation = c.Turn;
        options->ExportArea = c.Area;
        options->OutputWidth = 160;
        const auto output = [&](const std::string& bytes, const char* extension) {
            const ExportToMemoryResult result = Export({"", extension, QByteArray::fromStdString(bytes)}, options);
            EXPECT_EQ(result.Result, CustomExportResult::Success);
            return DecodeImage(MediaInput::FromBytes(result.Bytes)).Frame;
        };
        const ImageFramePtr reduced = output(jpeg, ".jpg"), whole = output(png, ".png");
        ASSERT_EQ(reduced->FullSize, c.Size);
        ASSERT_EQ(whole->FullSize, c.Size);
        double difference = 0;
        for (int y = 0; y < c.Size.height(); ++y)
            for (int x = 0; x < c.Size.width(); ++x) {
                const std::vector<float> a = SamplesAt(*reduced, x, y), b = SamplesAt(*whole, x, y);
                for (std::size_t channel = 0; channel < 3; ++channel)
                    difference += std::abs(a[channel] - b[channel]);
            }
        EXPECT_LT(difference * 255 / (3.0 * c.Size.width() * c.Size.height()), 2.0);
    }
}

TEST(Export, KeepsFramesDelaysAndTheLoopCount) {
    const Source animation{
        "GIF", ".gif",
        QByteArray::fromStdString(MakeGif({16, 12}, {{Qt::red, 50}, {Qt::green, 120}, {Qt::blue, 70}}, 2))};
    auto options = std::make_shared<ExportImageOptions>();
    for (const auto format :
         {CustomExportImageFormat::Gif, CustomExportImageFormat::Tiff, CustomExportImageFormat::Png}) {
        SCOPED_TRACE(static_cast<int>(format));
        options->ExportFormat = format;
        const ExportToMemoryResult result = Export(animation, options);
        ASSERT_EQ(result.Result, CustomExportResult::Success);
        const DecodedImage output = DecodeImage(MediaInput::FromBytes(result.Bytes));
        EXPECT_EQ(output.Info.FrameCount, format == CustomExportImageFormat::Png ? 1U : 3U);
        if (format == CustomExportImageFormat::Png)
            continue;
        const bool isGif = format == CustomExportImageFormat::Gif;
        if (isGif) {
            ASSERT_TRUE(output.Info.AnimationInfo);
            EXPECT_EQ(output.Info.AnimationInfo->LoopCount, 3U);
        }
        // Each frame, or page, in its own colours: a TIFF's palette pages each carry their own palette.
        const std::vector<int> delays{50, 120, 70};
        const std::string colors = "RGB";
        for (std::uint32_t frame = 0; frame < 3; ++frame) {
            const ImageFrame decoded = output.FrameSource->Decode({.FrameIndex = frame}, {});
            if (isGif)
                EXPECT_EQ(decoded.Duration.count(), delays[frame]);
            else
                EXPECT_EQ(decoded.OriginalPixelFormatInfo.NumericRepresentation,
                          CustomPixelNumericRepresentation::Indexed);
            EXPECT_EQ(ColorAt(decoded, 8, 6), colors[frame]);
        }
    }
    // One frame asked for is the one written.
    options->ExportFormat = CustomExportImageFormat::Gif;
    options->FrameIndex = 1;
    const DecodedImage second = DecodeImage(MediaInput::FromBytes(Export(animation, options).Bytes));
    EXPECT_EQ(second.Info.FrameCount, 1U);
    EXPECT_EQ(ColorAt(*second.Frame, 8, 6), 'G');
}

/// Pages of several sizes, as a scan of a document holds them, each keep their own size in a GIF: written at the first
/// one's size, the quantizer read past the pixels of a smaller page and misread the rows of a larger one.
TEST(Export, WritesEachPageAtItsOwnSizeIntoAGif) {
    const std::vector<QSize> sizes{{60, 40}, {120, 90}, {30, 20}};
    std::vector<TiffPage> pages;
    for (const QSize size : sizes)
        pages.push_back(TestCardPage(size));
    const Source document{"pages", ".tiff", QByteArray::fromStdString(MakeTiff(pages))};
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Gif;
    for (const auto palette :
         {CustomExportColorPaletteOption::CreateNewPerFrame, CustomExportColorPaletteOption::CreateNewGlobal}) {
        SCOPED_TRACE(static_cast<int>(palette));
        options->OutputColorPalette = palette;
        const ExportToMemoryResult result = Export(document, options);
        ASSERT_EQ(result.Result, CustomExportResult::Success);
        const DecodedImage output = DecodeImage(MediaInput::FromBytes(result.Bytes));
        EXPECT_EQ(output.Info.Size, QSize(120, 90));
        ASSERT_EQ(output.Info.FrameCount, 3U);
        for (std::uint32_t index = 0; index < 3; ++index) {
            // Composed onto the screen, each page from its top left.
            const ImageFrame frame = output.FrameSource->Decode({.FrameIndex = index}, {});
            const QSize size = sizes[index];
            std::string quarters;
            for (const int y : {1, 3})
                for (const int x : {1, 3})
                    quarters += ColorAt(frame, size.width() * x / 4, size.height() * y / 4);
            EXPECT_EQ(quarters, "RGBY") << "page " << index + 1;
        }
    }
}

/// Every real file to every format: a picture's content steers the encoders and the quantizer as a file's bytes steer
/// a decoder, and none may take the program down. Damaged files may fail; every other file is written, and reads back.
/// A format a test, so that each runs in a process of its own beside the others.
class SamplesToAFormat : public testing::TestWithParam<ExportImageFormatRow> {};

TEST_P(SamplesToAFormat, ExportToEveryFormat) {
    const char* folder = std::getenv("VISTALOOM_SAMPLES");
    if (!folder)
        GTEST_SKIP() << "Set VISTALOOM_SAMPLES to a folder of real files.";
    const CustomExportImageFormat format = GetParam().Format;
    if (!MakeEncoder(format))
        GTEST_SKIP() << "This build writes no " << GetParam().Extension << '.';
    std::vector<std::pair<std::filesystem::path, Task<ExportToMemoryResult>>> exports;
    for (const std::filesystem::path& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (!FileTypeHelper::GetFileType(file.native()))
            continue;
        auto options = std::make_shared<ExportImageOptions>();
        options->ExportFormat = format;
        exports.emplace_back(file, FileTypeHelper::IsVideo(file)
                                       ? ExportVideoFrameHelper::ExportVideoFrameToStream(file, options)
                                       : ExportImageHelper::ExportImageFileToStream(file, options, false, false));
    }
    for (auto& [file, export_] : exports) {
        SCOPED_TRACE(file);
        // Five pages of 29 megapixels take a while on a busy machine.
        ASSERT_TRUE(WaitUntil([&] { return export_.IsCompleted(); }, std::chrono::minutes(10)));
        const ExportToMemoryResult result = std::move(export_).Result();
        if (file.parent_path().filename() == "damaged" && result.Result != CustomExportResult::Success)
            continue;
        ASSERT_EQ(result.Result, CustomExportResult::Success) << result.FailureReason.toStdString();
        EXPECT_FALSE(ErrorOf([&] { DecodeImage(MediaInput::FromBytes(result.Bytes)); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesToAFormat, testing::ValuesIn(ExportImageFormatHelper::Formats()),
                         [](const testing::TestParamInfo<ExportImageFormatRow>& info) {
                             std::string name;
                             for (const char c : info.param.Extension)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

/// A value of the first directory of a little-endian TIFF.
std::optional<std::uint32_t> TiffTag(const QByteArray& file, std::uint16_t wanted) {
    const auto at = qFromLittleEndian<quint32>(file.constData() + 4);
    const auto count = qFromLittleEndian<quint16>(file.constData() + at);
    for (quint32 index = 0; index < count; ++index) {
        const char* entry = file.constData() + at + 2 + 12 * index;
        if (qFromLittleEndian<quint16>(entry) == wanted)
            return qFromLittleEndian<quint16>(entry + 2) == 3 ? qFromLittleEndian<quint16>(entry + 8)
                                                              : qFromLittleEndian<quint32>(entry + 8);
    }
    return {};
}

TEST(Export, TiffTakesTheCompressionAsked) {
    const Source photo{"8-bit", ".jpg", QByteArray::fromStdString(MakeJpeg({.Size = {40, 30}}))};
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Tiff;
    using enum CustomTiffCompression;
    // TIFF's numbers: 1 none, 2 modified Huffman, 3 and 4 CCITT, 5 LZW, 8 deflate; predictor 2 is horizontal.
    const std::vector<std::tuple<CustomTiffCompression, CustomExportPixelFormat, int, int>> cases{
        {None, RGB24Bit, 1, 1},     {Lzw, RGB24Bit, 5, 1},       {LzwhDifferencing, RGB24Bit, 5, 2},
        {Zip, RGB24Bit, 8, 1},      {Automatic, RGB24Bit, 5, 2}, {Ccitt4, RGB24Bit, 5, 2},
        {Ccitt3, Gray1Bit, 3, 1},   {Ccitt4, Gray1Bit, 4, 1},    {Rle, Gray1Bit, 2, 1},
        {Automatic, Gray1Bit, 4, 1}};
    for (const auto& [compression, pixelFormat, tag, predictor] : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(compression) << " " << static_cast<int>(pixelFormat));
        options->TiffCompression = compression;
        options->ExportPixelFormat = pixelFormat;
        const ExportToMemoryResult result = Export(photo, options);
        ASSERT_EQ(result.Result, CustomExportResult::Success);
        EXPECT_EQ(TiffTag(result.Bytes, 259), std::uint32_t(tag));
        EXPECT_EQ(TiffTag(result.Bytes, 317).value_or(1), std::uint32_t(predictor));
        EXPECT_EQ(DecodeImage(MediaInput::FromBytes(result.Bytes)).Frame->FullSize, QSize(40, 30));
    }
}

TEST(Export, ACancelledExportLeavesTheOldFileWholeAndNoStrayFile) {
    const TemporaryFolder folder;
    const auto input = folder.Write("photo.png", MakePng(TestCard({3000, 2000})));
    const auto target = folder.Write("out.png", "old");
    auto options = std::make_shared<ExportImageOptions>();
    options->PngCompression = CustomPngCompression::Maximum;
    const BasicCancellationObject cancellation;
    Task<CustomExportResult> export_ =
        ExportImageHelper::ExportImage(input, target, options, false, cancellation.Token());
    cancellation.Cancel();
    EXPECT_THROW(Await(std::move(export_)), OperationCanceled);
    EXPECT_EQ(folder.Read("out.png"), "old");
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++count;
    EXPECT_EQ(count, 2U);
}

TEST(Export, TakesAVideoStillAtTheTimeAsked) {
    const TemporaryFolder folder;
    const auto video = MakeVideo(folder / "clip.mp4");
    auto options = std::make_shared<ExportImageOptions>();
    const auto stillAt = [&](std::optional<TimeSpan> time, bool fromEnd) {
        options->VideoTime = time;
        options->IsVideoTimeFromEnd = fromEnd;
        const ExportToMemoryResult result = Await(ExportVideoFrameHelper::ExportVideoFrameToStream(video, options));
        EXPECT_EQ(result.Result, CustomExportResult::Success);
        return DecodeImage(MediaInput::FromBytes(result.Bytes));
    };
    // The start is the very first frame, and a still with no format asked for is a PNG.
    const DecodedImage first = stillAt(std::nullopt, false);
    EXPECT_EQ(first.Info.ContainerFormat, CustomImageContainerFormat::Png);
    EXPECT_EQ(first.Info.Size, QSize(64, 48));
    EXPECT_EQ(ColorAt(*first.Frame, 32, 24), 'R');
    EXPECT_EQ(ColorAt(*stillAt(TimeSpan::FromMilliseconds(1500), false).Frame, 32, 24), 'G');
    EXPECT_EQ(ColorAt(*stillAt(TimeSpan(), true).Frame, 32, 24), 'B');

    options->ExportFormat = CustomExportImageFormat::Jpeg;
    const auto file = folder / "still.jpg";
    EXPECT_EQ(Await(ExportVideoFrameHelper::ExportVideoFrame(video, file, options)), CustomExportResult::Success);
    EXPECT_EQ(DecodeImage(MediaInput::Open(file)).Info.ContainerFormat, CustomImageContainerFormat::Jpeg);

    // Its own video is never the output: the video stays byte for byte.
    const std::string videoBytes = folder.Read("clip.mp4");
    EXPECT_EQ(Await(ExportVideoFrameHelper::ExportVideoFrame(video, video, options)), CustomExportResult::GenericError);
    EXPECT_EQ(folder.Read("clip.mp4"), videoBytes);

    // A still takes the encoder's options of the record like any other export.
    options->ExportFormat = CustomExportImageFormat::Tiff;
    options->TiffCompression = CustomTiffCompression::Zip;
    const ExportToMemoryResult tiff = Await(ExportVideoFrameHelper::ExportVideoFrameToStream(video, options));
    ASSERT_EQ(tiff.Result, CustomExportResult::Success);
    EXPECT_EQ(TiffTag(tiff.Bytes, 259), 8U);
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(video, folder / "x.png", options, false)),
              CustomExportResult::VideoNotSupportedError);
}

TEST(Export, RefusesWhatCannotBeWrittenSoundly) {
    const Source photo{"8-bit", ".jpg", QByteArray::fromStdString(MakeJpeg({.Size = {40, 30}}))};
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportArea = Rect(100, 100, 10, 10);
    EXPECT_EQ(Export(photo, options).Result, CustomExportResult::GenericError);

    // Profile bytes that do not parse are never embedded; the output goes without them, as it goes without a file
    // that could not be read.
    options->ExportArea.reset();
    options->EmbedColorProfileOption.Option = ExportEmbedColorProfileOption::Custom;
    for (const QByteArray& bytes : {QByteArray("not a profile"), QByteArray()}) {
        options->CustomEmbeddingColorProfile = std::make_shared<const QByteArray>(bytes);
        const ExportToMemoryResult withoutProfile = Export(photo, options);
        ASSERT_EQ(withoutProfile.Result, CustomExportResult::Success);
        EXPECT_TRUE(DecodeImage(MediaInput::FromBytes(withoutProfile.Bytes)).Frame->Color.IccProfile.isEmpty());
    }
    // So is an input's own damaged profile that is to be matched exactly.
    options->EmbedColorProfileOption.Option = ExportEmbedColorProfileOption::MatchInputExactly;
    const Source damaged{"damaged profile", ".jpg",
                         QByteArray::fromStdString(MakeJpeg({.Size = {40, 30}, .IccProfile = QByteArray(600, 'x')}))};
    const ExportToMemoryResult matched = Export(damaged, options);
    ASSERT_EQ(matched.Result, CustomExportResult::Success);
    EXPECT_TRUE(DecodeImage(MediaInput::FromBytes(matched.Bytes)).Frame->Color.IccProfile.isEmpty());

    // A pixel format that the output refuses is Auto, and a quality out of range is none.
    options->EmbedColorProfileOption.Option = ExportEmbedColorProfileOption::Auto;
    options->ExportFormat = CustomExportImageFormat::Png;
    options->ExportPixelFormat = CMYK32Bit;
    options->EncodingQuality = 7;
    const ExportToMemoryResult result = Export(photo, options);
    ASSERT_EQ(result.Result, CustomExportResult::Success);
    EXPECT_EQ(DecodeImage(MediaInput::FromBytes(result.Bytes)).Frame->OriginalPixelFormatInfo.BitsPerPixel, 24U);

    // A JPEG side has at most 65,500 pixels, and the failure says so, not that the input cannot be opened; the same
    // size is a PNG.
    options->ExportFormat = CustomExportImageFormat::Jpeg;
    options->ExportPixelFormat = Auto;
    options->OutputWidth = 65501;
    options->OutputHeight = 8;
    options->OutputDimensionsScaleOption = ExportResizeScaleOption::Stretch;
    const ExportToMemoryResult tooWide = Export(photo, options);
    EXPECT_EQ(tooWide.Result, CustomExportResult::GenericError);
    EXPECT_EQ(tooWide.FailureReason,
              "A JPEG can be at most 65,500 pixels a side, and this output would be 65,501 × 8.");
    options->OutputWidth = 65500;
    EXPECT_EQ(Export(photo, options).Result, CustomExportResult::Success);
    options->ExportFormat = CustomExportImageFormat::Png;
    options->OutputWidth = 65535;
    EXPECT_EQ(Export(photo, options).Result, CustomExportResult::Success);
}

TEST(Export, AMetadataOnlyRotationChangesOnlyTheTag) {
    const TemporaryFolder folder;
    const auto file = folder.Write("photo.jpg", MakeJpeg({.Size = {40, 30}, .Orientation = 1}));
    const QByteArray before = QByteArray::fromStdString(folder.Read("photo.jpg"));
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->FlipRotation.Rotation = 90;
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(file, file, options, true)), CustomExportResult::Success);
    const QByteArray after = QByteArray::fromStdString(folder.Read("photo.jpg"));
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (qsizetype at = 0; at < before.size(); ++at)
        changed += before[at] != after[at];
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ReadJpegOrientation(after), 6);

    // A PNG gains its orientation through the metadata writer, with its image data as it was; a GIF, which has no
    // place for one, and a JPEG that is to keep less than all its metadata, are never encoded again for it.
    const auto png = folder.Write("card.png", MakePng());
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(png, png, options, true)), CustomExportResult::Success);
    EXPECT_EQ(PropertyKeys::Orientation.Get(ReadImageProperties(MediaInput::Open(png), {PropertyKeys::Orientation})),
              6);
    EXPECT_NE(folder.Read("card.png").find(MakePng().substr(MakePng().find("IDAT") - 4)), std::string::npos);
    const auto gif = folder.Write("card.gif", MakeGif());
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(gif, gif, options, true)),
              CustomExportResult::MetadataRotationError);
    EXPECT_EQ(folder.Read("card.gif"), MakeGif());
    options->PreserveMetadata = CustomPreserveMetadataOption::Common;
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(file, file, options, true)),
              CustomExportResult::MetadataRotationError);
    EXPECT_EQ(QByteArray::fromStdString(folder.Read("photo.jpg")), after);
}

// A JPEG without EXIF that a turn gives a block has it say the picture's own resolution: without JFIF's, the one of
// its Photoshop resources.
TEST(Export, ABlockMadeForATurnSaysThePicturesOwnResolution) {
    using namespace std::string_literals;
    const auto bigEndian = [](std::uint32_t value, int bytes) {
        std::string text;
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            text += char((value >> shift) & 0xFF);
        return text;
    };
    const std::string resolution = bigEndian(200 << 16, 4) + bigEndian(1, 2) + bigEndian(1, 2) +
                                   bigEndian(200 << 16, 4) + bigEndian(1, 2) + bigEndian(1, 2);
    // Without a JFIF segment, whose resolution would come first.
    JpegParts parts = PartsOf(MakeJpeg({.Size = {40, 30}}));
    std::erase_if(parts.Segments, [](const std::string& segment) { return segment[1] == '\xE0'; });
    std::string input = parts.Joined();
    input.insert(2, JpegSegment('\xED', "Photoshop 3.0\0"s + "8BIM"s + bigEndian(0x03ED, 2) + "\0\0"s +
                                            bigEndian(static_cast<std::uint32_t>(resolution.size()), 4) + resolution));
    ASSERT_TRUE(ReadJpegExif(QByteArray::fromStdString(input)).isEmpty());
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->FlipRotation.Rotation = 90;
    const ExportToMemoryResult result = Export({"photoshop", ".jpg", QByteArray::fromStdString(input)}, options);
    ASSERT_EQ(result.Result, CustomExportResult::Success) << result.FailureReason.toStdString();
    EXPECT_EQ(ReadJpegOrientation(result.Bytes), 6);
    const QByteArray exif = ReadJpegExif(result.Bytes);
    const TiffDirectory tags(MediaInput::FromBytes(exif));
    EXPECT_EQ(tags.Rational(TiffTag::XResolution), 200.0);
    EXPECT_EQ(tags.Rational(TiffTag::YResolution), 200.0);
    EXPECT_EQ(tags.Integer(TiffTag::ResolutionUnit), 2U);
}

// A JPEG with EXIF turns by its tag only where its first block holds one: one without is refused, saying so, and is
// left without a tag it never had.
TEST(Export, AMetadataOnlyRotationOfAJpegWithoutTheTagIsRefusedWithWhy) {
    const TemporaryFolder folder;
    const std::string original = MakeJpeg({.Size = {40, 30}, .CameraManufacturer = "Harbour Cameras"});
    ASSERT_FALSE(ReadJpegExif(QByteArray::fromStdString(original)).isEmpty());
    const auto file = folder.Write("photo.jpg", original);
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->FlipRotation.Rotation = 90;
    QString reason;
    EXPECT_NE(Await(ExportImageHelper::ExportImage(file, file, options, true, {}, NameCollisionOption::ReplaceExisting,
                                                   &reason)),
              CustomExportResult::Success);
    EXPECT_EQ(reason,
              "The photo's first EXIF block holds no orientation to turn by, so only its pixels can be turned.");
    EXPECT_EQ(folder.Read("photo.jpg"), original);
}

// A turn that brings the picture upright again sets the tag to normal; leaving it as it was is no success.
TEST(Export, AMetadataOnlyRotationBackToUprightSetsNormal) {
    const TemporaryFolder folder;
    const auto file = folder.Write("photo.jpg", MakeJpeg({.Size = {40, 30}, .Orientation = 6}));
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->FlipRotation.Rotation = 270;
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(file, file, options, true)), CustomExportResult::Success);
    EXPECT_EQ(ReadJpegOrientation(QByteArray::fromStdString(folder.Read("photo.jpg"))), 1);

    // Every page of a TIFF turns, not the first alone.
    const auto tiff = folder.Write("pages.tif", Testing::PagedTiff());
    options->FlipRotation.Rotation = 90;
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(tiff, tiff, options, true)), CustomExportResult::Success);
    const MediaInput turned = MediaInput::Open(tiff);
    const std::uint32_t pages = ReadImageInfo(turned).FrameCount;
    ASSERT_GT(pages, 1U);
    for (std::uint32_t page = 0; page < pages; ++page)
        EXPECT_EQ(PropertyKeys::Orientation.Get(ReadImageProperties(turned, {PropertyKeys::Orientation}, page)), 6);
}

/// "Change only the metadata", all of it kept, and "Embed a thumbnail".
std::shared_ptr<ExportImageOptions> MetadataOnlyWithAThumbnail() {
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->EmbedThumbnail = true;
    return options;
}

// "Embed a thumbnail" holds when only the metadata changes: a JPEG gains one of its pixels as they are stored, in its
// own EXIF block or in one made for it, and its coded picture stays byte for byte. The file was written as it was.
TEST(Export, AMetadataOnlyExportEmbedsAThumbnailOfTheStoredPixels) {
    const TemporaryFolder folder;
    const auto options = MetadataOnlyWithAThumbnail();
    for (const auto& [name, fixture, turn, orientation] :
         {std::tuple{"without EXIF", JpegFixture{.Size = {400, 300}}, 0, std::optional(1)},
          std::tuple{"turned by its tag", JpegFixture{.Size = {400, 300}, .Orientation = 6, .Title = "Harbour"}, 0,
                     std::optional(6)},
          std::tuple{"turned by the export", JpegFixture{.Size = {400, 300}, .Orientation = 1}, 90,
                     std::optional(6)}}) {
        SCOPED_TRACE(name);
        const auto file = folder.Write("photo.jpg", MakeJpeg(fixture));
        const QByteArray before = QByteArray::fromStdString(folder.Read("photo.jpg"));
        EXPECT_EQ(ReadJpegExif(before).isEmpty(), fixture.Orientation == 0);
        options->FlipRotation.Rotation = turn;
        ASSERT_EQ(Await(ExportImageHelper::ExportImage(file, file, options, true)), CustomExportResult::Success);
        const QByteArray after = QByteArray::fromStdString(folder.Read("photo.jpg"));
        EXPECT_TRUE(after.endsWith(before.mid(before.indexOf("\xFF\xDA"))));
        EXPECT_EQ(ReadJpegOrientation(after), orientation);
        EXPECT_EQ(after.contains("Harbour"), before.contains("Harbour"));
        const ImageFramePtr thumbnail =
            DecodeEmbeddedImage(MediaInput::FromBytes(after), EmbeddedImageKind::FrameThumbnail, 0, {});
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->FullSize, QSize(160, 120));
        EXPECT_EQ(Quarters(*thumbnail), "RGBY");
    }
}

// A metadata-only export of a JPEG that has JFIF and XMP but no EXIF gains the EXIF block it needs; its XMP packet and
// comment, which no option changes, stay byte for byte, also a packet with a prefix it never declares, which Exiv2
// cannot read.
TEST(Export, AMetadataOnlyExportKeepsTheXmpOfAJpegWithoutExif) {
    const std::string comment = JpegSegment('\xFE', "Taken at dawn");
    const TemporaryFolder folder;
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    for (const std::string& property :
         {"<xmp:Rating>4</xmp:Rating>", "<lr:hierarchicalSubject>Places|Harbour</lr:hierarchicalSubject>"}) {
        const std::string xmp = JpegSegment(
            '\xE1', std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                        "rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                        "xmlns:xmp='http://ns.adobe.com/xap/1.0/'><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>"
                        "Harbour</rdf:li></rdf:Alt></dc:title>" +
                        property + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>");
        std::string input = MakeJpeg({.Size = {400, 300}});
        ASSERT_EQ(input.substr(2, 2), "\xFF\xE0");
        const std::string jfif =
            input.substr(2, 2 + (static_cast<unsigned char>(input[4]) << 8 | static_cast<unsigned char>(input[5])));
        input.insert(2 + jfif.size(), xmp + comment);
        for (const auto& [turn, isThumbnailEmbedded] :
             {std::pair{90, true}, std::pair{90, false}, std::pair{0, true}}) {
            SCOPED_TRACE(testing::Message() << property << ' ' << turn << (isThumbnailEmbedded ? " thumbnail" : ""));
            const auto file = folder.Write("photo.jpg", input);
            options->FlipRotation.Rotation = turn;
            options->EmbedThumbnail = isThumbnailEmbedded;
            ASSERT_EQ(Await(ExportImageHelper::ExportImage(file, file, options, true)), CustomExportResult::Success);
            const QByteArray after = QByteArray::fromStdString(folder.Read("photo.jpg"));
            for (const std::string& segment : {jfif, xmp, comment})
                EXPECT_TRUE(after.contains(QByteArray::fromStdString(segment))) << segment.substr(4, 29);
            EXPECT_EQ(ReadJpegOrientation(after), turn == 0 ? std::optional(1) : std::optional(6));
            if (isThumbnailEmbedded) {
                const ImageFramePtr thumbnail =
                    DecodeEmbeddedImage(MediaInput::FromBytes(after), EmbeddedImageKind::FrameThumbnail, 0, {});
                ASSERT_TRUE(thumbnail);
                EXPECT_EQ(Quarters(*thumbnail), "RGBY");
            }
        }
    }
}

// A HEIC or a JPEG XR cannot take a thumbnail while its pictures stay as they are coded: a metadata-only export that is
// to embed one fails and says why, where it wrote the file as it was, without one, as a success.
TEST(Export, AMetadataOnlyExportThatCannotEmbedTheThumbnailFailsSayingWhy) {
    const TemporaryFolder folder;
    const auto options = MetadataOnlyWithAThumbnail();
    for (const auto& [name, bytes] :
         {std::pair{"photo.heic", MakeHeif(MakePng(TestCard({128, 96})), ".heic")},
          std::pair{"photo.jxr",
                    MakeJpegXr(ConvertWithFfmpeg(TestCard({40, 20}), ".bmp", {"-pix_fmt", "bgr24"}), ".bmp", 0)}}) {
        SCOPED_TRACE(name);
        const auto input = folder.Write(name, bytes);
        QString reason;
        EXPECT_EQ(Await(ExportImageHelper::ExportImage(input, folder / "out", options, true, {},
                                                       NameCollisionOption::ReplaceExisting, &reason)),
                  CustomExportResult::GenericError);
        EXPECT_EQ(reason, "A thumbnail can be added to this file only by coding its pictures again, and only its "
                          "metadata is to change.");
        EXPECT_FALSE(std::filesystem::exists(folder / "out"));
        EXPECT_EQ(folder.Read(name), bytes);
    }
}

TEST(Export, AFailureLeavesTheOldFileWholeAndNoStrayFile) {
    const TemporaryFolder folder;
    const auto input = folder.Write("photo.jpg", MakeJpeg());
    const auto target = folder.Write("out.png", "old");
    chmod(target.c_str(), 0444);
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Png;
    // The output's own failure leaves as its error, for the caller to say why.
    try {
        Await(ExportImageHelper::ExportImage(input, target, options, true));
        ADD_FAILURE() << "A read-only output was written.";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Kind(), FileErrorKind::AccessDenied);
    }
    EXPECT_EQ(folder.Read("out.png"), "old");

    // An undecodable input that is its own output is never replaced by its thumbnail.
    const auto damaged = folder.Write("damaged.jpg", "\xFF\xD8\xFF\xE0 not a picture");
    options->ExportFormat = CustomExportImageFormat::Png;
    EXPECT_NE(Await(ExportImageHelper::ExportImage(damaged, damaged, options, true)), CustomExportResult::Success);
    EXPECT_EQ(folder.Read("damaged.jpg"), "\xFF\xD8\xFF\xE0 not a picture");

    chmod(target.c_str(), 0644);
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(input, target, options, true)), CustomExportResult::Success);
    EXPECT_EQ(DecodeImage(MediaInput::Open(target)).Info.ContainerFormat, CustomImageContainerFormat::Png);
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++count;
    EXPECT_EQ(count, 3U);
}

// A worker that stops while it reads the file is not taken for the file's fault at once: as the viewer does, the
// export reads it once more, and only a second stop fails it.
TEST(Export, AWorkerThatStopsOverAFileIsGivenASecondTry) {
    const TemporaryFolder folder;
    const auto input = folder.Write("card.tiff", MakeTiff({TestCardPage({4000, 3000})}));
    const auto output = folder.Path() / "card.jpg";
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Jpeg;
    // A first export leaves a worker warm, whose size is known.
    ASSERT_EQ(Await(ExportImageHelper::ExportImage(input, output, options, false)), CustomExportResult::Success);
    std::filesystem::remove(output);

    std::map<pid_t, std::size_t> before;
    for (const pid_t worker : WorkerProcesses())
        before[worker] = ResidentBytes(worker);
    auto exporting = ExportImageHelper::ExportImage(input, output, options, false);
    pid_t busy = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const pid_t worker : WorkerProcesses())
                if (before.contains(worker) && ResidentBytes(worker) > before[worker] + (8 << 20))
                    busy = worker;
            return busy != 0 || exporting.IsCompleted();
        },
        std::chrono::seconds(20)));
    ASSERT_NE(busy, 0) << "the export ended before its worker was caught";
    kill(busy, SIGKILL);
    EXPECT_EQ(Await(std::move(exporting)), CustomExportResult::Success);
    EXPECT_EQ(DecodeImage(MediaInput::Open(output)).Info.Size, QSize(4000, 3000));
}

TEST(Export, KeepsAJpegsQualityAndMetadata) {
    const Source photo{"8-bit", ".jpg",
                       QByteArray::fromStdString(MakeJpeg({.Size = {64, 48}, .Orientation = 6, .Title = "Harbour"}))};
    auto options = std::make_shared<ExportImageOptions>();
    options->EmbedThumbnail = true;
    const QByteArray bytes = Export(photo, options).Bytes;
    EXPECT_NEAR(EstimateJpegQuality(MediaInput::FromBytes(bytes)).value_or(0), 0.9F, 0.02F);
    // The thumbnail is a JPEG within the EXIF block.
    EXPECT_GT(bytes.indexOf(QByteArray("\xFF\xD8\xFF"), 2), 0);
    // The upright output is marked normal, whether its format matches the input's or is named.
    EXPECT_EQ(ReadJpegOrientation(bytes), 1);
    EXPECT_EQ(DecodeImage(MediaInput::FromBytes(bytes)).Info.Size, QSize(48, 64));
    EXPECT_TRUE(bytes.contains("Harbour"));
    options->ExportFormat = CustomExportImageFormat::Jpeg;
    EXPECT_EQ(ReadJpegOrientation(Export(photo, options).Bytes), 1);
    // So is every other format that has a place for it, though a turn is never left to it there: PNG in its EXIF
    // chunk, TIFF in its first directory.
    options->ExportFormat = CustomExportImageFormat::Png;
    const QByteArray png = Export(photo, options).Bytes;
    const qsizetype chunk = png.indexOf("eXIf");
    ASSERT_GT(chunk, 4);
    EXPECT_EQ(ReadExifOrientation(png.mid(chunk + 4, qFromBigEndian<quint32>(png.constData() + chunk - 4))), 1);
    options->ExportFormat = CustomExportImageFormat::Tiff;
    EXPECT_EQ(ReadExifOrientation(Export(photo, options).Bytes), 1);
    // Without metadata it carries no orientation at all.
    options->ExportFormat = std::nullopt;
    options->PreserveMetadata = CustomPreserveMetadataOption::None;
    EXPECT_EQ(ReadJpegOrientation(Export(photo, options).Bytes), std::nullopt);
}

// `Common` keeps what describes the picture and drops the camera's maker note where `All` could have been chosen
// instead, in the input's own format; into another, keeping the metadata keeps the maker note too. TIFF outputs carry
// EXIF as well.
TEST(Export, CarriesMetadataAsPreserveMetadataSays) {
    const Source camera{"camera", ".jpg", QByteArray::fromStdString(CameraJpeg())};
    auto options = std::make_shared<ExportImageOptions>();
    const auto read = [](const QByteArray& bytes) {
        return ReadImageProperties(MediaInput::FromBytes(bytes),
                                   {PropertyKeys::DateTaken, PropertyKeys::Latitude, PropertyKeys::GpsVersion,
                                    PropertyKeys::Keywords, PropertyKeys::CameraModel});
    };
    const PropertyMap original = read(camera.Bytes);
    ASSERT_TRUE(original.contains(PropertyKeys::DateTaken) && original.contains(PropertyKeys::Latitude));
    using enum CustomPreserveMetadataOption;
    using enum CustomExportImageFormat;
    for (const auto [preserve, format, hasMakerNote] :
         {std::tuple{Common, Jpeg, false}, std::tuple{Common, Tiff, true}, std::tuple{Common, Png, true},
          std::tuple{Common, Heic, true}, std::tuple{All, Jpeg, true}, std::tuple{All, Tiff, true}}) {
        SCOPED_TRACE(int(format));
        options->PreserveMetadata = preserve;
        options->ExportFormat = format;
        const ExportToMemoryResult result = Export(camera, options);
        ASSERT_EQ(result.Result, CustomExportResult::Success);
        EXPECT_EQ(result.Bytes.contains("maker note"), hasMakerNote);
        EXPECT_EQ(read(result.Bytes), original);
    }
}

// A cropped output that keeps every block carries no picture of the whole: EXIF's thumbnail goes with its bytes, and
// so do Photoshop's, in each of its records, and XMP's, under the prefix that its packet gives; the other resources
// and properties stay. With a thumbnail asked for, a new one shows the crop.
TEST(Export, ACroppedOutputCarriesNoThumbnailOfTheWholePicture) {
    using namespace std::string_literals;
    const std::string thumbnail = MakeJpeg({.Size = {16, 12}});
    const std::string wholePicture = thumbnail.substr(thumbnail.size() - 64);
    const std::string photoshopThumbnail = "old picture of the whole, "s + std::string(40, 'p');
    const auto resource = [](std::uint16_t id, const std::string& data) {
        std::string record = "8BIM"s + char(id >> 8) + char(id & 0xFF) + "\0\0"s;
        for (const int shift : {24, 16, 8, 0})
            record += char((data.size() >> shift) & 0xFF);
        return record + data + (data.size() % 2 ? "\0"s : ""s);
    };
    std::string input = CameraJpeg();
    input.insert(2, JpegSegment('\xED', "Photoshop 3.0\0"s + resource(0x040C, photoshopThumbnail) +
                                            resource(0x0409, photoshopThumbnail) + resource(0x0428, "kept")));
    // The photo's XMP packet, as an old writer gave it, with a thumbnail.
    const std::size_t xmpAt = input.find("http://ns.adobe.com/xap/1.0/\0"s) - 4;
    ASSERT_LT(xmpAt, input.size());
    input.replace(xmpAt, 2 + (std::uint8_t(input[xmpAt + 2]) << 8 | std::uint8_t(input[xmpAt + 3])),
                  JpegSegment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s +
                                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                                          "rdf:about='' xmlns:xap='http://ns.adobe.com/xap/1.0/' "
                                          "xmlns:xapGImg='http://ns.adobe.com/xap/1.0/g/img/' xap:Label='a label'>"
                                          "<xap:Thumbnails><rdf:Alt><rdf:li rdf:parseType='Resource'>"
                                          "<xapGImg:width>256</xapGImg:width><xapGImg:image>old XMP picture"
                                          "</xapGImg:image></rdf:li></rdf:Alt></xap:Thumbnails></rdf:Description>"
                                          "</rdf:RDF></x:xmpmeta>"));
    ASSERT_NE(input.find(wholePicture), std::string::npos);
    const Source camera{"camera", ".jpg", QByteArray::fromStdString(input)};
    auto options = std::make_shared<ExportImageOptions>();
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->ExportArea = Rect(8, 8, 20, 20);
    for (const bool embedsThumbnail : {false, true}) {
        SCOPED_TRACE(embedsThumbnail);
        options->EmbedThumbnail = embedsThumbnail;
        const ExportToMemoryResult result = Export(camera, options);
        ASSERT_EQ(result.Result, CustomExportResult::Success);
        const std::string bytes = result.Bytes.toStdString();
        EXPECT_EQ(bytes.find(wholePicture), std::string::npos);
        EXPECT_EQ(bytes.find("old picture of the whole"), std::string::npos);
        EXPECT_EQ(bytes.find("old XMP picture"), std::string::npos);
        EXPECT_NE(bytes.find("a label"), std::string::npos);
        EXPECT_NE(bytes.find("kept"), std::string::npos);
        EXPECT_NE(bytes.find("maker note"), std::string::npos);
        if (embedsThumbnail)
            EXPECT_EQ(DecodeEmbeddedImage(MediaInput::FromBytes(result.Bytes), EmbeddedImageKind::FrameThumbnail, 0, {})
                          ->FullSize,
                      QSize(20, 20));
    }
}

// A TIFF's tags are carried into a JPEG as far as its 64 KB hold them, the largest left out first, and the export says
// which: a description that Exiv2 would drop alone, and known tags that together are too large, which it would keep
// and so fail the JPEG.
TEST(Export, ATiffsTagsAreCarriedAsFarAsAJpegHoldsThemAndWhatIsLeftOutIsNamed) {
    using B = TiffBuilder;
    const struct {
        const char* Name;
        B::Tags Tags;
        std::vector<std::string> LeftOut;
    } cases[] = {
        {"one large", {{270, B::Text(std::string(70'000, 'd'))}}, {"Image Description (69 KB)"}},
        {"several",
         {{270, B::Text(std::string(30'000, 'd'))},
          {33432, B::Text(std::string(32'000, 'c'))},
          {305, B::Text(std::string(9'000, 's'))}},
         {"Copyright (32 KB)"}},
    };
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Jpeg;
    for (const auto& [name, tags, leftOut] : cases) {
        SCOPED_TRACE(name);
        B::Tags page = tags;
        page.emplace(315, B::Text("Ann"));
        const Source tiff{"tagged", ".tif", QByteArray::fromStdString(MakeTiff({TestCardPage({8, 6}, page)}))};
        const ExportToMemoryResult result = Export(tiff, options);
        ASSERT_EQ(result.Result, CustomExportResult::Success) << result.FailureReason.toStdString();
        ASSERT_EQ(result.LeftOut.size(), 1);
        for (const std::string& tag : leftOut)
            EXPECT_TRUE(result.LeftOut.front().contains(QString::fromStdString(tag)))
                << result.LeftOut.front().toStdString();
        EXPECT_TRUE(result.LeftOut.front().contains("64 KB"));
        const QByteArray exif = ReadJpegExif(result.Bytes);
        EXPECT_TRUE(exif.contains("Ann"));
        EXPECT_LE(exif.size(), 65527);
    }
}

// A TIFF larger than a block of memory may be, as one over 2 GiB, is exported with its tags: they are read from the
// file's directories alone.
TEST(Export, ATiffLargerThanMemoryTakesIsExportedWithItsTags) {
    const TemporaryFolder folder;
    const auto input = folder.Write("large.tif", MakeTiff({TestCardPage({8, 6}, {{315, TiffBuilder::Text("Ann")}})}));
    std::filesystem::resize_file(input, (std::uint64_t{1} << 31) + 4096);
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Jpeg;
    const ExportToMemoryResult result = Await(ExportImageHelper::ExportImageFileToStream(input, options, false, false));
    ASSERT_EQ(result.Result, CustomExportResult::Success) << result.FailureReason.toStdString();
    EXPECT_TRUE(ReadJpegExif(result.Bytes).contains("Ann"));
}

// A resized output says its own size wherever the input said one: in EXIF, and in XMP, as attributes or elements.
TEST(Export, WritesTheOutputsSizeIntoItsXmp) {
    const std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
        "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' exif:PixelXDimension='600' exif:PixelYDimension=\"900\">"
        "<tiff:ImageWidth>600</tiff:ImageWidth><tiff:ImageLength>900</tiff:ImageLength>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    const TemporaryFolder folder;
    std::string input = MakeJpeg({.Size = {600, 900}});
    input.insert(2, JpegSegment('\xE1', std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet));
    const auto file = folder.Write("photo.jpg", input);
    const auto output = folder / "resized.jpg";
    auto options = std::make_shared<ExportImageOptions>();
    options->OutputWidth = 1000;
    options->OutputHeight = 1500;
    options->OutputDimensionsScaleOption = ExportResizeScaleOption::Stretch;
    ASSERT_EQ(Await(ExportImageHelper::ExportImage(file, output, options, false)), CustomExportResult::Success);

    const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(output));
    reader->InitializeReader();
    std::map<QString, QString> xmp;
    const std::function<void(const MetadataBlock&, bool)> collect = [&](const MetadataBlock& block, bool isXmp) {
        for (const MetadataItem& item : block.Items) {
            if (const auto* nested = std::get_if<MetadataBlockPointer>(&item.Value); nested && *nested)
                collect(**nested, isXmp || (*nested)->Format == CustomMetadataSubBlockFormat::Xmp);
            else if (const auto* text = std::get_if<QString>(&item.Value); text && isXmp)
                xmp[std::get<QString>(item.Id)] = *text;
        }
    };
    for (const ImageMetadataSubBlockReader& block : reader->GetFrameMetadataSubBlockReaders(0, 100, 0))
        collect({block.GetFormat(), block.GetItems(0, block.GetItemCount())},
                block.GetFormat() == CustomMetadataSubBlockFormat::Xmp);
    EXPECT_EQ(xmp, (std::map<QString, QString>{{"PixelXDimension", "1000"},
                                               {"PixelYDimension", "1500"},
                                               {"ImageWidth", "1000"},
                                               {"ImageLength", "1500"}}));
}

} // namespace
} // namespace Vistaloom::Testing
