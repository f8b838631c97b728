// The editors' own controls: the levels handles and their gamma rule, the hue strips, the output peak of tone
// mapping, the profile and texture rows, and the histogram that levels and curves show.
#include "ColorPickers/EyeDropperControl.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/TextBox.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Effects/BuiltIn/SaturationEffectData.h"
#include "Imaging/Effects/BuiltIn/TintEffectData.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Panels/Effects/Editors/ColorManagement/ColorManagementEditors.h"
#include "Panels/Effects/Editors/Curves/CurvesEffectEditor.h"
#include "Panels/Effects/Editors/EditorFixture.h"
#include "Panels/Effects/Editors/EditorHistogram.h"
#include "Panels/Effects/Editors/EffectFileRow.h"
#include "Panels/Effects/Editors/HueSaturation/HueRangeControl.h"
#include "Panels/Effects/Editors/HueSaturation/HueSaturationEffectEditor.h"
#include "Panels/Effects/Editors/Levels/LevelsChannelPanel.h"
#include "Panels/Effects/Editors/Levels/LevelsEffectEditor.h"
#include "Panels/Effects/Editors/Texture/BlendWithTextureEffectEditor.h"
#include "Panels/Effects/Editors/ToneChannelRow.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/FakePickTools.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

using Levels = LevelsEffectViewModel;

// The editor writes its whole form back on an edit, so a row that is out of sight must still hold
// what the user typed. The test hides the Red box after filling it, then edits a row that is in
// view.
TEST(FormEditor, AHiddenRowKeepsItsValueAndItIsStillWritten) {
    TypedEditor<EffectFormEditor, SaturationEffectData> test;
    Choose(Find<QComboBox>(test.window, "Saturate"), "Specify RGB");
    Enter(Find<TextBox>(test.window, "Red"), "50");
    Choose(Find<QComboBox>(test.window, "Saturate"), "Equal");
    EXPECT_FALSE(TryFind<TextBox>(test.window, "Red")) << "the channels are hidden";
    // 50 typed in the box is stored as 1.5, and going back to "Equal" leaves it there.
    EXPECT_DOUBLE_EQ(test.Effect().AmountR, 1.5);
    Enter(Find<TextBox>(test.window, "Saturation"), "10");
    EXPECT_DOUBLE_EQ(test.Effect().AmountR, 1.5) << "an edit of another row writes the hidden one as it was";
}

