#include "ColorPickers/CoordinatePickerControl.h"
#include "Commands/FeatureRegistry.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "PanelCommonComponents/HistogramStrip.h"
#include "Panels/ImageInspector/ImageInspectorPanel.h"
#include "Panels/ImageInspector/ImageInspectorTexts.h"
#include "Panels/Rotation/RotateCustomFilesHelper.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace Vistaloom {

namespace Texts = ImageInspectorTexts;

TEST(ImageInspectorTexts, WritesColorsInEachForm) {
    struct Case {
        Vector4 Color;
        bool Alpha;
        Texts::ColorStringOption Option;
        bool Hdr;
        const char* Expected;
    };
    const Vector4 bright{1.25F, 1, 0, 1};
    for (const Case& c : {Case{bright, false, Texts::ColorStringOption::Hex, false, "#ffff00"},
                          Case{bright, false, Texts::ColorStringOption::DecimalFloat, false, "RGB(1.25, 1, 0)"},
                          Case{bright, false, Texts::ColorStringOption::DecimalUInt, false, "RGB(255, 255, 0)"},
                          Case{bright, true, Texts::ColorStringOption::Hex, false, "#ffff00ff"},
                          Case{bright, true, Texts::ColorStringOption::DecimalFloat, false, "RGBA(1.25, 1, 0, 1)"},
                          Case{bright, false, Texts::ColorStringOption::Auto, false, "#ffff00"},
                          Case{bright, false, Texts::ColorStringOption::Auto, true, "RGB(1.25, 1, 0)"}})
        EXPECT_EQ(Texts::ColorString(c.Color, c.Alpha, c.Option, c.Hdr), c.Expected);
    EXPECT_EQ(Texts::ColorString(std::nullopt, false, Texts::ColorStringOption::Hex, false), "");
    EXPECT_EQ(Texts::CoordinateString(Point(10.04, 3.96)), "(10, 4)");
    EXPECT_EQ(Texts::DimensionsString(Size(4000, 3000)), "4000 by 3000   (4 : 3)");
    EXPECT_EQ(Texts::DimensionsString(Size(0, 0)), "0 by 0");
    for (const auto& [scale, text] : {std::pair{0.9996, "100%"}, {0.9994, "99.9%"}, {0.0094, "0.94%"}, {0.005, "0.5%"}})
        EXPECT_EQ(Texts::ZoomString(scale), text) << scale;
}

namespace {

class ImageInspectorTest : public testing::Test {
protected:
    ImageInspectorTest() {
        app.OpenPhotos(2, {400, 300});
        panel.setGeometry(500, 0, 400, 640);
        panel.Open();
        Testing::Settle();
    }

    void ChooseSpace(const QString& name) {
        Testing::Choose(Testing::Find<QComboBox>(panel, "Coordinates in"), name);
        Testing::Settle();
    }

    Testing::TestWorkspace app;
    FeatureRegistry features;
    ImageInspectorPanel panel{{app.Workspace, features}};
};

} // namespace

TEST_F(ImageInspectorTest, FollowsZoomPanAndClip) {
    EXPECT_EQ(panel.DimensionsText(), "400 by 300   (4 : 3)");
    {
        const auto edit = app.Workspace.Layout().Edit();
        edit->SetVisibleAreaOption(VisibleAreaOption::Clip);
        ASSERT_TRUE(edit->SetVisibleArea(Rect(100, 80, 200, 100)));
    }
    Testing::Settle();
    EXPECT_TRUE(panel.VisibleAreaText().startsWith("200 by 100 at (100, 80)   (2 : 1)"))
        << panel.VisibleAreaText().toStdString();
    // The picture's part within its clip is measured where both are in pixels of the turned image.
    ChooseSpace("Image after clip");
    EXPECT_EQ(panel.DimensionsText(), "200 by 100   (2 : 1)");
    EXPECT_TRUE(panel.VisibleAreaText().startsWith("200 by 100 at (0, 0)")) << panel.VisibleAreaText().toStdString();
    ChooseSpace("Original image");
    EXPECT_EQ(panel.DimensionsText(), "400 by 300   (4 : 3)");

    app.Workspace.Layout().ReleaseVisibleArea(true);
    app.Workspace.Layout().Edit()->SetScale(2);
    Testing::Settle();
    EXPECT_TRUE(panel.VisibleAreaText().endsWith("200%")) << panel.VisibleAreaText().toStdString();
}

