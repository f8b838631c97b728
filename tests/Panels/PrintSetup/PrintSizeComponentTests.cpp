/*
 * Checks how the print size options turn controls into a PrintSizeProfile and back. The fixture
 * shows one PrintSizeComponent in a test window, backed by a caching file store whose list a test
 * can swap. Tests choose, click and type by control name, then compare the controls' texts, the
 * rows shown or the profile that the component fills in. What is offered depends on the size mode,
 * the images per page and the number of files, so the order of steps within a test matters.
 */
#include "CoreComponents/TextBox.h"
#include "Panels/PrintSetup/PrintSizeComponent.h"
#include "Support/Printers.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QComboBox>
#include <QSignalSpy>

#include <cmath>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class PrintSize : public testing::Test, public TestWorkspace {
protected:
    PrintSize() {
        OpenPhotos(2);
        // Two photos are open but the component starts with one, so that a test can bring in the
        // second and see what changes.
        SetFiles({File("img1.jpg")});
        size.SetWorkspace(&Workspace);
        size.SetOutputFileStore(&store);
        size.SetIsVisible(true);
        Window.show();
        Settle();
    }
    TextBox& Box(const QString& name) { return Find<TextBox>(size, name); }
    QComboBox& Combo(const QString& name) { return Find<QComboBox>(size, name); }
    QStringList Items(const QString& name) {
        QStringList items;
        QComboBox& box = Combo(name);
        for (int at = 0; at < box.count(); ++at)
            items << box.itemText(at);
        return items;
    }
    void Commit(const QString& name, const QString& text) { Enter(Box(name), text); }
    // Fills a fresh profile from the controls. With true, the values of hidden rows are left out;
    // with false they are read as well, as the resolution checks show with the hidden width.
    PrintSizeProfile Populated(bool useCurrentVisibilities = true) {
        PrintProfile profile;
        size.PopulatePrintProfileFromCurrentOptions(profile, useCurrentVisibilities);
        return profile.PrintSize;
    }

    void SetFiles(CustomFileList list) {
        // The list is replaced before the store is told, because the store fetches it through a
        // callback that reads this member.
        files = std::move(list);
        store.HandleFilesChanged();
    }

    CustomFileList files;
    CachingCustomFileStore store{[this] { return files; }};
    PrintSizeComponent& size = Window.Add(new PrintSizeComponent);
};

// Choosing how many images a page holds hides the scale of a page of one, below the choice: the choice and its number
// box stay where the pointer left them.
TEST_F(PrintSize, TheImagesPerPageChoiceStaysUnderThePointer) {
    QComboBox& perPage = Combo("Images per page");
    const QPoint before = perPage.mapTo(&Window, QPoint());
    Choose(perPage, "Specify");
    Commit("Number of images per page", "4");
    // The scale has to be gone here, or the unchanged position below would prove nothing.
    ASSERT_FALSE(TryFind<QComboBox>(size, "Scale"));
    EXPECT_EQ(perPage.mapTo(&Window, QPoint()), before);
}

TEST_F(PrintSize, StartsFromTheDefaultProfileAndWritesItBack) {
    EXPECT_EQ(Combo("Unit").currentText(), "cm");
    EXPECT_EQ(Combo("Scale").currentText(), "Fit");
    EXPECT_EQ(Combo("Images per page").currentText(), "One");
    EXPECT_EQ(Combo("Horizontal position").currentText(), "Center");
    EXPECT_EQ(Combo("Vertical position").currentText(), "Center");
    EXPECT_EQ(Box("Left margin").text(), "0");
    EXPECT_TRUE(size.IsAutoRotateRowShown());
    EXPECT_FALSE(size.IsMatchPrinterDpiRowShown());
    EXPECT_FALSE(size.IsSizeRowShown());
    // One file on the whole page.
    EXPECT_EQ(Items("Images per page"), (QStringList{"One", "Specify"}));
    // "Fit, keep space between images" is absent while the picture fills the page; it comes with a
    // set size.
    EXPECT_EQ(Items("Scale"), (QStringList{"Fit", "Fill", "Stretch"}));
    EXPECT_EQ(Populated(), PrintProfile::Default().PrintSize);
    Screenshot(Window, "print-size");
}

