/*
 * Checks the texts and flags that FileInfo gives for a selection of files. Photos are written to a
 * temporary folder and loaded before FileInfo reads their properties, or a test hands over the
 * properties of a frame directly. The texts depend on the settings and on the default locale, so
 * the fixture starts each test with fresh settings and a fixed locale.
 */
#include "LoaderFixture.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/FileInfo/FileInfoMainViewModel.h"
#include "Storage/FileInfo/FileInfoText.h"

namespace Vistaloom {
namespace {

using namespace Testing;

class FileInformation : public LoaderFixture {
protected:
    // The default locale belongs to the whole process. The constructor runs before each test, so
    // the German locale set by one test does not leak into the others here.
    FileInformation() { QLocale::setDefault(QLocale::c()); }

    FileInfo Describe(const CustomFileList& files) {
        Await(loader->LoadAllBasicAndExtraPropertiesAsync(files));
        return FileInfo::FromFiles(files, settings);
    }

    /// As the properties of a frame, which spares a file that holds them.
    FileInfo Describe(const MediaFramePropertiesWrapper& frame, std::optional<bool> disableColorTransform = {}) {
        return FileInfo::FromFiles({Add("a.jpg")}, settings, {std::make_shared<MediaFramePropertiesWrapper>(frame)},
                                   disableColorTransform);
    }

    SessionSettings settings;
};

TEST_F(FileInformation, DescribesOnePhoto) {
    // Orientation 6 turns the 64 by 48 picture, so the sides swap to 48 by 64, and dividing by 16
    // gives 3 : 4. The model already begins with the maker's name, ignoring case, so the maker is
    // not put in front again.
    const auto info = Describe({Add("a.jpg", MakeJpeg({.Orientation = 6,
                                                       .Rating = 3,
                                                       .Keywords = {"sea", "sand"},
                                                       .CameraManufacturer = "Acme",
                                                       .CameraModel = "ACME Z1"}))});
    EXPECT_TRUE(info.IsImage && !info.IsVideo && info.CanOpenParentFolder);
    EXPECT_EQ(info.FileLocation, QString::fromStdString(folder.Path()));
    EXPECT_EQ(info.DimensionsWithRatioString(), "48 by 64   (3 : 4)");
    EXPECT_EQ(info.OrientationString, "Rotate 90° clockwise");
    EXPECT_EQ(info.KeywordsString, "sea, sand");
    EXPECT_EQ(info.DeviceString, "ACME Z1");
    EXPECT_EQ(info.Rating, 3);
    EXPECT_EQ(info.PixelFormatString, "24 bpp");
}

TEST_F(FileInformation, ShowsOfSeveralFilesWhatTheyShare) {
    EXPECT_EQ(Describe(CustomFileList()), (FileInfo{.IsImage = true, .IsVideo = true, .FileName = "No current file"}));

    auto files = AddMany(3, MakeJpeg({.Rating = 2}));
    // One title differs among four files: three names are shown and the fourth is counted, the
    // title gets its flag and an empty text, and the shared rating is not marked as different.
    files.push_back(Add("d.jpg", MakeJpeg({.Rating = 2, .Title = "Dunes"})));
    const auto info = Describe(files);
    EXPECT_EQ(info.FileName, "0.jpg, 1.jpg, 2.jpg + 1 other");
    EXPECT_EQ(info.DimensionsString, "64 by 48");
    EXPECT_TRUE(info.TitleIsDifferent && info.TitleString.isEmpty());
    EXPECT_TRUE(info.HasRating && !info.RatingIsDifferent && !info.CopyrightIsDifferent);

    FileInfoMainViewModel model;
    QSignalSpy changes(&model, &FileInfoMainViewModel::InfoChanged);
    model.Load(info);
    // The second description equals the first, so the model stays silent.
    model.Load(Describe(files));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FileInformation, AMapLinkIgnoresTheUsersDecimalMark) {
    QLocale::setDefault(QLocale(QLocale::German));
    const auto photo = std::make_shared<ExtraPhotoProperties>();
    photo->Latitude = 48.8584;
    photo->Longitude = -2.2945;
    settings.LocationLinkOption = LocationLinkOption::OpenStreetMap;
    const auto info = Describe({.ExtraMediaProperties = photo});
    // The text for reading follows the locale and has decimal commas, while the numbers in the
    // link keep their points.
    EXPECT_EQ(info.LocationTakenString, "(48,8584°, -2,2945°)");
    EXPECT_TRUE(info.LocationTakenUrl.endsWith("mlat=48.8584&mlon=-2.2945"));
}

TEST_F(FileInformation, SaysWhetherAProfileIsApplied) {
    const auto text = [&](bool matches, bool failed, std::optional<bool> disable) {
        const ExtraPropertiesFromMediaSource decoded{.ColorProfileInfo = CustomColorProfileInfo{"P3"},
                                                     .ColorProfileMatchesPixelFormat = matches,
                                                     .FailedToApplyColorProfile = failed};
        return Describe({.ExtraPropertiesFromMediaSource = std::make_shared<ExtraPropertiesFromMediaSource>(decoded)},
                        disable)
            .ColorSpaceString;
    };
    EXPECT_EQ(text(true, false, {}), "P3");
    EXPECT_EQ(text(true, false, true), "P3 (not applied)");
    EXPECT_EQ(text(false, false, {}), "P3 (does not match pixel format, not applied)");
    EXPECT_EQ(text(false, true, {}), "P3 (failed to apply)");
}

TEST_F(FileInformation, FormatsNumbers) {
    for (const auto& [seconds, text] : {std::pair{0.004, "1/250 s"}, {2.5, "2 1/2 s"}, {30, "30 s"}, {NAN, ""}})
        EXPECT_EQ(FileInfoText::GetExposureTimeString(seconds), text);
    EXPECT_EQ(FileInfoText::DoubleToRatioString(-0.5), "-1/2");
    // 2045 characters and three dots make 2048 in all.
    EXPECT_EQ(FileInfoText::TruncateString(QString(3000, 'a')), QString(2045, 'a') + "...");

    const auto video = std::make_shared<BasicMediaProperties>();
    // 90123 seconds are 25 hours, 2 minutes and 3 seconds; the hours run past 24 instead of
    // turning into days.
    video->Duration = TimeSpan::FromSeconds(25 * 3600 + 123);
    EXPECT_EQ(Describe({.BasicMediaProperties = video}).DurationString, "25:02:03");
}

} // namespace
} // namespace Vistaloom