// The point stays on the pixel that was picked, in whichever space it is read, as the clip and the turn change.
TEST_F(ImageInspectorTest, ThePickedPointFollowsTheClipAndTheTurn) {
    Q_EMIT Testing::Find<CoordinatePickerControl>(panel).CoordinatePicked({.ImageCoordinate = Point(100.5, 50.2)});
    ChooseSpace("Image after clip");
    EXPECT_EQ(panel.CoordinateText(), "(100.5, 50.2)");
    WorkspaceMediaLayoutManager& layout = app.Workspace.Layout();
    const auto clip = [&](Rect area) {
        const auto edit = layout.Edit();
        edit->SetVisibleAreaOption(VisibleAreaOption::Clip);
        ASSERT_TRUE(edit->SetVisibleArea(area));
    };
    struct Step {
        std::function<void()> Change;
        const char* Space;
        const char* Expected;
    };
    for (const Step& step : {
             Step{[&] { clip(Rect(30, 20, 200, 100)); }, "Image after clip", "(70.5, 30.2)"},
             Step{[&] { clip(Rect(300, 200, 80, 60)); }, "Image after clip", "(-199.5, -149.8)"},
             Step{[&] { layout.ReleaseVisibleArea(true); }, "Image after clip", "(100.5, 50.2)"},
             // A quarter turn clockwise: the stored image's top left corner goes to the top right.
             Step{[&] { layout.Edit()->SetRotation(CustomFlipRotation{}.GetRotated(90), true); },
                  "Image after rotation and flip", "(249.8, 100.5)"},
             Step{[] {}, "Original image", "(100.5, 50.2)"},
             Step{[&] { layout.Edit()->SetRotation({}, true); }, "Image after rotation and flip", "(100.5, 50.2)"},
         }) {
        step.Change();
        Testing::Settle();
        ChooseSpace(step.Space);
        EXPECT_EQ(panel.CoordinateText(), step.Expected) << step.Space;
    }
}

// A turn saved into the file, by its orientation tag or by its pixels, is the turn that the view had: the point stays
// on the pixel that was picked, and so does the clip.
TEST_F(ImageInspectorTest, ThePickedPointFollowsATurnSavedIntoTheFile) {
    app.Folder.Write("tagged.jpg", Testing::MakeJpeg({.Size = {400, 300}, .Orientation = 1}));
    for (const char* name : {"pixels.png", "half.png"})
        app.Folder.Write(name, Testing::MakePng(Testing::TestCard({400, 300})));
    app.OpenFolder();
    WorkspaceMediaLayoutManager& layout = app.Workspace.Layout();
    struct Case {
        const char* File;
        CustomRotationMethod Method;
        double Degrees;
        const char* Turned; ///< In the turned picture, and then in the file as it is stored after the save.
        /// A picture whose sides swap is another size, which ends the clip as another picture would.
        const char* Clipped;
    };
    for (const Case& c : {Case{"tagged.jpg", CustomRotationMethod::Metadata, 90, "(249.8, 100.5)", "(249.8, 100.5)"},
                          Case{"pixels.png", CustomRotationMethod::Pixels, 90, "(249.8, 100.5)", "(249.8, 100.5)"},
                          Case{"half.png", CustomRotationMethod::Pixels, 180, "(299.5, 249.8)", "(269.5, 229.8)"}}) {
        SCOPED_TRACE(c.File);
        app.Show(c.File);
        ChooseSpace("Image after rotation and flip");
        Q_EMIT Testing::Find<CoordinatePickerControl>(panel).CoordinatePicked({.ImageCoordinate = Point(100.5, 50.2)});
        // As Ctrl+R turns it, and then a clip in the turned picture.
        layout.Edit()->SetRotation(CustomFlipRotation{}.GetRotated(c.Degrees), true);
        {
            const auto edit = layout.Edit();
            edit->SetVisibleAreaOption(VisibleAreaOption::Clip);
            ASSERT_TRUE(edit->SetVisibleArea(Rect(30, 20, 200, 100)));
        }
        Testing::Settle();
        EXPECT_EQ(panel.CoordinateText(), c.Turned);

        const CustomMediaSourcePtr before = app.Workspace.Media().CurrentlyVisibleMediaSource();
        ASSERT_TRUE(Testing::Await(RotateCustomFilesHelper::RotateFiles(app.Workspace, {app.File(c.File)}, c.Method,
                                                                        c.Method == CustomRotationMethod::Metadata)));
        ASSERT_TRUE(Testing::WaitUntil([&] {
            const CustomMediaSourcePtr& now = app.Workspace.Media().CurrentlyVisibleMediaSource();
            return now && now != before && now->Dimensions();
        }));
        Testing::Settle();
        EXPECT_TRUE(layout.State().FlipRotation().IsIdentity());
        for (const char* space : {"Image after rotation and flip", "Original image"}) {
            ChooseSpace(space);
            EXPECT_EQ(panel.CoordinateText(), c.Turned) << space;
        }
        // A quarter turn gives the picture other sides, and its clip goes once the new picture's size is read, which
        // may come after the picture itself.
        ChooseSpace("Image after clip");
        EXPECT_TRUE(Testing::WaitUntil([&] { return panel.CoordinateText() == c.Clipped; }))
            << panel.CoordinateText().toStdString() << ", not " << c.Clipped;
        layout.ReleaseVisibleArea(true);
    }
}

