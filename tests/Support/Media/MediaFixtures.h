// Real image and video files for tests, made on the spot: `folder.Write("a.jpg", MakeJpeg({.Rating = 4}))`.
#pragma once

#include <QColor>
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vistaloom::Testing {

/// Four quarters by which any turn or mirroring shows: red and green above, blue and yellow below.
QImage TestCard(QSize size);
QImage SolidImage(QSize size, QColor color);
/// The test card with a transparent top-left corner of 3 x 3 and a half-transparent bottom row, premultiplied.
QImage TransparentCard(QSize size);
/// Float inks, as a CMYK rendering gives them: cyan, magenta, yellow and black in the four quarters.
QImage CmykCard(QSize size);
/// Gradients with grain, which compress about as a camera's picture does.
QImage GrainyPicture(QSize size);
/// A sky from deep blue at the top to pale at the bottom, with soft clouds and a little sensor noise: smooth almost
/// everywhere, as the photos that coders spend least on.
QImage SkyPicture(QSize size);
/// Discs of every size that hide one another as a photo's objects do, shaded, some striped, with a little grain: its
/// detail is alike everywhere, so that no place in it is harder to code than another.
QImage LeavesPicture(QSize size);

struct JpegFixture {
    /// As stored: orientations 5 to 8 swap the sides when it is shown.
    QSize Size{64, 48};
    /// Without one, the test card.
    std::optional<QColor> Color;
    int Orientation = 0;   ///< The EXIF code; 0 writes none.
    std::string DateTaken; ///< "2024:05:06 07:08:09", perhaps followed by an offset such as "+02:00".
    int Rating = 0;        ///< Stars.
    std::string Title;
    std::vector<std::string> Keywords;
    std::string CameraManufacturer;
    std::string CameraModel;
    QByteArray IccProfile; ///< Under 64 KB.
    bool IsProgressive = false;
};

std::string MakeJpeg(const JpegFixture& fixture = {});
/// Stores `pixels` in place of the fixture's size and colour.
std::string MakeJpeg(const QImage& pixels, const JpegFixture& fixture = {});

/// The pixels as cjpeg writes them with such arguments as {"-restart", "1"}; grey when they are Format_Grayscale8.
std::string MakeJpegWithCjpeg(const QImage& pixels, const QStringList& arguments = {});
/// The samples that djpeg reads from a file with such arguments as {"-scale", "1/4"}: RGB, or grey, row after row.
/// Unless `mayWarn`, it throws at any warning of djpeg's about the file.
std::string DecodeWithDjpeg(const std::string& file, const QStringList& arguments = {}, bool mayWarn = false);

/// Keeps the image's depth, transparency and colour space.
std::string MakePng(const QImage& pixels = TestCard({64, 48}));
std::string MakePng(QSize size, QColor color);

struct GifFrame {
    QColor Color;
    int DelayMilliseconds = 20;
    /// Without one, the whole canvas.
    std::optional<QRect> Area;
    /// As in the file: 1 keeps the frame, 2 clears its area, 3 restores what was there.
    int Disposal = 1;
};

/// `repeats` is the file's own count, after the first showing: 0 for ever, none for no loop extension.
std::string MakeGif(QSize size = {16, 12}, const std::vector<GifFrame>& frames = {{Qt::red}, {Qt::green}, {Qt::blue}},
                    std::optional<int> repeats = 0);

struct VideoFixture {
    /// As stored.
    QSize Size{64, 48};
    /// The picture is red in the first second, then green, then blue, and so on round.
    double Seconds = 3;
    int FramesPerSecond = 10;
    /// Degrees anticlockwise by which it is to be shown; MP4 and MOV only.
    int Rotation = 0;
    bool HasSound = false;
    std::string Title;
};

/// Writes a clip in the container that the extension names, through the ffmpeg program, and returns `file`.
std::filesystem::path MakeVideo(const std::filesystem::path& file, const VideoFixture& fixture = {});

/// Runs a program to its end, however long it takes, and throws unless it succeeds.
void RunTool(const QString& program, const QStringList& arguments);
/// The same, with `input` as its standard input; returns its standard output. A status up to `highestSuccess` counts
/// as success.
std::string RunTool(const QString& program, const QStringList& arguments, const std::string& input,
                    int highestSuccess = 0);

} // namespace Vistaloom::Testing
