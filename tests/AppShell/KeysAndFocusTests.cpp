// Where the keys go in the assembled program once a dialog, a panel or a slider has had them: keys that reach the
// window past a control are its shortcuts, and a letter flags the photo.
#include "AssembledPage.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/TextBox.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ImageGridComponent/ImageGrid.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "MainImageComponent/MainImage.h"
#include "MainImageComponent/MediaLoadErrorMessageElement.h"
#include "MediaPlayback/Bars/CustomMediaControls.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Panels/MetadataDetails/MetadataDetailsPanel.h"
#include "Settings/Model/AppSettings.h"
#include "Support/SmallFileSystem.h"
#include "Workspace/Layout/MediaLayoutState.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

class KeysAndFocusTest : public testing::Test {
protected:
    KeysAndFocusTest() = default;

    bool IsFlagged(const QString& name) const {
        const CustomFilePtr file = app.Session().CurrentFile();
        return file && file->File()->Name() == name && file->IsFlagged;
    }

    QWidget* Focus() const { return app.Window.focusWidget(); }

    DialogBase* OpenDialog() const { return dynamic_cast<DialogBase*>(app.Workspace().CurrentlyOpenDialog()); }

    /// On img1.jpg, with its fields editable at once, and the first edit's warning if asked for.
    MediaInfoPanel& OpenFileInfoOnAPhoto(bool warns) {
        app.OpenPhotos(1);
        app.ChangeAppSettings([warns](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = warns;
            settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
        });
        return app.OpenPanel<MediaInfoPanel>(PanelType::MediaInfoPanel);
    }

    AssembledPage app;
};

// A title that cannot be saved: the message takes every key while it is shown, and its OK gives them back to the title.
TEST_F(KeysAndFocusTest, AFailedSaveOfATitleLeavesItsKeysWithTheMessageAndThenWithTheTitle) {
    const SmallFileSystem disk(1 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    ASSERT_TRUE(app.LaunchTitledPhotoOn(disk, [](AppSettings& settings) {
        settings.SavedSessionSettings.EditMetadataSaveOption = EditMetadataSaveOption::SaveOnEnter;
    }));
    app.Workspace().TogglePanel(PanelType::MediaInfoPanel, {});
    MediaInfoPanel* panel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (panel = TryFind<MediaInfoPanel>(app.Window)) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return panel->ViewModel().FileInfo().Info().TitleString == "Ant"; }));
    Await(panel->StartEdit(MediaInfoField::Title));
    auto& title = *qobject_cast<QPlainTextEdit*>(panel->Editor(MediaInfoField::Title).FocusTarget());
    ASSERT_TRUE(WaitUntil([&] { return Focus() == &title; }));
    disk.Fill();

    title.setPlainText("Bee");
    PressKey(app.Window, Qt::Key_Return);
    DialogBase* message = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (message = dynamic_cast<DialogBase*>(app.Workspace().CurrentlyOpenDialog())); }));
    // The end of the save enables the title again, which then asks for the focus back.
    ASSERT_TRUE(WaitUntil([&] { return !panel->ViewModel().EditInfo().IsSaving(MediaInfoField::Title); }));
    Settle();
    EXPECT_TRUE(message->isAncestorOf(Focus()));
    PressKey(app.Window, Qt::Key_X);
    EXPECT_EQ(title.toPlainText(), "Bee");
    EXPECT_FALSE(IsFlagged("photo.jpg"));

    PressKey(app.Window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().CurrentlyOpenDialog() == nullptr; }));
    EXPECT_EQ(Focus(), &title);
    // The keys are the title's again: no second save, no flag, no question about deleting.
    PressKey(app.Window, Qt::Key_X);
    PressKey(app.Window, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr);
    EXPECT_FALSE(IsFlagged("photo.jpg"));
    EXPECT_TRUE(panel->ViewModel().EditInfo().IsEditing(MediaInfoField::Title));
    EXPECT_TRUE(std::filesystem::exists(disk / "photo.jpg"));
}

