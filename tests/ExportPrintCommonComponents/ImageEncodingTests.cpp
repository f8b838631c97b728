/*
 * Checks the encoding options of an image export at two levels. The first tests need no window:
 * they read the option lists for size, order and offered entries, and pass stored values through a
 * bare combo box. The others use a fixture that writes real files, opens their folder and joins a
 * file selection component to the encoding component through the selection's output file store. A
 * test then changes the given options, the selection or a row, and compares the rows on show with
 * a profile filled from the component, either as an export would take it or as it would be stored.
 */
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportPrintCommonComponents/ExportImageEncodingOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportImageOptionLists.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using namespace ExportImageOptionLists;

// Takes an option with a null name for a dividing line and leaves it out, so the sizes compared
// below count real entries. The check is for null and not for empty: an entry with an empty but
// non-null name would still be counted.
template <class T>
QStringList NamesOf(const Options<T>& options) {
    QStringList names;
    for (const auto& option : options)
        if (!option.Name.isNull())
            names << option.Name;
    return names;
}

// A combo box counts a separator as an item and returns empty text for it. Skipping such items
// makes the result comparable with NamesOf for the same list.
QStringList ItemsOf(const QComboBox& box) {
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        if (!box.itemText(i).isEmpty())
            names << box.itemText(i);
    return names;
}

TEST(ImageOptionLists, HoldTheirEntriesInTheirOrder) {
    // These sizes leave the dividing lines out. An entry added to a list has to be counted here as
    // well.
    EXPECT_EQ(NamesOf(ExportPixelFormatsAll()).size(), 34);
    EXPECT_EQ(NamesOf(EmbedColorProfileOptions()).size(), 20);
    EXPECT_EQ(NamesOf(JpegSubsamplingModes()).size(), 5);
    EXPECT_EQ(NamesOf(OutputColorPaletteOptionsAll()).size(), 4);
    EXPECT_EQ(NamesOf(ExportDpiOptions()).size(), 3);
    EXPECT_EQ(NamesOf(EmbedColorProfileMethods()),
              (QStringList{"Auto", "Prefer metadata tag (if possible)", "Embed ICC profile only",
                           "Both embed ICC profile and metadata tag (if possible)"}));
    // The argument decides whether the kinds for one-bit pictures are offered: 8 names with them,
    // 5 without. The TIFF window test below expects the same two counts from the combo box.
    EXPECT_EQ(NamesOf(TiffCompressionOptions(true)).size(), 8);
    EXPECT_EQ(NamesOf(TiffCompressionOptions(false)),
              (QStringList{"Automatic", "None", "LZW", "ZIP", "LZWH differencing"}));
    // A dividing line follows "Custom", before the built-in spaces.
    const auto embed = EmbedColorProfileOptions();
    EXPECT_EQ(embed[5].Name, "Custom");
    EXPECT_TRUE(embed[6].Name.isNull());
    EXPECT_EQ(embed[7].Name, "sRGB");
    EXPECT_EQ(embed.back().Name, "Agfa Swop Standard (CMYK)");

    using enum CustomExportImageFormat;
    // An absent format means that each output keeps the format of its input. The pixel format list
    // then shrinks to "Auto".
    struct Case {
        std::optional<CustomExportImageFormat> format;
        QStringList offered;
    };
    for (const auto& [format, offered] : {
             Case{Jpeg, {"Auto", "Grayscale 8bpp integer", "RGB 24bpp integer", "CMYK 32bpp integer"}},
             Case{Gif, {"Auto", "Indexed 8bpp"}},
             Case{Heic, {"Auto", "RGB 32bpp (8-8-8 bit) integer"}},
             Case{std::nullopt, {"Auto"}},
         })
        EXPECT_EQ(NamesOf(OfferedPixelFormats(format)), offered);
    // With both flags off, two of the four palettes remain. With both on, the list is as long as
    // the full one checked above.
    EXPECT_EQ(NamesOf(OfferedColorPaletteOptions(false, false)), (QStringList{"Auto", "Create new (per frame)"}));
    EXPECT_EQ(NamesOf(OfferedColorPaletteOptions(true, true)).size(), 4);
}

