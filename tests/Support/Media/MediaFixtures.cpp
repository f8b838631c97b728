/*
 * Paints test pictures and turns them into JPEG, PNG, GIF and video files. Stills are built in
 * memory: Encode runs Qt's writer, MakeJpeg then splices metadata segments into its result, and
 * MakeGif has giflib append to a string. JPEGs of cjpeg's making, djpeg's decoded samples and
 * ffmpeg's videos go through RunTool, which feeds a program, waits for it and throws if it fails.
 * The pictures with noise draw from generators with fixed seeds, so the order of the draws is part
 * of the picture, and one more or one fewer changes all that follows.
 */
#include "Support/Media/MediaFixtures.h"

#include "Support/Media/TiffBuilder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <gif_lib.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::string_literals;

// The writer opens the buffer itself. A picture that cannot be written throws the writer's own
// message.
std::string Encode(const QImage& pixels, const char* format, int quality, bool isProgressive = false) {
    QBuffer output;
    QImageWriter writer(&output, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(isProgressive);
    if (!writer.write(pixels))
        throw std::runtime_error(writer.errorString().toStdString());
    return output.data().toStdString();
}

// The length is big-endian and counts its own two bytes but not the marker: a payload of 300 gives
// 302, stored as 01 2E. Sixteen bits leave room for a payload of at most 65,533 bytes.
std::string Segment(char marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', marker, static_cast<char>(length >> 8), static_cast<char>(length)} + payload;
}

// Fields left empty or zero give no tag, and with no tags at all the result is an empty string, so
// the JPEG has no EXIF segment.
std::string ExifSegment(const JpegFixture& fixture) {
    TiffBuilder builder;
    TiffBuilder::Tags tags;
    if (!fixture.CameraManufacturer.empty())
        tags[271] = TiffBuilder::Text(fixture.CameraManufacturer);
    if (!fixture.CameraModel.empty())
        tags[272] = TiffBuilder::Text(fixture.CameraModel);
    if (fixture.Orientation != 0)
        tags[274] = TiffBuilder::Shorts({static_cast<std::uint16_t>(fixture.Orientation)});
    if (!fixture.DateTaken.empty()) {
        constexpr std::size_t dateLength = 19;
        // The first 19 characters are the date and time, and whatever follows is the offset from
        // UTC, which EXIF keeps in a tag of its own: "YYYY:MM:DD HH:MM:SS+02:00" is split before
        // the plus sign.
        TiffBuilder::Tags dates{{0x9003, TiffBuilder::Text(fixture.DateTaken.substr(0, dateLength))}};
        if (fixture.DateTaken.size() > dateLength)
            dates[0x9011] = TiffBuilder::Text(fixture.DateTaken.substr(dateLength));
        // The tag's value is where the directory of dates lies, so that directory has to be added
        // to the builder before the main one.
        tags[0x8769] = TiffBuilder::Longs({builder.AddDirectory(dates)});
    }
    // The `s` suffix keeps the two zero bytes that end the EXIF signature; a plain literal would
    // stop at the first of them.
    return tags.empty() ? "" : Segment('\xE1', "Exif\0\0"s + builder.Finish(builder.AddDirectory(tags)));
}

std::string XmpSegment(const JpegFixture& fixture) {
    // Titles and keywords stand between tags, where a raw `<` or `&` would break the XML.
    const auto escaped = [](const std::string& text) {
        return QString::fromStdString(text).toHtmlEscaped().toStdString();
    };
    std::string body;
    if (fixture.Rating != 0)
        body += "<xmp:Rating>" + std::to_string(fixture.Rating) + "</xmp:Rating>";
    if (!fixture.Title.empty())
        body += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + escaped(fixture.Title) +
                "</rdf:li></rdf:Alt></dc:title>";
    std::string keywords;
    for (const std::string& keyword : fixture.Keywords)
        keywords += "<rdf:li>" + escaped(keyword) + "</rdf:li>";
    if (!keywords.empty())
        body += "<dc:subject><rdf:Bag>" + keywords + "</rdf:Bag></dc:subject>";
    if (body.empty())
        return {};
    // A zero byte separates the namespace from the packet. It survives because the `s` suffix
    // applies to the whole run of joined literals.
    return Segment('\xE1', "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                           "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
                           "xmlns:dc='http://purl.org/dc/elements/1.1/'>"s +
                               body + "</rdf:Description></rdf:RDF></x:xmpmeta>");
}

void PutGifFrame(GifFileType* gif, const GifFrame& frame, QRect area) {
    // GIF counts delays in hundredths of a second, so 105 milliseconds become 10. A fully
    // transparent colour makes index 0, the one index drawn with, the transparent one.
    const GraphicsControlBlock control{frame.Disposal, false, frame.DelayMilliseconds / 10,
                                       frame.Color.alpha() == 0 ? 0 : NO_TRANSPARENT_COLOR};
    std::array<GifByteType, 4> controlBytes{};
    EGifGCBToExtension(&control, controlBytes.data());
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, controlBytes.size(), controlBytes.data());

    const auto byte = [](int value) { return static_cast<GifByteType>(value); };
    // A GIF palette holds a power of two of colours, so the single colour gets a second entry that
    // no pixel uses.
    std::array<GifColorType, 2> colors{
        {{byte(frame.Color.red()), byte(frame.Color.green()), byte(frame.Color.blue())}}};
    const ColorMapObject palette{2, 1, false, colors.data()};
    EGifPutImageDesc(gif, area.x(), area.y(), area.width(), area.height(), false, &palette);
    // Zeros throughout: each pixel is index 0, the frame's colour.
    std::vector<GifPixelType> line(area.width());
    for (int y = 0; y < area.height(); ++y)
        EGifPutLine(gif, line.data(), area.width());
    // giflib would lose its copy of the palette at the next frame.
    GifFreeMapObject(std::exchange(gif->Image.ColorMap, nullptr));
}

} // namespace