// An export that closes its panel hands the keys to the picture, not to the next button of the window: Enter would
// hide the menu, and a letter flag the photo.
TEST_F(KeysAndFocusTest, AnExportThatClosesItsPanelGivesTheKeysToThePicture) {
    app.OpenPhotos(1);
    PressKey(app.Window, Qt::Key_E, Qt::AltModifier);
    ExportPanel* exportPanel = nullptr;
    // Until the panel has its file, there is nothing to export and the button only closes it; until it has read its
    // defaults, its buttons are not set for the file; until its preview has come, which moves them, a click may miss.
    ASSERT_TRUE(WaitUntil([&] {
        return (exportPanel = TryFind<ExportPanel>(app.Window)) && exportPanel->Modify().GetFiles().size() == 1 &&
               exportPanel->Modify().AreInitialDefaultsLoaded() && !exportPanel->Modify().Preview().IsUpdating() &&
               exportPanel->Modify().Button(ExportModifySavingType::Normal).isEnabled();
    }));
    Settle();
    Click(exportPanel->Modify().Button(ExportModifySavingType::Normal));
    AnswerFilePicker(app.Folder / "exported.jpg");
    ASSERT_TRUE(WaitUntil([&] { return !exportPanel->IsOpen(); }));
    Settle();
    EXPECT_TRUE(std::filesystem::exists(app.Folder / "exported.jpg"));
    EXPECT_EQ(Focus(), app.Page.get());
    PressKey(app.Window, Qt::Key_Return);
    EXPECT_TRUE(app.Workspace().IsMainMenuOpen());
}

// A clicked slider of an effect takes the arrows, the page keys, Home and End; a click on the picture takes them back.
TEST_F(KeysAndFocusTest, AClickedEffectSliderHasTheKeysUntilThePictureIsClicked) {
    app.OpenPhotos(2, {320, 240});
    PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
    EffectsPanel* panel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (panel = TryFind<EffectsPanel>(app.Window)) != nullptr; }));
    Q_EMIT panel->AddMenu().AddEffectRequested(ExposureEffectData::Create(), nullptr, SavedEffectSourceNone, false,
                                               false);
    CustomSlider* slider = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (slider = TryFind<CustomSlider>(*panel, "Exposure")) != nullptr; }));
    Settle();

    Click(*slider);
    // Otherwise the arrows step through the photos, and the next one has an editor of its own.
    ASSERT_EQ(Focus(), slider);
    const double clicked = slider->Value();
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_GT(slider->Value(), clicked);
    PressKey(app.Window, Qt::Key_Left);
    PressKey(app.Window, Qt::Key_Left);
    EXPECT_LT(slider->Value(), clicked);
    PressKey(app.Window, Qt::Key_End);
    EXPECT_EQ(slider->Value(), slider->Maximum());
    PressKey(app.Window, Qt::Key_PageDown);
    EXPECT_LT(slider->Value(), slider->Maximum());
    PressKey(app.Window, Qt::Key_Home);
    EXPECT_EQ(slider->Value(), slider->Minimum());
    Settle();
    EXPECT_EQ(app.CurrentName(), "img1.jpg");

    const QRect picture = app.Page->CurrentImage().rect();
    Click(app.Page->CurrentImage(), picture.center());
    EXPECT_FALSE(slider->hasFocus());
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_TRUE(app.WaitUntilShown("img2.jpg"));
    EXPECT_EQ(slider->Value(), slider->Minimum());
}

