/*
 * Drives the advanced image options and the encoding options through their widgets, and checks
 * which rows appear, what they offer and what ends up in an export profile. A file selection
 * component supplies the output files, so a folder has to be opened and its session set before the
 * options can follow the formats. From there a test changes something by loading a profile,
 * setting the given options or using a widget, then reads the result from the rows or from a
 * freshly populated profile. The last test lays the same components out in a scrolling column and
 * measures them instead.
 */
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/NumberBox.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportPrintCommonComponents/ExportImageAdvancedOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportImageEncodingOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

// Entries without text, such as the separators that QComboBox counts among its items, are left
// out, so the expected lists hold only names that can be read.
QStringList ItemsOf(const QComboBox& box) {
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        if (!box.itemText(i).isEmpty())
            names << box.itemText(i);
    return names;
}

// Puts the selection and the two option components in one window, wired the way Open does it.
// Names are looked up in the whole window, so a row is found whichever component shows it.
class Advanced : public testing::Test, public TestWorkspace {
protected:
    // The files are on disk before the folder is opened, and the folder is open before the
    // selection gets the session. Opening the section comes last: the hosted settings are hidden
    // while it is closed, and a test that starts from here expects its rows to be there.
    void Open(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, content] : files)
            Folder.Write(name, content);
        OpenFolder();
        selection.SetSession(&Session);
        selection.SetIsVisible(true);
        selection.SetOutputFileSelectionOption(OutputFileSelectionOption::All);
        // The casts give both list elements one pointer type; without them the type of the braced
        // list could not be deduced, since the two classes differ.
        for (OutputOptionComponentBase* component :
             {static_cast<OutputOptionComponentBase*>(&advanced), static_cast<OutputOptionComponentBase*>(&encoding)}) {
            component->SetOutputFileStore(&selection.OutputFileStore());
            component->SetWorkspace(&Workspace);
            component->SetIsVisible(true);
        }
        advanced.ToggleOptionsVisibility(true);
    }
    // Only the advanced component is told. The encoding component keeps the options it had, so its
    // rows say nothing about a format set here.
    void Convert(std::optional<CustomExportImageFormat> format, bool metadataOnly = false) {
        advanced.SetGivenOptions({.ExportFormat = format, .ModifyMetadataOnly = metadataOnly});
    }
    // Starts from a fresh profile, so a field the component does not write reads as its default.
    // With true the result is what an export would use, and options that do not apply now are left
    // out; with false remembered choices are written even while their row is gone.
    ExportImageProfile Written(bool useCurrentVisibilities) {
        ExportImageProfile profile;
        advanced.PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
        return profile;
    }
    bool Shows(const QString& name) { return TryFind<QWidget>(Window, name) != nullptr; }
    QComboBox& Box(const QString& name) { return Find<QComboBox>(Window, name); }

    // Window belongs to the TestWorkspace base, which is constructed before the members, so these
    // initializers may use it. The references are for access only: nothing in the fixture deletes
    // the components.
    OutputFileSelectionOptionComponent& selection = Window.Add(new OutputFileSelectionOptionComponent);
    ExportImageAdvancedOptionsComponent& advanced = Window.Add(new ExportImageAdvancedOptionsComponent);
    ExportImageEncodingOptionsComponent& encoding = Window.Add(new ExportImageEncodingOptionsComponent);
};

