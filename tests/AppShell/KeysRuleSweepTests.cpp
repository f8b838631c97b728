// The window's rule for its keys, held against every panel, flyout, menu and dialog of the assembled program. Each row
// brings one up and does one of its actions, with the mouse or with the keys. Then Left, Right, Enter, Space, Escape
// and a letter go where the rule says: to the window's shortcuts, unless a box to type in has the keys, and those on
// files and the list only from the viewer or the grid. The photo steps and the letter flags it only then, and the
// action does not run again: nothing is written, the clipboard keeps what it was given. From every kind of control of
// every place, every key of the README's table that the control leaves to the window is pressed: from a control, none
// that acts on a file or on the list acts; from a card (a menu, a flyout or a dialog), none acts behind it. Every
// control of the window that can have the keys is found by walking the widgets of each place (the window, each panel,
// overlay, menu, flyout and dialog, the video bar), and a kind of control of a place without a row is a failure: a new
// panel, flyout or dialog adds its place and rows here, not a test. Each place is also walked with Tab, against its
// layout, and each panel, overlay and question is closed every way that it closes, from each kind of control that it
// has with the keys. Each row is a test of its own, so that ctest runs them side by side.
#include "CoreComponents/CustomRatingControl.h"
#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/DragControl.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportPanelComponents/ExportCopyMoveComponent.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/HighlightsAndShadowsEffectData.h"
#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/Bars/TransportBar.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlay.h"
#include "Overlays/Clock/ClockOverlay.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayToolsMenu.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayToolsViewModel.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"
#include "Panels/ExportColorProfile/ExportBuiltInColorProfilePanel.h"
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Panels/MetadataDetails/MetadataDetailsPanel.h"
#include "Panels/MetadataDetails/MetadataItemFlyouts.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Panels/Rotation/RotationPanel.h"
#include "Panels/Settings/SettingsPanel.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Printing/CustomPrinter.h"
#include "QuickAccessItemsComponents/QuickAccessItemRow.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Media/MetadataFixtures.h"
#include "Theme/Theme.h"
#include "WindowDialogs.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QValidator>

#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// Where the keys are once the row's action is done.
enum class Keys {
    /// The window's shortcuts work.
    Window,
    /// A button reached with Tab has them: Space and Enter press it, the other keys are the window's shortcuts, but for
    /// those on files and the list.
    Button,
    /// A box to type in has them all.
    Box,
    /// A control reached with Tab, or a text clicked, that takes only the keys that press it (which the row does not
    /// press): the other keys are the window's shortcuts, but for those on files and the list.
    Pressable,
    /// A radio button reached with Tab: the arrows move the choice within its group, the other keys are as a button's.
    Group,
    /// A control that uses the keys itself, as a value box or a slider: the window's shortcuts have none.
    Taken,
    /// An open menu, flyout or dialog: nothing behind it has a key, but Alt and the function keys, until it closes.
    Card,
};

/// The kinds of control that can have the keys, each with its own rule.
enum class Control {
    Button,
    CheckBox,
    RadioButton,
    DropDown,
    TextBox,
    ValueBox,
    Slider,
    Rating,
    List,
    /// A list whose entries paint their own buttons, which takes the keys as a button does.
    PaintedButtons,
    MenuEntry,
    /// Text that can be selected with the mouse.
    Text,
};

std::string KindName(Control kind) {
    switch (kind) {
    case Control::Button: return "a button";
    case Control::CheckBox: return "a check box";
    case Control::RadioButton: return "a radio button";
    case Control::DropDown: return "a drop-down";
    case Control::TextBox: return "a text box";
    case Control::ValueBox: return "a value box";
    case Control::Slider: return "a slider";
    case Control::Rating: return "the rating";
    case Control::List: return "a list";
    case Control::PaintedButtons: return "a list of buttons";
    case Control::MenuEntry: return "a menu entry";
    case Control::Text: return "a selectable text";
    }
    return {};
}

/// What kind of control `widget` is, as the keys see it; none for one that the sweep knows no rule of.
std::optional<Control> KindOf(const QWidget& widget) {
    if (qobject_cast<const MenuRow*>(&widget))
        return Control::MenuEntry;
    if (qobject_cast<const QRadioButton*>(&widget))
        return Control::RadioButton;
    if (qobject_cast<const QCheckBox*>(&widget))
        return Control::CheckBox;
    if (qobject_cast<const QAbstractButton*>(&widget))
        return Control::Button;
    if (const auto* box = qobject_cast<const QComboBox*>(&widget))
        return box->isEditable() ? Control::TextBox : Control::DropDown;
    if (qobject_cast<const NumberBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget))
        return Control::ValueBox;
    if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget) ||
        qobject_cast<const QTextEdit*>(&widget))
        return Control::TextBox;
    if (qobject_cast<const DragControl*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget))
        return Control::Slider;
    if (qobject_cast<const CustomRatingControl*>(&widget))
        return Control::Rating;
    if (qobject_cast<const QAbstractItemView*>(&widget))
        return FocusKeyBlock::TakesKeys(widget) ? Control::List : Control::PaintedButtons;
    if (qobject_cast<const QLabel*>(&widget))
        return Control::Text;
    return std::nullopt;
}

/// The control that `widget` is a part of, as the line of a value box or of an editable drop-down.
QWidget& OwnerOf(QWidget& widget) {
    for (QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(outer) || qobject_cast<QComboBox*>(outer))
            return *outer;
    return widget;
}

/// Where the keys rest rather than a control: a panel, a card, the page, or a bare widget that groups controls.
bool IsSurface(const QWidget& widget) {
    return qobject_cast<const PanelBase*>(&widget) || qobject_cast<const WindowLayer*>(&widget) ||
           qobject_cast<const EffectMaskOverlayToolsMenu*>(&widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget.parentWidget()) ||
           widget.metaObject() == &QWidget::staticMetaObject || widget.isWindow() || !widget.parentWidget() ||
           widget.parentWidget()->isWindow();
}

/// Every control under `root` that can have the keys now (shown and enabled), but for those of the places within it:
/// the panels, cards and video bar of the window.
std::vector<QWidget*> ControlsOf(QWidget& root) {
    const auto isPlace = [&](const QWidget& widget) {
        return &widget != &root &&
               (qobject_cast<const PanelBase*>(&widget) || qobject_cast<const WindowLayer*>(&widget) ||
                qobject_cast<const TransportBar*>(&widget));
    };
    std::vector<QWidget*> controls;
    for (QWidget* child : root.findChildren<QWidget*>()) {
        if (child->focusPolicy() == Qt::NoFocus || child->focusProxy() || !child->isVisibleTo(&root) ||
            !child->isVisible() || !child->isEnabled() || IsSurface(*child))
            continue;
        QWidget& owner = OwnerOf(*child);
        bool isWithinAPlace = false;
        for (const QWidget* outer = &owner; outer && outer != &root && !isWithinAPlace; outer = outer->parentWidget())
            isWithinAPlace = isPlace(*outer);
        if (!isWithinAPlace && std::ranges::find(controls, &owner) == controls.end())
            controls.push_back(&owner);
    }
    return controls;
}

struct Row {
    std::string Name;
    /// Brings up the panel, flyout, menu or dialog, and does the action.
    std::function<void(SweepWindow&)> Act;
    Keys After = Keys::Window;
    /// What must still hold once the keys have been pressed, such as a choice that the keys must not change.
    std::function<void(SweepWindow&)> Still = {};
    /// The folder holds a video, "img0.mp4", before the photos.
    bool WithAVideo = false;
    /// The first photo is a camera's, with an embedded thumbnail.
    bool WithACameraPhoto = false;
    /// The first photo embeds a colour profile.
    bool WithAColorProfile = false;
};

void PrintTo(const Row& row, std::ostream* stream) {
    *stream << row.Name;
}

class KeysRuleSweep : public testing::TestWithParam<Row>, public SweepWindow {
public:
    KeysRuleSweep() : SweepWindow(GetParam().WithAVideo, GetParam().WithACameraPhoto, GetParam().WithAColorProfile) {}
};

/// A key of the README's table.
struct TableKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = {};
    /// It acts on a file or on the list: only while the viewer or the grid has the keys.
    bool IsOnFiles = false;
};

std::string KeyName(const TableKey& key) {
    return QKeySequence(key.Modifiers | key.Key).toString().toStdString();
}

const std::vector<TableKey>& TableKeys() {
    constexpr auto ctrl = Qt::ControlModifier;
    constexpr auto alt = Qt::AltModifier;
    static const std::vector<TableKey> keys = {
        {Qt::Key_Left, {}, true},
        {Qt::Key_Right, {}, true},
        {Qt::Key_Home, {}, true},
        {Qt::Key_End, {}, true},
        {Qt::Key_Up},
        {Qt::Key_Down},
        {Qt::Key_Z},
        {Qt::Key_I},
        {Qt::Key_J},
        {Qt::Key_K},
        {Qt::Key_L},
        {Qt::Key_R, ctrl, true},
        {Qt::Key_F},
        {Qt::Key_F11},
        {Qt::Key_Space},
        {Qt::Key_M},
        {Qt::Key_C},
        {Qt::Key_S, alt},
        {Qt::Key_A, alt},
        {Qt::Key_J, alt},
        {Qt::Key_E, alt},
        {Qt::Key_P, ctrl},
        {Qt::Key_P, alt},
        {Qt::Key_F, alt},
        {Qt::Key_G, alt},
        {Qt::Key_G},
        {Qt::Key_P},
        {Qt::Key_F5},
        {Qt::Key_O},
        {Qt::Key_9},
        {Qt::Key_0},
        {Qt::Key_Comma},
        {Qt::Key_Period},
        {Qt::Key_T},
        {Qt::Key_X, {}, true},
        {Qt::Key_C, ctrl, true},
        {Qt::Key_X, ctrl, true},
        {Qt::Key_V, ctrl, true},
        {Qt::Key_Delete, {}, true},
        {Qt::Key_D, ctrl, true},
        {Qt::Key_Q},
        {Qt::Key_F1},
        {Qt::Key_K, alt},
        {Qt::Key_I, alt},
        {Qt::Key_F2, {}, true},
        {Qt::Key_R, alt},
    };
    return keys;
}

/// Whether the control that has the keys uses `key` itself: a button's Space, a group's arrows, a box's typing and
/// editing, a slider's arrows and ends; in a card, also the arrows, Home and End that move the focus on, which the rows
/// of drop-downs and Home and End try apart.
bool IsOwnKey(Keys keys, const TableKey& key, bool isCard) {
    const bool isPlain = !(key.Modifiers & (Qt::ControlModifier | Qt::AltModifier));
    const bool isFunction = key.Key >= Qt::Key_F1 && key.Key <= Qt::Key_F35;
    const bool isArrow = key.Key >= Qt::Key_Left && key.Key <= Qt::Key_Down;
    const bool movesOn = isArrow || key.Key == Qt::Key_Home || key.Key == Qt::Key_End;
    const bool edits =
        key.Modifiers == Qt::ControlModifier && (key.Key == Qt::Key_C || key.Key == Qt::Key_X || key.Key == Qt::Key_V);
    switch (keys) {
    case Keys::Box:
    case Keys::Taken: return (isPlain && !isFunction) || edits;
    case Keys::Group:
        if (isPlain && isArrow)
            return true;
        [[fallthrough]];
    default: return (isPlain && key.Key == Qt::Key_Space) || (isCard && isPlain && movesOn);
    }
}

/// What the window's shortcuts change: the photo and the list, and all that lies behind a card.
struct Scene {
    QString Name;
    bool IsFlagged = false;
    CustomFlipRotation Rotation;
    std::size_t Files = 0;
    int QuickAccess = 0;
    double Scale = 0;
    bool IsFullScreen = false;
    UIMediaViewModeOption ViewMode{};
    std::vector<PanelType> Panels;
    bool IsPlayingSlideshow = false;
    bool IsMenuOpen = false;
    QWidget* Dialog = nullptr;
    bool IsRenaming = false;
    bool IsPickerOpen = false;
};

/// A file picker, which the keys of the folder and the files open, is a window of its own.
PickerDialog* OpenPicker() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* picker = qobject_cast<PickerDialog*>(window); picker && picker->isVisible())
            return picker;
    return nullptr;
}

Scene SceneOf(SweepWindow& sweep) {
    AssembledPage& app = sweep.app;
    CombinedWorkspace& workspace = app.Workspace();
    Scene scene{.Name = app.CurrentName(),
                .IsFlagged = sweep.IsFlagged(),
                .Rotation = workspace.Layout().State().FlipRotation(),
                .Files = app.Session().FilesFiltered().size(),
                .QuickAccess = AppStoredDataManager::AppManager().QuickAccessItems().EntryCount(),
                .Scale = workspace.Layout().State().Scale(),
                .IsFullScreen = app.Window.isFullScreen(),
                .ViewMode = workspace.CurrentViewMode(),
                .IsPlayingSlideshow = workspace.IsPlayingSlideshow(),
                .IsMenuOpen = workspace.IsMainMenuOpen(),
                .Dialog = workspace.CurrentlyOpenDialog()};
    for (const auto& [type, properties] : workspace.UI().OpenPanels)
        scene.Panels.push_back(type);
    auto* info = TryFind<MediaInfoPanel>(app.Window);
    scene.IsRenaming = info && info->isVisible() && info->ViewModel().EditInfo().IsEditing(MediaInfoField::FileName);
    scene.IsPickerOpen = OpenPicker() != nullptr;
    return scene;
}