/// What a list shows for a stored value.
template <class T>
QString Shown(const Options<T>& options, const T& stored) {
    // A new box for each call, so that an entry selected for an earlier value cannot pass for the
    // fallback.
    OptionComboBox<T> box;
    ShowStoredValue(box, options, stored);
    return box.currentText();
}

// A stored number may have no entry in its list. The box must then show the first entry and not
// stay without a selection, and the first entry is not "Auto" in each list.
TEST(ImageOptionLists, AStoredValueSelectsItsEntryOrTheFirst) {
    using enum ExportEmbedColorProfileOption;
    using enum BuiltInColorSpaceSetting;
    // Pairs the option with its space, because the list entry is matched on both when the option
    // is the built-in one.
    const auto embedded = [](ExportEmbedColorProfileOptionWithExtra stored) {
        return Shown(EmbedColorProfileOptions(), stored);
    };
    EXPECT_EQ(embedded({BuiltIn, DisplayP3G22}), "Display P3");
    // XyzD50 is a named space and 40 a bare number, but neither has an entry in this list, so both
    // end at the first one.
    EXPECT_EQ(embedded({BuiltIn, XyzD50}), "Auto");
    EXPECT_EQ(embedded({BuiltIn, static_cast<BuiltInColorSpaceSetting>(40)}), "Auto");
    // The space beside another option is no part of the choice.
    EXPECT_EQ(embedded({Custom, DisplayP3G22}), "Custom");
    EXPECT_EQ(embedded({static_cast<ExportEmbedColorProfileOption>(9), Srgb}), "Auto");

    // 34 is also the number of entries in this list, as 5 and 3 are for the subsampling modes and
    // the resolutions below. With values counted from 0 without gaps, each is the first one past
    // the end.
    EXPECT_EQ(Shown(ExportPixelFormatsAll(), static_cast<CustomExportPixelFormat>(34)), "Auto");
    EXPECT_EQ(Shown(ExportPixelFormatsAll(), CustomExportPixelFormat::CMYKA80Bit), "CMYKA 80bpp integer");
    EXPECT_EQ(Shown(JpegSubsamplingModes(), static_cast<CustomJpegSubsamplingMode>(5)), "Default (YCbCr 4:2:0)");
    // A negative number tests the lower end, where using the stored value as an index would reach
    // before the start of the list.
    EXPECT_EQ(Shown(PreserveMetadataOptions(), static_cast<CustomPreserveMetadataOption>(-1)), "Common properties");
    EXPECT_EQ(Shown(ExportDpiOptions(), static_cast<ExportDpiOption>(3)), "Match input");
    EXPECT_EQ(Shown(EmbedColorProfileMethods(), ExportEmbedColorProfileMethod::Both),
              "Both embed ICC profile and metadata tag (if possible)");
}

/// The encoding options for the files of a folder, with every file chosen.
class Encoding : public testing::Test, public TestWorkspace {
protected:
    // The files are on disk before the folder is opened, and the selection covers them before the
    // encoding component is shown, so its first set of rows already fits the files.
    void Open(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, content] : files)
            Folder.Write(name, content);
        OpenFolder();
        selection.SetSession(&Session);
        selection.SetIsVisible(true);
        selection.SetOutputFileSelectionOption(OutputFileSelectionOption::All);
        // The encoding component reads the files from the selection's store. A later change of the
        // selection therefore reaches it without another call, which the background test relies
        // on.
        encoding.SetOutputFileStore(&selection.OutputFileStore());
        encoding.SetWorkspace(&Workspace);
        encoding.SetIsVisible(true);
    }
    // Starts from the options given last and replaces just the format, so a pixel format or
    // rotation flag given earlier stays in force. No format means that each file keeps its own.
    void Convert(std::optional<CustomExportImageFormat> format) {
        auto options = encoding.GivenOptions();
        options.ExportFormat = format;
        encoding.SetGivenOptions(options);
    }
    // Fills a new profile each time, so nothing carries over from an earlier call. With true, a
    // hidden row gives what an export should use; with false, the choice behind a hidden row is
    // written too.
    ExportImageProfile Written(bool useCurrentVisibilities) {
        ExportImageProfile profile;
        encoding.PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
        return profile;
    }
    bool Shows(const QString& name) { return TryFind<QWidget>(Window, name) != nullptr; }

    // Window belongs to the TestWorkspace base, which is constructed before these members, so it
    // can take the widgets here. Other members of the fixture use the references and never delete
    // the widgets.
    OutputFileSelectionOptionComponent& selection = Window.Add(new OutputFileSelectionOptionComponent);
    ExportImageEncodingOptionsComponent& encoding = Window.Add(new ExportImageEncodingOptionsComponent);
};

