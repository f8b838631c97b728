// A control that the user just clicked, or is about to click again, stays where it was: the assembled program's panels
// keep their place while their rows come and go and while a pick puts the menu aside.
#include "AssembledPage.h"
#include "Imaging/Effects/BuiltIn/TintEffectData.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperActionsMenu.h"
#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

QRect InWindow(const QWidget& widget) {
    return {widget.mapTo(widget.window(), QPoint()), widget.size()};
}

class ControlsStayInPlaceTest : public testing::TestWithParam<QSize> {
protected:
    ControlsStayInPlaceTest() : app(GetParam()) {}

    template <class Panel>
    Panel& OpenPanel(PanelType type) {
        app.Workspace().TogglePanel(type, {});
        Panel* panel = nullptr;
        if (!WaitUntil([&] { return (panel = TryFind<Panel>(app.Window)) != nullptr; }))
            throw std::runtime_error("The panel did not open.");
        Settle();
        return *panel;
    }

    AssembledPage app;
};

TEST_P(ControlsStayInPlaceTest, NextStaysPutWhenAChoiceHidesRowsOfThePrintSetup) {
    app.OpenPhotos(1, {320, 240});
    auto& panel = OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel);
    const QRect next = InWindow(panel.OkButton());
    ASSERT_NE(TryFind<QComboBox>(panel, "Scale"), nullptr);
    Choose(Find<QComboBox>(panel, "Images per page"), "Specify");
    Enter(Find<QWidget>(panel, "Number of images per page"), "4");
    ASSERT_EQ(TryFind<QComboBox>(panel, "Scale"), nullptr);
    ASSERT_EQ(TryFind<QComboBox>(panel, "Horizontal position"), nullptr);
    EXPECT_EQ(InWindow(panel.OkButton()), next);

    // Nor while the dialog that Next opens is over it, so that Next is there again once the dialog is cancelled.
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().CurrentlyOpenDialog() != nullptr; }));
    Settle();
    Click(*app.Workspace().CurrentlyOpenDialog(), "Cancel");
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace().CurrentlyOpenDialog(); }));
    Settle();
    EXPECT_EQ(InWindow(panel.OkButton()), next);

    // Closed and opened again, it fits its rows once more.
    app.Workspace().TogglePanel(PanelType::PrintSetupPanel, {.ShowOrHide = false});
    Settle();
    auto& again = OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel);
    EXPECT_LE(again.height(), panel.heightForWidth(panel.width()) + 1);
}

TEST_P(ControlsStayInPlaceTest, AnEyeDropperLeavesItsPanelInPlaceAndItsMenuOffTheCardsTitle) {
    app.OpenPhotos(1, {320, 240});
    PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
    auto& panel = Find<EffectsPanel>(app.Window);
    Q_EMIT panel.AddMenu().AddEffectRequested(TintEffectData::Create(), nullptr, SavedEffectSourceNone, false, false);
    StandardEffectComponentBase* editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = TryFind<StandardEffectComponentBase>(panel)) != nullptr; }));
    Settle();
    const QRect before = panel.geometry();
    ASSERT_TRUE(app.Workspace().IsMainMenuOpen());

    Click(Find(*editor, "Pick a color from the image"));
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().Tools().SelectedTool() == WorkspaceTool::EyeDropper; }));
    Settle();
    EXPECT_EQ(panel.geometry(), before);
    const auto& menu = Find<EffectEyeDropperActionsMenu>(app.Window);
    EXPECT_GE(InWindow(menu).top(), InWindow(*editor).top()) << "the card's title row lies above its editor";

    PressKey(app.Window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace().Tools().SelectedTool(); }));
    Settle();
    EXPECT_EQ(panel.geometry(), before);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ControlsStayInPlaceTest,
                         testing::Values(QSize(1920, 1080), QSize(800, 600), QSize(480, 720)));

} // namespace
} // namespace Vistaloom::Testing