/// What differs between the two, for a person; empty where nothing does.
std::string Differences(const Scene& a, const Scene& b) {
    std::string what;
    const auto add = [&](bool differs, const char* name) {
        if (differs)
            what += std::string(what.empty() ? "" : ", ") + name;
    };
    add(a.Name != b.Name, "the photo");
    add(a.IsFlagged != b.IsFlagged, "its flag");
    add(a.Rotation != b.Rotation, "its turn");
    add(a.Files != b.Files, "the list");
    add(a.QuickAccess != b.QuickAccess, "quick access");
    add(a.Scale != b.Scale, "the zoom");
    add(a.IsFullScreen != b.IsFullScreen, "full screen");
    add(a.ViewMode != b.ViewMode, "the view");
    add(a.Panels != b.Panels, "the panels");
    add(a.IsPlayingSlideshow != b.IsPlayingSlideshow, "the slideshow");
    add(a.IsMenuOpen != b.IsMenuOpen, "the menu bar");
    add(a.Dialog != b.Dialog, "the dialog");
    add(a.IsRenaming != b.IsRenaming, "a rename");
    add(a.IsPickerOpen != b.IsPickerOpen, "a file picker");
    return what;
}

/// Presses each key of the README's table that the control which has the keys leaves to the window, from a card or
/// from an editor that holds work (`editor`) all of them, elsewhere those that act on a file or on the list: none acts,
/// and the keys stay where they are.
void ExpectTheTableToActOnNothing(SweepWindow& sweep, Keys keys, bool isCard, bool zooms = false,
                                  const QWidget* editor = nullptr) {
    AssembledPage& app = sweep.app;
    QWidget* control = sweep.Focus();
    const Scene before = SceneOf(sweep);
    for (const TableKey& key : TableKeys()) {
        if ((!isCard && !editor && !key.IsOnFiles) || IsOwnKey(keys, key, isCard))
            continue;
        PressKey(app.Window, key.Key, key.Modifiers);
        Scene now = SceneOf(sweep);
        if (zooms)
            now.Scale = before.Scale;
        const std::string changed = Differences(before, now);
        EXPECT_TRUE(changed.empty()) << KeyName(key) << " changed " << changed;
        if (PickerDialog* picker = OpenPicker())
            picker->reject();
        if (isCard)
            EXPECT_TRUE(sweep.IsCardShown()) << KeyName(key) << " closed the card";
        else if (editor && !editor->isVisible())
            ADD_FAILURE() << KeyName(key) << " closed the editor";
        else if ((key.Key < Qt::Key_Home || key.Key > Qt::Key_Down) || key.Modifiers)
            EXPECT_EQ(sweep.Focus(), control) << KeyName(key) << " moved the keys";
        else if (sweep.Focus() != control) // A bar's buttons move the focus along it.
            control->setFocus(Qt::TabFocusReason);
        if (testing::Test::HasFailure())
            return;
    }
}

/// From a control that lets the other keys through: those on files and the list do nothing and leave the keys there,
/// and M still shows or hides the menu bar (which gives back the keys of a button of its own as it hides).
void ExpectTheViewsShortcutsAlone(SweepWindow& sweep, Keys keys) {
    QWidget* control = sweep.Focus();
    ExpectTheTableToActOnNothing(sweep, keys, false);
    EXPECT_EQ(sweep.Focus(), control) << "The keys left the control";
    const bool isMenuOpen = sweep.app.Workspace().IsMainMenuOpen();
    if (sweep.app.Workspace().UI().IsBlocked(UIFeature::MainMenuToggle)) // As an overlay over the picture does.
        return;
    PressKey(sweep.app.Window, Qt::Key_M);
    EXPECT_NE(sweep.app.Workspace().IsMainMenuOpen(), isMenuOpen) << "M did not toggle the menu";
    PressKey(sweep.app.Window, Qt::Key_M);
    EXPECT_EQ(sweep.app.Workspace().IsMainMenuOpen(), isMenuOpen);
}

/// Left, Right, Enter, Space, Escape and X, with the keys on the window: each does its shortcut, and no more. With
/// the keys on a button, Space presses it, and those on files and the list do nothing.
void PressTheKeysOnTheWindow(SweepWindow& sweep, Keys keys) {
    AssembledPage& app = sweep.app;
    QWidget* button = keys == Keys::Button ? sweep.Focus() : nullptr;
    const QString name = app.CurrentName();
    const bool isMenuOpen = app.Workspace().IsMainMenuOpen();

    if (!button) {
        PressKey(app.Window, Qt::Key_Right);
        EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() != name; })) << "Right did not step";
        PressKey(app.Window, Qt::Key_Left);
        EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() == name; })) << "Left did not step back";
        EXPECT_TRUE(app.WaitUntilShown(name));
    }

    PressKey(app.Window, Qt::Key_Return);
    PressKey(app.Window, Qt::Key_Enter);
    EXPECT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr) << "Enter opened a dialog";

    // Twice, so that a button that it presses is as it was.
    PressKey(app.Window, Qt::Key_Space);
    if (button)
        EXPECT_EQ(app.Workspace().IsMainMenuOpen(), isMenuOpen) << "Space reached the shortcut behind the button";
    else
        EXPECT_NE(app.Workspace().IsMainMenuOpen(), isMenuOpen) << "Space did not toggle the menu";
    PressKey(app.Window, Qt::Key_Space);
    EXPECT_EQ(app.Workspace().IsMainMenuOpen(), isMenuOpen);
    if (button) {
        EXPECT_EQ(sweep.Focus(), button) << "The keys left the button";
        ExpectTheViewsShortcutsAlone(sweep, keys);
    } else {
        PressKey(app.Window, Qt::Key_X);
        EXPECT_TRUE(sweep.IsFlagged()) << "X did not flag the photo";
        PressKey(app.Window, Qt::Key_X);
        EXPECT_FALSE(sweep.IsFlagged());
    }

    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr);
    EXPECT_EQ(app.CurrentName(), name);
}

/// The same keys with a box to type in: it takes them all, and the window's shortcuts none.
void PressTheKeysInABox(SweepWindow& sweep) {
    AssembledPage& app = sweep.app;
    QWidget* box = sweep.Focus();
    const auto text = [box] {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            return line->text();
        auto* lines = qobject_cast<QPlainTextEdit*>(box);
        return lines ? lines->toPlainText() : QString();
    };
    ASSERT_TRUE(qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box));
    // A box that holds a number refuses the X, which must not reach the window all the same, and takes the 0.
    const auto* line = qobject_cast<QLineEdit*>(box);
    QString letter = "x";
    int at = 0;
    const bool takesLetters =
        !line || !line->validator() || line->validator()->validate(letter, at) != QValidator::Invalid;
    const QString before = text();
    const QString name = app.CurrentName();
    const bool isMenuOpen = app.Workspace().IsMainMenuOpen();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_X, Qt::Key_0})
        QTest::keyClick(app.Window.windowHandle(), key, {});
    Settle();
    EXPECT_EQ(app.CurrentName(), name);
    EXPECT_EQ(app.Workspace().IsMainMenuOpen(), isMenuOpen);
    EXPECT_FALSE(sweep.IsFlagged());
    const auto* lines = qobject_cast<QPlainTextEdit*>(box);
    EXPECT_EQ(text(), lines && lines->isReadOnly() ? before : before + (takesLetters ? " x0" : " 0"));
}

/// X flags the photo and takes the flag off again, and Right and Left step it, where nothing holds it.
void ExpectTheWindowsShortcuts(SweepWindow& sweep) {
    AssembledPage& app = sweep.app;
    const QString name = app.CurrentName();
    PressKey(app.Window, Qt::Key_X);
    EXPECT_TRUE(sweep.IsFlagged()) << "X did not flag the photo";
    PressKey(app.Window, Qt::Key_X);
    EXPECT_FALSE(sweep.IsFlagged());
    if (!app.Workspace().Navigation().IsChangePictureBlocked()) {
        PressKey(app.Window, Qt::Key_Right);
        EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() != name; })) << "Right did not step";
        PressKey(app.Window, Qt::Key_Left);
        EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() == name; })) << "Left did not step back";
        EXPECT_TRUE(app.WaitUntilShown(name));
    }
}

/// The arrows and a letter reach no shortcut of the window: the photo stays, unzoomed and unflagged.
void ExpectNoShortcut(SweepWindow& sweep, std::initializer_list<Qt::Key> keys, bool zooms = false) {
    AssembledPage& app = sweep.app;
    const QString name = app.CurrentName();
    const double scale = app.Workspace().Layout().State().Scale();
    for (const Qt::Key key : keys)
        QTest::keyClick(app.Window.windowHandle(), key, {});
    Settle();
    EXPECT_EQ(app.CurrentName(), name) << "a key stepped the photo";
    if (!zooms)
        EXPECT_EQ(app.Workspace().Layout().State().Scale(), scale) << "a key zoomed the photo";
    EXPECT_FALSE(sweep.IsFlagged()) << "X flagged the photo";
}

/// A radio button has the keys: an arrow moves the choice along its group, the other arrow back, and the keys on files
/// and the list do nothing. At the group's end, the arrows go the other way.
void PressTheKeysInAGroup(SweepWindow& sweep) {
    AssembledPage& app = sweep.app;
    auto* first = qobject_cast<QAbstractButton*>(sweep.Focus());
    ASSERT_TRUE(first && first->isChecked()) << "Tab did not enter the group at its checked button";
    const QString name = app.CurrentName();
    Qt::Key on = Qt::Key_Right, back = Qt::Key_Left;
    PressKey(app.Window, on);
    if (sweep.Focus() == first) {
        std::swap(on, back);
        PressKey(app.Window, on);
    }
    auto* next = qobject_cast<QAbstractButton*>(sweep.Focus());
    EXPECT_TRUE(next && next != first && next->isChecked()) << "An arrow did not move the choice";
    PressKey(app.Window, back);
    EXPECT_EQ(sweep.Focus(), first) << "The other arrow did not move the choice back";
    EXPECT_TRUE(first->isChecked());
    Settle();
    EXPECT_EQ(app.CurrentName(), name) << "an arrow stepped the photo";
    ExpectTheViewsShortcutsAlone(sweep, Keys::Group);
}

/// Escape closes the open cards, the topmost first.
void CloseTheCards(SweepWindow& sweep) {
    for (int i = 0; i < 4 && (sweep.IsCardShown() || sweep.app.Workspace().CurrentlyOpenDialog()); ++i) {
        PressKey(sweep.app.Window, Qt::Key_Escape);
        Settle();
    }
    EXPECT_FALSE(sweep.IsCardShown()) << "Escape did not close the card";
}

TEST_P(KeysRuleSweep, TheKeysGoWhereTheRuleSays) {
    const Row& row = GetParam();
    row.Act(*this);
    if (HasFatalFailure())
        return;
    Settle();
    ASSERT_EQ(app.Workspace().CurrentlyOpenDialog(), nullptr);
    if (QWidget* focused = Focus()) {
        EXPECT_TRUE(focused->isVisible()) << "The keys are on a hidden " << NameOf(*focused).toStdString();
        EXPECT_TRUE(focused->isEnabled()) << "The keys are on a disabled " << NameOf(*focused).toStdString();
    }

    // Whatever the action wrote or copied is there once; the keys write and copy nothing more.
    const Files written = WrittenFiles();
    QGuiApplication::clipboard()->setText("Left as it was");
    switch (row.After) {
    case Keys::Window:
    case Keys::Button:
        EXPECT_TRUE(ShortcutsWork()) << "The keys are on " << (Focus() ? NameOf(*Focus()).toStdString() : "nothing");
        PressTheKeysOnTheWindow(*this, row.After);
        break;
    case Keys::Box:
        EXPECT_FALSE(ShortcutsWork());
        PressTheKeysInABox(*this);
        ExpectTheTableToActOnNothing(*this, row.After, false);
        break;
    case Keys::Pressable:
        EXPECT_TRUE(ShortcutsWork()) << "The keys are on " << (Focus() ? NameOf(*Focus()).toStdString() : "nothing");
        ExpectTheViewsShortcutsAlone(*this, row.After);
        break;
    case Keys::Group: PressTheKeysInAGroup(*this); break;
    case Keys::Taken:
        EXPECT_FALSE(ShortcutsWork());
        ExpectNoShortcut(*this, {Qt::Key_Left, Qt::Key_Right, Qt::Key_X});
        ExpectTheTableToActOnNothing(*this, row.After, false);
        break;
    case Keys::Card:
        // Checked by the row while the card is open; once it has closed, the keys are the window's.
        EXPECT_TRUE(ShortcutsWork());
        ExpectTheWindowsShortcuts(*this);
        break;
    }
    Settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Left as it was");
    EXPECT_EQ(WrittenFiles(), written);
    if (row.Still)
        row.Still(*this);
}

// The rows: with the mouse and with the keys, for every panel, flyout, menu and dialog.