TEST_F(Encoding, ShowsWhatTheOutputFormatsTake) {
    // Two formats at once: the JPEG accounts for the quality row, the PNG for the compression row,
    // and the transparent card for the background row.
    Open({{"a.jpg", MakeJpeg()}, {"b.png", MakePng(TransparentCard({32, 24}))}});
    EXPECT_TRUE(Shows("Quality"));
    EXPECT_TRUE(Shows("PNG compression"));
    EXPECT_FALSE(Shows("TIFF compression"));
    EXPECT_TRUE(Shows("Metadata to keep"));
    EXPECT_TRUE(Shows("Fill transparent parts with a color"));
    EXPECT_EQ(encoding.ImageQualityNote(), "(JPEG)");
    EXPECT_TRUE(ShowsText(Window, "for the PNG files"));
    Screenshot(Window, "export-encoding");

    // With one format for both outputs, the text that told the PNG files apart has nothing left to
    // say and must go.
    Convert(CustomExportImageFormat::JpegXr);
    EXPECT_EQ(encoding.ImageQualityNote(), "(100% is lossless for JPEG-XR.)");
    EXPECT_FALSE(ShowsText(Window, "for the PNG files"));
    Convert(CustomExportImageFormat::Png);
    EXPECT_EQ(encoding.ImageQualityNote(), "");
    EXPECT_FALSE(Shows("Quality"));
    // The PNG input keeps its format, and so its metadata may be kept in full.
    EXPECT_TRUE(Shows("Metadata to keep"));

    // Changing only the metadata leaves the metadata rows alone, and is a major change.
    QSignalSpy changed(&encoding, &OutputOptionComponentBase::OptionsChanged);
    Click(Window, "Change only the metadata, not the pictures");
    // The count is asserted because takeFirst needs an entry. Taking it also empties the spy, so
    // the next change is again expected as a count of 1.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.takeFirst().at(0).toBool());
    EXPECT_TRUE(encoding.ModifyMetadataOnly());
    EXPECT_FALSE(Shows("PNG compression"));
    EXPECT_FALSE(Shows("Fill transparent parts with a color"));
    EXPECT_TRUE(Shows("Metadata to keep"));
    // No longer offered, it is off, and that too is a major change.
    auto options = encoding.GivenOptions();
    options.CanModifyMetadataOnly = false;
    encoding.SetGivenOptions(options);
    EXPECT_FALSE(encoding.ModifyMetadataOnly());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.takeFirst().at(0).toBool());
    // The tick outlives the offer: an export gets false, while a profile for storing still records
    // true.
    EXPECT_FALSE(Written(true).ModifyMetadataOnly);
    EXPECT_TRUE(Written(false).ModifyMetadataOnly);
}