// The shown file may be read again as soon as it has been written, before the save has ended: here it is reloaded while
// the save asks what to do about a video. Its view has lost the turn by then, and the point still follows it.
TEST_F(ImageInspectorTest, ThePickedPointFollowsATurnWhoseFileIsReadAgainBeforeTheSaveEnds) {
    app.Folder.Write("tagged.jpg", Testing::MakeJpeg({.Size = {400, 300}, .Orientation = 1}));
    app.Folder.Write("clip.mp4", "not looked at");
    app.OpenFolder();
    app.Show("tagged.jpg");
    ChooseSpace("Image after rotation and flip");
    Q_EMIT Testing::Find<CoordinatePickerControl>(panel).CoordinatePicked({.ImageCoordinate = Point(100.5, 50.2)});
    app.Workspace.Layout().Edit()->SetRotation(CustomFlipRotation{}.GetRotated(90), true);
    Testing::Settle();
    ASSERT_EQ(panel.CoordinateText(), "(249.8, 100.5)");

    const CustomMediaSourcePtr before = app.Workspace.Media().CurrentlyVisibleMediaSource();
    Task<bool> job = RotateCustomFilesHelper::RotateFiles(app.Workspace, {app.File("tagged.jpg"), app.File("clip.mp4")},
                                                          CustomRotationMethod::Metadata, true);
    const auto dialog = [&] { return qobject_cast<FileJobProgressDialog*>(app.Workspace.CurrentlyOpenDialog()); };
    ASSERT_TRUE(Testing::WaitUntil([&] { return dialog() && dialog()->PendingPrompt(); }));
    app.Workspace.Media().ReloadCurrentlyVisibleFile();
    ASSERT_TRUE(Testing::WaitUntil([&] {
        const CustomMediaSourcePtr& now = app.Workspace.Media().CurrentlyVisibleMediaSource();
        return now && now != before && now->Dimensions() == Size(300, 400);
    }));
    Testing::Settle();
    Testing::Click(*dialog(), "Continue");
    EXPECT_TRUE(Testing::Await(std::move(job)));
    Testing::Settle();
    EXPECT_TRUE(app.Workspace.Layout().State().FlipRotation().IsIdentity());
    EXPECT_EQ(panel.CoordinateText(), "(249.8, 100.5)");
}

TEST_F(ImageInspectorTest, ShowsTheHistogramOfEachFile) {
    HistogramStrip& strip = panel.Histogram();
    ASSERT_TRUE(Testing::WaitUntil([&] { return strip.CurrentState() == HistogramStrip::State::Shown; }));
    const auto first = strip.CachedHistogram();
    ASSERT_TRUE(first && first->Histogram);
    EXPECT_EQ(first->Histogram->Histogram.size(), 256U);

    app.Show("img2.jpg");
    ASSERT_TRUE(Testing::WaitUntil(
        [&] { return strip.CurrentState() == HistogramStrip::State::Shown && strip.CachedHistogram() != first; }));
    EXPECT_NE(strip.CachedHistogram()->CacheKey.BitmapSourceKey, first->CacheKey.BitmapSourceKey);
    EXPECT_EQ(app.Workspace.Histograms().ImageHistogramManager()->CachedHistogramCount(), 2U);

    // Another channel is counted anew; the first comes back from the cache.
    Testing::Choose(Testing::Find<QComboBox>(panel, "Channel"), "Red");
    ASSERT_TRUE(Testing::WaitUntil([&] {
        return strip.CurrentState() == HistogramStrip::State::Shown &&
               strip.CachedHistogram()->CacheKey.Channel == ImageHistogramChannel::Red;
    }));
}

TEST(HistogramStrip, TintsEachChannelForTheTheme) {
    EXPECT_EQ(HistogramStrip::GetHistogramColor(ImageHistogramChannel::Value, true), QColor(230, 230, 230));
    EXPECT_EQ(HistogramStrip::GetHistogramColor(ImageHistogramChannel::Alpha, false),
              HistogramStrip::GetHistogramColor(std::nullopt, false));
    const QColor lightRed = HistogramStrip::GetHistogramColor(ImageHistogramChannel::Red, true);
    const QColor darkRed = HistogramStrip::GetHistogramColor(ImageHistogramChannel::Red, false);
    EXPECT_GT(lightRed.red(), lightRed.green());
    EXPECT_GT(lightRed.lightness(), 200);
    EXPECT_LT(darkRed.lightness(), 60);
}

} // namespace Vistaloom