/// A job's button that leaves its panel open, pressed with the mouse or with the keys; `done` tells when it is over.
template <class Panel>
Row Job(std::string name, PanelType type, QString button, bool withTheKeys,
        std::function<void(SweepWindow&, Panel&)> answer, std::function<bool(SweepWindow&, Panel&)> done) {
    return {std::move(name) + (withTheKeys ? ", with the keys" : ", clicked"), [=](SweepWindow& sweep) {
                auto& panel = sweep.app.OpenPanel<Panel>(type);
                auto& pressed = Find<QPushButton>(panel, button);
                ASSERT_TRUE(WaitUntil([&] { return pressed.isEnabled(); }));
                sweep.Press(pressed, withTheKeys);
                if (answer)
                    answer(sweep, panel);
                ASSERT_TRUE(WaitUntil([&] { return done(sweep, panel) && pressed.isEnabled(); }));
                EXPECT_TRUE(panel.IsOpen());
            }};
}

std::vector<Row> JobRows() {
    std::vector<Row> rows;
    for (const bool withTheKeys : {false, true}) {
        rows.push_back(Job<ExportAsBase64Panel>(
            "Base64, Copy to clipboard", PanelType::ExportAsBase64Panel, "Copy to clipboard", withTheKeys, {},
            [](SweepWindow&, ExportAsBase64Panel& panel) {
                return !panel.IsExporting() && QGuiApplication::clipboard()->text().size() > 100;
            }));
        rows.push_back(Job<ExportAsBase64Panel>(
            "Base64, Save as a text file", PanelType::ExportAsBase64Panel, "Save as a text file", withTheKeys,
            [](SweepWindow& sweep, ExportAsBase64Panel&) { AnswerFilePicker(sweep.app.Folder / "photo.txt"); },
            [](SweepWindow& sweep, ExportAsBase64Panel& panel) {
                return !panel.IsExporting() && std::filesystem::exists(sweep.app.Folder / "photo.txt");
            }));
        rows.push_back(Job<ExportBuiltInColorProfilePanel>(
            "Colour profile, Save to a file", PanelType::ExportBuiltInColorProfilePanel, "Save to a file", withTheKeys,
            [](SweepWindow& sweep, ExportBuiltInColorProfilePanel&) {
                AnswerFilePicker(sweep.app.Folder / "profile.icc");
            },
            [](SweepWindow& sweep, ExportBuiltInColorProfilePanel&) {
                return std::filesystem::exists(sweep.app.Folder / "profile.icc");
            }));
        rows.push_back(
            {std::string("Pinned export panel, To clipboard") + (withTheKeys ? ", with the keys" : ", clicked"),
             [=](SweepWindow& sweep) {
                 sweep.app.Workspace().TogglePanel(PanelType::ExportPanel, {});
                 ExportPanel* panel = nullptr;
                 // Its preview, once made, moves the buttons below it.
                 ASSERT_TRUE(WaitUntil([&] {
                     return (panel = TryFind<ExportPanel>(sweep.app.Window)) &&
                            panel->Modify().AreInitialDefaultsLoaded() && !panel->Modify().Preview().IsUpdating() &&
                            panel->Modify().Button(ExportModifySavingType::ExportToClipboard).isEnabled();
                 }));
                 panel->SetIsPinned(true, true);
                 QPushButton& button = panel->Modify().Button(ExportModifySavingType::ExportToClipboard);
                 const QSignalSpy completed(&panel->Modify(), &ExportModifyComponent::ExportCompleted);
                 sweep.Press(button, withTheKeys);
                 ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1 && button.isEnabled(); }));
                 EXPECT_TRUE(panel->IsOpen());
             }});
        for (const QString tab : {"Copy", "Move"})
            rows.push_back(
                {"Pinned export panel, " + tab.toStdString() + (withTheKeys ? ", with the keys" : ", clicked"),
                 [=](SweepWindow& sweep) {
                     auto& panel = sweep.app.OpenPanel<ExportPanel>(PanelType::ExportPanel);
                     panel.SetIsPinned(true, true);
                     Click(panel, tab);
                     Await(panel.WhenSubPanelShown());
                     ExportCopyMoveComponent& part = tab == "Copy" ? panel.Copy() : panel.Move();
                     const QSignalSpy completed(&part, &ExportCopyMoveComponent::ExportCompleted);
                     std::filesystem::create_directory(sweep.app.Folder / "into");
                     QPushButton& button = part.ExportButton();
                     ASSERT_TRUE(WaitUntil([&] { return button.isEnabled(); }));
                     sweep.Press(button, withTheKeys);
                     AnswerFilePicker(sweep.app.Folder / "into" / "img1.jpg");
                     ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1 && button.isEnabled(); }));
                     EXPECT_TRUE(std::filesystem::exists(sweep.app.Folder / "into" / "img1.jpg"));
                     EXPECT_TRUE(panel.IsOpen());
                 }});
    }
    return rows;
}

std::vector<Row> EditRows() {
    std::vector<Row> rows;
    for (const bool withTheKeys : {false, true}) {
        const std::string how = withTheKeys ? ", with the keys" : ", with the mouse";
        rows.push_back(
            {"File info, a title cancelled" + how, [=](SweepWindow& sweep) {
                 MediaInfoPanel& panel = sweep.OpenFileInfo();
                 MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                 Click(title.EditButton());
                 ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                 if (withTheKeys) {
                     PressKey(sweep.app.Window, Qt::Key_Tab);
                     ASSERT_EQ(sweep.Focus(), &title.CancelButton());
                     PressKey(sweep.app.Window, Qt::Key_Space);
                 } else {
                     Click(title.CancelButton());
                 }
                 ASSERT_TRUE(WaitUntil([&] { return !panel.ViewModel().EditInfo().IsEditing(MediaInfoField::Title); }));
             }});
    }
    rows.push_back({"File info, a title saved with Enter", [](SweepWindow& sweep) {
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                        Click(title.EditButton());
                        ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                        qobject_cast<QPlainTextEdit*>(title.FocusTarget())->setPlainText("Bee");
                        PressKey(sweep.app.Window, Qt::Key_Return);
                        ASSERT_TRUE(WaitUntil([&] {
                            return !panel.ViewModel().EditInfo().IsEditing(MediaInfoField::Title) &&
                                   panel.ViewModel().FileInfo().Info().TitleString == "Bee";
                        }));
                    }});
    rows.push_back({"File info, a file renamed with F2 and Enter", [](SweepWindow& sweep) {
                        PressKey(sweep.app.Window, Qt::Key_F2);
                        MediaInfoPanel* panel = nullptr;
                        ASSERT_TRUE(WaitUntil([&] {
                            return (panel = TryFind<MediaInfoPanel>(sweep.app.Window)) &&
                                   qobject_cast<QLineEdit*>(sweep.Focus());
                        }));
                        // Over the name, which is selected without its extension.
                        for (const QChar character : QString("renamed"))
                            QTest::sendKeyEvent(QTest::Click, sweep.app.Window.windowHandle(),
                                                Qt::Key(character.toUpper().unicode()), QString(character), {});
                        PressKey(sweep.app.Window, Qt::Key_Return);
                        ASSERT_TRUE(WaitUntil([&] {
                            return sweep.app.CurrentName() == "renamed.jpg" &&
                                   !panel->ViewModel().EditInfo().IsEditing(MediaInfoField::FileName);
                        })) << sweep.app.CurrentName().toStdString()
                            << " " << panel->ViewModel().EditInfo().IsEditing(MediaInfoField::FileName) << " "
                            << (sweep.app.Workspace().CurrentlyOpenDialog() ? "dialog" : "");
                    }});
    // The first click on a pencil opens its editor, which then has the keys.
    rows.push_back({"File info, the title pencil's first click",
                    [](SweepWindow& sweep) {
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                        Click(title.EditButton());
                        ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                        PressKey(sweep.app.Window, Qt::Key_End);
                    },
                    Keys::Box});
    // Editing switched on with the panel's toggle, and the pencil clicked at once.
    for (const bool withTheKeys : {false, true})
        rows.push_back({std::string("File info, editing switched on") + (withTheKeys ? " with the keys" : "") +
                            " and the title pencil clicked",
                        [=](SweepWindow& sweep) {
                            sweep.app.ChangeSettings([](SessionSettings& settings) {
                                settings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::ShowOffByDefault;
                            });
                            MediaInfoPanel& panel = sweep.OpenFileInfo();
                            sweep.Press(panel.EditToggle(), withTheKeys);
                            MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                            ASSERT_TRUE(WaitUntil([&] { return title.EditButton().isVisible(); }));
                            Click(title.EditButton());
                            ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                            PressKey(sweep.app.Window, Qt::Key_End);
                        },
                        Keys::Box});
    // The first edit's warning, answered with Space and followed at once by the keys on files and a letter, before the
    // editor has opened: they are the title's, and no shortcut's.
    rows.push_back({"File info, the first edit's warning answered with Space",
                    [](SweepWindow& sweep) {
                        sweep.app.ChangeAppSettings(
                            [](AppSettings& settings) { settings.ShowEditMetadataWarningDialog = true; });
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        MediaInfoFieldEditor& title = panel.Editor(MediaInfoField::Title);
                        Click(title.EditButton());
                        ASSERT_TRUE(WaitUntil([&] { return sweep.app.Workspace().CurrentlyOpenDialog(); }));
                        Settle();
                        QWindow* handle = sweep.app.Window.windowHandle();
                        const Scene before = SceneOf(sweep);
                        QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_Space, ' ', {});
                        for (const TableKey& key : TableKeys())
                            if (key.IsOnFiles && !IsOwnKey(Keys::Box, key, false))
                                QTest::keyClick(handle, key.Key, key.Modifiers);
                        QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_F, 'f', {});
                        ASSERT_TRUE(WaitUntil([&] { return sweep.Focus() == title.FocusTarget(); }));
                        Settle();
                        Scene after = SceneOf(sweep);
                        after.Dialog = before.Dialog; // Space answered the warning.
                        const std::string changed = Differences(before, after);
                        EXPECT_TRUE(changed.empty()) << "A waiting key changed " << changed;
                        auto& box = *qobject_cast<QPlainTextEdit*>(title.FocusTarget());
                        EXPECT_TRUE(box.toPlainText().endsWith("f")) << box.toPlainText().toStdString();
                        EXPECT_FALSE(sweep.app.Window.isFullScreen());
                        box.moveCursor(QTextCursor::End);
                    },
                    Keys::Box});
    return rows;
}

std::vector<Row> ChoiceRows() {
    std::vector<Row> rows;
    rows.push_back({"Settings, a theme chosen with the mouse",
                    [](SweepWindow& sweep) {
                        auto& panel = sweep.app.OpenPanel<SettingsPanel>(PanelType::SettingsPanel);
                        sweep.ChooseWithTheMouse(sweep.ThemeBox(panel), "Light");
                    },
                    Keys::Window,
                    [](SweepWindow& sweep) { EXPECT_EQ(sweep.ThemeBox(sweep.app.Window).currentText(), "Light"); }});
    rows.push_back(
        {"Settings, a check box clicked",
         [](SweepWindow& sweep) {
             auto& panel = sweep.app.OpenPanel<SettingsPanel>(PanelType::SettingsPanel);
             auto& box = Find<QAbstractButton>(panel, "Loop from the last file to the first");
             Click(box);
             ASSERT_TRUE(box.isChecked());
         },
         Keys::Window,
         [](SweepWindow& sweep) {
             EXPECT_TRUE(Find<QAbstractButton>(sweep.app.Window, "Loop from the last file to the first").isChecked());
         }});
    rows.push_back({"Effects, an effect's drop-down chosen with the mouse",
                    [](SweepWindow& sweep) {
                        auto& panel = sweep.app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
                        Q_EMIT panel.AddMenu().AddEffectRequested(HighlightsAndShadowsEffectData::Create(), nullptr,
                                                                  SavedEffectSourceNone, false, false);
                        QComboBox* box = nullptr;
                        ASSERT_TRUE(WaitUntil([&] { return (box = TryFind<QComboBox>(panel, "Works in")); }));
                        sweep.chosen = box->itemText(box->count() - 1);
                        sweep.ChooseWithTheMouse(*box, sweep.chosen);
                    },
                    Keys::Window,
                    [](SweepWindow& sweep) {
                        QComboBox* box = nullptr;
                        ASSERT_TRUE(
                            WaitUntil([&] { return (box = TryFind<QComboBox>(sweep.app.Window, "Works in")); }));
                        EXPECT_EQ(box->currentText(), sweep.chosen);
                    }});
    // Its readouts can be selected, and take no keys but the copy of what is selected.
    rows.push_back({"Image inspector, the point's readout clicked",
                    [](SweepWindow& sweep) {
                        auto& panel = sweep.app.OpenPanel<PanelBase>(PanelType::ImageInspectorPanel);
                        auto* readout = &Find<QLabel>(panel, "Pick a point of the image.");
                        Click(*readout);
                        ASSERT_EQ(sweep.Focus(), readout);
                    },
                    Keys::Pressable});
    return rows;
}

/// Every panel, opened with its command and then clicked on its bare surface, or reached with Tab.
std::vector<Row> PanelRows() {
    const std::pair<const char*, PanelType> panels[] = {
        {"Welcome", PanelType::WelcomePanel},
        {"Help", PanelType::HelpPanel},
        {"Settings", PanelType::SettingsPanel},
        {"Quick access", PanelType::QuickAccessListPanel},
        {"File info", PanelType::MediaInfoPanel},
        {"Metadata", PanelType::MetadataDetailsPanel},
        {"Rotation", PanelType::RotationPanel},
        {"Export", PanelType::ExportPanel},
        {"Print setup", PanelType::PrintSetupPanel},
        {"Effects", PanelType::EffectsPanel},
        {"Image inspector", PanelType::ImageInspectorPanel},
        {"Base64", PanelType::ExportAsBase64Panel},
        {"Colour profile", PanelType::ExportBuiltInColorProfilePanel},
    };
    std::vector<Row> rows;
    for (const auto& [name, type] : panels) {
        rows.push_back({std::string(name) + " panel, its surface clicked", [type](SweepWindow& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            Click(panel, QPoint(panel.width() / 2, 4));
                        }});
        rows.push_back({std::string(name) + " panel, a button reached with Tab",
                        [type](SweepWindow& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            // The pin, on every panel's bar.
                            Find<QAbstractButton>(panel, "Pin panel").setFocus(Qt::TabFocusReason);
                        },
                        Keys::Button});
    }
    return rows;
}