// The confirmation of a title for three files, answered with a double click on Yes or with Enter held down: the save
// goes ahead, and what is left of the answer does not reach what lies beneath: the second click would open the photo
// under it in the grid and drop the selection, the repeats of Enter would open the editor of another field.
TEST_F(KeysAndFocusTest, WhatIsLeftOfTheAnswerThatClosedADialogStaysWithIt) {
    app.OpenPhotos(3);
    app.ChangeAppSettings([](AppSettings& settings) {
        settings.ShowEditMetadataWarningDialog = false;
        settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
    });
    PressKey(app.Window, Qt::Key_G);
    auto& grid = Find<ImageGrid>(app.Window);
    ASSERT_TRUE(WaitUntil([&] { return app.Session().FilesOrdered().size() == 3; }));
    const CustomFileList all = app.Session().FilesOrdered();
    app.Session().Selection().SetSelectedFiles(all, all.front());
    auto& panel = app.OpenPanel<MediaInfoPanel>(PanelType::MediaInfoPanel);
    const auto isSaving = [&] { return panel.ViewModel().EditInfo().IsSaving(MediaInfoField::Title); };
    const auto holdEnter = [&] {
        // As X11 sends a held key: a press, then its repeats as a release and a press at one time.
        const auto send = [&](QEvent::Type type, quint64 time) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, "\r");
            key.setTimestamp(time);
            QCoreApplication::sendEvent(app.Window.windowHandle(), &key);
        };
        send(QEvent::KeyPress, 1000);
        ASSERT_TRUE(WaitUntil([&] { return !isSaving() && !OpenDialog(); }));
        Settle();
        for (const quint64 time : {1660, 1700, 1740}) {
            send(QEvent::KeyRelease, time);
            send(QEvent::KeyPress, time);
        }
        send(QEvent::KeyRelease, 1780);
    };

    for (const QString text : {"Bee", "Wasp"}) {
        SCOPED_TRACE(text.toStdString());
        Await(panel.StartEdit(MediaInfoField::Title));
        auto& title = *qobject_cast<QPlainTextEdit*>(panel.Editor(MediaInfoField::Title).FocusTarget());
        title.setPlainText(text);
        PressKey(app.Window, Qt::Key_Return);
        DialogBase* question = nullptr;
        ASSERT_TRUE(
            WaitUntil([&] { return (question = OpenDialog()) && question->Message().startsWith("You are about"); }));
        Settle();
        if (text == "Bee") {
            auto& yes = Find<QPushButton>(*question, "Yes");
            // Over the grid's photos, as the dialog lies in the middle of the window.
            ASSERT_TRUE(grid.rect().contains(grid.mapFrom(&app.Window, yes.mapTo(&app.Window, yes.rect().center()))));
            DoubleClick(yes, yes.rect().center());
        } else {
            holdEnter();
        }
        EXPECT_TRUE(WaitUntil([&] { return !isSaving() && !OpenDialog(); }));
        Settle();
        EXPECT_EQ(app.Workspace().CurrentViewMode(), UIMediaViewModeOption::Grid);
        EXPECT_EQ(app.Session().SelectedFiles().size(), 3U);
        for (int field = 0; field < MediaInfoFieldCount; ++field)
            EXPECT_FALSE(panel.ViewModel().EditInfo().IsEditing(MediaInfoField(field))) << field;
        EXPECT_TRUE(WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == text; }));
    }
}

// The refusal to write a file's metadata over the file itself comes in place of the busy notice, which has no button;
// its OK takes Enter and Space all the same.
TEST_F(KeysAndFocusTest, AMessageThatFollowsABusyNoticeClosesOnEnterAndSpace) {
    app.OpenPhotos(1);
    const std::filesystem::path photo = app.Folder / "img1.jpg";
    const auto size = std::filesystem::file_size(photo);
    auto& panel = app.OpenPanel<MetadataDetailsPanel>(PanelType::MetadataDetailsPanel);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        auto& save = Find<QPushButton>(panel, "Save as CSV...");
        ASSERT_TRUE(WaitUntil([&] { return save.isEnabled(); }));
        Click(save);
        AnswerFilePicker(photo);
        DialogBase* message = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (message = OpenDialog()) && message->Title() == "Error"; }));
        EXPECT_TRUE(message->Message().startsWith("The shown file cannot be replaced with its own metadata"));
        PressKey(app.Window, key);
        EXPECT_TRUE(WaitUntil([&] { return !OpenDialog(); })) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(std::filesystem::file_size(photo), size);
}

// F1 in an effect's value box opens the help, and what was typed there is entered first, as leaving the box does.
TEST_F(KeysAndFocusTest, AShortcutTypedInAValueBoxEntersItsText) {
    app.OpenPhotos(1, {320, 240});
    auto& panel = app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    Q_EMIT panel.AddMenu().AddEffectRequested(ExposureEffectData::Create(), nullptr, SavedEffectSourceNone, false,
                                              false);
    CustomSlider* slider = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (slider = TryFind<CustomSlider>(panel, "Exposure")) != nullptr; }));
    auto& box = Find<TextBox>(panel, "Exposure");
    Type(box, "1.5");
    // The value as the shortcut comes to act, before the rename takes the focus.
    std::optional<double> valueAtShortcut;
    const QObject watching;
    QObject::connect(&app.Workspace(), &IUIManager::WindowKeyDownPreview, &watching,
                     [&](const WindowKeyDownPreviewEventArgs& key) {
                         if (key.KeyCode == VirtualKey::F1)
                             valueAtShortcut = slider->Value();
                     });
    PressKey(app.Window, Qt::Key_F1);
    EXPECT_TRUE(WaitUntil([&] { return app.Workspace().IsPanelOpen(PanelType::HelpPanel); }));
    EXPECT_EQ(valueAtShortcut, 1.5);
    EXPECT_EQ(slider->Value(), 1.5);
}