// The row has two forms. While the JPEG stays a JPEG it is a list of choices; while it is
// converted to PNG it is a check box, where "None" is unchecked and other choices are a yes.
TEST_F(Encoding, TheMetadataChoiceCarriesOverBetweenItsTwoForms) {
    using enum CustomPreserveMetadataOption;
    Open({{"a.jpg", MakeJpeg()}});
    ExportImageProfile profile;
    profile.PreserveMetadata = None;
    // Loaded while converting, a "None" stays "None"; the form of the row does not decide it.
    Convert(CustomExportImageFormat::Png);
    encoding.LoadExportProfile(&profile);
    EXPECT_FALSE(Find<QCheckBox>(Window, "Keep the metadata").isChecked());
    EXPECT_EQ(Written(true).PreserveMetadata, None);
    Convert(CustomExportImageFormat::Jpeg);
    EXPECT_EQ(Find<QComboBox>(Window, "Metadata to keep").currentText(), "None");
    // Loaded while keeping the format, too.
    Convert(std::nullopt);
    encoding.LoadExportProfile(&profile);
    EXPECT_EQ(Written(true).PreserveMetadata, None);

    // Kept with its yes, a former "None" becomes "Common properties"; "All" survives a trip through the yes.
    Convert(CustomExportImageFormat::Png);
    Click(Window, "Keep the metadata");
    EXPECT_EQ(Written(true).PreserveMetadata, Common);
    Convert(CustomExportImageFormat::Jpeg);
    EXPECT_EQ(Find<QComboBox>(Window, "Metadata to keep").currentText(), "Common properties");
    Choose(Find<QComboBox>(Window, "Metadata to keep"), "All");
    Convert(CustomExportImageFormat::Png);
    EXPECT_TRUE(Find<QCheckBox>(Window, "Keep the metadata").isChecked());
    EXPECT_EQ(Written(true).PreserveMetadata, All);
    // Unticking replaces the remembered "All" with "None", which the list shows once the format is
    // kept again.
    Click(Window, "Keep the metadata");
    Convert(std::nullopt);
    EXPECT_EQ(Find<QComboBox>(Window, "Metadata to keep").currentText(), "None");
}

TEST_F(Encoding, GifsKeptAsGifsOfferNoMetadata) {
    Open({{"a.gif", MakeGif()}, {"b.gif", MakeGif()}});
    EXPECT_FALSE(Shows("Metadata to keep"));
    EXPECT_FALSE(Shows("Keep the metadata"));
    // Asking for GIF outright is the same as keeping the format here, since both inputs are GIFs
    // already. Converting to JPEG is what brings the check box back.
    Convert(CustomExportImageFormat::Gif);
    EXPECT_FALSE(Shows("Keep the metadata"));
    Convert(CustomExportImageFormat::Jpeg);
    EXPECT_TRUE(Shows("Keep the metadata"));
}

TEST_F(Encoding, TheQualityIsTypedOrDragged) {
    Open({{"a.jpg", MakeJpeg()}});
    QSignalSpy changed(&encoding, &OutputOptionComponentBase::OptionsChanged);
    auto& box = Find<NumberBox>(Window, "Quality in percent");
    EXPECT_EQ(box.text(), "90");
    // The box holds percent, the slider and the profile a fraction from 0 to 1. 150 is cut to 100,
    // so both read 1 and the box is rewritten.
    Enter(box, "150");
    EXPECT_DOUBLE_EQ(Find<CustomSlider>(Window, "Quality").Value(), 1);
    EXPECT_DOUBLE_EQ(Written(true).ImageEncoding.ImageQuality, 1);
    EXPECT_EQ(box.text(), "100");
    changed.clear();
    Enter(box, "abc");
    // Text that is no number still ends the entry and is reported once, but the quality stays at
    // 1.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(Written(false).ImageEncoding.ImageQuality, 1);
    // A number still being typed counts when the options are read.
    Type(box, "42.5");
    // 42.5 percent is 0.425. Reading the options must not rewrite the text under the user's
    // cursor, hence the check of the box afterwards.
    EXPECT_DOUBLE_EQ(Written(true).ImageEncoding.ImageQuality, 0.425);
    EXPECT_EQ(box.text(), "42.5");
}