std::vector<Row> FlyoutAndDialogRows() {
    std::vector<Row> rows;
    // The menus of the top bar, closed with Escape or with a click beside them.
    for (const QString menu : {"More", "View", "Zoom", "Tools"})
        for (const bool withEscape : {true, false})
            rows.push_back({menu.toStdString() + " menu, opened with the mouse and closed with " +
                                (withEscape ? "Escape" : "a click beside it"),
                            [=](SweepWindow& sweep) {
                                Click(sweep.app.Window, menu);
                                ASSERT_TRUE(WaitUntil([&] { return sweep.IsCardShown(); }));
                                if (withEscape)
                                    PressKey(sweep.app.Window, Qt::Key_Escape);
                                else
                                    Click(sweep.app.Window, QPoint(8, sweep.app.Window.height() - 8));
                                ASSERT_TRUE(WaitUntil([&] { return !sweep.IsCardShown(); }));
                            }});
    rows.push_back({"Delete question, answered with Escape", [](SweepWindow& sweep) {
                        PressKey(sweep.app.Window, Qt::Key_Delete);
                        ASSERT_TRUE(WaitUntil([&] { return sweep.app.Workspace().CurrentlyOpenDialog(); }));
                        Settle();
                        PressKey(sweep.app.Window, Qt::Key_Escape);
                        ASSERT_TRUE(WaitUntil([&] { return !sweep.app.Workspace().CurrentlyOpenDialog(); }));
                        EXPECT_TRUE(std::filesystem::exists(sweep.app.Folder / "img1.jpg"));
                    }});
    rows.push_back({"Delete question, answered No with the mouse, over the file info panel", [](SweepWindow& sweep) {
                        sweep.OpenFileInfo();
                        PressKey(sweep.app.Window, Qt::Key_Delete);
                        DialogBase* question = nullptr;
                        ASSERT_TRUE(WaitUntil([&] {
                            return (question = dynamic_cast<DialogBase*>(sweep.app.Workspace().CurrentlyOpenDialog()));
                        }));
                        Settle();
                        Click(Find<QPushButton>(*question, "No"));
                        ASSERT_TRUE(WaitUntil([&] { return !sweep.app.Workspace().CurrentlyOpenDialog(); }));
                    }});
    return rows;
}

/// A flyout of a panel, opened with a click on its button and closed with Escape.
std::vector<Row> PanelFlyoutRows() {
    const std::tuple<const char*, PanelType, const char*> flyouts[] = {
        {"Effects", PanelType::EffectsPanel, "Add effect"},
        {"Export", PanelType::ExportPanel, "Profiles"},
    };
    std::vector<Row> rows;
    for (const auto& [name, type, button] : flyouts)
        rows.push_back({std::string(name) + " panel, " + button + " opened with the mouse and closed with Escape",
                        [type, button](SweepWindow& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            Click(Find<QAbstractButton>(panel, button));
                            ASSERT_TRUE(WaitUntil([&] { return sweep.IsCardShown(); }));
                            PressKey(sweep.app.Window, Qt::Key_Escape);
                            ASSERT_TRUE(WaitUntil([&] { return !sweep.IsCardShown(); }));
                        }});
    return rows;
}

// The places: each brings up a part of the window, whose controls the sweep walks, with the kinds of control found
// there. Each kind is a row, which gives the first such control the keys as a user would and tries the rule on it.

struct Place {
    std::string Name;
    /// Brings it up, and tells where its controls are.
    std::function<QWidget&(SweepWindow&)> Open;
    std::vector<Control> Kinds;
    /// A menu, a flyout or a dialog, which holds the window's keys while it is open.
    bool IsCard = false;
    bool WithAVideo = false;
    bool WithACameraPhoto = false;
    /// Its own controls zoom the photo, as the zoom menu's do.
    bool Zooms = false;
    /// An editor that holds work, as the mask editor: nothing behind it acts on any key, as behind a card.
    bool HoldsWork = false;
    /// One of its tools is in use, whose Escape ends the tool rather than the editor.
    bool IsInATool = false;
};

void PrintTo(const Place& place, std::ostream* stream) {
    *stream << place.Name;
}

MetadataDetailsPanel& OpenMetadata(SweepWindow& sweep) {
    auto& panel = sweep.app.OpenPanel<MetadataDetailsPanel>(PanelType::MetadataDetailsPanel);
    if (!WaitUntil([&] { return !panel.IsLoading() && panel.Entries().rowCount() > 3; }))
        throw std::runtime_error("The metadata did not show.");
    Settle();
    return panel;
}

/// The painted button `action` of the first entry that has it, clicked.
void ClickEntryButton(MetadataDetailsPanel& panel, MetadataEntryAction action) {
    QListView& list = panel.List();
    const auto& delegate = *static_cast<MetadataEntryDelegate*>(list.itemDelegate());
    const auto area = [&](int row) -> std::optional<QRect> {
        const MetadataEntry& entry = *panel.Entries().Entry(row);
        for (const auto& button : delegate.Buttons(list.visualRect(panel.Entries().index(row)), entry))
            if (button.Action == action)
                return button.Area;
        return std::nullopt;
    };
    for (int row = 0; row < panel.Entries().rowCount(); ++row)
        if (area(row)) {
            list.scrollTo(panel.Entries().index(row));
            Settle();
            Click(*list.viewport(), area(row)->center());
            return;
        }
    throw std::runtime_error("No entry has that button.");
}

/// The flyout of the first entry of the metadata panel with the painted button `action`, opened.
std::function<QWidget&(SweepWindow&)> MetadataFlyoutOf(MetadataEntryAction action) {
    return [action](SweepWindow& sweep) -> QWidget& {
        MetadataDetailsPanel& panel = OpenMetadata(sweep);
        // Where the keys go after a click on the entry's button. A panel this wide shows no more buttons, but the
        // entry's action is the same.
        Click(panel, QPoint(panel.width() / 2, 4));
        const MetadataEntryModel& entries = panel.Entries();
        for (int row = 0; row < entries.rowCount(); ++row)
            if (const auto& entry = *entries.Entry(row);
                action == MetadataEntryAction::ShowPicture
                    ? entry.Picture.has_value()
                    : entry.Row && (action != MetadataEntryAction::ExpandValue || entry.Row->CanShowExpandedValue())) {
                panel.Activate(row, action);
                QWidget& card = OpenCard(sweep);
                // Its button shows with the picture.
                if (action == MetadataEntryAction::ShowPicture &&
                    !WaitUntil([&] { return panel.ThumbnailFlyout()->HasImage(); }))
                    throw std::runtime_error("The picture did not show.");
                Settle();
                return card;
            }
        throw std::runtime_error("No entry has that button.");
    };
}

QWidget& OpenVideoBar(SweepWindow& sweep) {
    const auto& files = sweep.app.Session().FilesFiltered();
    const auto video =
        std::ranges::find(files, QString("img0.mp4"), [](const CustomFilePtr& each) { return each->File()->Name(); });
    if (video == files.end())
        throw std::runtime_error("The video is not listed.");
    sweep.app.Session().SetCurrentFile(*video);
    if (!sweep.app.WaitUntilShown("img0.mp4"))
        throw std::runtime_error("The video did not show.");
    auto& bar = AwaitShown<TransportBar>(sweep, "The video bar");
    if (!WaitUntil([&] { return Find<QWidget>(bar, "Position").isEnabled(); }))
        throw std::runtime_error("The video did not load.");
    return bar;
}

QWidget& OpenMaskEditor(SweepWindow& sweep) {
    auto& panel = sweep.app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    Q_EMIT panel.AddMenu().AddEffectRequested(ExposureEffectData::Create(), nullptr, SavedEffectSourceNone, false,
                                              false);
    Settle();
    Click(Find<IconButton>(panel, "More actions"));
    Click(sweep.app.Window, "Add effect mask");
    return AwaitShown<EffectMaskOverlay>(sweep, "The mask editor");
}

/// The tools of the mask editor, each with the kinds of control that its bar and panel show.
std::vector<std::pair<QString, std::vector<Control>>> MaskTools() {
    using enum Control;
    return {
        {"Draw", {Button}},
        {"By color", {Button, DropDown, TextBox, Slider}},
        {"Gradient", {Button}},
    };
}

/// The mask editor in one of its tools, with work in it: a drawn path, a selection by colour, a gradient dragged.
QWidget& OpenMaskTool(SweepWindow& sweep, const QString& tool) {
    auto& editor = static_cast<EffectMaskOverlay&>(OpenMaskEditor(sweep));
    if (tool == "Gradient") // A solid fill has none.
        Click(editor, "Linear");
    Click(editor, tool);
    Settle();
    const QPoint middle = editor.rect().center();
    if (tool == "Draw") {
        EffectMaskOverlayDrawingViewModel& drawing = editor.Controller().ViewModel().Tools().DrawingViewModel();
        drawing.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::Rectangle);
        Drag(editor, middle - QPoint(60, 40), middle + QPoint(60, 40));
        if (!drawing.HasSelection())
            throw std::runtime_error("No path was drawn.");
    } else if (tool == "By color") {
        Click(editor, middle);
        EffectMaskOverlayToolsViewModel& tools = editor.Controller().ViewModel().Tools();
        if (!WaitUntil([&] {
                return tools.ThresholdSelectViewModel().HasSelection() && !tools.ShowOperationInProgressCancelButton();
            }))
            throw std::runtime_error("Nothing was selected.");
    } else {
        Drag(editor, middle - QPoint(60, 0), middle + QPoint(60, 0));
    }
    Settle();
    return editor;
}

QWidget& OpenFineSelection(SweepWindow& sweep) {
    Click(sweep.app.Window, "Zoom");
    Click(sweep.app.Window, "Fine select");
    return AwaitShown<AdvancedSelectOverlay>(sweep, "The fine selection");
}

std::vector<Row> MetadataRows() {
    std::vector<Row> rows;
    rows.push_back({"Metadata panel, a section heading clicked",
                    [](SweepWindow& sweep) {
                        MetadataDetailsPanel& panel = OpenMetadata(sweep);
                        Click(panel, QPoint(panel.width() / 2, 4));
                        const int head = panel.Entries().FirstRow(MetadataSection::Frame);
                        Click(*panel.List().viewport(),
                              panel.List().visualRect(panel.Entries().index(head)).topLeft() + QPoint(8, 8));
                        ASSERT_TRUE(panel.Entries().IsSectionCollapsed(MetadataSection::Frame));
                    },
                    Keys::Window});
    // The click on the painted button gives the keys to the panel, and they are there again once the picture is saved:
    // never on the list, without a ring.
    rows.push_back(
        {"Metadata panel, the embedded picture's Save as JPEG",
         [](SweepWindow& sweep) {
             MetadataDetailsPanel& panel = OpenMetadata(sweep);
             ClickEntryButton(panel, MetadataEntryAction::ShowPicture);
             ASSERT_TRUE(WaitUntil([&] { return panel.ThumbnailFlyout() && panel.ThumbnailFlyout()->HasImage(); }));
             Settle();
             Click(Find<QPushButton>(*panel.ThumbnailFlyout(), "Save as JPEG..."));
             AnswerFilePicker(sweep.app.Folder / "thumbnail.jpg");
             ASSERT_TRUE(WaitUntil(
                 [&] { return std::filesystem::exists(sweep.app.Folder / "thumbnail.jpg") && !sweep.IsCardShown(); }));
         },
         Keys::Window,
         {},
         false,
         true});
    return rows;
}

/// The row of the first entry with the painted button `action`.
int EntryWith(const MetadataDetailsPanel& panel, MetadataEntryAction action) {
    for (int row = 0; row < panel.Entries().rowCount(); ++row)
        if (std::ranges::find(panel.Entries().Entry(row)->Actions, action) != panel.Entries().Entry(row)->Actions.end())
            return row;
    throw std::runtime_error("No entry has that button.");
}

