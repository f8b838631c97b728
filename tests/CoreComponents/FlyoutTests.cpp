#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/TextBox.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"
#include "Theme/Theme.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>

#include <gmock/gmock.h>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

struct Flyouts : testing::Test {
    Flyouts() {
        menu->AddCommand("clipboard"_icon, "Copy", [this] { ran << "Copy"; });
        menu->AddSeparator();
        for (const QString name : {"Rotate", "Flip"}) {
            auto* subMenu = new FlyoutMenu;
            subMenu->AddCommand({}, name + " left", [this, name] { ran << name + " left"; });
            menu->AddSubMenu({}, name, subMenu);
        }
        QObject::connect(&button, &QPushButton::clicked, flyout, [this] { flyout->ShowAt(button); });
    }

    TestWindow window;
    QPushButton& button = window.Add(new QPushButton("Open"));
    FlyoutMenu* menu = new FlyoutMenu;
    CustomFlyout* flyout = menu->MakeFlyout(&window);
    QSignalSpy closed{flyout, &CustomFlyout::Closed};
    QStringList ran;
};

/// A button at `x` near the window's top that opens `menu`.
QPushButton& ButtonOpening(FlyoutMenu& menu, QWidget& window, int x) {
    auto* button = new QPushButton("Open", &window);
    button->setGeometry(x, 10, 90, 30);
    button->show();
    CustomFlyout* flyout = menu.MakeFlyout(&window);
    QObject::connect(button, &QPushButton::clicked, flyout, [flyout, button] { flyout->ShowAt(*button); });
    return *button;
}

} // namespace

TEST_F(Flyouts, EveryWayOfClosingIsReportedOnce) {
    const std::function<void()> ways[] = {
        [&] { Click(button); }, // Lands on the layer, and so does not open it again.
        [&] { PressKey(window, Qt::Key_Escape); },
        [&] { Click(window, "Copy"); },
        [&] { flyout->Hide(); },
        [&] { button.hide(); },
    };
    for (const auto& close : ways) {
        Click(button);
        ASSERT_TRUE(flyout->IsOpen());
        closed.clear();
        close();
        RunQueuedWork();
        EXPECT_FALSE(flyout->IsOpen());
        EXPECT_EQ(closed.size(), 1);
    }
    EXPECT_EQ(ran, QStringList{"Copy"});
}

// A press held on a row as the menu closes by a key ends all the same: the row lets go unclicked, the pointer reaches
// the window's widgets again at once, not only after another press, and a click elsewhere right after it counts.
TEST_F(Flyouts, APressHeldAsOneClosesLetsGoWithoutActing) {
    Click(button);
    auto& copy = Find<QAbstractButton>(window, "Copy");
    const QPoint onCopy = copy.mapTo(&window, copy.rect().center());
    Press(window, onCopy);
    ASSERT_TRUE(copy.isDown());
    PressKey(window, Qt::Key_Escape);
    ASSERT_FALSE(flyout->IsOpen());
    Release(window, onCopy);
    EXPECT_FALSE(copy.isDown());
    Hover(button);
    EXPECT_TRUE(button.underMouse());
    Click(button);
    EXPECT_TRUE(flyout->IsOpen());
    EXPECT_TRUE(ran.isEmpty());
}

// Space held on a row: its first repeat, a release and a press at one time as X11 sends it, runs the row and closes
// the menu; the repeats that follow do not press the button that gets the focus back, which would open it again.
TEST_F(Flyouts, TheRepeatsOfAKeyThatClosedOneGoNowhere) {
    Click(button);
    PressKey(window, Qt::Key_Down);
    ASSERT_EQ(NameOf(*window.focusWidget()), "Copy");
    const auto send = [&](QEvent::Type type, quint64 time) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, " ");
        key.setTimestamp(time);
        QCoreApplication::sendEvent(window.windowHandle(), &key);
    };
    send(QEvent::KeyPress, 1000);
    for (const quint64 time : {1660, 1700, 1740}) {
        send(QEvent::KeyRelease, time);
        send(QEvent::KeyPress, time);
    }
    send(QEvent::KeyRelease, 1780);
    RunQueuedWork();
    EXPECT_EQ(ran, QStringList{"Copy"});
    EXPECT_FALSE(flyout->IsOpen());
    EXPECT_FALSE(button.isDown());
}