TEST(LevelsEditor, MovingAnEndKeepsTheGammaAndTheMiddleThumbFollows) {
    TypedEditor<LevelsEffectEditor> test;
    Levels& vm = test.Get().Model();
    // The middle sits at 30 rather than halfway, so the gamma differs from 1 and a fall back to
    // the default would show.
    vm.SetInputValues(ImageHistogramChannel::Value, {0, 30, 100});
    const double gamma = Levels::GetGammaFromInputValues(vm.GetInputValues(ImageHistogramChannel::Value));
    // The count starts again here, so that the check for 5 below covers the five key presses and
    // nothing from the setup.
    test.updates = 0;

    // Space passes from thumb to thumb: the third is the white point.
    MultivalueSlider& input = *test.Get().ChannelPanel()->InputSlider();
    input.setFocus();
    PressKey(test.window, Qt::Key_Space);
    PressKey(test.window, Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        PressKey(test.window, Qt::Key_Left);
    const auto& after = vm.GetInputValues(ImageHistogramChannel::Value);
    EXPECT_LT(after[2], 100);
    EXPECT_NEAR(Levels::GetGammaFromInputValues(after), gamma, 1e-9);
    EXPECT_LT(after[1], 30) << "the middle thumb follows";
    // No key moved the middle thumb, so this shows that the model's corrected values went back to
    // the slider.
    EXPECT_EQ(input.Values(), (std::vector<double>{after.begin(), after.end()}));
    EXPECT_EQ(test.updates, 5);
    // The effect is compared more loosely than the model above, 1e-5 against 1e-9.
    EXPECT_NEAR(test.Effect().ValueGamma, gamma, 1e-5);
}

// The last argument is the index of the moved thumb. With 1 the middle is taken as it stands, and
// with 0 the middle is worked out again from the old gamma.
TEST(LevelsEditor, MovingTheMiddleChangesTheGamma) {
    const Levels::InputValues before{0, 50, 100};
    EXPECT_EQ(LevelsChannelPanel::InputValuesAfterMove(before, {0, 40, 100}, {0, 100}, 1),
              (Levels::InputValues{0, 40, 100}));
    // The start goes from 0 to 20, so the range is 20 to 100 and its halfway point is 20 + 0.5 *
    // 80 = 60. The 50 passed in for the middle is replaced.
    const auto moved = LevelsChannelPanel::InputValuesAfterMove(before, {20, 50, 100}, {0, 100}, 0);
    EXPECT_NEAR(moved[0], 20, 1e-6);
    EXPECT_NEAR(moved[1], 60, 1e-6) << "halfway stays halfway, which is a gamma of 1";
}

TEST(LevelsEditor, TheOutputGradientIsTheChannelsInLinearLightOverACheckerboardForAlpha) {
    const QGradientStops green = ToneChannelGradient(ImageHistogramChannel::Green);
    EXPECT_EQ(green.front().second, QColor(0, 0, 0));
    EXPECT_EQ(green.back().second, QColor(0, 255, 0));
    // Half of full green in linear light is about 0.735 once encoded as sRGB, and 0.735 * 255 is
    // about 188. A blend of the encoded values would give 127 or 128 here.
    EXPECT_NEAR(green[green.size() / 2].second.green(), 188, 1);
    const QGradientStops alpha = ToneChannelGradient(ImageHistogramChannel::Alpha);
    EXPECT_EQ(alpha.front().second.alpha(), 0);
    EXPECT_EQ(alpha.back().second.alpha(), 255);
    const QGradientStops value = ToneChannelGradient(ImageHistogramChannel::Value);
    EXPECT_EQ(value.back().second, QColor(255, 255, 255));
}

// The white points of the input and of the output end where their sliders do, one above the other.
TEST(LevelsEditor, BothWhitePointsEndAtTheSlidersEnd) {
    TypedEditor<LevelsEffectEditor> test;
    // The boxes and the slider may have different parents, so their right edges are compared in
    // the window's coordinates.
    const auto right = [&](const QWidget& widget) { return widget.mapTo(&test.window, QPoint(widget.width(), 0)).x(); };
    const LevelsChannelPanel& panel = *test.Get().ChannelPanel();
    // Boxes 0 to 2 belong to the input and 3 and 4 to the output, so 2 and 4 are the two white
    // points. Positions mean something once the boxes are laid out and visible, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return panel.TextBoxes()[2]->isVisible(); }));
    EXPECT_EQ(right(*panel.TextBoxes()[2]), right(*panel.TextBoxes()[4]));
    EXPECT_EQ(right(*panel.TextBoxes()[2]), right(*panel.OutputSlider()));
}

TEST(LevelsEditor, TheChannelPanelShowsTheChosenChannelAndTheResetActsOnItAlone) {
    TypedEditor<LevelsEffectEditor> test;
    Levels& vm = test.Get().Model();
    // Red is changed through the model while another channel is shown, so the panel has to read it
    // when Red is chosen.
    vm.SetOutputValues(ImageHistogramChannel::Red, {10, 90});
    Choose(Find<QComboBox>(test.window, "Channel"), "Red");
    EXPECT_EQ(test.Get().ChannelPanel()->OutputSlider()->Values(), (std::vector<double>{10, 90}));
    // Output values are percentages in the model and 0 to 255 in the boxes: 10 shows as 10 * 2.55
    // = 25.5, and 200 typed below is stored as about 78.43.
    EXPECT_EQ(test.Get().ChannelPanel()->TextBoxes()[3]->text(), "25.5");
    Enter(*test.Get().ChannelPanel()->TextBoxes()[4], "200");
    EXPECT_NEAR(vm.GetOutputValues(ImageHistogramChannel::Red)[1], 200 / 2.55, 1e-9);
    Click(Find(test.window, "Reset channel"));
    EXPECT_EQ(vm.GetOutputValues(ImageHistogramChannel::Red), Levels::GetOutputDefaultValue());
    // Start equal to end, as an imported effect may hold, still shows.
    test.Effect().BlueStartPointMapping = {0.5f, 0};
    test.Effect().BlueEndPointMapping = {0.5f, 1};
    // The effect was written directly, past the editor, so the editor has to load it again. Both
    // mappings begin with 0.5, which puts start and end at 50 and leaves the middle no other
    // place.
    test.editor->LoadFromEffectData();
    Choose(Find<QComboBox>(test.window, "Channel"), "Blue");
    EXPECT_EQ(test.Get().ChannelPanel()->InputSlider()->Values(), (std::vector<double>{50, 50, 50}));
}

TEST(HueRangeStrips, TheOutputStripShiftsTheRangeWithSharpCorners) {
    // A strip's offset x stands for the hue x * 360 - 180. The inner edges -10 and 10 are thus at
    // 170 / 360 = 0.4722 and 190 / 360 = 0.5278, and the outer edges -30 and 30 at 0.4167 and
    // 0.5833.
    const std::array<double, 4> range{-30, -10, 10, 30};
    const auto unshifted = HueRangeControl::OutputStops(range, 0, 0);
    const auto shifted = HueRangeControl::OutputStops(range, 0, 120);
    ASSERT_EQ(shifted.size(), 23u);
    for (std::size_t i = 0; i < shifted.size(); ++i) {
        // Without a shift, each stop has the colour of its own place on the circle.
        EXPECT_EQ(HueRangeControl::HueColor(unshifted[i].Hue),
                  HueRangeControl::HueColor(unshifted[i].Offset * 360 - 180));
        const double x = shifted[i].Offset;
        // Between the inner edges the full shift of 120 applies, and outside the outer edges none.
        // The -1 marks the slopes between them, whose stops are not checked.
        const double expectedShift = x >= 0.4722 && x <= 0.5278 ? 120 : (x < 0.4166 || x > 0.5834) ? 0 : -1;
        if (expectedShift >= 0)
            EXPECT_NEAR(shifted[i].Hue - (x * 360 - 180), expectedShift, 1e-9) << x;
    }
    // The number of stops depends on the range: 23 with four separate corners, 21 when the range
    // covers the circle, 19 for a range of two values.
    EXPECT_EQ(HueRangeControl::OutputStops(std::array<double, 4>{-180, -180, 180, 180}, 0, 60).size(), 21u);
    EXPECT_EQ(HueRangeControl::OutputStops(std::array<double, 2>{-10, 10}, 40, 90).size(), 19u);
    // With two values the strip is the plain circle around the centre hue 40, and the shift of 90
    // leaves no trace. Hues are not wrapped: an offset of 1 stands for 220.
    for (const HueStop& stop : HueRangeControl::OutputStops(std::array<double, 2>{-10, 10}, 40, 90))
        EXPECT_NEAR(stop.Hue, 40 - 180 + 360 * stop.Offset, 1e-9);
    // The centre-hue strip is the circle; the range strip is centred on the centre hue, cyan at its ends for red.
    EXPECT_EQ(HueRangeControl::HueColor(HueRangeControl::RangeStops(0).front().Hue), QColor(0, 255, 255));
    // Stop 9 is the middle of the strip, so it has the centre hue itself.
    EXPECT_EQ(HueRangeControl::HueColor(HueRangeControl::RangeStops(0)[9].Hue), QColor(255, 0, 0));
    EXPECT_EQ(HueRangeControl::HueColor(HueRangeControl::CenterHueStops().back().Hue), QColor(255, 0, 0));
}

TEST(HueSaturationEditor, TheRangeShowsForOneBandAndStaysSymmetricWhileDragged) {
    TypedEditor<HueSaturationEffectEditor> test;
    HueRangeControl& range = *test.Get().RangeControl();
    EXPECT_FALSE(range.isVisible()) << "all colours have no range";
    Choose(Find<QComboBox>(test.window, "Colors to change"), "Greens");
    ASSERT_TRUE(range.isVisible());
    ASSERT_TRUE(test.Get().Model().IsHueRangeSymmetric());
    // While the range is symmetric one side follows from the other, so this box takes no input.
    EXPECT_FALSE(range.RangeTextBoxes()[1]->isEnabled());

    MultivalueSlider& slider = *range.RangeSlider();
    slider.setFocus();
    for (int i = 0; i < 3; ++i)
        PressKey(test.window, Qt::Key_Space); // To the end thumb.
    // Moving the end thumb must move its counterpart by the same amount the other way, which the
    // two comparisons of opposite values check.
    PressKey(test.window, Qt::Key_Right, Qt::ShiftModifier);
    const auto& values = test.Get().Model().HueRangeValues();
    EXPECT_DOUBLE_EQ(values[1], -values[2]);
    EXPECT_DOUBLE_EQ(values[0], -values[3]);
    EXPECT_EQ(slider.Values(), (std::vector<double>{values.begin(), values.end()}));
    // Greens are centred on hue 120 and nothing has been shifted yet. The strip on screen is
    // compared by its number of stops, not by their colours.
    EXPECT_EQ(range.ShownOutputStops().size(), HueRangeControl::OutputStops(values, 120, 0).size());
    EXPECT_GE(test.updates, 1);
}

TEST(EyeDroppers, APickedColourSetsTheCentreHueOrTheColourThroughTheEditorsManager) {
    TypedEditor<HueSaturationEffectEditor> test;
    FakeEyeDropper tool;
    test.root.SetEyeDropperProvider(&tool);
    Choose(Find<QComboBox>(test.window, "Colors to change"), "Blues");
    HueRangeControl& range = *test.Get().RangeControl();
    Click(*range.EyeDropper());
    // The manager may switch the effect off while picking, which is an edit of its own.
    const int before = test.updates;
    // Pure green has hue 120. The pick must reach the model through the manager and count as a
    // single edit.
    Q_EMIT tool.EyeDropperColorPicked({.Color = {0, 1, 0, 1}});
    EXPECT_NEAR(test.Get().Model().HueRangeCenterHue.Value(), 120, 1e-6);
    EXPECT_EQ(test.updates, before + 1);
    Q_EMIT tool.EyeDropperColorPicked({.Color = {0.5f, 0.5f, 0.5f, 1}});
    EXPECT_EQ(test.Get().Model().HueRangeCenterHue.Value(), 0) << "grey has hue 0";
    // The same tool serves a second editor next, so it is first passed to nobody.
    tool.PassTo(nullptr);

    TypedEditor<EffectFormEditor, TintEffectData> tint;
    tint.root.SetEyeDropperProvider(&tool);
    Click(Find<EyeDropperControl>(tint.window));
    const int beforeTint = tint.updates;
    // Here the whole colour with its alpha goes into the effect, where the hue editor above kept
    // the hue alone.
    Q_EMIT tool.EyeDropperColorPicked({.Color = {0.2f, 0.4f, 0.6f, 1}});
    EXPECT_EQ(tint.Effect().Color, (Vector4{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(tint.updates, beforeTint + 1);
}

TEST(ToneMapEditor, TheOutputPeakComesFromTheDisplayOrAProfile) {
    TypedEditor<HdrToneMapExtraEffectEditor> test;
    NumberRow& output = test.Get().Model().OutputMaxPcsLuminance;
    // The starting value differs from the expected 100, so that the display's answer shows as a
    // change.
    output.SetValue(500);
    test.Get().SetOutputFromDisplay();
    EXPECT_EQ(output.Value(), 100) << "output here is SDR";
    test.Get().SetOutputFromColorProfile(
        {ColorManagementRelatedEffectColorSpace::BuiltIn, BuiltInColorSpaceSetting::DisplayP3G2084});
    EXPECT_DOUBLE_EQ(output.Value(), 12500);
    // Going back down to 100 after 12500 shows that each profile replaces the value, rather than
    // raising it to the highest peak seen.
    test.Get().SetOutputFromColorProfile(
        {ColorManagementRelatedEffectColorSpace::BuiltIn, BuiltInColorSpaceSetting::Srgb});
    EXPECT_DOUBLE_EQ(output.Value(), 100);

    TemporaryFolder folder;
    // None of the profiles here gives 300, so any write caused by the broken file would be
    // noticed.
    output.SetValue(300);
    Await(test.Get().SetOutputFromProfileFile(folder.Write("broken.icc", std::string(200, 'x'))));
    EXPECT_EQ(output.Value(), 300) << "a file that is no profile changes nothing";
    // The bytes of a built-in PQ profile are written out as a file. Reading them back must give
    // the same 12500 as the PQ colour space chosen by name above.
    const QByteArray p3 = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::Bt2020G2084)->IccBytes();
    Await(test.Get().SetOutputFromProfileFile(folder.Write("pq.icc", p3.toStdString())));
    EXPECT_DOUBLE_EQ(output.Value(), 12500);

    const auto items = HdrToneMapExtraEffectEditor::SetFromOutputColorProfileItems();
    EXPECT_EQ(items.front().Value.Option, ColorManagementRelatedEffectColorSpace::Custom);
    // Entries with a null name are exempt. The others must be of the two kinds that the calls
    // above can take a peak from.
    EXPECT_TRUE(std::ranges::all_of(items, [](const auto& item) {
        return item.Name.isNull() || item.Value.Option == ColorManagementRelatedEffectColorSpace::Custom ||
               item.Value.Option == ColorManagementRelatedEffectColorSpace::BuiltIn;
    }));
}

TEST(ToneMapEditor, TheListOfColorSpacesShowsEachWholeInsideTheWindow) {
    TypedEditor<HdrToneMapExtraEffectEditor> test;
    Click(test.window, "From a color space…");
    const auto* list = test.Get().findChild<CustomFlyout*>();
    ASSERT_TRUE(list && list->IsOpen());
    const QList<LinkButton*> links = list->Content()->findChildren<LinkButton*>();
    // The count keeps the loop below from passing on an empty or very short list.
    ASSERT_GT(links.size(), 10);
    for (const LinkButton* link : links) {
        // The height for an unlimited width is that of text that does not wrap, so a link of equal
        // height has not been broken into several lines.
        EXPECT_EQ(link->height(), link->heightForWidth(QWIDGETSIZE_MAX)) << link->text().toStdString();
        const QRect place(link->mapTo(&test.window, QPoint()), link->size());
        EXPECT_TRUE(test.window.rect().contains(place)) << link->text().toStdString();
    }
}

TEST(ProfileRow, APickedFileChangesTheAssetsAndAFailedOneShowsItsLine) {
    TypedEditor<GeneralColorManagementEffectEditor> test;
    EffectFileRow& row = *test.Get().TargetFileRow();
    EXPECT_FALSE(row.isVisible());
    Choose(Find<QComboBox>(test.window, "To"), "Custom");
    ASSERT_TRUE(row.isVisible());
    EXPECT_FALSE(row.InfoLink()->isVisible());
    // Choosing "Custom" was an edit too, so the count starts again before the file is taken.
    test.updates = 0;

    TemporaryFolder folder;
    const auto path = folder.Write("broken.icc", "not a profile");
    // The row does not judge the content: a file that is no profile is still taken, named and
    // reported as a changed asset. The failure line waits until the effect's file is marked as
    // failed.
    Await(row.Take(path));
    EXPECT_EQ(test.updates, 1);
    EXPECT_TRUE(test.lastAssetsChanged);
    EXPECT_EQ(row.FileNameText()->text(), "broken.icc");
    EXPECT_TRUE(row.ClearLink()->isVisible());
    EXPECT_FALSE(row.FailureLine()->isVisible());

    // The chain's asset loader marks the file; the editor shows it at its next load.
    test.Effect().TargetColorProfileFile.FailedToLoad = true;
    test.editor->LoadFromEffectData();
    Settle();
    EXPECT_TRUE(row.FailureLine()->isVisible());

    // Clearing is the second edit since the count was reset. It empties the effect's file, and the
    // failure line goes with it although no load was asked for.
    Click(*row.ClearLink());
    EXPECT_EQ(test.updates, 2);
    EXPECT_TRUE(test.Effect().TargetColorProfileFile.IsEmpty());
    EXPECT_FALSE(row.FailureLine()->isVisible());

    // A file picked after the user left "Custom" is not taken.
    Choose(Find<QComboBox>(test.window, "To"), "sRGB");
    // Leaving "Custom" is an edit itself, so the count is read after the choice.
    const int before = test.updates;
    Await(row.Take(path));
    EXPECT_EQ(test.updates, before);
}

TEST(TextureEditor, ABuiltInTextureBringsItsFileAndTheCustomChoiceClearsIt) {
    TypedEditor<BlendWithTextureEffectEditor> test;
    // The list of textures is filled asynchronously, so the items can be read and chosen from
    // after this wait.
    Await(test.Get().BuiltInTexturesListed());
    const auto& items = test.Get().Model().BuiltInTextureItems();
    ASSERT_GT(items.size(), 1u) << "the catalogue is installed in the build tree";
    Click(Find(test.window, "A built-in texture"));
    Choose(Find<QComboBox>(test.window, "Built-in texture"),
           Find<QComboBox>(test.window, "Built-in texture").itemText(1));
    // Choosing a texture starts a lookup for its file, so the effect's file is checked once that
    // has ended.
    Await(test.Get().BuiltInTextureLookedUp());
    Settle();
    EXPECT_EQ(test.Effect().BuiltInTextureKey, items[1].Value);
    EXPECT_FALSE(test.Effect().TextureFile.IsEmpty());
    // The fixture counts from its first load. Neither the switch to built-in textures nor the
    // choice of a key may add an asset change beyond the one for the file.
    EXPECT_EQ(test.assetUpdates, 1);
    EXPECT_TRUE(test.Get().TextureFileRow()->FileNameText()->isVisible());
    // A built-in texture shows which file it uses but offers no button to pick another. The switch
    // below turns that round.
    EXPECT_FALSE(test.Get().TextureFileRow()->SelectButton()->isVisible());

    Click(Find(test.window, "A picture of your own"));
    EXPECT_TRUE(test.Effect().TextureFile.IsEmpty());
    EXPECT_TRUE(test.Get().TextureFileRow()->SelectButton()->isVisible());
}

TEST(EditorHistogramTest, LevelsShowThePicturesHistogramOfTheChosenChannelWhileThePanelIsOpen) {
    TypedEditor<LevelsEffectEditor> test;
    TemporaryFolder folder;
    const auto file = StorageFile::FromPath(folder.Write("card.png", MakePng(TestCard({64, 48}))));
    const auto source = Await(CustomCanvasBitmapSource::Load(file, {})).MediaSource;
    ASSERT_TRUE(source);
    const auto manager = ImageHistogramManager::Create();
    test.root.SetImageHistogramSource(manager, [] { return EffectSnapshotPtr(); });
    // The target is set before the panel opens, so the blank strip below is due to the closed
    // panel and not to a lack of picture.
    test.root.UpdateEffectsImageTarget(source);
    EditorHistogram& histogram = test.Get().Histogram();

    EXPECT_EQ(histogram.Strip()->CurrentState(), HistogramStrip::State::Blank) << "nothing while the panel is closed";
    test.root.SetIsEffectsPanelOpen(true);
    ASSERT_TRUE(WaitUntil([&] { return histogram.Strip()->CurrentState() == HistogramStrip::State::Shown; }));
    EXPECT_TRUE(test.Get().Model().Histogram.ShowHistogramComputed());
    EXPECT_EQ(histogram.Request()->Request.Channel, ImageHistogramChannel::Value);
    EXPECT_FALSE(histogram.Request()->Request.IncludeHdrPart);

    Choose(Find<QComboBox>(test.window, "Channel"), "Green");
    // The strip may still hold the previous channel's histogram while the new one is computed, so
    // the wait looks at the cached key and not at the state.
    ASSERT_TRUE(WaitUntil([&] {
        return histogram.Strip()->CachedHistogram() &&
               histogram.Strip()->CachedHistogram()->CacheKey.Channel == ImageHistogramChannel::Green;
    }));
    Choose(Find<QComboBox>(test.window, "Works in"), "Linear gamma");
    // The request changes at once with the choice, so it is checked without waiting for a result.
    EXPECT_EQ(histogram.Request()->Request.ComputeInColorSpace, SdrImageHistogramColorSpace::LinearGamma);

    // A medium without a decoded frame has none.
    test.root.UpdateEffectsImageTarget(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return histogram.Strip()->CurrentState() == HistogramStrip::State::Unavailable; }));
    EXPECT_TRUE(test.Get().Model().Histogram.ShowHistogramUnavailable());
}

} // namespace