/// A save from an entry of the metadata panel, started from its painted button with a click or with the keys: once
/// it is over, the keys are the panel's, as after a button whose job disables it, and neither Enter nor Space starts
/// the save again.
std::vector<Row> MetadataSaveRows() {
    std::vector<Row> rows;
    for (const bool withTheKeys : {false, true}) {
        const std::string how = withTheKeys ? ", with the keys" : ", clicked";
        rows.push_back({"Metadata panel, the colour profile's save" + how,
                        [=](SweepWindow& sweep) {
                            MetadataDetailsPanel& panel = OpenMetadata(sweep);
                            if (withTheKeys) {
                                // Space on the button that Tab reached in the list.
                                panel.List().setFocus(Qt::TabFocusReason);
                                panel.Activate(EntryWith(panel, MetadataEntryAction::SaveColorProfile),
                                               MetadataEntryAction::SaveColorProfile);
                            } else {
                                ClickEntryButton(panel, MetadataEntryAction::SaveColorProfile);
                            }
                            AnswerFilePicker(sweep.app.Folder / "profile.icc");
                            ASSERT_TRUE(WaitUntil([&] {
                                return std::filesystem::exists(sweep.app.Folder / "profile.icc") &&
                                       !sweep.IsCardShown();
                            }));
                        },
                        Keys::Window,
                        {},
                        false,
                        false,
                        true});
        rows.push_back(
            {"Metadata panel, the embedded picture's Save as JPEG" + how,
             [=](SweepWindow& sweep) {
                 MetadataDetailsPanel& panel = OpenMetadata(sweep);
                 panel.List().setFocus(Qt::TabFocusReason);
                 panel.Activate(EntryWith(panel, MetadataEntryAction::ShowPicture), MetadataEntryAction::ShowPicture);
                 ASSERT_TRUE(WaitUntil([&] { return panel.ThumbnailFlyout() && panel.ThumbnailFlyout()->HasImage(); }));
                 Settle();
                 sweep.Press(Find<QPushButton>(*panel.ThumbnailFlyout(), "Save as JPEG..."), withTheKeys);
                 AnswerFilePicker(sweep.app.Folder / "thumbnail.jpg");
                 ASSERT_TRUE(WaitUntil([&] {
                     return std::filesystem::exists(sweep.app.Folder / "thumbnail.jpg") && !sweep.IsCardShown();
                 }));
             },
             Keys::Window,
             {},
             false,
             true});
    }
    return rows;
}

/// Delete with a row of the quick access list given the keys: the photo on screen is not what has them, so nothing
/// asks to delete it, and the row keeps the keys.
std::vector<Row> QuickAccessRows() {
    return {{"Quick access, Delete on a row given the keys",
             [](SweepWindow& sweep) {
                 Await(sweep.app.Workspace().QuickAccess().AddCurrentFileToQuickAccessList());
                 auto& panel = sweep.app.OpenPanel<PanelBase>(PanelType::QuickAccessListPanel);
                 QuickAccessItemRow* row = nullptr;
                 ASSERT_TRUE(WaitUntil([&] {
                     for (QuickAccessItemRow* each : panel.findChildren<QuickAccessItemRow*>())
                         if (each->isVisible() && each->Item())
                             row = each;
                     return row != nullptr;
                 }));
                 row->setFocus(Qt::TabFocusReason);
                 Settle();
                 PressKey(sweep.app.Window, Qt::Key_Delete);
                 EXPECT_EQ(sweep.app.Workspace().CurrentlyOpenDialog(), nullptr) << "Delete asked about the photo";
                 EXPECT_TRUE(std::filesystem::exists(sweep.app.Folder / "img1.jpg"));
                 EXPECT_EQ(sweep.Focus(), row);
             },
             Keys::Pressable}};
}

/// The flyout of the first colour picker of the settings, where the background's colour is chosen.
QWidget& OpenColorPicker(SweepWindow& sweep) {
    auto& panel = sweep.app.OpenPanel<SettingsPanel>(PanelType::SettingsPanel);
    if (!WaitUntil([&] { return panel.HasAllPages(); }))
        throw std::runtime_error("The settings did not show.");
    Click(Find<QAbstractButton>(panel, "Pick a color"));
    return OpenCard(sweep);
}

/// The row `row` of the menu that the button `button` below `root` opens, clicked.
void ClickInMenu(SweepWindow& sweep, QWidget& root, const QString& button, const QString& row) {
    Click(Find<QAbstractButton>(root, button));
    Click(OpenCard(sweep), row);
}

/// The dialogs and questions of the window, each with the kinds of control that it has. A question is walked as the
/// card that holds it.
std::vector<Place> DialogPlaces() {
    using enum Control;
    const std::map<std::string, std::pair<std::vector<Control>, bool>> kinds = {
        {"Zoom to size dialog", {{Button, DropDown, ValueBox}, false}},
        {"Save group dialog", {{Button, CheckBox, TextBox}, false}},
        {"Save export profile dialog", {{Button, CheckBox, TextBox}, false}},
        {"Names of exported files dialog", {{Button, CheckBox, DropDown, TextBox, Text}, false}},
        {"Shortcut editor", {{Button, CheckBox}, false}},
        {"Print preview", {{Button, DropDown}, true}},
        {"Delete question", {{Button}, true}},
        {"Select files question", {{Button, RadioButton}, true}},
    };
    std::vector<Place> places;
    for (const AskedDialog& dialog : AskedDialogs()) {
        // Only those that a user raises from the window: the others stand for a job or an edit in hand.
        if (!kinds.contains(dialog.Name))
            continue;
        const auto& [controls, asCard] = kinds.at(dialog.Name);
        std::function<QWidget&(SweepWindow&)> open = DialogOf(dialog.Ask);
        if (asCard)
            open = [dialog](SweepWindow& sweep) -> QWidget& {
                dialog.Ask(sweep);
                QWidget& card = OpenCard(sweep);
                if (dialog.HasItsContent &&
                    !WaitUntil([&] { return dialog.HasItsContent(*sweep.app.Workspace().CurrentlyOpenDialog()); }))
                    throw std::runtime_error("What the dialog shows did not come.");
                Settle();
                return card;
            };
        places.push_back({dialog.Name, std::move(open), controls, true});
    }
    return places;
}

std::vector<Place> Places() {
    using enum Control;
    std::vector<Place> places = {
        {"Window", [](SweepWindow& sweep) -> QWidget& { return sweep.app.Window; }, {Button}},
    };
    const std::tuple<const char*, PanelType, std::vector<Control>> panels[] = {
        {"Welcome panel", PanelType::WelcomePanel, {Button, CheckBox}},
        {"Help panel", PanelType::HelpPanel, {Button}},
        {"Settings panel", PanelType::SettingsPanel, {Button, CheckBox, RadioButton, DropDown, TextBox, ValueBox}},
        {"Quick access panel", PanelType::QuickAccessListPanel, {Button, CheckBox}},
        {"File info panel", PanelType::MediaInfoPanel, {Button, Text}},
        {"Rotation panel", PanelType::RotationPanel, {Button, RadioButton}},
        {"Export panel", PanelType::ExportPanel, {Button, CheckBox, RadioButton, DropDown, ValueBox, Slider}},
        {"Print setup panel", PanelType::PrintSetupPanel, {Button, CheckBox, RadioButton, DropDown, ValueBox}},
        {"Effects panel", PanelType::EffectsPanel, {Button}},
        {"Image inspector panel", PanelType::ImageInspectorPanel, {Button, CheckBox, DropDown, Text}},
        {"Base64 panel", PanelType::ExportAsBase64Panel, {Button, RadioButton, TextBox}},
        {"Colour profile panel", PanelType::ExportBuiltInColorProfilePanel, {Button, DropDown}},
    };
    for (const auto& [name, type, kinds] : panels)
        places.push_back({name, PanelOf(type), kinds});
    for (const QString tab : {"Copy", "Move"})
        places.push_back({"Export panel, " + tab.toStdString(),
                          [tab](SweepWindow& sweep) -> QWidget& {
                              auto& panel = sweep.app.OpenPanel<ExportPanel>(PanelType::ExportPanel);
                              Click(panel, tab);
                              Await(panel.WhenSubPanelShown());
                              Settle();
                              return panel;
                          },
                          {Button, CheckBox, RadioButton}});
    places.push_back({"Export panel, its advanced options open",
                      [](SweepWindow& sweep) -> QWidget& {
                          ExportPanel& panel = OpenExport(sweep);
                          Click(Find<QLabel>(panel, "Advanced options"));
                          Settle();
                          return panel;
                      },
                      {Button, CheckBox, RadioButton, DropDown, ValueBox, Slider}});
    // What its sections show once they are open.
    places.push_back({"Effects panel, its sections open",
                      [](SweepWindow& sweep) -> QWidget& {
                          auto& panel = sweep.app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
                          for (const QString section : {"Color options of this file", "Effect settings"})
                              Click(Find<QAbstractButton>(panel, section));
                          Settle();
                          return panel;
                      },
                      {Button, CheckBox, DropDown}});
    places.push_back(
        {"Effects panel, with an effect", OpenEffectsWithAnEffect, {Button, CheckBox, DropDown, TextBox, Slider}});
    // Its pages are built a few at a time.
    std::ranges::find(places, "Settings panel", &Place::Name)->Open = [](SweepWindow& sweep) -> QWidget& {
        auto& panel = sweep.app.OpenPanel<SettingsPanel>(PanelType::SettingsPanel);
        if (!WaitUntil([&] { return panel.HasAllPages(); }))
            throw std::runtime_error("The settings did not show.");
        Settle();
        return panel;
    };
    // Its preview comes a moment after it opens, in a box that takes the keys once it holds the preview.
    std::ranges::find(places, "Base64 panel", &Place::Name)->Open = [](SweepWindow& sweep) -> QWidget& {
        auto& panel = sweep.app.OpenPanel<ExportAsBase64Panel>(PanelType::ExportAsBase64Panel);
        if (!WaitUntil([&] {
                const auto* box = panel.findChild<QPlainTextEdit*>();
                return box && box->isEnabled() && !panel.PreviewText().isEmpty();
            }))
            throw std::runtime_error("The Base64 preview did not show.");
        Settle();
        return panel;
    };
    places.push_back({"Metadata panel",
                      [](SweepWindow& sweep) -> QWidget& { return OpenMetadata(sweep); },
                      {Button, TextBox, PaintedButtons}});
    const std::pair<const char*, std::vector<Control>> menus[] = {
        {"More", {Button, MenuEntry}},
        {"View", {Button, CheckBox, DropDown, ValueBox}},
        {"Zoom", {Button, CheckBox, RadioButton, DropDown, TextBox, Slider}},
        {"Tools", {Button, MenuEntry}},
    };
    for (const auto& [menu, kinds] : menus)
        places.push_back({.Name = std::string(menu) + " menu",
                          .Open = CardOf(menu),
                          .Kinds = kinds,
                          .IsCard = true,
                          .Zooms = menu == std::string("Zoom")});
    places.push_back(
        {"Add effect menu", CardOf("Add effect", PanelOf(PanelType::EffectsPanel)), {MenuEntry, DropDown}, true});
    // With effects, the menu offers to choose where the new one goes.
    places.push_back({"Add effect menu, with an effect",
                      CardOf("Add effect", OpenEffectsWithAnEffect),
                      {MenuEntry, CheckBox, DropDown},
                      true});
    places.push_back({"Add effect menu, a category",
                      SubCardOf("Color", CardOf("Add effect", PanelOf(PanelType::EffectsPanel))),
                      {MenuEntry},
                      true});
    places.push_back({"Add effect menu, my effect groups",
                      SubCardOf("My effect groups", CardOf("Add effect", PanelOf(PanelType::EffectsPanel))),
                      {MenuEntry},
                      true});
    places.push_back({"Profiles flyout", CardOf("Profiles", PanelOf(PanelType::ExportPanel)), {MenuEntry}, true});
    places.push_back({"Export panel, over three files",
                      OpenExportOfThree,
                      {Button, CheckBox, RadioButton, DropDown, ValueBox, Slider, Text}});
    places.push_back({"Colour picker flyout", OpenColorPicker, {Button, DropDown, TextBox, ValueBox, Slider}, true});
    places.push_back({"Context menu",
                      [](SweepWindow& sweep) -> QWidget& {
                          QWidget& picture = sweep.app.Page->CurrentImage();
                          Click(picture, picture.rect().center(), Qt::RightButton);
                          return OpenCard(sweep);
                      },
                      {Button, MenuEntry},
                      true});
    places.push_back(
        {"Metadata value flyout", MetadataFlyoutOf(MetadataEntryAction::ExpandValue), {Button, TextBox}, true});
    places.push_back({"Metadata item flyout", MetadataFlyoutOf(MetadataEntryAction::More), {Text}, true});
    places.push_back(
        {"Metadata picture flyout", MetadataFlyoutOf(MetadataEntryAction::ShowPicture), {Button}, true, false, true});
    places.push_back({.Name = "Mask editor",
                      .Open = OpenMaskEditor,
                      .Kinds = {Button, CheckBox, RadioButton, DropDown, TextBox, ValueBox, Slider},
                      .HoldsWork = true});
    for (const auto& [tool, kinds] : MaskTools())
        places.push_back({.Name = "Mask editor, " + tool.toStdString(),
                          .Open = [tool](SweepWindow& sweep) -> QWidget& { return OpenMaskTool(sweep, tool); },
                          .Kinds = kinds,
                          .HoldsWork = true,
                          .IsInATool = true});
    places.push_back({.Name = "Fine selection",
                      .Open = OpenFineSelection,
                      .Kinds = {Button, CheckBox, ValueBox},
                      .HoldsWork = true});
    places.push_back({"Clock",
                      [](SweepWindow& sweep) -> QWidget& {
                          sweep.app.Workspace().UI().ToggleOverlay(OverlayType::Clock, {});
                          return AwaitShown<ClockOverlay>(sweep, "The clock");
                      },
                      {}});
    places.push_back({"Video bar", OpenVideoBar, {Button, Slider}, false, true});
    places.push_back({"Playback speed flyout",
                      [](SweepWindow& sweep) -> QWidget& {
                          QWidget& bar = OpenVideoBar(sweep);
                          for (QAbstractButton* button : bar.findChildren<QAbstractButton*>())
                              if (button->isVisible() && button->toolTip() == "Playback speed")
                                  Click(*button);
                          return OpenCard(sweep);
                      },
                      {Button, Slider, ValueBox},
                      true,
                      true});
    places.push_back({"Effect card's more actions menu",
                      CardOf("More actions", OpenEffectsWithAnEffect),
                      {MenuEntry, DropDown},
                      true});
    std::ranges::move(DialogPlaces(), std::back_inserter(places));
    return places;
}

