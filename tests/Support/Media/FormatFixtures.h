// Files of the rarer formats. Unless a comment says otherwise they show the test card.
#pragma once

#include "Support/Media/TiffBuilder.h"

#include <QImage>

#include <array>

namespace Vistaloom::Testing {

/// Written by the ffmpeg program, in the format of the extension.
std::string ConvertWithFfmpeg(const QImage& image, const std::string& extension, const QStringList& arguments = {});
/// A TIFF written by ImageMagick, which can write every compression, depth and layout: `-compress Zstd`,
/// `-interlace plane`, `-define tiff:tile-geometry=64x64` and the like.
std::string ConvertWithImageMagick(const QImage& image, const QStringList& arguments);
/// Written by JxrEncApp from a file with this extension; `pixelFormat` is its number for that file's layout.
std::string MakeJpegXr(const std::string& source, const std::string& extension, int pixelFormat);
/// Written by heif-enc from a PNG or a JPEG (whose EXIF block it carries), with a thumbnail of 64 pixels. `extension`
/// is ".heic" or ".avif".
std::string MakeHeif(const std::string& source, const std::string& extension, const QStringList& arguments = {});
/// A HEIF whose primary picture is stored uncompressed ('unci'), a kind that libheif cannot read: the file is whole,
/// but has no pixels to give.
std::string UnsupportedKindOfHeif();
/// Written by libavif's avifenc, which can write grey, and takes Y'CbCr as it stands from a ".y4m".
std::string MakeAvif(const std::string& source, const std::string& extension, const QStringList& arguments);

struct TiffPage {
    QSize Size;
    std::uint16_t Photometric = 2;
    std::uint16_t Samples = 3;
    std::uint16_t Bits = 8;
    /// One strip; or tiles or planes, when `Tags` says so.
    std::vector<std::string> Blocks;
    TiffBuilder::Tags Tags;
    /// Smaller copies of the page, as its sub-directories.
    std::vector<TiffPage> Reductions;
};

std::string MakeTiff(const std::vector<TiffPage>& pages);
TiffPage TestCardPage(QSize size, const TiffBuilder::Tags& tags = {});

/// 64 x 48 sensor cells. Its preview, if wanted, is magenta on the left and white on the right, at half the size.
std::string MakeDng(int orientation, bool hasPreview);

/// A bitmap as an icon holds it, or with `withFileHeader` a BMP file. `tail` is the palette and the pixels.
std::string MakeBitmap(QSize size, int bits, int compression, int colors, const std::string& tail,
                       bool withFileHeader = true);
std::string MakeDds(QSize size, std::uint32_t dxgiFormat, const std::string& data, std::uint32_t levels = 1,
                    std::uint32_t elements = 1);
/// With the older header only, whose pixel format is `flags`, a bit count and the red, green, blue and alpha masks.
std::string MakeOlderDds(QSize size, std::uint32_t flags, std::uint32_t bits, const std::array<std::uint32_t, 4>& masks,
                         const std::string& data);

} // namespace Vistaloom::Testing