TEST_F(Encoding, TiffOffersTheCcittKindsOnlyForOneBit) {
    using enum CustomTiffCompression;
    Open({{"a.jpg", MakeJpeg()}});
    ExportImageProfile profile;
    profile.ImageEncoding.TiffCompression = Ccitt4;
    encoding.LoadExportProfile(&profile);
    // While no TIFF is written, the stored choice stays.
    EXPECT_EQ(Written(false).ImageEncoding.TiffCompression, Ccitt4);
    auto options = encoding.GivenOptions();
    options.ExportFormat = CustomExportImageFormat::Tiff;
    // Format and pixel format are given in one call. A state in between, TIFF without the one-bit
    // format, could already drop the stored kind, as the change to RGB24Bit does below.
    options.ExportPixelFormat = CustomExportPixelFormat::Gray1Bit;
    encoding.SetGivenOptions(options);
    EXPECT_EQ(ItemsOf(Find<QComboBox>(Window, "TIFF compression")).size(), 8);
    EXPECT_EQ(Written(false).ImageEncoding.TiffCompression, Ccitt4);
    options.ExportPixelFormat = CustomExportPixelFormat::RGB24Bit;
    encoding.SetGivenOptions(options);
    EXPECT_EQ(ItemsOf(Find<QComboBox>(Window, "TIFF compression")).size(), 5);
    // The loss is real and not just hidden: even the stored form now reads Automatic, because the
    // kind left the list while TIFF was being written.
    EXPECT_EQ(Written(false).ImageEncoding.TiffCompression, Automatic);
}

TEST_F(Encoding, TheBackgroundIsOfferedWhereItCanShow) {
    Open({{"a.jpg", MakeJpeg()}, {"b.png", MakePng(TransparentCard({32, 24}))}});
    QSignalSpy changed(&encoding, &OutputOptionComponentBase::OptionsChanged);
    Click(Window, "Fill transparent parts with a color");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.takeFirst().at(0).toBool());
    EXPECT_TRUE(Shows("Pick a color"));
    EXPECT_TRUE(Written(true).AddBackgroundColor);

    // While the picker's flyout is open the window leaves the keys alone, and takes them back after: the rule of the
    // panel that holds the options sees to it.
    new FocusKeyBlock(Window, Workspace);
    // Asks the window anew at each call, so the same check serves before and after the flyout
    // closes.
    const auto blocked = [&] { return Workspace.UI().IsBlocked(UIFeature::CoreEscapeKeyPressEvents); };
    Click(Window, "Pick a color");
    EXPECT_TRUE(blocked());
    // A point near the lower left corner lies outside the flyout, and a click there closes it.
    Click(Window, QPoint(5, Window.height() - 5));
    EXPECT_FALSE(blocked());

    // A JPEG has no transparent parts, whatever its output; hidden, the background takes the default.
    selection.SetOutputFileSelectionOption(OutputFileSelectionOption::Current);
    // "Current" means the file on screen, so the checks below hold just while that is the JPEG and
    // not the transparent PNG.
    ASSERT_EQ(VisibleName(), "a.jpg");
    EXPECT_FALSE(Shows("Fill transparent parts with a color"));
    Convert(CustomExportImageFormat::Png);
    EXPECT_FALSE(Shows("Fill transparent parts with a color"));
    EXPECT_FALSE(Written(true).AddBackgroundColor);
    EXPECT_TRUE(Written(false).AddBackgroundColor);
}

TEST_F(Encoding, ATurnThatIsNoRightAngleLeavesCornersForTheBackground) {
    Open({{"a.jpg", MakeJpeg()}, {"b.jpg", MakeJpeg()}});
    EXPECT_FALSE(Shows("Fill transparent parts with a color"));
    // One turned file among the chosen ones is enough. The angle is written straight into the
    // saved properties, so the component has to be told to look again.
    File("b.jpg")->SavedProperties().FlipRotation = CustomFlipRotation{.Rotation = 30};
    encoding.UpdateControls();
    EXPECT_TRUE(Shows("Fill transparent parts with a color"));
    // Unless the export leaves the turn out.
    encoding.SetGivenOptions({.IncludeCurrentRotation = false});
    EXPECT_FALSE(Shows("Fill transparent parts with a color"));
    // A right angle maps a rectangle onto a rectangle and leaves no corners to fill. The empty
    // options bring the rotation back in, so it is the angle, not the flag, that hides the row
    // this time.
    File("b.jpg")->SavedProperties().FlipRotation = CustomFlipRotation{.Rotation = 90};
    encoding.SetGivenOptions({});
    EXPECT_FALSE(Shows("Fill transparent parts with a color"));
}

} // namespace
} // namespace Vistaloom