/// The checked button of the group of `radio`, where Tab enters the group.
QAbstractButton& CheckedOfGroup(QRadioButton& radio) {
    if (radio.group() && radio.group()->checkedButton())
        return *radio.group()->checkedButton();
    for (QRadioButton* each : radio.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (each->isChecked() && each->autoExclusive())
            return *each;
    return radio;
}

/// Gives `control` the keys as a user would: Tab to a control that presses, a click on a text, the caret at the end
/// of a box's text.
void GiveTheKeys(QWidget& control, Control kind) {
    switch (kind) {
    case Control::Text: Click(control); break;
    case Control::TextBox:
    case Control::ValueBox:
        control.setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(&control))
            line->end(false);
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(&control))
            lines->moveCursor(QTextCursor::End);
        break;
    default: control.setFocus(Qt::TabFocusReason); break;
    }
    Settle();
}

Keys KeysOf(Control kind) {
    switch (kind) {
    case Control::TextBox: return Keys::Box;
    case Control::RadioButton: return Keys::Group;
    case Control::ValueBox:
    case Control::Slider:
    case Control::Rating:
    case Control::List: return Keys::Taken;
    default: return Keys::Pressable;
    }
}

/// The first control of `kind` under `root` that can have the keys; of a radio group, its checked button, where Tab
/// enters it.
QWidget* FirstOfKind(QWidget& root, Control kind) {
    for (QWidget* each : ControlsOf(root))
        if (KindOf(*each) == kind && each->isEnabled()) {
            if (auto* radio = qobject_cast<QRadioButton*>(each))
                return &CheckedOfGroup(*radio);
            return each;
        }
    return nullptr;
}

/// The place, opened, and the first control of the kind in it, which has the keys; no control, and a failure, where it
/// has none.
std::pair<QWidget*, QWidget*> OpenWithTheKeysOn(const Place& place, Control kind, SweepWindow& sweep) {
    QWidget& root = place.Open(sweep);
    QWidget* control = FirstOfKind(root, kind);
    if (!control) {
        ADD_FAILURE() << "The place has no " << KindName(kind);
        return {&root, nullptr};
    }
    GiveTheKeys(*control, kind);
    return {&root, control};
}

/// The quick access panel, whose list holds the photo on screen.
QWidget& OpenQuickAccessWithAFile(SweepWindow& sweep) {
    Await(sweep.app.Workspace().QuickAccess().AddCurrentFileToQuickAccessList());
    return sweep.app.OpenPanel<PanelBase>(PanelType::QuickAccessListPanel);
}

/// A control at which the window's keys on files were not aimed, given the keys with Tab.
Row Aimed(std::string name, std::function<QWidget&(SweepWindow&)> open, QString control) {
    return {std::move(name),
            [=](SweepWindow& sweep) {
                QWidget& root = open(sweep);
                Find<QWidget>(root, control).setFocus(Qt::TabFocusReason);
                Settle();
            },
            Keys::Pressable};
}

std::vector<Row> AimedRows() {
    std::vector<Row> rows = {
        Aimed("Effects panel, an effect card's chevron", OpenEffectsWithAnEffect, "Click to collapse"),
        Aimed("Export panel, the preview's next input", OpenExportOfThree, "Next input"),
        Aimed("Export panel, its reset", PanelOf(PanelType::ExportPanel), "Reset the options"),
        Aimed("Export panel, Crop the outputs", PanelOf(PanelType::ExportPanel), "Crop the outputs"),
        Aimed("Quick access panel, its settings", PanelOf(PanelType::QuickAccessListPanel), "Quick access settings"),
        Aimed("Quick access panel, its clearing", OpenQuickAccessWithAFile, "Clear the list"),
    };
    // Each control of file info in turn.
    rows.push_back({"File info panel, each of its controls given the keys", [](SweepWindow& sweep) {
                        MediaInfoPanel& panel = sweep.OpenFileInfo();
                        for (QWidget* control : ControlsOf(panel)) {
                            SCOPED_TRACE("The keys on \"" + NameOf(*control).toStdString() + "\"");
                            const std::optional<Control> kind = KindOf(*control);
                            ASSERT_TRUE(kind);
                            GiveTheKeys(*control, *kind);
                            ExpectTheTableToActOnNothing(sweep, KeysOf(*kind), false);
                            if (testing::Test::HasFailure())
                                return;
                        }
                        panel.setFocus(Qt::OtherFocusReason);
                    }});
    return rows;
}

/// A closed drop-down in a flyout or a menu takes no arrow, Home or End: they move the focus on, and its choice stays.
void ExpectTheCardsKeysToLeaveTheChoice(SweepWindow& sweep, QComboBox& box) {
    const int chosen = box.currentIndex();
    bool hasMoved = false;
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home}) {
        box.setFocus(Qt::TabFocusReason);
        PressKey(sweep.app.Window, key);
        EXPECT_EQ(box.currentIndex(), chosen) << QKeySequence(key).toString().toStdString() << " changed the choice";
        EXPECT_FALSE(box.view()->isVisible());
        hasMoved = hasMoved || sweep.Focus() != &box;
    }
    EXPECT_TRUE(hasMoved) << "No key moved the focus on";
}

/// A slider in a flyout or a menu takes the arrows along its track: those across it move the focus on, and leave its
/// value, as the zoom.
void ExpectTheCardsArrowsToPassTheSlider(SweepWindow& sweep, QWidget& slider) {
    const double scale = sweep.app.Workspace().Layout().State().Scale();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        slider.setFocus(Qt::TabFocusReason);
        PressKey(sweep.app.Window, key);
        EXPECT_NE(sweep.Focus(), &slider) << QKeySequence(key).toString().toStdString() << " stayed on the slider";
    }
    EXPECT_EQ(sweep.app.Workspace().Layout().State().Scale(), scale) << "An arrow across the slider zoomed";
}

std::vector<Row> PlaceRows() {
    std::vector<Row> rows;
    std::vector<Place> places = Places();
    for (const Place& place : places)
        for (const Control kind : place.Kinds)
            rows.push_back({place.Name + ", " + KindName(kind) + " given the keys",
                            [place, kind](SweepWindow& sweep) {
                                const auto [root, control] = OpenWithTheKeysOn(place, kind, sweep);
                                if (!control)
                                    return;
                                SCOPED_TRACE("The keys on \"" + NameOf(*control).toStdString() + "\"");
                                if (place.IsCard && kind == Control::DropDown && FlyoutLayer::Containing(control))
                                    ExpectTheCardsKeysToLeaveTheChoice(sweep, *qobject_cast<QComboBox*>(control));
                                if (place.IsCard && kind == Control::Slider && FlyoutLayer::Containing(control))
                                    ExpectTheCardsArrowsToPassTheSlider(sweep, *control);
                                if (place.HoldsWork)
                                    ExpectTheTableToActOnNothing(sweep, KeysOf(kind), false, false, root);
                                if (place.IsCard) {
                                    control->setFocus(Qt::TabFocusReason);
                                    ExpectTheTableToActOnNothing(sweep, KeysOf(kind), true, place.Zooms);
                                    ExpectNoShortcut(sweep,
                                                     {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_X},
                                                     place.Zooms);
                                    CloseTheCards(sweep);
                                }
                            },
                            place.IsCard ? Keys::Card : KeysOf(kind),
                            {},
                            place.WithAVideo,
                            place.WithACameraPhoto});
    return rows;
}

/// Whether the place is a panel, closed with its close button, rather than an overlay closed with Escape.
bool IsPanel(QWidget& root) {
    return qobject_cast<PanelBase*>(&root) != nullptr;
}

/// Every way that a panel or an overlay closes, from each kind of control that it has with the keys: the keys go back
/// to the window, where Left and Right step at once.
std::vector<Row> CloseRows() {
    std::vector<Row> rows;
    for (const Place& place : Places()) {
        if (place.IsCard || place.IsInATool || place.WithAVideo || place.Name == "Window" || place.Name == "Clock")
            continue;
        for (const Control kind : place.Kinds)
            rows.push_back({place.Name + ", closed with " + KindName(kind) + " given the keys",
                            [place, kind](SweepWindow& sweep) {
                                const auto [root, control] = OpenWithTheKeysOn(place, kind, sweep);
                                if (!control)
                                    return;
                                if (IsPanel(*root)) {
                                    Click(Find<QAbstractButton>(*root, "Close panel"));
                                } else {
                                    // A box takes its own Escape, as an edit that it ends.
                                    if (kind == Control::TextBox || kind == Control::ValueBox)
                                        root->setFocus(Qt::OtherFocusReason);
                                    PressKey(sweep.app.Window, Qt::Key_Escape);
                                }
                                ASSERT_TRUE(WaitUntil([root = root] { return !root->isVisible(); }));
                            },
                            Keys::Window,
                            {},
                            place.WithAVideo,
                            place.WithACameraPhoto});
    }
    // The questions' ways out besides Escape: their close button, with the mouse and with the keys, and a click
    // beside the one that closes on it (the choice of files waits for its answer).
    for (const Place& place : Places()) {
        if (!place.Name.ends_with("question"))
            continue;
        for (const int way : {0, 1, 2})
            if (way < 2 || place.Name == "Delete question")
                rows.push_back({place.Name + (way == 0   ? ", its close button clicked"
                                              : way == 1 ? ", its close button pressed with the keys"
                                                         : ", a click beside it"),
                                [place, way](SweepWindow& sweep) {
                                    QWidget& card = place.Open(sweep);
                                    if (way == 2)
                                        Click(sweep.app.Window, QPoint(8, sweep.app.Window.height() - 8));
                                    else
                                        sweep.Press(Find<QAbstractButton>(card, "Close"), way == 1);
                                    ASSERT_TRUE(WaitUntil([&] {
                                        return !sweep.IsCardShown() && !sweep.app.Workspace().CurrentlyOpenDialog();
                                    }));
                                    EXPECT_TRUE(std::filesystem::exists(sweep.app.Folder / "img1.jpg"));
                                }});
    }
    // The mask editor's own ways out, with the mouse and with the keys.
    for (const QString button : {"Cancel", "Save"})
        for (const bool withTheKeys : {false, true})
            rows.push_back(
                {"Mask editor, closed with " + button.toStdString() + (withTheKeys ? ", with the keys" : ", clicked"),
                 [=](SweepWindow& sweep) {
                     QWidget& editor = OpenMaskEditor(sweep);
                     sweep.Press(Find<QPushButton>(editor, button), withTheKeys);
                     ASSERT_TRUE(WaitUntil([&] { return !editor.isVisible(); }));
                 }});
    // A panel closed with the keys on its own close button.
    for (const PanelType type : {PanelType::SettingsPanel, PanelType::EffectsPanel, PanelType::RotationPanel})
        rows.push_back({"Panel " + std::to_string(int(type)) + ", closed with the keys on its close button",
                        [type](SweepWindow& sweep) {
                            auto& panel = sweep.app.OpenPanel<PanelBase>(type);
                            sweep.Press(Find<QAbstractButton>(panel, "Close panel"), true);
                            ASSERT_TRUE(WaitUntil([&] { return !panel.isVisible(); }));
                        }});
    return rows;
}

/// Escape from each kind of control of a panel, a bar or the window, but a box to type in, which takes its own: the
/// keys go to the window, where Left and Right step at once, and what they were in stays open.
std::vector<Row> EscapeRows() {
    std::vector<Row> rows;
    for (const Place& place : Places()) {
        if (place.IsCard || place.HoldsWork || place.Name == "Clock")
            continue;
        for (const Control kind : place.Kinds)
            if (kind != Control::TextBox && kind != Control::ValueBox)
                rows.push_back({place.Name + ", Escape from " + KindName(kind),
                                [place, kind](SweepWindow& sweep) {
                                    const auto [root, control] = OpenWithTheKeysOn(place, kind, sweep);
                                    if (!control)
                                        return;
                                    PressKey(sweep.app.Window, Qt::Key_Escape);
                                    EXPECT_TRUE(root->isVisible()) << "Escape closed what the control was in";
                                    EXPECT_EQ(FocusKeyBlock::WhoHasTheKeys(sweep.app.Window), KeysHolder::Viewer)
                                        << "The keys stayed on "
                                        << (sweep.Focus() ? NameOf(*sweep.Focus()).toStdString() : "nothing");
                                },
                                Keys::Window,
                                {},
                                place.WithAVideo,
                                place.WithACameraPhoto});
    }
    return rows;
}

bool IsReadOnly(const QWidget& box) {
    const auto* line = qobject_cast<const QLineEdit*>(&box);
    const auto* lines = qobject_cast<const QPlainTextEdit*>(&box);
    return (line && line->isReadOnly()) || (lines && lines->isReadOnly());
}

