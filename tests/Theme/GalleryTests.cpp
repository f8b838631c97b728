// Lays out every control in both themes. To look at the result, name a folder in VISTALOOM_SCREENSHOTS, and perhaps
// set QT_SCALE_FACTOR.
#include "ColorPickers/CompactColorPicker.h"
#include "ColorPickers/CustomColorPicker.h"
#include "CoreComponents/BarButton.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/CustomRatingControl.h"
#include "CoreComponents/CustomShadowControl.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Help/HelpTipButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/SelectAspectRatioMenu.h"
#include "CoreComponents/Sliders/CustomAnglePicker.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/Sliders/VariableSlider.h"
#include "CoreComponents/Toggles.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "CoreDialogs/CustomCancelDialog.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/SelectFileReplacementDialog.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QAbstractItemView>
#include <QProgressBar>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

// Returns the pointer it was given, in its own type, so a control can be configured in the middle
// of a layout expression and setUp can still call members that QWidget lacks.
template <class Widget, class SetUp>
Widget* With(Widget* widget, SetUp setUp) {
    setUp(*widget);
    return widget;
}

template <class Button>
Button* Checked(Button* button) {
    // This has to come first: Qt ignores setChecked on a button that is not checkable, and a plain
    // QPushButton is not checkable by default.
    button->setCheckable(true);
    button->setChecked(true);
    return button;
}

// Returns a plain QWidget, so it has to be the outermost wrapper. Disabled(Checked(button))
// compiles, but Checked(Disabled(button)) does not, because QWidget has no setCheckable.
QWidget* Disabled(QWidget* widget) {
    widget->setEnabled(false);
    return widget;
}

Card* MakeCard(const QString& heading, std::initializer_list<LayoutEntry> entries) {
    auto* card = new Card(heading);
    card->Body().addLayout(Column(entries));
    return card;
}

// Shows the plain, checked and disabled states side by side. The stretch at the end takes the
// spare width, so the buttons stay together at the left.
QWidget* MakeBar() {
    QHBoxLayout* bar = Row({new BarButton("chevron-up"_icon, "Hide", "Hide the menu"),
                            new BarButton("three-dots"_icon, "More", "More"),
                            Checked(new BarButton("gear"_icon, "Settings", "Settings")),
                            new BarButton("folder2"_icon, "Folder", "Open a folder"),
                            new BarButton("chevron-left"_icon, "Previous", "Previous"),
                            Disabled(new BarButton("trash"_icon, "Delete", "Delete")), Stretch{}});
    bar->setSpacing(0);
    return Group(bar);
}

// Returns a bare layout. The widgets get a parent only once the layout is installed on one, so the
// caller has to wrap the result, as the test does with Group.
QVBoxLayout* MakeBasicControls() {
    auto* primary = With(new QPushButton("Export"), [](auto& button) {
        button.setDefault(true);
        button.setIcon(ToQIcon("box-arrow-up-right"_icon));
    });
    // Three thumbs on a black to white track. Only thumb 0 gets a colour of its own, so the
    // picture shows it next to two thumbs with the default one.
    auto* levels = With(new MultivalueSlider(3), [](auto& slider) {
        slider.SetValues({10, 45, 80});
        slider.SetTrackGradient({{0, Qt::black}, {1, Qt::white}});
        slider.SetThumbColor(0, Qt::black);
        slider.SetStopSelectionIsEnabled(true);
    });
    auto* caption = new Label("A caption with a shadow", TextRole::Section);
    // The shadow takes the caption by reference, so the caption is made first. It joins the layout
    // later, in the "Text" card.
    new CustomShadowControl(*caption, {.BlurRadius = 4, .SpreadRadius = 1, .Color = Qt::gray, .Opacity = 0.6});
    return Column({
        MakeCard("Buttons", {Row({Checked(new QPushButton("Fit")), new QPushButton("Fill"),
                                  Disabled(new QPushButton("100%")), primary})}),
        MakeCard("Choices", {Row({Checked(new RadioButton("Copy")), new RadioButton("Move")}),
                             Disabled(Checked(new CheckBox("Keep the metadata"))),
                             With(new TextBox, [](auto& box) { box.setPlaceholderText("File name"); })}),
        MakeCard("Sliders", {With(new CustomSlider, [](auto& slider) { slider.SetValue(0.42); }), new VariableSlider,
                             With(new MultivalueSlider(2), [](auto& slider) { slider.SetValues({25, 70}); }), levels}),
        MakeCard("Dial, rating and progress",
                 {Row({With(new CustomAnglePicker, [](auto& dial) { dial.SetValue(35); }),
                       With(new CustomRatingControl, [](auto& stars) { stars.SetRating(3); }), new ProgressRing,
                       Stretch{With(new QProgressBar, [](auto& bar) { bar.setValue(60); })}})}),
        MakeCard("Text", {caption, new Label("Small print", TextRole::Small),
                          new Label("The value is incorrect.", TextRole::Error)}),
        Stretch{},
    });
}