TEST_F(Advanced, OffersThePixelFormatsOfTheOutputFormat) {
    Open({{"a.jpg", MakeJpeg()}, {"b.jpg", MakeJpeg()}});
    // The full list is compared, so an extra entry or a changed order fails as much as a missing
    // one. Both inputs are JPEG and no conversion is set, which gives the single output format
    // this row needs.
    EXPECT_EQ(ItemsOf(Box("Pixel format")),
              (QStringList{"Auto", "Grayscale 8bpp integer", "RGB 24bpp integer", "CMYK 32bpp integer"}));
    EXPECT_TRUE(Shows("Chroma subsampling"));
    EXPECT_FALSE(Shows("Color palette"));
    Screenshot(Window, "export-advanced");

    Convert(CustomExportImageFormat::Gif);
    EXPECT_EQ(ItemsOf(Box("Pixel format")), (QStringList{"Auto", "Indexed 8bpp"}));
    // A JPEG never has a palette to keep.
    EXPECT_EQ(ItemsOf(Box("Color palette")), (QStringList{"Auto", "Create new (per frame)", "Create new (global)"}));
    EXPECT_FALSE(Shows("Color profile to embed"));

    Convert(CustomExportImageFormat::Heic);
    EXPECT_EQ(ItemsOf(Box("Pixel format")), (QStringList{"Auto", "RGB 32bpp (8-8-8 bit) integer"}));

    // The pixel format decides whether a palette applies, and the TIFF compressions.
    Convert(CustomExportImageFormat::Png);
    Choose(Box("Pixel format"), "Indexed 8bpp");
    EXPECT_EQ(advanced.ExportPixelFormat(), CustomExportPixelFormat::Indexed8Bit);
    EXPECT_FALSE(Shows("Color palette"));
    Choose(Box("Pixel format"), "RGB 24bpp integer");
    EXPECT_FALSE(Shows("Color palette"));

    // Changing only the metadata hides what concerns the pixels.
    Convert(CustomExportImageFormat::Jpeg, true);
    EXPECT_FALSE(Shows("Pixel format"));
    EXPECT_FALSE(Shows("Chroma subsampling"));
    EXPECT_TRUE(Shows("Embed a thumbnail"));
    EXPECT_TRUE(Shows("Color profile to embed"));
    EXPECT_TRUE(Shows("Resolution"));
}

TEST_F(Advanced, InputsOfSeveralFormatsHaveNoCommonPixelFormat) {
    Open({{"a.jpg", MakeJpeg()}, {"b.png", MakePng()}, {"c.gif", MakeGif()}});
    // No conversion is set, so three output formats remain and the row that needs a common one
    // goes. Rows that concern only some of the files stay, and the thumbnail note says which files
    // it means.
    EXPECT_FALSE(Shows("Pixel format"));
    EXPECT_EQ(advanced.EmbeddedThumbnailNote(), "(JPEG)");
    EXPECT_TRUE(ShowsText(Window, "for the JPEG files"));
    // The GIF stays a GIF, and may keep its palette.
    EXPECT_EQ(ItemsOf(Box("Color palette")),
              (QStringList{"Auto", "Keep existing", "Create new (per frame)", "Create new (global)"}));

    // A stored pixel format survives in a stored profile while no output offers it, and not in an export.
    ExportImageProfile profile;
    profile.ImageEncoding.PixelFormat = CustomExportPixelFormat::RGBA64Bit;
    advanced.LoadExportProfile(&profile);
    EXPECT_EQ(advanced.ExportPixelFormat(), CustomExportPixelFormat::Auto);
    EXPECT_EQ(Written(false).ImageEncoding.PixelFormat, CustomExportPixelFormat::RGBA64Bit);
    EXPECT_EQ(Written(true).ImageEncoding.PixelFormat, CustomExportPixelFormat::Auto);
    // With PNG as the one output format the row returns, and the remembered choice is selected
    // again without another load.
    Convert(CustomExportImageFormat::Png);
    EXPECT_EQ(Box("Pixel format").currentText(), "RGBA 64bpp integer");
}

TEST_F(Advanced, TheResolutionIsTypedOncePerAxisOrForBoth) {
    using enum ExportDpiOption;
    Open({{"a.jpg", MakeJpeg()}});
    EXPECT_FALSE(Shows("Resolution in dots per inch"));
    Choose(Box("Resolution"), "Specify, X = Y");
    Enter(Find<NumberBox>(Window, "Resolution in dots per inch"), "300");
    EXPECT_EQ(Written(true).ImageEncoding.DpiX, 300);
    EXPECT_EQ(Written(true).ImageEncoding.DpiY, 300);
    // Text that is no positive number must clear both axes. The 300 entered before may not linger,
    // or an export would carry a resolution that the box no longer shows.
    for (const QString text : {"0", "abc", "-5"}) {
        Enter(Find<NumberBox>(Window, "Resolution in dots per inch"), text);
        EXPECT_EQ(Written(true).ImageEncoding.DpiX, std::nullopt) << text.toStdString();
        EXPECT_EQ(Written(true).ImageEncoding.DpiY, std::nullopt) << text.toStdString();
    }
    Choose(Box("Resolution"), "Specify, X \u2260 Y");
    Enter(Find<NumberBox>(Window, "Horizontal resolution in dots per inch"), "72");
    // Still being typed, it counts.
    Type(Find<NumberBox>(Window, "Vertical resolution in dots per inch"), "96.5");
    EXPECT_EQ(Written(true).ImageEncoding.DpiY, 96.5);
    Choose(Box("Resolution"), "Match input");
    // The axes were typed as 72 and 96.5. Matching the input puts the default back in an export,
    // while a stored profile still gets both numbers, so they are not lost by trying another
    // entry.
    EXPECT_EQ(Written(true).ImageEncoding.DpiX, ExportImageProfile::Default().ImageEncoding.DpiX);
    EXPECT_EQ(Written(false).ImageEncoding.DpiX, 72);
    EXPECT_EQ(Written(false).ImageEncoding.DpiY, 96.5);
}