TEST_F(Flyouts, SubMenusFollowTheRestingPointer) {
    Click(button);
    Hover(Find(window, "Rotate"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(window, "Rotate left"); }));
    Hover(Find(window, "Flip"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(window, "Flip left"); }));
    EXPECT_FALSE(ShowsText(window, "Rotate left"));
    Hover(Find(window, "Copy"));
    ASSERT_TRUE(WaitUntil([&] { return !ShowsText(window, "Flip left"); }));

    Click(window, "Flip");
    Click(window, "Flip left");
    EXPECT_EQ(ran, QStringList{"Flip left"});
    EXPECT_FALSE(flyout->IsOpen());

    Click(button);
    Click(window, "Flip");
    Click(window, QPoint(5, 600));
    EXPECT_FALSE(flyout->IsOpen());
    EXPECT_FALSE(ShowsText(window, "Flip left"));
}

// The keys go back to where they were before the flyout opened: to the button that opened it with the keys, and to
// the slider that had them when a click, which takes no focus, opened it.
TEST_F(Flyouts, WorkByKeyboardAndGiveTheFocusBack) {
    auto& slider = window.Add(new QSlider(Qt::Horizontal));
    for (QWidget* opener : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&slider)}) {
        SCOPED_TRACE(opener->metaObject()->className());
        ran.clear();
        opener->setFocus(Qt::TabFocusReason);
        if (opener == &button)
            PressKey(window, Qt::Key_Space);
        else
            Click(button);
        ASSERT_TRUE(flyout->IsOpen());
        for (const Qt::Key key :
             {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return})
            PressKey(window, key);
        EXPECT_EQ(ran, QStringList{"Flip left"});
        EXPECT_TRUE(opener->hasFocus());
    }
}

// Escape in a menu opened with the keys from a control gives them to the window, as the control's own Escape would
// next; in a menu opened from a menu it closes that one alone and gives them back to its row.
TEST_F(Flyouts, EscapeGivesTheKeysToTheWindowOrBackToTheRowOfAMenu) {
    button.setFocus(Qt::TabFocusReason);
    PressKey(window, Qt::Key_Space);
    ASSERT_TRUE(flyout->IsOpen());
    auto& rotate = Find<QAbstractButton>(*flyout->Content(), "Rotate");
    rotate.setFocus(Qt::TabFocusReason);
    PressKey(window, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QWidget>(window, "Rotate left"); }));
    PressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(flyout->IsOpen());
    EXPECT_FALSE(ShowsText(window, "Rotate left"));
    EXPECT_EQ(window.focusWidget(), &rotate);

    PressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(flyout->IsOpen());
    EXPECT_EQ(window.focusWidget(), &window);
}

TEST_F(Flyouts, ALongMenuScrollsInASmallWindow) {
    for (int i = 0; i < 30; ++i)
        menu->AddCommand({}, QString::number(i), [this, i] { ran << QString::number(i); });
    window.setFixedSize(320, 250);
    flyout->ShowAt(window, {300, 200});
    EXPECT_TRUE(window.rect().contains(Find<WindowLayer>(window).CardRect()));
    Click(window, "29");
    EXPECT_EQ(ran, QStringList{"29"});
}

TEST_F(Flyouts, AnOpenOneGrowsWithItsContent) {
    Click(button);
    const int before = Find<WindowLayer>(window).CardRect().height();
    menu->AddControl(new Label("More"));
    Settle();
    EXPECT_GT(Find<WindowLayer>(window).CardRect().height(), before);
}