QVBoxLayout* MakeColorPickers() {
    // Both pickers get the same colour, so their two modes can be compared. Picking alpha is on
    // for Hsl and off for Wheel, which puts the picker with and without it into one picture.
    const auto picker = [](CustomColorPickerColorMode mode) {
        return With(new CustomColorPicker, [mode](auto& picker) {
            picker.SetColorMode(mode);
            picker.SetCanPickAlpha(mode == CustomColorPickerColorMode::Hsl);
            picker.SetColor(Color::FromRgb(0x4682b4));
        });
    };
    return Column(
        {MakeCard("Tint", {picker(CustomColorPickerColorMode::Hsl)}),
         MakeCard("Vignette", {picker(CustomColorPickerColorMode::Wheel)}),
         MakeCard("Background", {new CompactColorPicker({.HasAutoOption = true, .HasCheckerboardOption = true})}),
         Stretch{}});
}

// Shared by the two gallery tests that open a panel and by the window lifetime test. They look up
// controls in it by type or by text, such as the NumberBox, a QComboBox or the "Settings" label,
// so a control added ahead of these can change which one a test finds.
PanelBase* MakePanel(TestWindow& window) {
    auto* panel = new PanelBase(PanelType::MetadataDetailsPanel, "Settings", window.UI, window.Settings);
    auto* links = new WrapPanel(12, 0);
    for (const char* name :
         {"General", "Slideshow", "Transitions", "Zoom", "Layout", "Thumbnails", "Captions", "Clock", "Video"})
        links->addWidget(new LinkButton(name));
    panel->AddHeader(Group(links));

    Card* order = MakeCard("File order",
                           {new OptionComboBox<int>({{0, "Name ascending"}, {1, "Name descending"}, {2, "Date taken"}}),
                            Checked(new CheckBox("Compare numbers in names by value, as file managers do")),
                            With(new CheckBox("Make default"), [](auto& box) { box.SetAccented(true); })});
    order->AddBesideHeading(new HelpTipButton("ColorPickerColorSpace"));
    order->AddHeadingAction(
        With(new IconButton("arrow-counterclockwise"_icon, "Reset"), [](auto& button) { button.SetSmall(true); }));
    auto* interval = With(new NumberBox, [](auto& box) { box.SetValue(2.5); });
    panel->Body().addLayout(
        Column({new Label("General", TextRole::Section), order, new Label("Slideshow", TextRole::Section),
                MakeCard("Time per picture", {Row({interval, new Label("seconds", TextRole::Quiet), Stretch{}})})}));
    return panel;
}

// The commands do nothing, as only their looks matter. Between them they cover a shortcut, a
// checked entry without an icon, a submenu and a disabled entry.
CustomFlyout* MakeMenu(QObject& owner) {
    auto* menu = new FlyoutMenu;
    menu->AddCommand("clipboard"_icon, "Copy", [] {})->SetShortcutText("Ctrl+C");
    menu->AddCommand("scissors"_icon, "Cut", [] {})->SetShortcutText("Ctrl+X");
    Checked(menu->AddCommand({}, "Black & white", [] {}));
    menu->AddSeparator();
    menu->AddSubMenu("aspect-ratio"_icon, "Aspect ratio",
                     With(new SelectAspectRatioMenu, [](auto& ratios) { ratios.SetValue(Size(3, 2)); }));
    Disabled(menu->AddCommand("trash"_icon, "Delete", [] {}));
    // No command follows this separator, so the picture also shows how a menu ends when its last
    // entry is one.
    menu->AddSeparator();
    return menu->MakeFlyout(&owner);
}

// Looks at visible labels and buttons at any depth, as findChildren is recursive. A widget fails
// if its right edge lies beyond the window or if it is lower than the height it prefers at its
// present width, which is how wrapped text loses its last line. For example, a label 100 wide at x
// = 540 has its right edge at 540 + 99 = 639 and fits a window 640 wide.
void ExpectNothingClipped(const QWidget& window) {
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() ||
            !(qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)))
            continue;
        const std::string name = NameOf(*widget).toStdString();
        EXPECT_LE(widget->mapTo(&window, widget->rect().topRight()).x(), window.width()) << name;
        EXPECT_GE(widget->height(), PreferredHeight(*widget, widget->width())) << name;
    }
}

// The parameter is true for the dark theme. Look adds it to the picture's name, so "menus" becomes
// "menus-dark" or "menus-light" and the two runs do not share a name. It also checks for clipping,
// so each picture a test takes is a layout test too.
struct Gallery : testing::TestWithParam<bool> {
    QImage Look(QWidget& window, const QString& name) const {
        const QImage picture = Screenshot(window, name + (GetParam() ? "-dark" : "-light"));
        ExpectNothingClipped(window);
        return picture;
    }
};

} // namespace