TEST_F(Advanced, TheEmbeddedProfileAndItsFile) {
    using enum ExportEmbedColorProfileOption;
    Open({{"a.jpg", MakeJpeg()}});
    ExportImageProfile profile;
    profile.ImageEncoding.EmbedColorProfileOption = {BuiltIn, BuiltInColorSpaceSetting::DisplayP3G22};
    advanced.LoadExportProfile(&profile);
    EXPECT_EQ(Box("Color profile to embed").currentText(), "Display P3");
    // A built-in color space that the box does not show has to bring it to Auto. Leaving Display
    // P3 from the load before would show a choice the profile does not contain.
    profile.ImageEncoding.EmbedColorProfileOption = {BuiltIn, BuiltInColorSpaceSetting::XyzD50};
    advanced.LoadExportProfile(&profile);
    EXPECT_EQ(Box("Color profile to embed").currentText(), "Auto");

    Choose(Box("Color profile to embed"), "None");
    EXPECT_FALSE(Shows("How to embed the profile"));
    Choose(Box("Color profile to embed"), "Custom");
    EXPECT_TRUE(Shows("How to embed the profile"));
    const auto icc = Folder.Write("display.icc", "not checked here");
    // The spy is created after Custom is chosen, because that choice could add signals of its own;
    // the count of 1 then belongs to setting the file alone.
    QSignalSpy changed(&advanced, &OutputOptionComponentBase::OptionsChanged);
    advanced.SetCustomEmbeddingColorProfileFile({icc, StorageFile::FromPath(icc)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Written(true).ImageEncoding.CustomEmbeddingColorProfile.Path, icc);
    // A refill of the list is nobody's choice: the file stays.
    Convert(CustomExportImageFormat::Png);
    EXPECT_EQ(Written(true).ImageEncoding.CustomEmbeddingColorProfile.Path, icc);
    // Another choice forgets it.
    Choose(Box("Color profile to embed"), "sRGB");
    // Reading with false is the stricter check: it also writes values whose row is hidden, so an
    // empty result means the file was really dropped and not merely left out.
    EXPECT_TRUE(Written(false).ImageEncoding.CustomEmbeddingColorProfile.IsEmpty());
    EXPECT_TRUE(advanced.CustomEmbeddingColorProfile().IsEmpty());
}

TEST_F(Advanced, TheSectionOpensAndClosesWithTheHostedSettings) {
    Open({{"a.jpg", MakeJpeg()}});
    QSignalSpy toggled(&advanced, &ExportImageAdvancedOptionsComponent::AreOptionsVisibleChanged);
    EXPECT_TRUE(advanced.ImageProcessingSettings().IsVisible());
    Click(Window, "Hide");
    EXPECT_FALSE(advanced.AreOptionsVisible());
    EXPECT_FALSE(advanced.ImageProcessingSettings().IsVisible());
    EXPECT_TRUE(TryFind(Window, "Show"));
    // The section is closed already, so this call changes nothing and must not signal: the count
    // stays at the one from Hide.
    advanced.ToggleOptionsVisibility(false);
    EXPECT_EQ(toggled.count(), 1);
    // Closed, its choices still go into an export.
    ExportImageProfile profile;
    profile.ImageEncoding.JpegSubsamplingMode = CustomJpegSubsamplingMode::YCbCr444;
    advanced.LoadExportProfile(&profile);
    // The flag asks which options apply to the output, not whether the section is folded. If
    // folding counted, closing the section would quietly put the subsampling back to its default.
    EXPECT_EQ(Written(true).ImageEncoding.JpegSubsamplingMode, CustomJpegSubsamplingMode::YCbCr444);
    Click(Window, "Show");
    EXPECT_TRUE(advanced.ImageProcessingSettings().IsVisible());
    // The title opens and closes it as its chevron does.
    QWidget& title = Find<QLabel>(Window, "Advanced options");
    Click(title, title.rect().center());
    EXPECT_FALSE(advanced.AreOptionsVisible());
    Click(title, title.rect().center());
    EXPECT_TRUE(advanced.AreOptionsVisible());
    // One signal from Hide, one from Show and two from the clicks on the title. Loading a profile
    // in between adds none.
    EXPECT_EQ(toggled.count(), 4);
    // A hidden host hides the hosted settings too.
    advanced.SetIsVisible(false);
    EXPECT_FALSE(advanced.ImageProcessingSettings().IsVisible());
    // The section was left open when its host was hidden, so showing the host is enough to bring
    // the hosted settings back.
    advanced.SetIsVisible(true);
    EXPECT_TRUE(advanced.ImageProcessingSettings().IsVisible());
    // The print flag goes on to the hosted settings and changes nothing else: every row stays, every field is written.
    Choose(Box("Resolution"), "Specify, X = Y");
    Enter(Find<NumberBox>(Window, "Resolution in dots per inch"), "300");
    advanced.SetIsOutputForPrinting(true);
    EXPECT_TRUE(advanced.ImageProcessingSettings().IsOutputForPrinting());
    EXPECT_TRUE(Shows("Resolution"));
    EXPECT_TRUE(Shows("Chroma subsampling"));
    // Two choices made in different ways have to come through: the subsampling loaded while the
    // section was closed, and the 300 typed just before the flag was set.
    const ExportImageProfile printed = Written(true);
    EXPECT_EQ(printed.ImageEncoding.JpegSubsamplingMode, CustomJpegSubsamplingMode::YCbCr444);
    EXPECT_EQ(printed.ImageEncoding.DpiX, 300);
}

/// One profile with a value off its default in every field of the two components, loaded and written again.
TEST_F(Advanced, EveryComponentWritesBackWhatItLoaded) {
    // b.tif is written without content, so its ending is all that can mark it as a TIFF. It makes
    // the outputs two formats, which the second pass below depends on.
    Open({{"a.png", MakePng(TransparentCard({32, 24}))}, {"b.tif", std::string()}});
    ExportImageProfile profile;
    profile.ModifyMetadataOnly = false;
    profile.PreserveMetadata = CustomPreserveMetadataOption::All;
    profile.AddBackgroundColor = true;
    profile.BackgroundColorString = "#FF336699";
    // A reference, not a copy: the assignments below change profile itself, and the checks at the
    // end read the expected values through it.
    ExportProfileImageEncoding& e = profile.ImageEncoding;
    e.PreferPixelFormatWithTransparency = true;
    e.ImageQuality = 0.55;
    e.PngCompression = CustomPngCompression::Paeth;
    e.TiffCompression = CustomTiffCompression::Zip;
    e.PixelFormat = CustomExportPixelFormat::RGBA64Bit;
    e.JpegSubsamplingMode = CustomJpegSubsamplingMode::YCbCr422;
    e.EmbedColorProfileOption = {ExportEmbedColorProfileOption::BuiltIn, BuiltInColorSpaceSetting::AdobeRgb};
    e.EmbedColorProfileMethod = ExportEmbedColorProfileMethod::NoExifTag;
    e.OutputColorPalette = CustomExportColorPaletteOption::CreateNewPerFrame;
    e.EmbedThumbnail = true;
    e.DpiOption = ExportDpiOption::SpecifyNonUniform;
    // The axes differ, so a mix-up of the two, or one value written to both, would show.
    e.DpiX = 150;
    e.DpiY = 75.5;

    // Each pass loads the profile again and writes into a new one, so nothing the first pass wrote
    // can make the second succeed.
    for (bool useCurrentVisibilities : {false, true}) {
        for (OutputOptionComponentBase* component :
             {static_cast<OutputOptionComponentBase*>(&advanced), static_cast<OutputOptionComponentBase*>(&encoding)})
            component->LoadExportProfile(&profile);
        ExportImageProfile written;
        // Both components fill the same profile in turn, so each must leave the other's fields
        // alone; otherwise the later call would wipe what the earlier one wrote.
        encoding.PopulateExportProfileFromCurrentOptions(written, useCurrentVisibilities);
        advanced.PopulateExportProfileFromCurrentOptions(written, useCurrentVisibilities);
        ExportImageProfile expected = profile;
        if (useCurrentVisibilities) {
            // Two formats: no common pixel format; neither PNG nor TIFF takes a quality, a subsampling, a thumbnail.
            expected.ImageEncoding.PixelFormat = CustomExportPixelFormat::Auto;
        }
        EXPECT_TRUE(written.IsEqualTo(expected)) << useCurrentVisibilities;
        // These fields are also compared directly, so they are checked whatever IsEqualTo takes
        // into account.
        EXPECT_EQ(written.ImageEncoding.EmbedColorProfileOption, e.EmbedColorProfileOption);
        EXPECT_EQ(written.ImageEncoding.DpiY, 75.5);
        EXPECT_EQ(written.BackgroundColorString, "#FF336699");
    }
}

} // namespace
} // namespace Vistaloom

