/*
 * Drives the general, rotation, crop, resize, frame and video components of an export or print
 * panel over real files. The main fixture holds a file selection component whose store tells the
 * hosted components which files are to be written, and its host function shows a component in the
 * way a panel would. Tests change the view, the files or a row, then read the result through a
 * profile: either with the hidden rows replaced by what an export takes, or as it would be stored.
 * A signal with a bool tells the host of changes, true for major ones, so many tests count signals
 * as well as values.
 */
#include "CoreComponents/Contracts/OverlayOptions.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/NumberBox.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportPrintCommonComponents/ExportGeneralOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputCropComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputGeneralCommonOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputMultiFrameOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputResizeComponent.h"
#include "ExportPrintCommonComponents/OutputVideoStillComponent.h"
#include "Imaging/Effects/BuiltIn/GrayscaleEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/EffectManager.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

/// A window over real files, and a host that gives each component all of them.
class OutputOptions : public testing::Test, public TestWorkspace {
protected:
    // The selection member already exists when this body runs. It stays on the current file until
    // a test calls ExportAll.
    OutputOptions() { selection.SetSession(&Session); }

    /// Shows it as a host does.
    template <class Component>
    Component& Host(Component* component, bool isForPrinting = false) {
        // Visibility is set last, after the store and the workspace, so that the component first
        // fills its rows with everything it depends on in place. The concrete type is returned,
        // which lets tests use the component's own methods.
        Window.Add(component);
        component->SetIsOutputForPrinting(isForPrinting);
        component->SetOutputFileStore(&selection.OutputFileStore());
        component->SetWorkspace(&Workspace);
        component->SetIsVisible(true);
        return *component;
    }
    void ExportAll() { selection.SetOutputFileSelectionOption(OutputFileSelectionOption::All); }
    // Starts from the default profile each time, so a field that the component does not write
    // shows its default and nothing from an earlier call.
    static ExportImageProfile Populated(OutputOptionComponentBase& component, bool useCurrentVisibilities) {
        ExportImageProfile profile = ExportImageProfile::Default();
        component.PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
        return profile;
    }
    // Sets the angle itself and does not add to it: 90 followed by 0 leaves the picture upright.
    // It affects the file on screen and no other.
    void Rotate(double degrees) { Workspace.Layout().Edit()->SetRotation({.Rotation = degrees}, false); }

    OutputFileSelectionOptionComponent& selection = Window.Add(new OutputFileSelectionOptionComponent);
};

/// What a component reads from a profile and writes back.
struct ProfileCase {
    // Names the row in the output of a failed test, since the rows share the same checks.
    const char* Name;
    // Makes the widget on demand. The table is built at namespace scope, and a QWidget may not be
    // created before the application object exists.
    std::function<OutputOptionComponentBase*()> Make;
    /// Values other than the defaults, for the component's fields.
    std::function<void(ExportImageProfile&)> Change;
    /// What the component never writes.
    std::function<void(ExportImageProfile&)> Unwritten;
    /// What an export takes as the default while the row is hidden, for three plain photos.
    std::function<void(ExportImageProfile&)> Hidden;
    /// What the default profile leaves to the view, for a photo of 64 x 48.
    std::function<void(ExportImageProfile&)> FromView;
};

// A function that is empty or left out of a row means no difference. The test checks for that
// before it calls one, as calling an empty std::function throws.
const ProfileCase profileCases[] = {
    {"general",
     [] { return new ExportGeneralOptionsComponent; },
     [](ExportImageProfile& p) { p.ExportFormat = CustomExportImageFormat::Png; },
     {},
     {}},
    {"rotation and effects",
     [] { return new OutputGeneralCommonOptionsComponent; },
     [](ExportImageProfile& p) { p.IncludeCurrentEffects = false; },
     {},
     [](ExportImageProfile& p) { p.IncludeCurrentRotation = p.IncludeCurrentEffects = false; }},
    {"video still",
     [] { return new OutputVideoStillComponent; },
     [](ExportImageProfile& p) { p.VideoStill = {OutputVideoTimeOption::Specify, TimeSpan::FromSeconds(65.5)}; },
     {},
     {}},
    {"frames",
     [] { return new OutputMultiFrameOptionsComponent; },
     [](ExportImageProfile& p) {
         // The frame is an index from zero, and both GIF choices differ from what an export takes
         // for plain photos, so the replacement of hidden values can be seen.
         p.MultiFrameImage = {OutputFrameOption::Specify, 2, GifFrameCompositionOption::Uncomposed,
                              ExportComposableFrameDisposalMethod::Clear};
     },
     {},
     [](ExportImageProfile& p) {
         p.MultiFrameImage.GifFrameCompositionOption = GifFrameCompositionOption::Composed;
         p.MultiFrameImage.GifFrameDisposalMethod = ExportComposableFrameDisposalMethod::Auto;
     }},
    {"resize",
     [] { return new OutputResizeComponent; },
     [](ExportImageProfile& p) {
         p.ResizeIsOn = true;
         // Scales are given and the sizes are left absent. The component writes just the list of
         // the chosen kind, so a size list here would not come back.
         p.Resize = {ExportProfileResizeType::SpecifyScale, std::nullopt, ExportResizeScaleOption::Stretch,
                     std::vector<Point>{{1, 2}, {3, 4}}, ExportInterpolationMode::Linear};
     },
     {},
     {}},
    {"crop",
     [] { return new OutputCropComponent; },
     [](ExportImageProfile& p) {
         // The flag is loaded as false and expected back as true, because it belongs to the fields
         // that this component does not write.
         p.CropUseAutoSettings = false;
         p.CropIsOn = true;
         p.Crop = {ExportProfileCropType::SpecifyPixels, Rect(1, 2, 30, 20), Point(4, 3)};
     },
     [](ExportImageProfile& p) { p.CropUseAutoSettings = true; },
     {},
     [](ExportImageProfile& p) { p.Crop.CropArea = Rect(0, 0, 64, 48); }},
};