TEST_F(Flyouts, OneThatShrinksRepaintsAllThatItLeaves) {
    // Beneath the menus lies an opaque widget, as the picture is, which the window's own repaint passes over.
    auto& picture = window.Add(new QWidget);
    picture.setAutoFillBackground(true);
    picture.setMinimumHeight(500);
    auto* groups = new FlyoutMenu;
    const auto fill = [&](const QStringList& names) {
        groups->Clear();
        for (const QString& name : names)
            groups->AddCommand({}, name, [] {});
    };
    fill({"Warm evening light, softened", "Cool", "Faded film", "High contrast black and white"});
    menu->AddSubMenu({}, "Groups", groups);
    Click(button);
    Click(window, "Groups");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(window, "Cool"); }));
    EXPECT_EQ(StalePixels(window).boundingRect(), QRect());

    fill({"Warm evening light, softened", "Cool", "Faded film"}); // One deleted.
    EXPECT_EQ(StalePixels(window).boundingRect(), QRect());
    fill({"Warm", "Cool", "Faded film"}); // One renamed shorter.
    EXPECT_EQ(StalePixels(window).boundingRect(), QRect());

    for (int i = 0; i < 3; ++i) // The outer menu too.
        menu->AddCommand({}, QString("Command %1").arg(i), [] {});
    EXPECT_EQ(StalePixels(window).boundingRect(), QRect());
    delete &Find(window, "Command 2");
    EXPECT_EQ(StalePixels(window).boundingRect(), QRect());
}

TEST_F(Flyouts, AFocusedControlThatHidesHandsTheFocusOnUnseen) {
    auto* box = new TextBox;
    menu->AddControl(box);
    Click(button);
    Click(*box);
    ASSERT_TRUE(box->hasFocus());
    box->hide(); // As a rename ends.
    ASSERT_NE(window.focusWidget(), nullptr);
    EXPECT_TRUE(IsWithin(window.focusWidget(), Find<WindowLayer>(window)));
    EXPECT_FALSE(Theme::HasVisibleFocus(*window.focusWidget()));
    PressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(flyout->IsOpen());
}

// In a menu, a closed drop-down takes only the keys that open it: the arrows move the focus on from it, Home and End go
// to the menu's ends, and no key changes its choice unseen. Outside a menu it takes its keys as ever.
TEST_F(Flyouts, AClosedDropDownInOneTakesOnlyTheKeysThatOpenIt) {
    auto* box = new OptionComboBox<int>({{0, "Center"}, {1, "Top"}, {2, "Bottom"}});
    menu->AddControl(box);
    Click(button);
    // The box is the menu's last stop.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_B}) {
        box->setFocus(Qt::TabFocusReason);
        PressKey(window, key);
        EXPECT_EQ(box->Value(), 0) << QKeySequence(key).toString().toStdString();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home)
            EXPECT_NE(window.focusWidget(), box) << QKeySequence(key).toString().toStdString();
    }
    Find(window, "Copy").setFocus(Qt::TabFocusReason);
    PressKey(window, Qt::Key_End);
    EXPECT_EQ(window.focusWidget(), box) << "End did not go to the last stop";
    PressKey(window, Qt::Key_Home);
    EXPECT_EQ(window.focusWidget(), &Find(window, "Copy")) << "Home did not go to the first stop";
    box->setFocus(Qt::TabFocusReason);
    PressKey(window, Qt::Key_Space);
    EXPECT_TRUE(WaitUntil([&] { return box->view()->isVisible(); }));
    box->hidePopup();
    flyout->Hide();

    auto& outside = window.Add(new OptionComboBox<int>({{0, "Center"}, {1, "Top"}}));
    outside.setFocus(Qt::TabFocusReason);
    PressKey(window, Qt::Key_Down);
    EXPECT_EQ(outside.Value(), 1);
}

TEST_F(Flyouts, RowsShownUnderARestingPointerLookHoveredOnlyWhereItIs) {
    Click(button);
    QWidget& copy = Find(window, "Copy");
    QCursor::setPos(window.mapToGlobal(QPoint(5, 600)));
    copy.setAttribute(Qt::WA_UnderMouse); // As Qt leaves a row that was shown under the pointer and then moved.
    menu->AddCommand({}, "More", [] {});
    Settle();
    EXPECT_FALSE(copy.underMouse());
}