// Red and green above, blue and yellow below. With an odd size the middle row or column goes to
// the upper or left half: of 5 rows, row 2 gives 4 >= 5, which is false, so the upper half has
// three.
QImage TestCard(QSize size) {
    static constexpr QRgb quarters[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFF00}};
    QImage card(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(card.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = quarters[2 * y >= size.height()][2 * x >= size.width()];
    }
    return card;
}

// An opaque colour gets a format without alpha, so the picture carries an alpha channel only when
// it needs one.
QImage SolidImage(QSize size, QColor color) {
    QImage image(size, color.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QImage TransparentCard(QSize size) {
    QImage card = TestCard(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The corner is tested first, so in a card of three rows or fewer it stays fully
            // transparent even in the last row. The rest of the last row keeps its colours at
            // alpha 128.
            if (x < 3 && y < 3)
                card.setPixel(x, y, 0);
            else if (y == size.height() - 1)
                card.setPixel(x, y, (card.pixel(x, y) & 0xFFFFFF) | 0x80000000);
        }
    }
    // Premultiplied only at the end, because the edits above work on straight colours.
    return card.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage GrainyPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    std::minstd_rand random;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto grain = static_cast<int>(random() % 20);
            // Slow slopes under a grain of 0 to 19, the same for all three channels. In a picture
            // 3000 wide red reaches 99 + 19 = 118. qRgb keeps the low 8 bits, so a picture several
            // times as wide would wrap round to dark.
            row[x] = qRgb(x / 30 + grain, y / 20 + grain, (x + y) / 50 + grain);
        }
    }
    return image;
}