/// The control that Tab leaves for `box` (Shift+Tab from the box), where the keys go before Tab gives them to the box.
QWidget* StopBefore(SweepWindow& sweep, QWidget& box) {
    box.setFocus(Qt::TabFocusReason);
    PressKey(sweep.app.Window, Qt::Key_Tab, Qt::ShiftModifier);
    QWidget* before = sweep.Focus();
    return before == &box || (before && box.isAncestorOf(before)) ? nullptr : before;
}

/// Escape in each box to type in of a place, reached with Tab from the control before it: the box puts back its value
/// and gives the keys to the window, never to that control, so Right steps the photo and Space presses nothing there.
/// In a card, whose own Escape closes it, the card closes and the keys are the window's too.
std::vector<Row> BoxEscapeRows() {
    std::vector<Row> rows;
    for (const Place& place : Places()) {
        // The Base64 panel's and the metadata value flyout's boxes are texts to copy, not boxes to type in.
        if (place.Name == "Base64 panel" || place.Name == "Metadata value flyout" ||
            std::ranges::none_of(place.Kinds,
                                 [](Control kind) { return kind == Control::TextBox || kind == Control::ValueBox; }))
            continue;
        rows.push_back(
            {place.Name + ", Escape in each box reached with Tab",
             [place](SweepWindow& sweep) {
                 // A dialog that the Escape closed may be gone with it.
                 QPointer<QWidget> root = &place.Open(sweep);
                 std::vector<QString> names;
                 for (QWidget* control : ControlsOf(*root))
                     // A read-only text, as an output to copy, is not a box to type in.
                     if (const auto kind = KindOf(*control); (kind == Control::TextBox || kind == Control::ValueBox) &&
                                                             (control->focusPolicy() & Qt::TabFocus) &&
                                                             !IsReadOnly(*control))
                         names.push_back(NameOf(*control));
                 ASSERT_FALSE(names.empty()) << "The place has no box";
                 for (std::size_t i = 0; i < names.size(); ++i) {
                     if (!root || !root->isVisible()) {
                         // The card closed with the Escape: it opens again from the start.
                         std::vector<PanelType> open;
                         for (const auto& [type, properties] : sweep.app.Workspace().UI().OpenPanels)
                             open.push_back(type);
                         for (const PanelType type : open)
                             sweep.app.Workspace().TogglePanel(type, {});
                         ASSERT_TRUE(WaitUntil([&] { return sweep.app.Workspace().UI().OpenPanels.empty(); }));
                         Settle();
                         root = &place.Open(sweep);
                     }
                     QPointer<QWidget> box;
                     for (QWidget* control : ControlsOf(*root))
                         if (NameOf(*control) == names[i] && KindOf(*control) != Control::Text)
                             box = control;
                     ASSERT_TRUE(box) << names[i].toStdString();
                     SCOPED_TRACE("The box \"" + names[i].toStdString() + "\"");
                     if (StopBefore(sweep, *box)) {
                         PressKey(sweep.app.Window, Qt::Key_Tab);
                         ASSERT_TRUE(sweep.Focus() == box || box->isAncestorOf(sweep.Focus()))
                             << "Tab did not come back to the box";
                     }
                     const QString name = sweep.app.CurrentName();
                     const std::size_t files = sweep.app.Session().FilesFiltered().size();
                     for (int j = 0;
                          j < 3 && box && sweep.Focus() && (sweep.Focus() == box || box->isAncestorOf(sweep.Focus()));
                          ++j)
                         PressKey(sweep.app.Window, Qt::Key_Escape);
                     const std::string focused = sweep.Focus() ? NameOf(*sweep.Focus()).toStdString() : "nothing";
                     EXPECT_EQ(FocusKeyBlock::WhoHasTheKeys(sweep.app.Window), KeysHolder::Viewer)
                         << "The keys went to " << focused;
                     if (place.HoldsWork) {
                         // Nothing steps behind an editor that holds work, and Space presses nothing in it.
                         EXPECT_FALSE(qobject_cast<QAbstractButton*>(sweep.Focus())) << "The keys went to " << focused;
                         PressKey(sweep.app.Window, Qt::Key_Space);
                         Settle();
                         EXPECT_EQ(sweep.app.Workspace().CurrentlyOpenDialog(), nullptr) << "Space asked a question";
                         EXPECT_TRUE(root && root->isVisible());
                         if (testing::Test::HasFailure())
                             return;
                         continue;
                     }
                     PressKey(sweep.app.Window, Qt::Key_Right);
                     EXPECT_TRUE(WaitUntil([&] { return sweep.app.CurrentName() != name; })) << "Right did not step";
                     PressKey(sweep.app.Window, Qt::Key_Left);
                     EXPECT_TRUE(WaitUntil([&] { return sweep.app.CurrentName() == name; }));
                     EXPECT_TRUE(sweep.app.WaitUntilShown(name));
                     EXPECT_EQ(sweep.app.Session().FilesFiltered().size(), files);
                     if (testing::Test::HasFailure())
                         return;
                 }
                 // The editor closes with Escape, now that the keys are the window's; a tool's work is left with
                 // the question's yes, which ends the tool.
                 bool asked = false;
                 for (int j = 0; j < 4 && place.HoldsWork && root && root->isVisible(); ++j) {
                     PressKey(sweep.app.Window, Qt::Key_Escape);
                     Settle();
                     if (QWidget* question = sweep.app.Workspace().CurrentlyOpenDialog()) {
                         Click(Find<QPushButton>(*question, "Yes"));
                         asked = true;
                     }
                 }
                 EXPECT_EQ(asked, place.IsInATool) << "Escape left the tool's work without a question";
                 ASSERT_TRUE(WaitUntil([&] { return !place.HoldsWork || !root->isVisible(); }));
             },
             Keys::Window,
             {},
             place.WithAVideo,
             place.WithACameraPhoto});
    }
    return rows;
}

/// The picture of the mask editor in each of its tools, and the surface of the fine selection, given the keys: the keys
/// that the editor lets through act on nothing behind it, the function and Alt keys included.
std::vector<Row> EditorRows() {
    std::vector<Row> rows;
    for (const Place& place : Places())
        if (place.HoldsWork)
            rows.push_back({place.Name + ", its picture given the keys",
                            [place](SweepWindow& sweep) {
                                QWidget& editor = place.Open(sweep);
                                editor.setFocus(Qt::OtherFocusReason);
                                Settle();
                                ASSERT_EQ(sweep.Focus(), &editor);
                                ExpectTheTableToActOnNothing(sweep, Keys::Taken, false, false, &editor);
                            },
                            // The mask editor's picture takes the keys for its tools.
                            place.Name.starts_with("Mask editor") ? Keys::Taken : Keys::Pressable});
    return rows;
}

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (auto part : {JobRows(), EditRows(), ChoiceRows(), PanelRows(), PanelFlyoutRows(), FlyoutAndDialogRows(),
                      MetadataRows(), MetadataSaveRows(), QuickAccessRows(), AimedRows(), PlaceRows(), CloseRows(),
                      EscapeRows(), BoxEscapeRows(), EditorRows()})
        std::ranges::move(part, std::back_inserter(rows));
    return rows;
}

// Every control that can have the keys in a place has a row of its kind, and every row of the place finds its
// control: a control that the sweep does not know, or a kind of control new to a place, fails here.
class KeysRuleSweepReach : public testing::TestWithParam<Place>, public SweepWindow {
public:
    KeysRuleSweepReach() : SweepWindow(GetParam().WithAVideo, GetParam().WithACameraPhoto) {}
};

TEST_P(KeysRuleSweepReach, EveryControlThatCanHaveTheKeysHasARow) {
    const Place& place = GetParam();
    QWidget& root = place.Open(*this);
    // A widget shown before it has a parent is a window of its own, which takes the keys from this one.
    EXPECT_TRUE(app.Window.isActiveWindow()) << "The window lost the keys as the place opened";
    std::set<Control> found;
    for (QWidget* control : ControlsOf(root)) {
        const std::optional<Control> kind = KindOf(*control);
        if (!kind)
            ADD_FAILURE() << "The sweep knows no rule for " << control->metaObject()->className() << " \""
                          << NameOf(*control).toStdString() << "\"";
        else if (std::ranges::find(place.Kinds, *kind) == place.Kinds.end())
            ADD_FAILURE() << "No row for " << KindName(*kind) << " (" << control->metaObject()->className() << " \""
                          << NameOf(*control).toStdString() << "\")";
        else
            found.insert(*kind);
    }
    for (const Control kind : place.Kinds)
        EXPECT_TRUE(found.contains(kind)) << "A row for " << KindName(kind) << ", which the place no longer has";
}

/// Whether Tab goes from `from` on to `to` in the order of the layout: below it, beside it on its right, or in a
/// column to its right.
bool FollowsInTheLayout(const QWidget& root, const QWidget& from, const QWidget& to) {
    const QRect a(from.mapTo(&root, QPoint()), from.size());
    const QRect b(to.mapTo(&root, QPoint()), to.size());
    const int line = std::max(a.height(), b.height()) / 2;
    const bool isBelow = b.center().y() > a.center().y() + 2 && b.top() >= a.top();
    const bool isBeside = std::abs(b.center().y() - a.center().y()) <= line && b.left() > a.left();
    return isBelow || isBeside || b.left() >= a.right();
}

/// Whether `widget` lies whole within the view of every area that scrolls it, as far as it fits.
bool IsInView(const QWidget& widget) {
    for (const QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(outer)) {
            const QWidget& view = *area->viewport();
            const QRect place(widget.mapTo(&view, QPoint()), widget.size());
            if (place.height() <= view.height() && (place.top() < 0 || place.bottom() > view.height() - 1)) {
                return false;
            }
        }
    return true;
}

// Tab goes through a place in the order of its layout, from the top and from the left, and comes back once to where
// it started (leaving the place for the rest of the window on the way, where it does): every control that Tab can
// reach is reached once, and scrolled into view whole. A radio group is one stop, at its checked button.
TEST_P(KeysRuleSweepReach, TabFollowsTheLayout) {
    const Place& place = GetParam();
    QWidget& root = place.Open(*this);
    std::vector<QWidget*> stops;
    for (QWidget* control : ControlsOf(root)) {
        if (!(control->focusPolicy() & Qt::TabFocus) || KindOf(*control) == Control::Text)
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(control))
            control = &CheckedOfGroup(*radio);
        if (std::ranges::find(stops, control) == stops.end())
            stops.push_back(control);
    }
    if (stops.size() < 2)
        GTEST_SKIP() << "Tab has nowhere to go.";
    const auto stopOf = [&](QWidget* focused) -> QWidget* {
        if (!focused)
            return nullptr;
        QWidget* owner = &OwnerOf(*focused);
        return std::ranges::find(stops, owner) != stops.end() ? owner : nullptr;
    };

    QWidget* start = stops.front();
    start->setFocus(Qt::TabFocusReason);
    Settle();
    std::vector<QWidget*> visited{start};
    QStringList names{NameOf(*start)};
    int wraps = 0;
    const std::size_t limit = stops.size() * 4 + 80;
    for (std::size_t step = 0; step < limit; ++step) {
        PressKey(app.Window, Qt::Key_Tab);
        QWidget* now = stopOf(Focus());
        if (!now || now == visited.back())
            continue;
        names << NameOf(*now);
        if (!FollowsInTheLayout(root, *visited.back(), *now))
            ++wraps;
        EXPECT_TRUE(IsInView(*now)) << "Tab left \"" << NameOf(*now).toStdString() << "\" out of view";
        if (now == start)
            break;
        EXPECT_EQ(std::ranges::find(visited, now), visited.end())
            << "Tab reached \"" << NameOf(*now).toStdString() << "\" twice: " << names.join(" > ").toStdString();
        visited.push_back(now);
    }
    ASSERT_EQ(stopOf(Focus()), start) << "Tab did not come back: " << names.join(" > ").toStdString();
    EXPECT_LE(wraps, 1) << "Tab went against the layout: " << names.join(" > ").toStdString();
    for (QWidget* stop : stops)
        EXPECT_NE(std::ranges::find(visited, stop), visited.end())
            << "Tab never reached \"" << NameOf(*stop).toStdString() << "\" (" << stop->metaObject()->className()
            << "): " << names.join(" > ").toStdString();
}

// In a menu, a flyout or a question, End goes to its last stop and Home to its first: Tab goes on from the one to the
// other. A question shows its initial focus at once, whichever way it was asked.
class KeysRuleSweepCard : public KeysRuleSweepReach {};

std::vector<Place> CardPlaces() {
    std::vector<Place> cards = Places();
    std::erase_if(cards, [](const Place& place) { return !place.IsCard; });
    return cards;
}

TEST_P(KeysRuleSweepCard, HomeAndEndGoToTheEndsOfACard) {
    QWidget& card = GetParam().Open(*this);
    if (dynamic_cast<DialogBase*>(app.Workspace().CurrentlyOpenDialog()))
        EXPECT_TRUE(Focus() && Theme::HasVisibleFocus(*Focus())) << "The question shows no focus at first";
    const auto stops = std::ranges::count_if(ControlsOf(card), [](const QWidget* control) {
        return control->focusPolicy() & Qt::TabFocus && KindOf(*control) != Control::Text;
    });
    if (!qobject_cast<FlyoutLayer*>(&card) || stops < 2)
        GTEST_SKIP() << "Home and End are for a menu or a flyout of several stops.";
    const auto pressOnTheCard = [&](Qt::Key key) {
        card.setFocus(Qt::OtherFocusReason);
        PressKey(app.Window, key);
        return Focus();
    };
    QWidget* last = pressOnTheCard(Qt::Key_End);
    QWidget* first = pressOnTheCard(Qt::Key_Home);
    ASSERT_TRUE(first && last && first != &card && last != &card && first != last) << "Home or End went nowhere";
    EXPECT_TRUE(Theme::HasVisibleFocus(*first));
    last->setFocus(Qt::TabFocusReason);
    PressKey(app.Window, Qt::Key_Tab);
    EXPECT_EQ(Focus(), first) << "End did not reach the last stop, or Home the first";
}