TEST_F(Flyouts, OneOpenedFromAnotherClosesAloneOrWithIt) {
    CustomFlyout inner(new Label("Inner"));
    Click(button);
    inner.ShowAt(*menu);
    Click(window, QPoint(5, 600));
    EXPECT_FALSE(inner.IsOpen());
    EXPECT_TRUE(flyout->IsOpen());

    inner.ShowAt(*menu);
    flyout->Hide();
    EXPECT_FALSE(inner.IsOpen());
}

TEST_F(Flyouts, TheCommitThatClosingCausesMayDestroyTheFlyout) {
    auto* box = new TextBox;
    const QPointer editor = new CustomFlyout(box, &window);
    QObject::connect(box, &TextBox::Committed, &window, [&] { delete editor; });
    editor->ShowAt(button);
    Type(*box, "7");
    editor->Hide();
    EXPECT_FALSE(editor);
}

TEST(FlyoutPlacement, TurnsToTheSideWithRoomAndStaysInside) {
    using enum FlyoutPlacement;
    const QRect bounds(10, 0, 590, 400);
    const struct {
        QRect Target;
        FlyoutPlacement Placement;
        QPoint Expected;
    } cases[] = {
        {{250, 20, 100, 20}, Bottom, {200, 40}},
        {{50, 20, 100, 20}, Bottom, {10, 40}},
        {{250, 370, 100, 20}, Bottom, {200, 270}},
        {{250, 20, 100, 20}, Top, {200, 40}},
        {{100, 50, 100, 20}, RightEdgeAlignedTop, {200, 50}},
        {{400, 350, 100, 20}, RightEdgeAlignedTop, {200, 300}},
    };
    for (const auto& [target, placement, expected] : cases)
        EXPECT_EQ(PlaceBeside({200, 100}, target, bounds, placement), QRect(expected, QSize(200, 100)));
}

// A card that would scroll below its target covers the target instead where it is to be shown whole: all of it where
// the bounds can hold it, else as much as they can.
TEST(FlyoutPlacement, ACardShownWholeCoversItsTargetRatherThanScroll) {
    const QRect bounds(0, 0, 600, 400);
    const QRect target(250, 100, 100, 20);
    EXPECT_EQ(PlaceBeside({200, 340}, target, bounds, FlyoutPlacement::Bottom), QRect(200, 120, 200, 280));
    EXPECT_EQ(PlaceBeside({200, 340}, target, bounds, FlyoutPlacement::Bottom, true), QRect(200, 60, 200, 340));
    EXPECT_EQ(PlaceBeside({200, 500}, target, bounds, FlyoutPlacement::Bottom, true), QRect(200, 0, 200, 400));
}

TEST(FlyoutPlacement, AMenuOpenedFromOneThatWentLeftGoesLeftTooOffTheMenusBehindIt) {
    TestWindow window;
    auto* inner = new FlyoutMenu;
    inner->AddCommand({}, "Deepest", [] {});
    auto* middle = new FlyoutMenu;
    middle->AddCommand({}, "Beside", [] {});
    middle->AddSubMenu({}, "Deeper", inner);
    auto* menu = new FlyoutMenu;
    menu->AddSubMenu({}, "More", middle);
    // At the window's right edge, where there is no room for a menu to the right.
    Click(ButtonOpening(*menu, window, window.width() - 100));
    Click(window, "More");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(window, "Beside"); }));
    Click(window, "Deeper");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(window, "Deepest"); }));
    const auto cardOf = [&](const QString& text) { return FlyoutLayer::Containing(&Find(window, text))->CardRect(); };
    const QRect outer = cardOf("More"), beside = cardOf("Beside"), deepest = cardOf("Deepest");
    // Each lies to the left of the one that it opens from, touching no more than its edge.
    EXPECT_LT(beside.center().x(), outer.left()) << beside.x() << " " << outer.x();
    EXPECT_LT(deepest.center().x(), beside.left()) << deepest.x() << " " << beside.x();
    EXPECT_FALSE(deepest.intersects(outer));
}