QImage SkyPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    std::minstd_rand random(7);
    // Clouds of three sizes, each a grid of random heights between which it rises and falls smoothly.
    struct Layer {
        int Cell;
        // The three weights add up to 1, which keeps the summed noise between 0 and 1.
        double Weight;
        std::vector<double> Heights;
        int Columns;
    };
    std::vector<Layer> layers;
    for (const auto& [cell, weight] : {std::pair{600, 0.55}, {180, 0.3}, {50, 0.15}}) {
        // Each pixel reads the heights on both sides of its cell, so there must be one column past
        // the last cell. At a width of 1000 and cells of 600, pixel 999 lies in column 1 and reads
        // columns 1 and 2, hence 1000 / 600 + 2 = 3.
        Layer layer{cell, weight, {}, size.width() / cell + 2};
        layer.Heights.resize(std::size_t(layer.Columns) * (size.height() / cell + 2));
        for (double& height : layer.Heights)
            height = double(random() % 1000) / 1000;
        layers.push_back(std::move(layer));
    }
    // Level at both 0 and 1, so neighbouring cells meet without a visible crease along the grid's
    // lines.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const auto cloudAt = [&](int x, int y) {
        double cloud = 0;
        for (const Layer& layer : layers) {
            const int column = x / layer.Cell, row = y / layer.Cell;
            const double across = smooth(double(x % layer.Cell) / layer.Cell),
                         down = smooth(double(y % layer.Cell) / layer.Cell);
            const auto height = [&](int c, int r) { return layer.Heights[std::size_t(r) * layer.Columns + c]; };
            // Blends along the upper and the lower side of the cell first, then between the two.
            const double top = height(column, row) + (height(column + 1, row) - height(column, row)) * across,
                         bottom =
                             height(column, row + 1) + (height(column + 1, row + 1) - height(column, row + 1)) * across;
            cloud += layer.Weight * (top + (bottom - top) * down);
        }
        // Thin where the noise is middling, thick where it is high, none below.
        return std::clamp((cloud - 0.5) * 2.5, 0.0, 1.0);
    };
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The lower bound of 1 avoids a division by zero in a picture of one row.
        const double down = double(y) / std::max(1, size.height() - 1);
        for (int x = 0; x < size.width(); ++x) {
            // The grain is -1, 0 or 1 and is shared by the three channels, so it changes the
            // brightness and hardly the hue.
            const double cloud = cloudAt(x, y), grain = double(random() % 3) - 1;
            const auto channel = [&](double sky, double white) {
                return std::clamp(int(std::lround(sky + (white - sky) * cloud + grain)), 0, 255);
            };
            // The sky runs from (45, 95, 175) at the top to (195, 215, 240) at the bottom. Clouds
            // turn greyer as they thicken: their red falls from 235 to 205.
            row[x] = qRgb(channel(45 + 150 * down, 235 - 30 * cloud), channel(95 + 120 * down, 238 - 30 * cloud),
                          channel(175 + 65 * down, 242 - 25 * cloud));
        }
    }
    return image;
}

QImage LeavesPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    std::minstd_rand random(11);
    // From 0 to 1, both included: the generator's smallest value is subtracted first, and the
    // divisor is the span that remains.
    const auto uniform = [&] { return double(random() - std::minstd_rand::min()) / (std::minstd_rand::max() - 1); };
    // Radii from 10 to 300 pixels, as many of each as make every size cover as much: most of it is covered five times.
    constexpr double smallest = 10, largest = 300;
    const int count = size.width() * size.height() / 350;
    for (int leaf = 0; leaf < count; ++leaf) {
        // A draw of 0 gives a radius of 10 and a draw of 1 gives 300, but 0.5 gives only about 14:
        // small leaves far outnumber large ones, as equal cover demands.
        const double radius = 1 / std::sqrt(1 / (smallest * smallest) -
                                            uniform() * (1 / (smallest * smallest) - 1 / (largest * largest)));
        // A centre may lie up to one radius outside the picture; otherwise the borders would be
        // covered less than the middle.
        const double centreX = uniform() * (size.width() + 2 * radius) - radius,
                     centreY = uniform() * (size.height() + 2 * radius) - radius;
        std::array<double, 3> base{}, acrossX{}, acrossY{};
        for (int channel = 0; channel < 3; ++channel) {
            base[channel] = 30 + 200 * uniform();
            // Divided by the radius, so that a leaf of any size changes by at most 30 from its
            // centre to its edge along each axis.
            acrossX[channel] = (uniform() - 0.5) * 60 / radius;
            acrossY[channel] = (uniform() - 0.5) * 60 / radius;
        }
        // About three leaves in ten are striped, and 0 stands for none. The direction (0.8, 0.6)
        // has length 1, so the stripes repeat every 2π / `stripes` pixels, from about 21 down to
        // about 5.
        const double stripes = uniform() < 0.3 ? 0.3 + uniform() : 0, depth = 12 * uniform(), phase = 6 * uniform();
        for (int y = std::max(0, int(centreY - radius - 1)); y < std::min(size.height(), int(centreY + radius + 2));
             ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = std::max(0, int(centreX - radius - 1)); x < std::min(size.width(), int(centreX + radius + 2));
                 ++x) {
                // Its edge smoothed over a pixel.
                const double cover = std::clamp(0.5 + radius - std::hypot(x - centreX, y - centreY), 0.0, 1.0);
                if (cover == 0)
                    continue;
                const double stripe = stripes != 0 ? depth * std::sin(stripes * (0.8 * x + 0.6 * y) + phase) : 0;
                std::array<int, 3> mixed{};
                // Read before the pixel is overwritten: a later leaf hides the earlier ones and
                // blends with them only along its edge.
                const std::array<int, 3> under{qRed(row[x]), qGreen(row[x]), qBlue(row[x])};
                for (int channel = 0; channel < 3; ++channel) {
                    const double colour =
                        base[channel] + acrossX[channel] * (x - centreX) + acrossY[channel] * (y - centreY) + stripe;
                    // Slope and stripes can carry a bright or dark leaf out of range, so the sum
                    // is clamped after mixing.
                    mixed[channel] =
                        std::clamp(int(std::lround(under[channel] * (1 - cover) + colour * cover)), 0, 255);
                }
                row[x] = qRgb(mixed[0], mixed[1], mixed[2]);
            }
        }
    }
    // Grain of -2 to 2 is drawn for each channel separately. It comes after all leaves, since a
    // leaf painted later would cover it.
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const auto grain = [&](int value) { return std::clamp(value + int(random() % 5) - 2, 0, 255); };
            row[x] = qRgb(grain(qRed(row[x])), grain(qGreen(row[x])), grain(qBlue(row[x])));
        }
    }
    return image;
}

