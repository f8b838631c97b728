/*
 * Transcodes small made pictures in memory and decodes the result again, so each check is on what
 * a reader of the output gets: its container, size, colour profile, orientation and transparency.
 */
#include "Imaging/Codecs/Frames.h"
#include "Imaging/Encoders/TranscodeImage.h"

#include <QColorSpace>

namespace Vistaloom::Testing {
namespace {

TEST(Transcode, KeepsWhatTheOutputCanHold) {
    const auto transcode = [](const std::string& file, TranscodeFormat format, DecodeOptions options = {}) {
        return DecodeImage(MediaInput::FromBytes(TranscodeImage(InputOf(file), format, options)));
    };
    const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    const std::string photo = MakeJpeg({.Orientation = 6, .IccProfile = profile});
    const DecodedImage png = transcode(photo, TranscodeFormat::Png);
    EXPECT_EQ(png.Info.ContainerFormat, CustomImageContainerFormat::Png);
    // Orientation 6 asks for a quarter turn clockwise, so quarters stored as RG over BY come out
    // as BR over YG: the turn is in the pixels.
    EXPECT_EQ(Quarters(*png.Frame), "BRYG");
    EXPECT_EQ(png.Frame->Color.IccProfile, profile);

    // A height of 0 leaves that side to follow from the shape of the turned picture: 30 wide gives
    // 40 high.
    const DecodedImage small = transcode(photo, TranscodeFormat::MatchInput, {.WantedSize = {30, 0}});
    EXPECT_EQ(small.Info.ContainerFormat, CustomImageContainerFormat::Jpeg);
    EXPECT_EQ(small.Info.Size, QSize(30, 40));

    const std::string clear = MakePng({8, 8}, Qt::transparent);
    EXPECT_EQ(Quarters(*transcode(clear, TranscodeFormat::MatchInput).Frame), "....");
    // JPEG has no alpha, so clear pixels must land on white.
    EXPECT_EQ(Quarters(*transcode(clear, TranscodeFormat::Jpeg).Frame), "WWWW");
}

} // namespace
} // namespace Vistaloom::Testing