// A sub-menu with a long row, as a saved group's name can be, elides it to the room beside its opener.
TEST(FlyoutPlacement, AWideMenuOpenedFromOneKeepsOffItsOpener) {
    TestWindow window;
    const QString longName = QString("A group whose name runs on ").repeated(6);
    auto* groups = new FlyoutMenu;
    groups->AddCommand({}, longName, [] {});
    auto* menu = new FlyoutMenu;
    menu->AddSubMenu({}, "My effect groups", groups);
    Click(ButtonOpening(*menu, window, window.width() / 2 - 45));
    Click(window, "My effect groups");
    ASSERT_TRUE(WaitUntil([&] { return TryFind(window, longName); }));
    const QWidget& opener = Find(window, "My effect groups");
    const QRect openerRect(opener.mapTo(&window, QPoint()), opener.size());
    const QRect inner = FlyoutLayer::Containing(&Find(window, longName))->CardRect();
    EXPECT_FALSE(inner.intersects(openerRect)) << inner.x() << "+" << inner.width() << " " << openerRect.x();
    EXPECT_GE(inner.width(), 160);
    EXPECT_THAT(ToolTipOf(Find(window, longName)).toStdString(), testing::HasSubstr(longName.toStdString()))
        << "the elided row tells its whole name";
    EXPECT_EQ(ToolTipOf(Find(window, "My effect groups")), "") << "a row that shows whole tells nothing more";
}

// A sub-menu that the room beside its opener cannot hold opens below it, over the menu that it opens from but leaving
// the opener in view: its rows show whole where the window has the room, and it neither scrolls sideways nor reaches
// past the window.
TEST(FlyoutPlacement, ASubMenuWithoutRoomBesideItsOpenerOpensBelowIt) {
    for (const int width : {320, 400, 480}) {
        SCOPED_TRACE(width);
        TestWindow window({width, 400});
        auto* kinds = new FlyoutMenu;
        for (const QString name : {"Chroma key (color to transparent)", "Tint"})
            kinds->AddCommand({}, name, [] {});
        auto* menu = new FlyoutMenu;
        menu->AddSubMenu({}, "Blending, texture, noise", kinds);
        Click(ButtonOpening(*menu, window, 10));
        Click(window, "Blending, texture, noise");
        ASSERT_TRUE(WaitUntil([&] { return TryFind(window, "Tint"); }));
        const FlyoutLayer& layer = *FlyoutLayer::Containing(&Find(window, "Tint"));
        const QWidget& opener = Find(window, "Blending, texture, noise");
        const QRect card = layer.CardRect();
        EXPECT_EQ(layer.findChild<QScrollArea*>({}, Qt::FindDirectChildrenOnly)->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(window.rect().contains(card));
        EXPECT_GT(card.top(), opener.mapTo(&window, QPoint(0, opener.height() - 1)).y()) << "below the opener";
        for (const MenuRow* row : kinds->findChildren<MenuRow*>())
            EXPECT_GE(row->width(), row->sizeHint().width()) << row->text().toStdString();
    }
}

TEST(FlyoutPlacement, ACardTakesItsSettledPlaceBeforeItIsFirstPainted) {
    TestWindow window;
    auto& button = window.Add(new QPushButton("Open"));
    // Separators at its ends, which the menu hides once it shows: it is shorter shown than before.
    auto* menu = new FlyoutMenu;
    menu->AddSeparator();
    menu->AddCommand({}, "Only", [] {});
    menu->AddSeparator();
    menu->AddSeparator();
    CustomFlyout* flyout = menu->MakeFlyout(&window);
    flyout->ShowAt(button);
    const QRect first = FlyoutLayer::Containing(menu)->CardRect();
    Settle();
    EXPECT_EQ(FlyoutLayer::Containing(menu)->CardRect(), first);
}