// The four floats of a pixel serve as four inks, not as red, green, blue and alpha. Each quarter
// has one ink in full and the others at none: ink 0 top left, 1 top right, 2 bottom left, 3 bottom
// right.
QImage CmykCard(QSize size) {
    QImage card(size, QImage::Format_RGBA32FPx4_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<float*>(card.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            for (int ink = 0; ink < 4; ++ink)
                row[4 * x + ink] = ink == 2 * (2 * y >= size.height()) + (2 * x >= size.width()) ? 1.0F : 0.0F;
        }
    }
    return card;
}

std::string MakeJpeg(const JpegFixture& fixture) {
    return MakeJpeg(fixture.Color ? SolidImage(fixture.Size, *fixture.Color) : TestCard(fixture.Size), fixture);
}

std::string MakeJpeg(const QImage& pixels, const JpegFixture& fixture) {
    std::string segments = ExifSegment(fixture) + XmpSegment(fixture);
    // The two bytes after the name say part 1 of 1: the profile is not split, so it must fit one
    // segment together with these 14 bytes.
    if (!fixture.IccProfile.isEmpty())
        segments += Segment('\xE2', "ICC_PROFILE\0\1\1"s + fixture.IccProfile.toStdString());
    // Offset 2 is just behind the start-of-image marker, so the added segments come before all
    // that the encoder wrote.
    return Encode(pixels, "jpeg", 90, fixture.IsProgressive).insert(2, segments);
}