namespace Vistaloom {
namespace {

/// Both components in a scrolling column, as a panel holds them, in both themes and in a narrow window.
TEST(ImageOptionsLook, NothingIsSquashedInEitherThemeOrANarrowWindow) {
    // Every case builds its own workspace, since size and theme are given at construction. At 250
    // pixels high the narrow window is far shorter than the others, which puts the most pressure
    // on the column to shrink its rows instead of scrolling.
    struct Case {
        QSize size;
        bool isDark;
        QString name;
    };
    for (const auto& [size, isDark, name] :
         {Case{{420, 1000}, true, "dark"}, Case{{420, 1000}, false, "light"}, Case{{320, 250}, true, "narrow"}}) {
        TestWorkspace app(size, isDark);
        app.Folder.Write("a.jpg", MakeJpeg());
        app.Folder.Write("b.png", MakePng(TransparentCard({32, 24})));
        app.OpenFolder();
        auto* selection = new OutputFileSelectionOptionComponent;
        auto* encoding = new ExportImageEncodingOptionsComponent;
        auto* advanced = new ExportImageAdvancedOptionsComponent;
        auto* content = new QWidget;
        // Setting the layout makes content the parent of the widgets in it, which is what lets the
        // findChildren call below reach them and everything inside them.
        content->setLayout(Column({selection, encoding, advanced, Stretch{}}));
        content->layout()->setContentsMargins(16, 16, 16, 16);
        app.Window.Add(new ScrollArea(content));
        selection->SetSession(&app.Session);
        selection->SetIsVisible(true);
        selection->SetOutputFileSelectionOption(OutputFileSelectionOption::All);
        for (OutputOptionComponentBase* component :
             {static_cast<OutputOptionComponentBase*>(encoding), static_cast<OutputOptionComponentBase*>(advanced)}) {
            component->SetOutputFileStore(&selection->OutputFileStore());
            component->SetWorkspace(&app.Workspace);
            component->SetIsVisible(true);
        }
        advanced->ToggleOptionsVisibility(true);
        encoding->SetGivenOptions({.ExportFormat = std::nullopt});
        Click(app.Window, "Fill transparent parts with a color");
        // Qt redoes layouts through posted events, so heights read straight after the toggle and
        // the click could still be those of the earlier layout.
        Settle();
        // findChildren returns hidden widgets too, and their size says nothing about the layout,
        // so only visible combo boxes and labels are measured. One lower than its minimum size
        // hint would have its text cut off.
        for (QWidget* widget : content->findChildren<QWidget*>())
            if (widget->isVisible() && (qobject_cast<QComboBox*>(widget) || qobject_cast<QLabel*>(widget)))
                EXPECT_GE(widget->height(), widget->minimumSizeHint().height())
                    << name.toStdString() << ": " << NameOf(*widget).toStdString();
        // Content wider than the window would have to be scrolled sideways; in the narrow case it
        // has to fit into 320 pixels, margins included.
        EXPECT_LE(content->width(), size.width());
        Screenshot(app.Window, "export-image-options-" + name);
    }
}

} // namespace
} // namespace Vistaloom