TEST_F(OutputOptions, EachComponentGivesBackWhatItLoadedAndHidesWhatDoesNotApplyFromExports) {
    OpenPhotos(3);
    ExportAll();
    for (const ProfileCase& row : profileCases) {
        SCOPED_TRACE(row.Name);
        // A new component for each row, so no row depends on the state that another one left.
        OutputOptionComponentBase& component = Host(row.Make());
        QSignalSpy changed(&component, &OutputOptionComponentBase::OptionsChanged);

        ExportImageProfile source = ExportImageProfile::Default();
        row.Change(source);
        // Guards the table itself: a row that changed nothing would pass the round trip without
        // proving anything.
        ASSERT_FALSE(source.IsEqualTo(ExportImageProfile::Default()));
        component.LoadExportProfile(&source);
        EXPECT_LE(changed.count(), 1);
        // The expectations are built in steps. The loaded profile, less what is never written, is
        // the stored form; that form with the values of hidden rows replaced is the exported one.
        ExportImageProfile stored = source;
        if (row.Unwritten)
            row.Unwritten(stored);
        EXPECT_TRUE(Populated(component, false).IsEqualTo(stored));
        ExportImageProfile exported = stored;
        if (row.Hidden)
            row.Hidden(exported);
        EXPECT_TRUE(Populated(component, true).IsEqualTo(exported));

        // A null profile stands for the defaults. It must also clear what the first load set, and
        // only values taken from the view, such as the crop area, may differ.
        component.LoadExportProfile(nullptr);
        ExportImageProfile defaults = ExportImageProfile::Default();
        if (row.FromView)
            row.FromView(defaults);
        EXPECT_TRUE(Populated(component, false).IsEqualTo(defaults));
        // Hidden before the next row begins, so the components do not pile up on screen.
        component.SetIsVisible(false);
    }
}