class KeysAfterOpening : public testing::Test, public SweepWindow {
public:
    KeysAfterOpening() : SweepWindow(true, false) {}
};

// The volume flyout, opened with the keys from its button, has them on the volume: the arrows set it at once.
TEST_F(KeysAfterOpening, TheVolumeFlyoutOpenedWithTheKeysTakesTheArrows) {
    QWidget& bar = OpenVideoBar(*this);
    auto& button = Find<QAbstractButton>(bar, "Volume");
    // Reached with Tab, which shows where the keys are.
    app.Window.setAttribute(Qt::WA_KeyboardFocusChange);
    Press(button, true);
    auto* volume = qobject_cast<CustomSlider*>(Focus());
    ASSERT_TRUE(volume) << "The keys are on " << (Focus() ? NameOf(*Focus()).toStdString() : "nothing");
    EXPECT_TRUE(Theme::HasVisibleFocus(*volume));
    const double before = volume->Value();
    PressKey(app.Window, before > 50 ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_NE(volume->Value(), before);
    EXPECT_EQ(app.CurrentName(), "img0.mp4");
}

// A panel of text alone scrolls with the keys from the moment that it opens, and the photo stays.
TEST_F(KeysAfterOpening, ATextPanelScrollsWithTheKeys) {
    auto& panel = app.OpenPanel<PanelBase>(PanelType::AcknowledgementsPanel);
    const QScrollBar& bar = *panel.BodyScrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    const QString name = app.CurrentName();
    PressKey(app.Window, Qt::Key_PageDown);
    EXPECT_GT(bar.value(), 0);
    PressKey(app.Window, Qt::Key_End);
    EXPECT_EQ(bar.value(), bar.maximum());
    PressKey(app.Window, Qt::Key_Home);
    EXPECT_EQ(bar.value(), 0);
    PressKey(app.Window, Qt::Key_Down);
    EXPECT_GT(bar.value(), 0);
    EXPECT_EQ(app.CurrentName(), name) << "a key stepped the photo";
}

/// A question whose yes loses something: `Prepare` makes what it would lose, `Ask` raises it as a user does, and
/// `Kept` tells that nothing was lost.
struct LosingQuestion {
    std::string Name;
    std::function<void(SweepWindow&)> Prepare;
    std::function<void(SweepWindow&)> Ask;
    std::function<bool(SweepWindow&)> Kept;
    /// What the window finds as it starts.
    std::function<void()> BeforeStart = {};
};

void PrintTo(const LosingQuestion& question, std::ostream* stream) {
    *stream << question.Name;
}

/// The effects panel over a file whose effect has a mask, drawn and saved in the mask editor.
void MakeAnEffectWithAMask(SweepWindow& sweep) {
    auto& editor = static_cast<EffectMaskOverlay&>(OpenMaskEditor(sweep));
    Click(Find<QPushButton>(editor, "Fill"));
    ASSERT_TRUE(WaitUntil([&] { return editor.Controller().HasUnsavedChanges(); }));
    Click(Find<QPushButton>(editor, "Save"));
    ASSERT_TRUE(WaitUntil([&] { return !editor.isVisible(); }));
    Settle();
}

const IEffectData* TheEffect(SweepWindow& sweep) {
    const auto& data = sweep.app.Workspace().Effects().EffectManager().Data();
    return data && data->Root()->EffectList().size() == 1 ? data->Root()->EffectList().front().get() : nullptr;
}

bool KeepsTheMask(SweepWindow& sweep) {
    const IEffectData* effect = TheEffect(sweep);
    return effect && effect->EffectMask && effect->EffectMask->HasMaskData();
}

std::vector<LosingQuestion> LosingQuestions() {
    const auto layers = [](SweepWindow& sweep) {
        return Find<EffectMaskOverlay>(sweep.app.Window).Controller().ViewModel().Layers().size();
    };
    const auto editor = [](SweepWindow& sweep) -> QWidget& { return Find<EffectMaskOverlay>(sweep.app.Window); };
    const auto allListed = [](SweepWindow& sweep) { return sweep.app.Session().FilesInGivenOrder().size() == 3; };
    const auto groupKept = [](SweepWindow&) {
        return SavedEffectsManager::AppManager().GetSavedEffectList().size() == 1;
    };
    return {
        {"Remove all effects", [](SweepWindow& sweep) { OpenEffectsWithAnEffect(sweep); },
         [](SweepWindow& sweep) { ClickPanelAction(sweep, "Remove all effects"); },
         [](SweepWindow& sweep) { return TheEffect(sweep) != nullptr; }},
        {"Remove an effect with a mask", MakeAnEffectWithAMask,
         [](SweepWindow& sweep) { Click(Find<QAbstractButton>(ShownEffects(sweep), "Remove the effect")); },
         KeepsTheMask},
        {"Delete an effect's mask", MakeAnEffectWithAMask,
         [](SweepWindow& sweep) {
             ClickInMenu(sweep, ShownEffects(sweep).List(), "More actions", "Delete effect mask");
         },
         KeepsTheMask},
        {"Delete a saved group", nullptr,
         [](SweepWindow& sweep) { Click(Find<QAbstractButton>(OpenSavedGroups(sweep), "Delete Warm")); }, groupKept},
        {"Clear the saved groups", nullptr, [](SweepWindow& sweep) { Click(OpenSavedGroups(sweep), "Clear list..."); },
         groupKept},
        {"Remove a file from the list", nullptr,
         [](SweepWindow& sweep) { ClickInMenu(sweep, sweep.app.Window, "Tools", "Remove"); }, allListed},
        {"Clear the list", nullptr,
         [](SweepWindow& sweep) { ClickInMenu(sweep, sweep.app.Window, "Tools", "Clear list"); }, allListed},
        {"Replace the open files",
         [](SweepWindow& sweep) {
             OpenEffectsWithAnEffect(sweep);
             std::filesystem::create_directory(sweep.app.Folder / "other");
             std::filesystem::copy_file(sweep.app.Folder / "img2.jpg", sweep.app.Folder / "other" / "new.jpg");
         },
         [](SweepWindow& sweep) {
             Click(sweep.app.Window, "Files");
             AnswerFilePicker(sweep.app.Folder / "other" / "new.jpg");
             QWidget& chooser = OpenCard(sweep);
             // With work that replacing would drop, the choice starts on adding.
             EXPECT_TRUE(Find<QAbstractButton>(chooser, "Add to the open files").isChecked());
             Click(Find<QAbstractButton>(chooser, "Replace the open files"));
             Click(Find<QPushButton>(chooser, "OK"));
         },
         [](SweepWindow& sweep) {
             return sweep.app.Session().FilesInGivenOrder().size() == 3 &&
                    sweep.app.Workspace().Effects().FilesWithEffects().size() == 1;
         }},
        {"Delete a file", nullptr, [](SweepWindow& sweep) { PressKey(sweep.app.Window, Qt::Key_Delete); },
         [](SweepWindow& sweep) { return std::filesystem::exists(sweep.app.Folder / "img1.jpg"); }},
        {"Delete a mask layer", [](SweepWindow& sweep) { OpenMaskEditor(sweep); },
         [=](SweepWindow& sweep) { Click(Find<QAbstractButton>(editor(sweep), "Delete the layer")); },
         [=](SweepWindow& sweep) { return layers(sweep) == 1; }},
        {"Leave an unsaved mask",
         [=](SweepWindow& sweep) {
             OpenMaskEditor(sweep);
             Click(Find<QPushButton>(editor(sweep), "Fill"));
             // The fill lands a moment after its click, and only then is there work to lose.
             ASSERT_TRUE(WaitUntil(
                 [&] { return static_cast<EffectMaskOverlay&>(editor(sweep)).Controller().HasUnsavedChanges(); }));
         },
         [=](SweepWindow& sweep) { Click(Find<QPushButton>(editor(sweep), "Cancel")); },
         [=](SweepWindow& sweep) { return editor(sweep).isVisible(); }},
        {"Drop a recorded shortcut",
         [](SweepWindow& sweep) {
             sweep.app.Workspace().UI().OpenViewDialog(ViewDialogType::KeyboardShortcutsEditDialog, {});
             ASSERT_TRUE(WaitUntil([&] { return TryFind<QPushButton>(sweep.app.Window, "Add shortcut"); }));
             Settle();
             Click(Find<QPushButton>(sweep.app.Window, "Add shortcut"));
             Click(sweep.app.Window, "Choose the key by pressing it");
             PressKey(sweep.app.Window, Qt::Key_J);
             PressKey(sweep.app.Window, Qt::Key_Return);
         },
         [](SweepWindow& sweep) { PressKey(sweep.app.Window, Qt::Key_Escape); },
         [](SweepWindow& sweep) {
             const auto* add = TryFind<QPushButton>(sweep.app.Window, "Add shortcut");
             return add && add->isVisible();
         }},
        {"Reset a turn of a clipped photo",
         [](SweepWindow& sweep) {
             sweep.app.OpenPanel<PanelBase>(PanelType::RotationPanel);
             sweep.app.Session().CurrentFile()->SavedProperties().VisibleAreaClip = Rect(0, 0, 10, 10);
         },
         [](SweepWindow& sweep) {
             auto& panel = Find<RotationPanel>(sweep.app.Window);
             Click(Find<QAbstractButton>(panel, "Rotate 90°"));
             Click(Find<QAbstractButton>(panel, "Reset"));
         },
         [](SweepWindow& sweep) {
             return sweep.app.Session().CurrentFile()->SavedProperties().VisibleAreaClip.has_value();
         }},
        {"Stop watching a folder",
         [](SweepWindow& sweep) {
             sweep.app.ChangeSettings([](SessionSettings& settings) { settings.WatchFolderContents = true; });
             sweep.app.OpenPanel<PanelBase>(PanelType::WatchingPanel);
         },
         [](SweepWindow& sweep) {
             Click(Find<QAbstractButton>(sweep.app.Window, "Stop watching, and remove its files from this window"));
         },
         allListed},
        {"Write over a store that could not be read", nullptr,
         [](SweepWindow& sweep) {
             sweep.app.Workspace().QuickAccess().AddCurrentFileToQuickAccessList();
             ASSERT_TRUE(WaitUntil([&] { return TryFind<QPushButton>(sweep.app.Window, "Enable anyway"); }));
             Settle();
             Click(Find<QPushButton>(sweep.app.Window, "Enable anyway"));
         },
         [](SweepWindow&) { return AppStoredDataManager::AppManager().IsSavingBlocked(); },
         [] {
             // A file that is a link to itself, which no read gets through.
             std::filesystem::create_directories(AppFolders::LocalData());
             std::filesystem::create_symlink("app-stored-data.json", AppFolders::LocalData() / "app-stored-data.json");
         }},
    };
}

// Every question whose yes loses something, raised as a user raises it: Enter and Escape each answer it with what
// keeps, and nothing is lost.
class QuestionsThatLose : public testing::TestWithParam<LosingQuestion>, public SweepWindow {
public:
    QuestionsThatLose() : SweepWindow(false, false, false, GetParam().BeforeStart) {}
};

TEST_P(QuestionsThatLose, EnterAndEscapeKeep) {
    const LosingQuestion& question = GetParam();
    app.ChangeSettings([](SessionSettings& settings) { settings.DeleteConfirmation = true; });
    if (question.Prepare)
        question.Prepare(*this);
    if (HasFatalFailure())
        return;
    // The question stands over what asked it, as the shortcut editor.
    const QWidget* before = app.Workspace().CurrentlyOpenDialog();
    const auto isAsked = [&] {
        return std::ranges::any_of(app.Window.findChildren<DialogBase*>(),
                                   [&](const DialogBase* each) { return each != before && each->isVisible(); });
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        question.Ask(*this);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitUntil(isAsked)) << "Nothing asked";
        Settle();
        PressKey(app.Window, key);
        ASSERT_TRUE(WaitUntil([&] { return !isAsked(); })) << "The question stayed";
        Settle();
        EXPECT_TRUE(question.Kept(*this)) << "It was lost";
        if (HasFailure())
            return;
    }
}

/// A row's or a place's name, as a test's.
template <class Param>
std::string TestName(const testing::TestParamInfo<Param>& info) {
    std::string name;
    for (const char c : info.param.Name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Window, KeysRuleSweep, testing::ValuesIn(AllRows()), TestName<Row>);
INSTANTIATE_TEST_SUITE_P(Window, KeysRuleSweepReach, testing::ValuesIn(Places()), TestName<Place>);
INSTANTIATE_TEST_SUITE_P(Window, KeysRuleSweepCard, testing::ValuesIn(CardPlaces()), TestName<Place>);
INSTANTIATE_TEST_SUITE_P(Window, QuestionsThatLose, testing::ValuesIn(LosingQuestions()), TestName<LosingQuestion>);

} // namespace
} // namespace Vistaloom::Testing
