// Every kind of menu that the assembled window opens, painted in the theme that the window has at that opening, also
// when it was made, or last shown, in the other one.
#include "AssembledPage.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "Settings/Model/SessionSettings.h"
#include "Theme/Theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

class MenusInBothThemes : public testing::Test {
protected:
    MenusInBothThemes() { app.OpenPhotos(1, {400, 300}); }

    /// The card of the menu on top, as the screen shows it.
    QColor ShownCardColor() const {
        Settle();
        const WindowLayer* top = nullptr;
        for (const WindowLayer* layer : app.Window.findChildren<WindowLayer*>(Qt::FindDirectChildrenOnly))
            if (layer->isVisible())
                top = layer;
        if (!top)
            throw std::runtime_error("No menu is open.");
        // Inside the border, beside the rows.
        const QRect card = top->CardRect();
        return Pixel(app.Window, {card.left() + 2, card.center().y()});
    }
    /// What the screen shows at a point of a window: not what a fresh paint would give.
    static QColor Pixel(const QWidget& window, QPoint at) {
        return window.screen()->grabWindow(window.winId(), at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
    }
    void CloseMenus() {
        for (int i = 0; i < 4; ++i)
            PressKey(app.Window, Qt::Key_Escape);
    }

    AssembledPage app;
};

TEST_F(MenusInBothThemes, EveryMenuTakesTheThemeOfItsOpening) {
    /// Clicks the button of a panel that the key opens.
    const auto inPanel = [](Qt::Key key, const QString& button, const QString& then = {}) {
        return [=](AssembledPage& app) {
            PressKey(app.Window, key, Qt::AltModifier);
            ASSERT_TRUE(WaitUntil([&] { return TryFind(app.Window, button); }));
            Click(app.Window, button);
            if (!then.isEmpty())
                Click(app.Window, then);
        };
    };
    const struct {
        const char* Name;
        std::function<void(AssembledPage&)> Open;
    } menus[] = {
        {"Tools", [](AssembledPage& app) { Click(app.Window, "Tools"); }},
        {"Context",
         [](AssembledPage& app) {
             const QPoint middle = app.Window.rect().center();
             Press(app.Window, middle, Qt::RightButton);
             Release(app.Window, middle, Qt::RightButton);
         }},
        {"Add effect", inPanel(Qt::Key_A, "Add effect")},
        {"A kind of effect", inPanel(Qt::Key_A, "Add effect", "Color")},
        {"Profiles", inPanel(Qt::Key_E, "Profiles")},
        {"Profiles, Load", inPanel(Qt::Key_E, "Profiles", "Load")},
    };
    // Each menu is first made in the theme of the start, then opened again after each switch.
    for (const CustomTheme theme : {CustomTheme::Dark, CustomTheme::Light, CustomTheme::Dark, CustomTheme::Light}) {
        app.ChangeSettings([&](SessionSettings& settings) { settings.Theme = theme; });
        const QColor card = Theme::Colors(theme == CustomTheme::Dark).Card;
        for (const auto& [name, open] : menus) {
            open(app);
            EXPECT_EQ(ShownCardColor(), card)
                << name << (theme == CustomTheme::Dark ? " in the dark" : " in the light");
            CloseMenus();
            app.Workspace().TogglePanel(PanelType::None, {});
        }

        // A drop-down list of a menu is a window of its own.
        inPanel(Qt::Key_A, "Add effect")(app);
        auto& box = Find<QComboBox>(app.Window, "Saved groups are added");
        box.showPopup();
        Settle();
        QWidget& list = *box.view()->window();
        EXPECT_EQ(Pixel(list, {2, list.height() - 3}), card) << "the list of a menu's box";
        box.hidePopup();
        CloseMenus();
        app.Workspace().TogglePanel(PanelType::None, {});
    }
}

} // namespace
} // namespace Vistaloom::Testing