TEST_F(OutputOptions, TheFormatListOffersMatchInputOnlyForWritableInputsAndHeicOnlyWhereItCanBeWritten) {
    Folder.Write("a.jpg", MakeJpeg());
    Folder.Write("b.webp", MakeJpeg()); // No writer for its type.
    OpenFolder();
    auto& general = Host(new ExportGeneralOptionsComponent);
    // Whether HEIC can be written depends on the machine and is answered later. The answer is
    // awaited and the events are settled before the list is read, or it might still lack the
    // entry.
    const bool heic = Await(CanWriteHeic());
    Settle();
    using enum CustomExportImageFormat;
    // The empty value is the "match input" entry. It may come first here because the current file
    // is a JPEG, which can be written.
    std::vector<std::optional<CustomExportImageFormat>> all = {std::nullopt, Jpeg, Png, Gif, Tiff, Bmp, JpegXr};
    if (heic)
        all.push_back(Heic);
    EXPECT_EQ(general.OfferedFormats(), all);

    ExportImageProfile profile = ExportImageProfile::Default();
    profile.ExportFormat = Heic;
    general.LoadExportProfile(&profile);
    // Where HEIC cannot be written, a stored HEIC falls back to the first entry, which matches the
    // input.
    EXPECT_EQ(general.ExportImageFormat(), heic ? std::optional(Heic) : std::nullopt);

    general.LoadExportProfile(nullptr);
    QSignalSpy changed(&general, &OutputOptionComponentBase::OptionsChanged);
    // This brings in the file with the webp name. Matching the input is no longer possible for
    // each file, so the entry goes and the choice moves to JPEG.
    ExportAll();
    EXPECT_EQ(general.OfferedFormats().front(), Jpeg);
    EXPECT_EQ(general.ExportImageFormat(), Jpeg);
    // The forced change must reach the host just once and as a major one, although the user has
    // touched nothing.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_EQ(Populated(general, true).ExportFormat, Jpeg);

    Choose(Find<QComboBox>(Window, "Format"), "PNG");
    EXPECT_EQ(general.ExportImageFormat(), Png);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(OutputOptions, RotationIsOfferedWhileSomeFileIsTurnedAndEffectsWhileSomeMayHaveThem) {
    OpenPhotos(2);
    auto& common = Host(new OutputGeneralCommonOptionsComponent);
    EXPECT_FALSE(common.IsRotationRowShown());
    EXPECT_FALSE(common.IsEffectsRowShown());
    // Both report false while their rows are hidden, even though the boxes behind them are ticked,
    // as the stored profile shows further down.
    EXPECT_FALSE(common.IncludeCurrentRotation());
    EXPECT_FALSE(common.IncludeCurrentEffects());

    QSignalSpy changed(&common, &OutputOptionComponentBase::OptionsChanged);
    Rotate(90);
    common.UpdateControls();
    EXPECT_TRUE(common.IsRotationRowShown());
    EXPECT_TRUE(common.IncludeCurrentRotation());
    // Nobody clicked: the row appeared, and with it the effective value went from false to true.
    // The host has to hear of that.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());

    // The other file is upright, so the two differ.
    ExportAll();
    EXPECT_TRUE(common.IsRotationRowShown());
    // Unticks the box. This state is then followed through the hiding of the row below.
    Click(Find<QCheckBox>(Window, "Include the current rotation and flip"));
    EXPECT_FALSE(common.IncludeCurrentRotation());
    EXPECT_EQ(changed.count(), 2);
    Rotate(0);
    common.UpdateControls();
    EXPECT_FALSE(common.IsRotationRowShown());
    // A stored profile keeps the hidden box's state.
    EXPECT_FALSE(Populated(common, false).IncludeCurrentRotation);
    // The effects box was never touched and is stored as ticked, but its row is hidden, so an
    // export takes false.
    EXPECT_TRUE(Populated(common, false).IncludeCurrentEffects);
    EXPECT_FALSE(Populated(common, true).IncludeCurrentEffects);

    // Effects being edited on the file on screen count, though nothing is remembered for it yet.
    changed.clear();
    Workspace.Effects().EffectManager().SetData(CombinedExtraEffectData::FromEffects({GrayscaleEffectData::Create()}),
                                                false, true);
    common.UpdateControls();
    EXPECT_TRUE(common.IsEffectsRowShown());
    EXPECT_TRUE(common.IncludeCurrentEffects());
    EXPECT_TRUE(Populated(common, true).IncludeCurrentEffects);
    // As with the rotation, the appearance of the row changes the effective value and is reported
    // once.
    EXPECT_EQ(changed.count(), 1);
}

TEST(VideoStillTimes, ReadHoursFirstAndWriteWhatReadsBack) {
    // Two parts are hours and minutes, so "1:30" is 90 minutes and not 90 seconds. A number before
    // a dot counts days: "1.02:00:00" is 24 + 2 = 26 hours. Blanks around the text are ignored,
    // and a lone number is refused.
    const struct {
        const char* Text;
        std::optional<TimeSpan> Time;
    } cases[] = {
        {"1:30", 90min},     {"00:01:05.50", TimeSpan::FromSeconds(65.5)},
        {" 0:00:02 ", 2s},   {"1.02:00:00", 26h},
        {"5", std::nullopt}, {"later", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(OutputVideoStillComponent::ParseTime(row.Text), row.Time) << row.Text;
    // Seconds are written with two decimals, so 65.5 seconds give one minute and 05.50. Days
    // appear from 24 hours on: 26 hours and 3 seconds become one day, 02 hours and 03.00 seconds.
    EXPECT_EQ(OutputVideoStillComponent::FormatTime(TimeSpan::FromSeconds(65.5)), "00:01:05.50");
    EXPECT_EQ(OutputVideoStillComponent::FormatTime(26h + 3s), "1.02:00:03.00");
    EXPECT_EQ(OutputVideoStillComponent::ParseTime(OutputVideoStillComponent::FormatTime(26h + 3s)), 26h + 3s);
}

TEST_F(OutputOptions, TheVideoTimeIsAskedForOnlyWhenSpecifiedAndKeptWhatever) {
    OpenPhotos(1);
    auto& still = Host(new OutputVideoStillComponent);
    QSignalSpy changed(&still, &OutputOptionComponentBase::OptionsChanged);
    ExportImageProfile profile = ExportImageProfile::Default();
    profile.VideoStill = {OutputVideoTimeOption::Specify, TimeSpan::FromSeconds(65.5)};
    still.LoadExportProfile(&profile);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(still.IsTimeRowShown());
    // Looked up while its row is on show and kept as a reference, because the last check reads its
    // text after the row has been hidden.
    auto& timeBox = Find<QLineEdit>(Window, "Time in the video");
    EXPECT_EQ(timeBox.text(), "00:01:05.50");

    // What is being typed counts, as for a click on Export.
    Type(timeBox, "1:30");
    EXPECT_EQ(Populated(still, false).VideoStill.VideoTime, 90min);
    // Return ends the entry. The count goes from 1 to 2, so neither the typing nor the reading of
    // the options has sent a signal of its own.
    PressKey(timeBox, Qt::Key_Return);
    ASSERT_EQ(changed.count(), 2);
    // A new time is a minor change. The choice of the moment below is a major one, and it also
    // hides the time row.
    EXPECT_FALSE(changed.at(1).at(0).toBool());

    Choose(Find<QComboBox>(Window, "Moment of the video"), "End");
    ASSERT_EQ(changed.count(), 3);
    EXPECT_TRUE(changed.at(2).at(0).toBool());
    EXPECT_FALSE(still.IsTimeRowShown());
    const ExportImageProfile stored = Populated(still, true);
    EXPECT_EQ(stored.VideoStill.VideoTimeOption, OutputVideoTimeOption::End);
    // Unlike the hidden rows of other components, the time is written even in the export form. The
    // user gets it back on returning to "Specify".
    EXPECT_EQ(stored.VideoStill.VideoTime, 90min);

    // A number without an entry becomes the first one, Start, and a missing time empties the box
    // that still held the old one.
    profile.VideoStill = {static_cast<OutputVideoTimeOption>(9), std::nullopt};
    still.LoadExportProfile(&profile);
    EXPECT_EQ(still.VideoTimeOption(), OutputVideoTimeOption::Start);
    EXPECT_EQ(timeBox.text(), "");
}

TEST_F(OutputOptions, FrameChoicesFollowTheInputsAndTheFormat) {
    Folder.Write("a.gif", MakeGif());
    OpenFolder();
    auto& frames = Host(new OutputMultiFrameOptionsComponent);
    using enum OutputFrameOption;
    ExportImageProfile profile = ExportImageProfile::Default();
    profile.MultiFrameImage.FrameOption = AllCombined;
    // The format is given before the load, so the loaded choice meets a list that is already cut
    // down. One image with all frames is not possible as a JPEG, and the choice becomes Auto.
    frames.SetSelectedExportFormat(CustomExportImageFormat::Jpeg);
    frames.LoadExportProfile(&profile);
    EXPECT_EQ(frames.OfferedFrameOptions(), (std::vector{Auto, AllSeparate, First, Current, Specify}));
    EXPECT_EQ(frames.OutputFrameOption(), Auto);
    EXPECT_TRUE(frames.IsCompositionRowShown());
    EXPECT_FALSE(frames.IsDisposalRowShown());
    EXPECT_TRUE(frames.HasNonMetdataOnlyMultiFrameOption());

    QSignalSpy changed(&frames, &OutputOptionComponentBase::OptionsChanged);
    Choose(Find<QComboBox>(Window, "GIF frames"), "Raw, uncomposed");
    // Raw frames switch this flag off, which is a change for the host beyond the row itself.
    EXPECT_FALSE(frames.HasNonMetdataOnlyMultiFrameOption());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool()); // The flag changed, which outweighs the minor choice.

    frames.SetSelectedExportFormat(CustomExportImageFormat::Gif);
    // GIF adds the sixth entry, all frames in one image. With the frames kept together, the
    // disposal row takes the place of the composition row.
    EXPECT_EQ(frames.OfferedFrameOptions().size(), 6U);
    EXPECT_FALSE(frames.IsCompositionRowShown());
    EXPECT_TRUE(frames.IsDisposalRowShown());
    // Hidden, the raw choice is not exported, but a stored profile keeps it.
    EXPECT_EQ(Populated(frames, true).MultiFrameImage.GifFrameCompositionOption, GifFrameCompositionOption::Composed);
    EXPECT_EQ(Populated(frames, false).MultiFrameImage.GifFrameCompositionOption,
              GifFrameCompositionOption::Uncomposed);
    // Separate images reverse that again, although the output format is still GIF.
    Choose(Find<QComboBox>(Window, "Frames"), "All, separate images");
    EXPECT_TRUE(frames.IsCompositionRowShown());
    EXPECT_FALSE(frames.IsDisposalRowShown());

    frames.SetIsOutputForPrinting(true);
    // The same choice and format as further up, where the disposal row was shown. Printing alone
    // makes the difference.
    Choose(Find<QComboBox>(Window, "Frames"), "Auto");
    EXPECT_FALSE(frames.IsDisposalRowShown());

    // A choice that leaves the list falls back to "Auto", and the host hears of it.
    Choose(Find<QComboBox>(Window, "Frames"), "All, one image");
    // Cleared after the choice, so that the one signal counted below can only come from the change
    // of format.
    changed.clear();
    frames.SetSelectedExportFormat(CustomExportImageFormat::Png);
    EXPECT_EQ(frames.OutputFrameOption(), Auto);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
}

TEST_F(OutputOptions, TheFrameNumberIsShownFromOneAndStoredFromZero) {
    OpenPhotos(1);
    auto& frames = Host(new OutputMultiFrameOptionsComponent);
    Choose(Find<QComboBox>(Window, "Frames"), "Specify");
    ASSERT_TRUE(frames.IsFrameRowShown());
    auto& frameBox = Find<NumberBox>(Window, "Frame number");
    EXPECT_EQ(frameBox.text(), "1");
    // The index is the typed number less one, never below zero: "3" gives 2, while "0", text and
    // an empty box give 0. 4294967296 gives 4294967295, the largest value that 32 unsigned bits
    // hold, so the subtraction must come before the narrowing.
    for (const auto& [typed, index] :
         {std::pair{"3", 2U}, {"0", 0U}, {"x", 0U}, {"", 0U}, {"4294967296", 4294967295U}}) {
        Type(frameBox, typed);
        EXPECT_EQ(Populated(frames, true).MultiFrameImage.Frame, index) << typed;
    }
}

// The component is hosted by its member initializer, before the constructor body opens a photo.
// The tests thus begin with one open photo and the resize rows unfolded.
class Resize : public OutputOptions {
protected:
    Resize() {
        OpenPhotos(1);
        Click(Find<QCheckBox>(Window, "Resize the outputs"));
    }
    // Each row names its boxes alike, so the result is a list with one box for each row, the first
    // row first. Hidden boxes are left out, because the rows of the other kind may still exist.
    std::vector<NumberBox*> Boxes(const QString& name) {
        std::vector<NumberBox*> boxes;
        for (NumberBox* box : resize.findChildren<NumberBox*>())
            if (box->isVisible() && box->accessibleName() == name)
                boxes.push_back(box);
        return boxes;
    }
    // Counts the links with this text that are on screen. Each visible match adds 1 and the others
    // add 0.
    int Shown(const QString& name) {
        int count = 0;
        for (LinkButton* button : resize.findChildren<LinkButton*>())
            count += button->isVisible() && button->text() == name;
        return count;
    }

    OutputResizeComponent& resize = Host(new OutputResizeComponent);
};

TEST_F(Resize, NumbersAreNeverNegativeAndBadTextShowsTheStoredNumberAgain) {
    NumberBox& width = *Boxes("Width").at(0);
    // The order of the rows matters: "1.2.3" cannot be read, so the box returns to the 12.5 that
    // the row before it has stored. A negative number becomes zero, which is shown as an empty
    // box.
    const struct {
        const char* Typed;
        const char* Shown;
    } cases[] = {{"12.50", "12.5"}, {"1.2.3", "12.5"}, {"-5", ""}, {"0.333333333", "0.3333"}, {"", ""}};
    for (const auto& row : cases) {
        Enter(width, row.Typed);
        EXPECT_EQ(width.text(), row.Shown) << row.Typed;
    }
    Click(Find<QRadioButton>(Window, "Scales"));
    NumberBox& scale = *Boxes("Scale").at(0);
    Enter(scale, "0.333333333");
    // A scale keeps eight decimals, where a size in pixels keeps four. A scale cut to four would
    // visibly change the size of a large picture.
    EXPECT_EQ(scale.text(), "0.33333333");
}

/// A scale's empty box is the grey "1" that it shows: "_ : 2" halves, and only a row of two empty boxes gives nothing.
TEST_F(Resize, AnEmptyScaleBoxIsTheOneThatItShows) {
    Click(Find<QRadioButton>(Window, "Scales"));
    Click(Find<LinkButton>(Window, "Add"));
    Click(Find<LinkButton>(Window, "Add"));
    const auto scales = Boxes("Scale"), divisors = Boxes("Scale divisor");
    ASSERT_EQ(scales.size(), 3U);
    EXPECT_EQ(scales[0]->placeholderText(), "1");
    // Each of the first two rows gets one number. The empty box beside it counts as 1, which gives
    // 1 : 2 and 3 : 1, and the third row stays empty and adds nothing.
    Enter(*divisors[0], "2");
    Enter(*scales[1], "3");
    EXPECT_EQ(resize.GetOutputResizeScales(), (std::vector<Point>{{1, 2}, {3, 1}}));
}

TEST_F(Resize, RowsAreAddedAndRemovedAndRepeatsOrEmptyRowsGiveNoOutput) {
    QSignalSpy changed(&resize, &OutputOptionComponentBase::OptionsChanged);
    // A single row cannot be removed. With three rows, each has its own link to remove it, while
    // "Add" exists once.
    EXPECT_EQ(Shown("Remove"), 0);
    Click(Find<LinkButton>(Window, "Add"));
    Click(Find<LinkButton>(Window, "Add"));
    EXPECT_EQ(Shown("Add"), 1);
    EXPECT_EQ(Shown("Remove"), 3);
    // One signal for each added row, and a major one, since the number of rows affects the layout.
    // Typed numbers are reported as minor below.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());

    auto widths = Boxes("Width"), heights = Boxes("Height");
    ASSERT_EQ(widths.size(), 3U);
    Enter(*widths[0], "800");
    Enter(*heights[0], "600");
    // Makes the second row equal to the first, 800 x 600. The pair must then appear once in the
    // result.
    Enter(*widths[1], "800");
    Type(*heights[1], "600."); // Still being typed: it counts, and is left as it is.
    EXPECT_EQ(resize.GetOutputResizeSizes(), (std::vector<Point>{{800, 600}}));
    EXPECT_EQ(heights[1]->text(), "600.");
    EXPECT_FALSE(changed.last().at(0).toBool());
    // Zero leaves that side open, so 800 x 0 is a size of its own. The rows differ again and both
    // are given.
    Enter(*heights[0], "0");
    EXPECT_EQ(resize.GetOutputResizeSizes(), (std::vector<Point>{{800, 0}, {800, 600}}));

    Click(*resize.findChildren<LinkButton*>().at(1)); // The first row's Remove.
    // Lets the removal finish before the boxes are counted and looked up again. The pointers taken
    // earlier may belong to the removed row and are not used from here on.
    Settle();
    EXPECT_EQ(Boxes("Width").size(), 2U);
    EXPECT_EQ(resize.GetOutputResizeSizes(), (std::vector<Point>{{800, 600}}));

    // The list of the other kind is not stored, and comes back as one empty row.
    Click(Find<QRadioButton>(Window, "Scales"));
    ExportImageProfile profile = Populated(resize, true);
    EXPECT_FALSE(profile.Resize.ResizeSizes);
    // No scale was entered, so the chosen kind is absent as well and not an empty list.
    EXPECT_FALSE(profile.Resize.ResizeScales);
    EXPECT_FALSE(resize.GetOutputResizeSizes());
    resize.LoadExportProfile(&profile);
    Click(Find<QRadioButton>(Window, "Sizes in pixels"));
    ASSERT_EQ(Boxes("Width").size(), 1U);
    EXPECT_EQ(Boxes("Width")[0]->text(), "");
}

TEST_F(Resize, ImportedProfilesKeepTheirValuesAndStrangeChoicesTakeTheFirstItem) {
    ExportImageProfile profile = ExportImageProfile::Default();
    profile.ResizeIsOn = true;
    // 1e12 and 3e38 must pass through the boxes without loss; the latter is close to the largest
    // float, about 3.4e38. The -4 becomes 0, while the 5 beside it is kept.
    profile.Resize.ResizeSizes = std::vector<Point>{{1e12, 3e38}, {-4, 5}};
    profile.Resize.ResizeScaleOption = static_cast<ExportResizeScaleOption>(40);
    // The list has no entry for Auto, so the first item is taken and written back, just as Fit is
    // for the unknown scale option.
    profile.Resize.InterpolationMode = ExportInterpolationMode::Auto;
    QSignalSpy changed(&resize, &OutputOptionComponentBase::OptionsChanged);
    resize.LoadExportProfile(&profile);
    EXPECT_LE(changed.count(), 1);
    const ExportImageProfile populated = Populated(resize, true);
    EXPECT_EQ(populated.Resize.ResizeSizes, (std::vector<Point>{{1e12, 3e38}, {0, 5}}));
    EXPECT_EQ(populated.Resize.ResizeScaleOption, ExportResizeScaleOption::Fit);
    EXPECT_EQ(populated.Resize.InterpolationMode, ExportInterpolationMode::HighQualityCubic);
}

class Crop : public OutputOptions {
protected:
    // The size is fixed at 64 x 48 because the tests compare exact areas. Unequal sides make a
    // swap of width and height visible.
    Crop() { OpenPhotos(2, {64, 48}); }
    OutputCropComponent& MakeCrop() { return Host(new OutputCropComponent); }
    // Reads the stored form, so the area is returned even if its row is hidden. The pointer must
    // have been set by the test before the call.
    std::optional<Rect> Area() { return Populated(*crop, false).Crop.CropArea; }

    // A pointer and not a reference, because the tests prepare the view first. The component
    // decides on its initial state when it is shown.
    OutputCropComponent* crop = nullptr;
};

TEST_F(Crop, TurnsItselfOnForAChosenVisibleAreaUnlessTheRotationIsLeftOut) {
    Workspace.Layout().Edit()->SetVisibleAreaFromRatio(1);
    Rotate(90);
    for (const bool include : {false, true}) {
        crop = new OutputCropComponent;
        // Given before the component is hosted, since the flag has a part in the decision made on
        // first showing.
        crop->SetIncludeCurrentRotation(include);
        Host(crop);
        EXPECT_EQ(crop->IsCropOn(), include);
        const ExportImageProfile profile = Populated(*crop, true);
        EXPECT_EQ(profile.Crop.CropType, ExportProfileCropType::ToVisible);
        // The first component goes away so that the search for the check box below finds the
        // second one, which the pointer still refers to.
        if (!include)
            delete crop;
    }
    // The user's choice stands while the file is shown.
    Click(Find<QCheckBox>(Window, "Crop the outputs"));
    EXPECT_FALSE(crop->IsCropOn());
    // Showing the component again for the same file must not repeat the automatic choice over the
    // user's click.
    crop->SetIsVisible(false);
    crop->SetIsVisible(true);
    EXPECT_FALSE(crop->IsCropOn());
}

TEST_F(Crop, FollowsTheClipAndLetsGoOfItWhenItIsGone) {
    {
        // The edit lives in a block of its own, so it has ended before the component looks at the
        // view.
        const auto edit = Workspace.Layout().Edit();
        edit->SetVisibleAreaOption(VisibleAreaOption::Clip);
        ASSERT_TRUE(edit->SetVisibleArea({8, 4, 32, 24}));
    }
    crop = &MakeCrop();
    EXPECT_TRUE(crop->IsCropOn());
    EXPECT_TRUE(crop->IsToClipShown());
    EXPECT_EQ(Populated(*crop, true).Crop.CropType, ExportProfileCropType::ToClip);

    Workspace.Layout().Edit()->ClearVisibleArea(true);
    crop->UpdateControls();
    EXPECT_FALSE(crop->IsToClipShown());
    // With the clip gone its choice is gone too, and the crop falls back to the visible area.
    EXPECT_EQ(Populated(*crop, true).Crop.CropType, ExportProfileCropType::ToVisible);
    // Crop stays on while the component is in view. On the next showing it is decided afresh, and
    // is off because the user never set it.
    EXPECT_TRUE(crop->IsCropOn());
    crop->SetIsVisible(false);
    crop->SetIsVisible(true);
    EXPECT_FALSE(crop->IsCropOn());
}

TEST_F(Crop, AreasAreInTheOutputsOrientationAlsoWhenDrawnOnTheTurnedView) {
    crop = &MakeCrop();
    Click(Find<QCheckBox>(Window, "Crop the outputs"));
    Click(Find<QRadioButton>(Window, "To an area in pixels"));
    EXPECT_EQ(Area(), Rect(0, 0, 64, 48));
    Rotate(90);
    crop->SetIncludeCurrentRotation(true);
    // The boxes are filled anew after each change of rotation. The whole picture turned by 90
    // degrees measures 48 x 64.
    crop->SetCropTextToWhole();
    EXPECT_EQ(Area(), Rect(0, 0, 48, 64));

    // Left out, the rotation does not turn the area: the view shows 48 x 64, the output is 64 x 48.
    crop->SetIncludeCurrentRotation(false);
    crop->SetCropTextToWhole();
    EXPECT_EQ(Area(), Rect(0, 0, 64, 48));
    // The top half of the turned view is the left half of the upright picture.
    ASSERT_TRUE(Workspace.Layout().Edit()->SetVisibleArea({0, 0, 48, 32}));
    crop->SetCropTextToVisible();
    // The view shows 32 of its 64 rows. Without the turn these are 32 of the picture's 64 columns
    // at full height, hence 32 x 48. With the turn included, the area stays as it is seen.
    EXPECT_EQ(Area(), Rect(0, 0, 32, 48));
    crop->SetIncludeCurrentRotation(true);
    crop->SetCropTextToVisible();
    EXPECT_EQ(Area(), Rect(0, 0, 48, 32));
    crop->SetIncludeCurrentRotation(false);
    Workspace.Layout().Edit()->ClearVisibleArea(true);

    // Left and top are still 0 from the last fill, so the area to hand over is 0, 0, 10 x 20.
    Enter(Find<NumberBox>(Window, "Width"), "10");
    Enter(Find<NumberBox>(Window, "Height"), "20");

    std::optional<OverlayToggleOptions> asked;
    QObject::connect(&Workspace.UI(), &WorkspaceUIManagerExtra::OverlayToggled, &Window,
                     [&](OverlayType type, const OverlayToggleOptions& options) {
                         // Other overlays may be toggled through the same signal, so just the
                         // request for the selection is recorded.
                         if (type == OverlayType::AdvancedSelect)
                             asked = options;
                     });
    QSignalSpy host(crop, &OutputCropComponent::ToggleParentPanelRequsted);
    Click(Window, "Select…");
    ASSERT_TRUE(asked);
    const auto& options = std::any_cast<const AdvancedSelectOverlayOptions&>(asked->OverlayOptions);
    EXPECT_TRUE(options.TemporarySelectMode);
    // The upright area 0, 0, 10 x 20 lies at the top right of the view that is turned by 90 degrees.
    const Rect expected = MediaLayoutHelper::GetRectWithinRotatedImage({0, 0, 10, 20}, {.Rotation = 90}, {64, 48});
    EXPECT_EQ(options.InitialSelectedArea, expected);
    EXPECT_EQ(expected, Rect(28, 0, 20, 10));

    options.CloseCallback(Rect(0, 0, 48, 10)); // The top strip of the view.
    // The way back uses the remaining 270 degrees within the turned size of 48 x 64. The strip of
    // 48 x 10 at the top becomes a strip of 10 x 48 at the left edge.
    EXPECT_EQ(Area(), MediaLayoutHelper::GetRectWithinRotatedImage({0, 0, 48, 10}, {.Rotation = 270}, {48, 64}));
    EXPECT_EQ(Area(), Rect(0, 0, 10, 48));
    // Two requests in all: one when the overlay opens, and one from the callback, which asks for
    // the panel to be shown again.
    ASSERT_EQ(host.count(), 2);
    EXPECT_EQ(host.at(1).at(0).value<PanelToggleOptions>().ShowOrHide, true);
}

TEST_F(OutputOptions, TheAreaIsDrawnOnlyOnAPictureInTheView) {
    auto& crop = Host(new OutputCropComponent);
    Click(Find<QCheckBox>(Window, "Crop the outputs"));
    Click(Find<QRadioButton>(Window, "To an area in pixels"));
    QSignalSpy host(&crop, &OutputCropComponent::ToggleParentPanelRequsted);
    // No file is open yet, so the button is disabled although the crop and its pixel area are
    // chosen.
    auto& select = Find<QPushButton>(Window, "Select…");
    EXPECT_FALSE(select.isEnabled());
    // Nothing to draw on: the host stays, rather than hiding for an overlay that never opens.
    crop.SelectAreaOnImage();
    EXPECT_EQ(host.count(), 0);

    OpenPhotos(1);
    crop.UpdateControls();
    EXPECT_TRUE(select.isEnabled());
    // The same call as before, now with a picture in the view, sends the one request.
    crop.SelectAreaOnImage();
    EXPECT_EQ(host.count(), 1);
}

TEST_F(Crop, TypedAreasAndRatiosAreKeptOnlyWhenTheyMakeSense) {
    crop = &MakeCrop();
    Click(Find<QCheckBox>(Window, "Crop the outputs"));
    Click(Find<QRadioButton>(Window, "To an area in pixels"));
    Enter(Find<NumberBox>(Window, "Left"), "-3");
    Enter(Find<NumberBox>(Window, "Width"), "0");
    // A position may lie outside the picture and a side may be zero. Both are kept as typed,
    // beside the untouched top and height.
    EXPECT_EQ(Area(), Rect(-3, 0, 0, 48));
    // Typed without ending the entry, yet it counts. A negative side makes the whole area absent
    // and is not cut to zero.
    Type(Find<NumberBox>(Window, "Width"), "-1");
    EXPECT_FALSE(Area());

    Click(Find<QRadioButton>(Window, "To an aspect ratio"));
    Enter(Find<NumberBox>(Window, "Ratio width"), "0");
    Enter(Find<NumberBox>(Window, "Ratio height"), "3");
    // A ratio needs both parts above zero, so 0 : 3 is stored as none and 4 : 3 is accepted.
    EXPECT_FALSE(Populated(*crop, false).Crop.CropRatio);
    Enter(Find<NumberBox>(Window, "Ratio width"), "4");
    EXPECT_EQ(Populated(*crop, false).Crop.CropRatio, Point(4, 3));

    QSignalSpy changed(crop, &OutputOptionComponentBase::OptionsChanged);
    Click(Window, "Presets…");
    Click(Window, "16 : 9");
    EXPECT_EQ(Populated(*crop, false).Crop.CropRatio, Point(16, 9));
    // A preset fills two boxes and may report more than once, so the test asks for at least one
    // signal and looks at the last, which is minor.
    ASSERT_GE(changed.count(), 1);
    EXPECT_FALSE(changed.last().at(0).toBool());
}

TEST(OutputOptionComponentsLook, AllOfThemFitANarrowColumnInBothThemes) {
    for (const bool isDark : {true, false}) {
        // A new window for each theme, 340 wide and tall enough to hold the components one below
        // the other.
        TestWorkspace app({340, 1400}, isDark);
        // A GIF beside the photo, so that rows meant for GIF inputs have a reason to show.
        app.Folder.Write("a.gif", MakeGif());
        app.OpenPhotos(1);
        auto& selection = app.Window.Add(new OutputFileSelectionOptionComponent);
        selection.SetSession(&app.Session);
        selection.SetOutputFileSelectionOption(OutputFileSelectionOption::All);
        // Does what the fixture's host function does, but for the local window: this is a plain
        // test, since the fixture has no way to pick the theme.
        const auto host = [&](OutputOptionComponentBase* component) {
            app.Window.Add(component);
            component->SetOutputFileStore(&selection.OutputFileStore());
            component->SetWorkspace(&app.Workspace);
            component->SetIsVisible(true);
        };
        host(new ExportGeneralOptionsComponent);
        host(new OutputGeneralCommonOptionsComponent);
        host(new OutputCropComponent);
        host(new OutputResizeComponent);
        host(new OutputMultiFrameOptionsComponent);
        host(new OutputVideoStillComponent);
        // Opens the parts that start folded, since a row can be measured only while it is visible.
        Click(Find<QCheckBox>(app.Window, "Crop the outputs"));
        Click(Find<QRadioButton>(app.Window, "To an area in pixels"));
        Click(Find<QCheckBox>(app.Window, "Resize the outputs"));
        Click(Find<LinkButton>(app.Window, "Add"));
        Choose(Find<QComboBox>(app.Window, "Frames"), "Specify");
        Choose(Find<QComboBox>(app.Window, "Moment of the video"), "Specify");
        // The layout must have come to rest before positions are read. For each visible button,
        // check boxes and radio buttons included, the right edge is then mapped into the window
        // and compared with its width.
        Settle();
        // Nothing is cut off at the right edge.
        for (QWidget* child : app.Window.findChildren<QWidget*>())
            if (child->isVisible() && qobject_cast<QAbstractButton*>(child))
                EXPECT_LE(child->mapTo(&app.Window, QPoint(child->width(), 0)).x(), app.Window.width())
                    << NameOf(*child).toStdString();
        Screenshot(app.Window, isDark ? "output-options-dark" : "output-options-light");
        // Switches to the other variants of the crop and resize rows and opens the presets, so the
        // second picture covers what the first could not show.
        Click(Find<QRadioButton>(app.Window, "To an aspect ratio"));
        Click(Find<QRadioButton>(app.Window, "Scales"));
        Click(app.Window, "Presets…");
        Settle();
        Screenshot(app.Window, isDark ? "output-options-ratio-dark" : "output-options-ratio-light");
    }
}

} // namespace
} // namespace Vistaloom