std::string MakeJpegWithCjpeg(const QImage& pixels, const QStringList& arguments) {
    const bool isGray = pixels.format() == QImage::Format_Grayscale8;
    const QImage rows = pixels.convertToFormat(isGray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    std::string pnm =
        (isGray ? "P5\n" : "P6\n") + std::to_string(rows.width()) + " " + std::to_string(rows.height()) + "\n255\n";
    // Only the row's own bytes are copied. QImage pads rows to 4 bytes, so 5 RGB pixels take 15
    // bytes of a row of 16, and the padding would shift each later row.
    const auto rowBytes = static_cast<std::size_t>(rows.width()) * (isGray ? 1 : 3);
    for (int y = 0; y < rows.height(); ++y)
        pnm.append(reinterpret_cast<const char*>(rows.constScanLine(y)), rowBytes);
    return RunTool("cjpeg", arguments, pnm);
}

std::string DecodeWithDjpeg(const std::string& file, const QStringList& arguments, bool mayWarn) {
    // Its status is 2 after a warning.
    std::string pnm = RunTool("djpeg", QStringList(arguments) << "-pnm", file, mayWarn ? 2 : 0);
    // The header is three lines: the kind, the size and the largest sample.
    std::size_t end = 0;
    // Just three line ends are skipped, because a sample may itself have the value of a line end.
    // `end` is then at the first sample.
    for (int line = 0; line < 3; ++line)
        end = pnm.find('\n', end) + 1;
    return pnm.erase(0, end);
}

std::string MakePng(const QImage& pixels) {
    // PNG is lossless, so the quality affects the size of the file and not its pixels.
    return Encode(pixels, "png", 80);
}

std::string MakePng(QSize size, QColor color) {
    return MakePng(SolidImage(size, color));
}

std::string MakeGif(QSize size, const std::vector<GifFrame>& frames, std::optional<int> repeats) {
    std::string bytes;
    int error = 0;
    // giflib hands `&bytes` back as `UserData`, and each piece it writes is appended there at
    // once.
    GifFileType* gif = EGifOpen(
        &bytes,
        [](GifFileType* self, const GifByteType* data, int count) {
            static_cast<std::string*>(self->UserData)->append(reinterpret_cast<const char*>(data), count);
            return count;
        },
        &error);
    // The control extension that PutGifFrame writes before each frame belongs to the later GIF
    // version, GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, nullptr);
    // Written straight into the output, so it has to stand here, after the screen descriptor and
    // before the first frame. Without `repeats` the block is left out; a count of 0 means endless
    // repetition.
    if (repeats)
        bytes += "!\xFF\x0BNETSCAPE2.0\3\1" + BytesOf(std::vector{static_cast<std::uint16_t>(*repeats)}) + '\0';
    for (const GifFrame& frame : frames)
        PutGifFrame(gif, frame, frame.Area.value_or(QRect({}, size)));
    // Writes the GIF's closing byte, so `bytes` is complete only after this call.
    EGifCloseFile(gif, &error);
    return bytes;
}

void RunTool(const QString& program, const QStringList& arguments) {
    RunTool(program, arguments, {});
}

std::string RunTool(const QString& program, const QStringList& arguments, const std::string& input,
                    int highestSuccess) {
    QProcess process;
    process.start(program, arguments);
    // However long a busy machine makes it take: a tool that hangs meets the test's or the benchmark run's own limit,
    // and one cut short here would be a failure of its own making.
    if (!process.waitForStarted(-1))
        throw std::runtime_error(program.toStdString() +
                                 " could not be started: " + process.errorString().toStdString());
    // This only queues the input. It is sent while waitForFinished runs, which also collects the
    // output, so large data in both directions cannot block either side.
    process.write(input.data(), static_cast<qint64>(input.size()));
    // A tool that reads its input to the end would otherwise wait for more and never exit.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // The exit code means nothing after a crash, so this is looked at first.
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    if (crashed || process.exitCode() < 0 || process.exitCode() > highestSuccess)
        throw std::runtime_error(
            program.toStdString() +
            (crashed ? " crashed: " : " failed with status " + std::to_string(process.exitCode()) + ": ") +
            process.readAllStandardError().toStdString());
    return process.readAllStandardOutput().toStdString();
}

std::filesystem::path MakeVideo(const std::filesystem::path& file, const VideoFixture& fixture) {
    const QString target = QString::fromStdString(file);
    // A turned video takes two runs, and the first needs a file of its own. Repeating the
    // extension, as in "clip.mp4.mp4", lets ffmpeg still pick the container by name.
    const QString upright = fixture.Rotation == 0 ? target : target + QString::fromStdString(file.extension());
    // The whole frame is red in second 0, green in second 1, blue in second 2, then red again, so
    // a frame's colour tells its second modulo 3. The formula is worked out for 2 x 2 pixels only
    // and then scaled up.
    const QString picture = QString("color=size=2x2:rate=%1,format=gbrp,geq=r='255*eq(mod(floor(T),3),0)'"
                                    ":g='255*eq(mod(floor(T),3),1)':b='255*eq(mod(floor(T),3),2)',scale=%2:%3,setsar=1")
                                .arg(fixture.FramesPerSecond)
                                .arg(fixture.Size.width())
                                .arg(fixture.Size.height());
    QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i", picture};
    if (fixture.HasSound)
        arguments << "-f" << "lavfi" << "-i" << "sine";
    if (!fixture.Title.empty())
        arguments << "-metadata" << "title=" + QString::fromStdString(fixture.Title);
    // Neither the picture nor the sound source ends by itself; `-t` sets the length of both.
    RunTool("ffmpeg", arguments << "-t" << QString::number(fixture.Seconds) << "-pix_fmt" << "yuv420p" << "-threads"
                                << "1" << upright);
    if (fixture.Rotation != 0) {
        // Only a copied stream takes a rotation.
        RunTool("ffmpeg", {"-v", "error", "-y", "-i", upright, "-c", "copy", "-metadata:s:v",
                           "rotate=" + QString::number(fixture.Rotation), target});
        // Reached only when the second run has succeeded, since RunTool throws otherwise.
        std::filesystem::remove(upright.toStdString());
    }
    return file;
}

} // namespace Vistaloom::Testing