// A readout clicked for its text copies what is selected of it with Ctrl+C, and lets the other keys through to the
// window's shortcuts, but for those on the photo and the list: Ctrl+C copies no photo, X flags none, Right steps not.
TEST_F(KeysAndFocusTest, AClickedReadoutCopiesItsSelectedTextAndLetsTheViewsKeysThrough) {
    app.OpenPhotos(2);
    auto& panel = app.OpenPanel<PanelBase>(PanelType::ImageInspectorPanel);
    auto* readout = &Find<QLabel>(panel, "Pick a point of the image.");
    Click(*readout);
    ASSERT_EQ(Focus(), readout);
    readout->setSelection(0, 4);
    QGuiApplication::clipboard()->setText("Left as it was");
    PressKey(app.Window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Pick");
    readout->setSelection(0, 0);
    PressKey(app.Window, Qt::Key_C, Qt::ControlModifier);
    PressKey(app.Window, Qt::Key_X);
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Pick");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasUrls()) << "Ctrl+C copied the photo";
    EXPECT_FALSE(IsFlagged("img1.jpg"));
    EXPECT_EQ(app.CurrentName(), "img1.jpg");

    const double scale = app.Workspace().Layout().State().Scale();
    PressKey(app.Window, Qt::Key_Up);
    EXPECT_GT(app.Workspace().Layout().State().Scale(), scale);
    EXPECT_EQ(Focus(), readout);
}

// The top bar hidden with its own Hide, reached with Tab, gives the keys to the picture: Space opens the bar again, and
// Enter and Space go on doing what they do on the picture, not on the hidden button.
TEST_F(KeysAndFocusTest, TheTopBarHiddenWithItsOwnButtonGivesTheKeysToThePicture) {
    app.OpenPhotos(2);
    app.Workspace().ToggleMainMenu(true);
    auto& hide = Find<QAbstractButton>(app.Window, "Hide");
    for (int i = 0; i < 40 && Focus() != &hide; ++i)
        PressKey(app.Window, Qt::Key_Tab);
    ASSERT_EQ(Focus(), &hide);
    PressKey(app.Window, Qt::Key_Return);
    ASSERT_FALSE(app.Workspace().IsMainMenuOpen());
    EXPECT_EQ(Focus(), app.Page.get());
    PressKey(app.Window, Qt::Key_Space);
    EXPECT_TRUE(app.Workspace().IsMainMenuOpen());
}

// A video that fails: Tab takes the top bar, then the message's Retry in the middle, then the video's bar below. Retry
// pressed with the keys greys itself and leaves them where the shortcuts work, not on the next button of a bar, which
// Enter would press.
TEST_F(KeysAndFocusTest, TabTakesAFailedVideosRetryBetweenTheBarsAndItsPressGivesNoBarButtonTheKeys) {
    app.Folder.Write("bad.mp4", std::string(4000, 'x'));
    app.Open("bad.mp4");
    app.Workspace().ToggleMainMenu(true);
    QAbstractButton* retry = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (retry = TryFind(app.Window, "Retry")) != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return TryFind<CustomMediaControls>(app.Window) != nullptr; }));
    Settle();
    const auto middle = [&](const QWidget* widget) { return widget->mapTo(&app.Window, widget->rect().center()).y(); };
    auto& hide = Find<QAbstractButton>(app.Window, "Hide");
    for (int i = 0; i < 60 && Focus() != &hide; ++i)
        PressKey(app.Window, Qt::Key_Tab);
    ASSERT_EQ(Focus(), &hide);
    std::vector<int> places;
    do {
        places.push_back(middle(Focus()));
        PressKey(app.Window, Qt::Key_Tab);
    } while (Focus() != &hide && places.size() < 60);
    const auto atRetry = std::ranges::find(places, middle(retry));
    ASSERT_NE(atRetry, places.end()) << "Tab did not reach Retry";
    EXPECT_TRUE(std::all_of(places.begin(), atRetry, [&](int y) { return y < middle(retry); }));
    EXPECT_TRUE(std::all_of(atRetry + 1, places.end(), [&](int y) { return y > middle(retry); }));

    while (Focus() != retry)
        PressKey(app.Window, Qt::Key_Tab);
    PressKey(app.Window, Qt::Key_Space);
    Settle();
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(Focus())) << NameOf(*Focus()).toStdString();
    PressKey(app.Window, Qt::Key_Return);
    EXPECT_TRUE(app.Workspace().IsMainMenuOpen());
}