TEST_F(PrintSize, ConvertsLengthsWhenTheUnitChangesAndLeavesEmptyOnesAlone) {
    QSignalSpy changed(&size, &OutputOptionComponentBase::OptionsChanged);
    Click(size, "Set the printed size");
    Commit("Width", "10");
    // Not a number, so the box stays empty, and the change of unit must not turn that into a 0.
    Commit("Height", "abc");
    Commit("Top margin", "2.54");
    Choose(Combo("Unit"), "in");
    // 10 / 2.54 = 3.93701, shown as 3.937. Going back, 3.937 x 2.54 is 9.99998, yet the box must
    // show 10 again.
    EXPECT_EQ(Box("Width").text(), "3.937");
    EXPECT_EQ(Box("Height").text(), "");
    EXPECT_EQ(Box("Top margin").text(), "1");
    Choose(Combo("Unit"), "cm");
    EXPECT_EQ(Box("Width").text(), "10");
    EXPECT_THAT(changed, testing::Contains(QVariantList{true}));
    {
        // Changes made under a deferral come out as one.
        const auto held = size.DeferOptionsChanged();
        // Counted with the deferral already held, so neither change of unit below may add a signal
        // until the block ends.
        const auto count = changed.count();
        Choose(Combo("Unit"), "mm");
        Choose(Combo("Unit"), "in");
        EXPECT_EQ(changed.count(), count);
    }
    EXPECT_EQ(changed.last(), QVariantList{true});
}

TEST_F(PrintSize, ReadsTextsAsTheLayoutUsesThem) {
    struct Case {
        QString width;
        std::optional<double> expected;
    };
    Click(size, "Set the printed size");
    // The valid text comes last on purpose: its 12.5 stays in the box and is read again below,
    // once the width is hidden.
    for (const Case& c : {Case{"-5", {}}, Case{"abc", {}}, Case{"", {}}, Case{" 12.5 ", 12.5}}) {
        Commit("Width", c.width);
        EXPECT_EQ(Populated().PrintWidth, c.expected) << c.width.toStdString();
    }
    // A margin emptied shows 0 again at the next refresh.
    Commit("Left margin", "");
    size.UpdateControls();
    EXPECT_EQ(Box("Left margin").text(), "0");

    Choose(Combo("Images per page"), "Specify");
    // A count that cannot be used comes out as 1, so a page is never asked to hold zero images or
    // fewer.
    for (const QString& text : {"0", "-3", "x"}) {
        Commit("Number of images per page", text);
        EXPECT_EQ(Populated().SpecifiedImagesPerPage, 1) << text.toStdString();
    }
    // Specifying 1 behaves like a page of one: the rows follow the number, not the choice of
    // "Specify". At 2, auto-rotation goes and matching the printer's DPI appears, even with a
    // single file.
    Commit("Number of images per page", "1");
    EXPECT_TRUE(size.IsAutoRotateRowShown());
    Commit("Number of images per page", "2");
    EXPECT_FALSE(size.IsAutoRotateRowShown());
    EXPECT_TRUE(size.IsMatchPrinterDpiRowShown());
    EXPECT_EQ(Populated().SpecifiedImagesPerPage, 2);
    EXPECT_FALSE(Populated().AutoRotateImages);

    Click(size, "Set the resolution");
    Choose(Combo("Resolution"), "Specify, X = Y");
    Commit("Both", "300");
    const PrintSizeProfile dpi = Populated();
    EXPECT_EQ(dpi.OutputDimensionsOption, PrintImageOutputDimensionsOption::SpecifyDpi);
    EXPECT_EQ(dpi.ImageDpi, Point(300, 300));
    // The hidden size is not used.
    EXPECT_EQ(dpi.PrintWidth, std::nullopt);
    // Ignoring visibility brings back the 12.5 typed before the switch to a resolution.
    EXPECT_EQ(Populated(false).PrintWidth, 12.5);
    Commit("Both", "-3");
    // Unlike a width, which becomes empty, a negative resolution becomes 0 on both axes.
    EXPECT_EQ(Populated().ImageDpi, Point(0, 0));
    // A number too large for the point stays finite.
    Commit("Both", "1e300");
    EXPECT_TRUE(std::isfinite(Populated().ImageDpi->X));
}