TEST_P(Gallery, ControlsPanelAndMenus) {
    TestWindow window({1200, 800}, GetParam());
    // The margins leave 1200 - 16 - 416 = 768 pixels for the bar and the cards. They also keep a
    // strip of bare window at the left, which the pixel check below relies on.
    window.layout()->setContentsMargins(16, 0, 416, 0);
    window.Add(MakeBar());
    window.Add(Group(Row({Stretch{Group(MakeBasicControls())}, Stretch{Group(MakeColorPickers())}})));
    window.OpenPanel(PanelType::MetadataDetailsPanel, MakePanel(window));
    Click(Find<NumberBox>(*window.UI.Panels.begin()->second));
    const QImage controls = Look(window, "controls");
    // The pixel at (2, 2) lies inside the left margin of 16, where no control covers the window's
    // own background.
    EXPECT_EQ(controls.pixelColor(2, 2), Theme::Colors(GetParam()).Panel);

    MakeMenu(window)->ShowAt(window, {140, 120});
    Click(window, "Aspect ratio");
    Look(window, "menus");
    // This point is in the left margin near the bottom, away from the menu opened at (140, 120),
    // so the click lands outside the menus and they are out of the way before the list opens.
    Click(window, QPoint(5, 790));

    auto& list = Find<QComboBox>(*window.UI.Panels.begin()->second);
    list.showPopup();
    // A combo box shows its list in a separate top-level window, so the theme has to be checked on
    // the view itself, and the picture is taken of that window.
    EXPECT_EQ(Theme::IsDark(list.view()->palette()), GetParam());
    Look(*list.view()->window(), "list");
}

TEST_P(Gallery, Dialogs) {
    TestWindow window({640, 400}, GetParam());
    // The dialogs are declared after the window and therefore destroyed before it, while the UI
    // they point to still exists.
    CustomConfirmDialog question(&window.UI);
    question.SetMessage("Are you sure you want to delete the file /media/camera/2026/standing-stones.jpg?");
    question.SetShowDoNotShowAgainOption(true);
    CustomCancelDialog progress(&window.UI);
    progress.SetTitle("Importing");
    progress.SetMessage("Importing data...");
    SelectFileReplacementDialog replacement(&window.UI, {{.InputPath = "/home/ada/textures/paper.jpg"}});
    AppDataLoadErrorDialog loadError(&window.UI);
    loadError.SetTitle("Error");
    loadError.SetMessage("The settings could not be read, so changes to them are not saved for now.");

    const std::pair<DialogBase*, QString> dialogs[] = {
        {&question, "confirm"}, {&progress, "cancel"}, {&replacement, "replace"}, {&loadError, "load-error"}};
    for (const auto& [dialog, name] : dialogs) {
        // The size is set again for each dialog because the round before left the window at 320 by
        // 250.
        window.setFixedSize(640, 400);
        dialog->Show();
        Look(window, name);
        window.setFixedSize(320, 250);
        Look(window, name + "-narrow");
    }
}

TEST_P(Gallery, ANarrowWindowWithLargerText) {
    TestWindow window({320, 480}, GetParam());
    window.OpenPanel(PanelType::MetadataDetailsPanel, MakePanel(window));
    // The scale changes after the panel is open, so the checks below show that existing widgets
    // follow it. At 1.5, a height of 45 and a font of 24 pixels correspond to 30 and 16 at normal
    // size.
    Theme::SetTextScale(1.5);
    Look(window, "narrow");
    EXPECT_EQ(Find<NumberBox>(window).height(), 45);
    EXPECT_EQ(Find<Label>(window, "Settings").font().pixelSize(), 24);
    // The scale belongs to the theme, not to this window, so it would carry over into later tests.
    // The checks above are EXPECT and not ASSERT, so a failure still reaches this line.
    Theme::SetTextScale(1);

    Click(window, "Panel options");
    Choose(Find<QComboBox>(window, "Position"), "Right");
    Look(window, "panel-options");
}

// Bool() runs each test with false and then true. The names read, for example,
// Themes/Gallery.Dialogs/Light.
INSTANTIATE_TEST_SUITE_P(Themes, Gallery, testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// Destroys a window while a dialog is open, a flyout stands on it and an input is half done. The
// two rounds differ in that input: text typed but not committed, or a mouse button pressed on a
// slider and not released.
TEST(WindowLifetime, ClosingWithADialogAFlyoutAndADragUnderWayIsClean) {
    for (const bool isTyping : {false, true}) {
        auto window = std::make_unique<TestWindow>();
        window->OpenPanel(PanelType::MetadataDetailsPanel, MakePanel(*window));
        CustomConfirmDialog dialog(&window->UI);
        // The task is kept so that its end can be checked after the window is gone.
        const Task<> shown = dialog.Show();
        auto* flyout = new CustomFlyout(Group(Column({new VariableSlider, new CustomColorPicker})), &dialog);
        flyout->ShowAt(dialog);
        if (isTyping)
            Type(Find<NumberBox>(*flyout->Content()), "12");
        else
            Press(Find<CustomSlider>(*flyout->Content()), QPoint(1, 10));

        // The dialog is a local and outlives the window, so it has to cope with losing its UI.
        // Queued work runs before the checks, because closing may leave steps to the event loop.
        // Nobody answered the dialog, yet its task has to end, or code awaiting it would hang.
        window.reset();
        RunQueuedWork();
        EXPECT_TRUE(shown.IsCompleted());
        EXPECT_FALSE(dialog.IsShown());
    }
}