// Escape in a text box puts back what it stood for and gives the keys back: a value box at once, with its stored value;
// a search box empties first, and gives them back at the next. Letters are then the window's shortcuts again.
TEST_F(KeysAndFocusTest, EscapeInATextBoxPutsItsValueBackAndGivesTheKeysBack) {
    app.OpenPhotos(1, {320, 240});
    auto& effects = app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    Q_EMIT effects.AddMenu().AddEffectRequested(ExposureEffectData::Create(), nullptr, SavedEffectSourceNone, false,
                                                false);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<TextBox>(effects, "Exposure") != nullptr; }));
    auto& value = Find<TextBox>(effects, "Exposure");
    const QString stored = value.text();
    Type(value, "1.5");
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_EQ(value.text(), stored);
    EXPECT_NE(Focus(), &value);
    PressKey(app.Window, Qt::Key_X);
    EXPECT_TRUE(IsFlagged("img1.jpg"));
    EXPECT_EQ(value.text(), stored);

    auto& metadata = app.OpenPanel<MetadataDetailsPanel>(PanelType::MetadataDetailsPanel);
    auto& search = Find<QLineEdit>(metadata, "Search metadata");
    ASSERT_EQ(Focus(), &search);
    QTest::keyClicks(&search, "exif");
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_EQ(search.text(), "");
    EXPECT_EQ(Focus(), &search);
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_NE(Focus(), &search);
    PressKey(app.Window, Qt::Key_X);
    EXPECT_FALSE(IsFlagged("img1.jpg"));
    EXPECT_EQ(search.text(), "");
}

// The first edit's warning comes up at the click on a pencil, as the user goes on typing: it takes none of that typing,
// whose space would answer it unread, and the box that opens once it is answered gets all of it.
TEST_F(KeysAndFocusTest, TheFirstEditsWarningLeavesWhatIsTypedAsItComesUpToTheBox) {
    auto& panel = OpenFileInfoOnAPhoto(true);
    MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
    ASSERT_TRUE(WaitUntil([&] { return title.EditButton().isVisible(); }));
    Click(title.EditButton());
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() != nullptr; }));
    // As X11 sends them, a key every 80 ms.
    quint64 time = 1000;
    const auto send = [&](Qt::Key key, const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            event.setTimestamp(time += 40);
            QCoreApplication::sendEvent(app.Window.windowHandle(), &event);
        }
    };
    for (const QChar letter : QString("First title"))
        send(letter == ' ' ? Qt::Key_Space : Qt::Key(Qt::Key_A + letter.toUpper().unicode() - 'A'), letter);
    Settle();
    ASSERT_NE(OpenDialog(), nullptr) << "The typing answered the warning";
    EXPECT_FALSE(app.Window.isFullScreen());
    time += 2000;
    send(Qt::Key_Return, "\r");
    ASSERT_TRUE(WaitUntil([&] { return Focus() == title.FocusTarget(); }));
    Settle();
    const QString typed = qobject_cast<QPlainTextEdit*>(title.FocusTarget())->toPlainText();
    EXPECT_TRUE(typed.endsWith("First title")) << typed.toStdString();
}

// Escape in a file info field puts its value back, as its Cancel does, and the keys go back with the editor: X then
// flags the photo, and nothing is saved, whatever the saving option.
TEST_F(KeysAndFocusTest, EscapeInAFileInfoFieldCancelsItsEditAndGivesTheKeysBack) {
    auto& panel = OpenFileInfoOnAPhoto(false);
    Await(panel.StartEdit(MediaInfoField::Title));
    auto& title = *qobject_cast<QPlainTextEdit*>(panel.Editor(MediaInfoField::Title).FocusTarget());
    ASSERT_TRUE(WaitUntil([&] { return Focus() == &title; }));
    QTest::keyClicks(&title, "Bee");
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_FALSE(panel.ViewModel().EditInfo().IsEditing(MediaInfoField::Title));
    EXPECT_NE(Focus(), &title);
    PressKey(app.Window, Qt::Key_X);
    EXPECT_TRUE(IsFlagged("img1.jpg"));
    Settle();
    EXPECT_EQ(panel.ViewModel().FileInfo().Info().TitleString, "");
}

} // namespace
} // namespace Vistaloom::Testing