TEST_F(PrintSize, ABoxRefusesTextThatIsNoNumberAndKeepsItsValue) {
    Click(size, "Set the printed size");
    Commit("Width", "12");
    Choose(Combo("Images per page"), "Specify");
    Commit("Number of images per page", "3");
    Commit("Left margin", "1.25");
    for (const QString name : {"Left margin", "Width", "Number of images per page"}) {
        const QString shown = Box(name).text();
        // Two decimal points: the text must be refused whole, not read as 1.5.
        Commit(name, "1.5.5");
        EXPECT_EQ(Box(name).text(), shown) << name.toStdString();
    }
    const PrintSizeProfile after = Populated();
    EXPECT_EQ(after.MinImageMargin.Left, 1.25);
    EXPECT_EQ(after.PrintWidth, 12);
    EXPECT_EQ(after.SpecifiedImagesPerPage, 3);
}

TEST_F(PrintSize, OffersWhatTheSizeModeAndTheOutputsAllow) {
    Click(size, "Set the printed size");
    Choose(Combo("Scale"), "Fit, keep space between images");
    EXPECT_EQ(Items("Images per page"), (QStringList{"One", "As many as possible", "Specify"}));
    Click(size, "Fill the page");
    // Filling the page withdraws the scale that keeps space, so the selection falls back to "Fit".
    EXPECT_EQ(Combo("Scale").currentText(), "Fit");

    SetFiles({File("img1.jpg"), File("img2.jpg")});
    EXPECT_EQ(Items("Images per page"), (QStringList{"One", "All on one page", "Specify"}));
    EXPECT_TRUE(size.IsMatchPrinterDpiRowShown());
    Click(size, "Set the printed size");
    // The distinct variant needs more than one file; with img1.jpg alone it was not in the list.
    EXPECT_EQ(Items("Images per page"),
              (QStringList{"One", "As many as possible, distinct", "As many as possible", "Specify"}));
    Choose(Combo("Images per page"), "As many as possible");
    EXPECT_FALSE(size.IsAutoRotateRowShown());
    EXPECT_FALSE(size.IsAlignmentRowShown());
    EXPECT_TRUE(size.IsMatchPrinterDpiRowShown());
    EXPECT_EQ(Populated().ImagesPerPageOption, ImagesPerPageOption::Max);
}

TEST_F(PrintSize, LoadsAProfileInItsOwnUnit) {
    PrintProfile profile;
    profile.PrintSize.Units = CustomPrintUnit::In;
    profile.PrintSize.OutputDimensionsOption = PrintImageOutputDimensionsOption::SpecifySize;
    profile.PrintSize.PrintWidth = 4.25;
    profile.PrintSize.MinImageMargin = CustomPrintMargin(0.5);
    profile.PrintSize.ScaleOption = CustomPrintScaleOption::FitKeepSpace;
    size.LoadPrintProfile(&profile);
    EXPECT_EQ(Combo("Unit").currentText(), "in");
    // The profile's lengths are already in inches, so 4.25 is shown as it stands and not converted
    // from the centimetres selected before.
    EXPECT_EQ(Box("Width").text(), "4.25");
    EXPECT_EQ(Box("Right margin").text(), "0.5");
    EXPECT_EQ(Populated(), profile.PrintSize);
    // A null profile stands for the default one, and must also clear the unit, width and margins
    // just loaded.
    size.LoadPrintProfile(nullptr);
    EXPECT_EQ(Populated(), PrintProfile::Default().PrintSize);
}

} // namespace
} // namespace Vistaloom
