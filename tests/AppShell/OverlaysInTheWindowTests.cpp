// The mask editor and the fine selection as the assembled program wires them: opened from the effects panel and the
// zoom flyout, driven by clicks and keys. And the clock, beside the video bar.
#include "AssembledPage.h"
#include "CoreComponents/BarButton.h"
#include "CoreComponents/Contracts/OverlayOptions.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "MediaPlayback/Bars/CustomMediaControls.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlay.h"
#include "Overlays/Clock/ClockOverlay.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Overlays/EffectMask/EffectMaskOverlaySidePanel.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayHandleSet.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayToolsMenu.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// The assembled program's window over one photo.
class OverlaysInTheWindowTest : public testing::Test {
protected:
    explicit OverlaysInTheWindowTest(QSize windowSize = {1100, 800}) : app(windowSize) {}

    /// Through the effects panel: an exposure effect, its more actions, "Add effect mask".
    EffectMaskOverlay& OpenMaskEditor() {
        PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
        Settle();
        auto& panel = Find<EffectsPanel>(app.Window);
        Q_EMIT panel.AddMenu().AddEffectRequested(ExposureEffectData::Create(), nullptr, SavedEffectSourceNone, false,
                                                  false);
        Click(Find<IconButton>(panel.List(), "More actions"));
        Click(app.Window, "Add effect mask");
        EffectMaskOverlay* overlay = nullptr;
        Require(WaitUntil([&] { return (overlay = TryFind<EffectMaskOverlay>(app.Window)) != nullptr; }),
                "The mask editor did not open.");
        Settle();
        return *overlay;
    }

    /// Through the layer's more actions: its name box, with `text` typed in and not yet committed.
    QLineEdit& TypeLayerName(EffectMaskOverlaySidePanel& panel, const QString& text) {
        Click(Find<IconButton>(panel, "More layer actions"));
        Click(app.Window, "Rename");
        auto& box = Find<QLineEdit>(panel, "Layer name");
        Type(box, text);
        return box;
    }

    /// Through the zoom flyout's "Fine select".
    AdvancedSelectOverlay& OpenFineSelection() {
        Click(app.Window, "Zoom");
        Click(app.Window, "Fine select");
        AdvancedSelectOverlay* overlay = nullptr;
        Require(WaitUntil([&] { return (overlay = TryFind<AdvancedSelectOverlay>(app.Window)) != nullptr; }),
                "The fine selection did not open.");
        return *overlay;
    }

    bool IsAFlyoutMenuOpen() const {
        const QList<FlyoutMenu*> menus = app.Window.findChildren<FlyoutMenu*>();
        return std::ranges::any_of(menus, [](const FlyoutMenu* menu) { return menu->isVisible(); });
    }

    static void Require(bool condition, const char* what) {
        if (!condition)
            throw std::runtime_error(what);
    }

    AssembledPage app;
};

class MaskEditorLayoutTest : public OverlaysInTheWindowTest, public testing::WithParamInterface<bool> {
protected:
    MaskEditorLayoutTest() : OverlaysInTheWindowTest({1200, 1500}) {}
};

// Beside the image, the panel takes the window's height; over it, the panel is as tall as its content.
TEST_P(MaskEditorLayoutTest, AddingLayersMovesNothingAboveThemAndDeletingAnEmptyOneAsks) {
    const bool besideTheImage = GetParam();
    app.ChangeSettings([&](SessionSettings& s) {
        if (besideTheImage)
            s.PanelsDoNotOverlapImage.insert(PanelType::EffectsPanel);
        else
            s.PanelsDoNotOverlapImage.erase(PanelType::EffectsPanel);
    });
    app.OpenPhotos(1);
    EffectMaskOverlay& overlay = OpenMaskEditor();
    EffectMaskOverlaySidePanel& panel = overlay.SidePanel();
    // A little room to spare, as a window a little taller than the panel has: two more layers fit.
    const int spare = overlay.height() - panel.heightForWidth(panel.width());
    app.Window.resize(app.Window.width(), app.Window.height() - spare + 64);
    Settle();
    QAbstractButton& add = panel.AddLayerButton();
    const auto where = [](const QWidget& widget) {
        const QPoint corner = widget.mapToGlobal(QPoint());
        return std::pair(corner.x(), corner.y());
    };
    const auto addAt = where(add);
    for (int layers = 2; layers <= 3; ++layers) {
        Click(add);
        Settle();
        ASSERT_EQ(overlay.Controller().ViewModel().Layers().size(), std::size_t(layers));
        EXPECT_EQ(where(add), addAt) << "with " << layers << " layers";
    }
    // All of the panel shows, down to its buttons.
    QAbstractButton& save = panel.SaveButton();
    EXPECT_TRUE(QRect(QPoint(), panel.size()).contains(QRect(save.mapTo(&panel, QPoint()), save.size())));
    EXPECT_LE(panel.geometry().bottom(), overlay.rect().bottom());

    // The newest layer is on top, just under the "+", and has no pixels: deleting it still asks.
    QWidget* newest = nullptr;
    for (QWidget* row : panel.findChildren<QWidget*>("LayerRow"))
        if (!newest || row->mapTo(&panel, QPoint()).y() < newest->mapTo(&panel, QPoint()).y())
            newest = row;
    ASSERT_NE(newest, nullptr);
    Click(Find<IconButton>(*newest, "Delete the layer"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(app.Window, "Are you sure you want to delete the layer Layer 3?"); }));
    Click(*app.Workspace().CurrentlyOpenDialog(), "No");
    Settle();
    EXPECT_EQ(overlay.Controller().ViewModel().Layers().size(), 3U);
}

INSTANTIATE_TEST_SUITE_P(BesideOrOverTheImage, MaskEditorLayoutTest, testing::Bool());

// At full HD, with five layers and a linear fill, the panel scrolls: its content stays where it was as the scroll bar
// comes, and the ways out stay in view below it.
TEST_F(OverlaysInTheWindowTest, TheMaskPanelsScrollBarMovesNothingAndItsButtonsStayInView) {
    app.Window.resize(1920, 1080);
    app.OpenPhotos(1);
    EffectMaskOverlay& overlay = OpenMaskEditor();
    EffectMaskOverlaySidePanel& panel = overlay.SidePanel();
    const QScrollBar& bar = *Find<ScrollArea>(panel).verticalScrollBar();
    ASSERT_FALSE(bar.isVisible());
    const auto left = [&](const QWidget& widget) { return widget.mapTo(&panel, QPoint()).x(); };
    QWidget& opacity = Find<NumberBox>(panel, "Opacity");
    const int addAt = left(panel.AddLayerButton()), opacityAt = left(opacity);

    for (int layer = 2; layer <= 5; ++layer)
        Click(panel.AddLayerButton());
    Click(panel, "Linear");
    Settle();
    ASSERT_TRUE(bar.isVisible()) << "the panel fits; the test needs one that scrolls";
    EXPECT_EQ(left(panel.AddLayerButton()), addAt);
    EXPECT_EQ(left(opacity), opacityAt);
    const QRect window = app.Window.rect();
    for (QAbstractButton* button : {&panel.SaveButton(), &panel.CancelButton(), &panel.DeleteButton()}) {
        EXPECT_TRUE(button->isVisible()) << NameOf(*button).toStdString();
        EXPECT_TRUE(window.contains(QRect(button->mapTo(&app.Window, QPoint()), button->size())))
            << NameOf(*button).toStdString() << " is below the fold";
    }
}

// A new name is taken on Enter alone: Escape neither drops it nor reaches the editor, and the cross keeps the old name.
TEST_F(OverlaysInTheWindowTest, EscapeInALayersNameBoxDoesNothingAndEnterRenames) {
    app.OpenPhotos(1, {400, 300});
    EffectMaskOverlay& overlay = OpenMaskEditor();
    EffectMaskOverlaySidePanel& panel = overlay.SidePanel();
    const LayerPtr layer = overlay.Controller().ViewModel().Layers().front();
    const QString oldName = layer->Name();

    QLineEdit& box = TypeLayerName(panel, "Sky");
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_FALSE(app.Workspace().CurrentlyOpenDialog()) << "the editor began to cancel";
    EXPECT_TRUE(layer->IsEditing());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.text(), "Sky");
    EXPECT_EQ(layer->Name(), oldName);
    PressKey(app.Window, Qt::Key_Return);
    EXPECT_FALSE(layer->IsEditing());
    EXPECT_EQ(layer->Name(), "Sky");
    EXPECT_TRUE(ShowsText(panel, "Sky"));

    TypeLayerName(panel, "Ground");
    Click(Find<IconButton>(panel, "Keep the old name"));
    EXPECT_FALSE(layer->IsEditing());
    EXPECT_EQ(layer->Name(), "Sky");
    EXPECT_TRUE(overlay.IsShown());
}

// What was typed in a name box stays there, uncommitted, however the list changes meanwhile: a double click beside
// the box or a new layer, whose rows are built anew, do not put the old name back. The box takes no more height than
// the name, so the rows below stay where they were.
TEST_F(OverlaysInTheWindowTest, ALayersNameBoxKeepsWhatWasTypedUntilEnter) {
    app.OpenPhotos(1, {400, 300});
    EffectMaskOverlay& overlay = OpenMaskEditor();
    EffectMaskOverlaySidePanel& panel = overlay.SidePanel();
    const LayerPtr layer = overlay.Controller().ViewModel().Layers().front();
    const QString oldName = layer->Name();
    const int rowHeight = Find<IconButton>(panel, "More layer actions").parentWidget()->height();
    TypeLayerName(panel, "Sky");
    EXPECT_EQ(Find<QLineEdit>(panel, "Layer name").parentWidget()->height(), rowHeight) << "the rows below moved";

    QWidget& row = *Find<QLineEdit>(panel, "Layer name").parentWidget();
    QTest::mouseDClick(app.Window.windowHandle(), Qt::LeftButton, {},
                       row.mapTo(&app.Window, QPoint(1, row.height() / 2)));
    Settle();
    EXPECT_EQ(Find<QLineEdit>(panel, "Layer name").text(), "Sky") << "after a double click beside the box";

    Click(panel.AddLayerButton());
    Settle();
    ASSERT_EQ(overlay.Controller().ViewModel().Layers().size(), 2U);
    QLineEdit& box = Find<QLineEdit>(panel, "Layer name");
    EXPECT_EQ(box.text(), "Sky") << "after adding a layer";
    EXPECT_EQ(layer->Name(), oldName);
    Click(box);
    PressKey(app.Window, Qt::Key_Return);
    EXPECT_FALSE(layer->IsEditing());
    EXPECT_EQ(layer->Name(), "Sky");
}

// Opacity and feather show their values in boxes of one width, whatever the values, beside sliders of one length.
TEST_F(OverlaysInTheWindowTest, TheLayersNumberBoxesShareOneWidth) {
    app.OpenPhotos(1, {400, 300});
    EffectMaskOverlaySidePanel& panel = OpenMaskEditor().SidePanel();
    auto& opacity = Find<NumberBox>(panel, "Opacity");
    auto& feather = Find<NumberBox>(panel, "Feather");
    for (const QString& value : {QStringLiteral("12.345678"), QStringLiteral("3")}) {
        Enter(feather, value);
        Settle();
        EXPECT_EQ(opacity.width(), feather.width()) << "with a feather of " << value.toStdString();
        EXPECT_EQ(Find<CustomSlider>(panel, "Opacity").width(), Find<CustomSlider>(panel, "Feather").width())
            << "with a feather of " << value.toStdString();
    }
}

/// The window sizes that the tools menu is seen at: wide, with the options beside the bar, and narrow, under it.
class MaskToolsMenuTest : public OverlaysInTheWindowTest, public testing::WithParamInterface<QSize> {
protected:
    MaskToolsMenuTest() : OverlaysInTheWindowTest(GetParam()) {}
};

// The menu keeps its buttons under the pointer as a sub-tool's options come and go, and the picture starts below it,
// so that a handle on its top edge can be reached.
TEST_P(MaskToolsMenuTest, ButtonsStayWhereTheyWereAndThePictureStartsBelowTheMenu) {
    app.OpenPhotos(1, {400, 300});
    EffectMaskOverlay& overlay = OpenMaskEditor();
    Click(app.Window, "Draw");
    auto& menu = Find<EffectMaskOverlayToolsMenu>(overlay);
    const auto places = [&] {
        std::map<QString, int> lefts;
        for (const BarButton* button : menu.findChildren<BarButton*>())
            if (button->isVisible())
                lefts[NameOf(*button)] = button->mapTo(&overlay, QPoint()).x();
        return lefts;
    };
    const auto expectPictureBelowTheMenu = [&](const char* when) {
        const Point corner = overlay.LayoutController().ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing({});
        EXPECT_GE(corner.Y, menu.geometry().bottom() + 1 + EffectMaskOverlayHandleSet::Radius) << when;
    };
    EffectMaskOverlayDrawingViewModel& drawing = overlay.Controller().ViewModel().Tools().DrawingViewModel();
    const std::map<QString, int> before = places();
    ASSERT_GE(before.size(), 6U);
    expectPictureBelowTheMenu("with the curve");

    for (const auto tool : {EffectMaskOverlayDrawSubTool::Freehand, EffectMaskOverlayDrawSubTool::BezierCurve}) {
        const QString name = tool == EffectMaskOverlayDrawSubTool::Freehand ? "Freehand" : "Bezier";
        Click(Find<BarButton>(menu, name));
        Settle();
        ASSERT_EQ(drawing.SelectedSubTool(), tool);
        EXPECT_EQ(TryFind<CustomSlider>(menu, "Smoothing") != nullptr, tool == EffectMaskOverlayDrawSubTool::Freehand);
        const std::map<QString, int> after = places();
        for (const auto& [button, left] : before)
            EXPECT_EQ(after.contains(button) ? after.at(button) : -1, left)
                << button.toStdString() << " moved after choosing " << name.toStdString();
        expectPictureBelowTheMenu(tool == EffectMaskOverlayDrawSubTool::Freehand ? "with freehand"
                                                                                 : "back to the curve");
    }
}

// While a tool is in use the image keeps its scroll bars' room, with nothing to scroll at Fit, as with a large photo:
// the bars then draw nothing, and their room shows the image's background, not a strip with a line along it that reads
// as a thumb as long as the bar.
TEST_P(MaskToolsMenuTest, TheScrollBarsKeptAtFitShowOnlyTheBackground) {
    app.OpenPhotos(1, {4000, 3000});
    OpenMaskEditor();
    Click(app.Window, "Draw");
    Settle();
    const QImage window = app.Window.grab().toImage();
    for (const char* name : {"Pan up and down", "Pan sideways"}) {
        auto& bar = Find<QScrollBar>(app.Window, name);
        ASSERT_EQ(bar.minimum(), bar.maximum()) << name;
        const QRect room(bar.mapTo(&app.Window, QPoint()), bar.size());
        // Beside the bar, in the view: the margin that the tool keeps around the picture.
        const QPoint beside = bar.orientation() == Qt::Horizontal ? QPoint(room.center().x(), room.top() - 3)
                                                                  : QPoint(room.left() - 3, room.center().y());
        const QColor background = window.pixelColor(beside * window.devicePixelRatio());
        int others = 0;
        for (int y = room.top(); y <= room.bottom(); ++y)
            for (int x = room.left(); x <= room.right(); ++x)
                others += window.pixelColor(QPoint(x, y) * window.devicePixelRatio()) != background;
        EXPECT_EQ(others, 0) << name << ": drawn over the background of the view";
    }
}

// A circle wider than the photo is high has a radius handle above the picture: the view makes room for it, so that at
// fit it is in view, below the tools menu, where the pointer can take it.
TEST_P(MaskToolsMenuTest, ACircleThatReachesOutOfThePictureKeepsItsHandlesInView) {
    app.OpenPhotos(1, {4000, 3000});
    EffectMaskOverlay& overlay = OpenMaskEditor();
    overlay.Controller().ViewModel().SelectedLayer()->GradientFillViewModel().SetFillType(
        EffectMaskOverlayFillType::RadialGradient);
    Settle();
    Click(app.Window, "Gradient");
    Click(Find<EffectMaskOverlayToolsMenu>(overlay), "Circle");
    const auto& menu = Find<EffectMaskOverlayToolsMenu>(overlay);
    const IEffectMaskOverlayMediaLayoutController& layout = overlay.LayoutController();
    const auto inView = [&](Point image) {
        const Point view = layout.ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(image);
        const double radius = EffectMaskOverlayHandleSet::Radius;
        return view.Y - radius >= menu.geometry().bottom() && view.X + radius <= overlay.width() &&
               view.Y + radius <= overlay.height();
    };
    // The circle's radius is the mean of 2000 and 1500, about the picture's centre.
    EXPECT_TRUE(WaitUntil([&] { return inView({2000, -250}); })) << "the handle above the picture";
    EXPECT_TRUE(inView({3750, 1500})) << "the handle beside the centre";
    EXPECT_TRUE(inView({0, 3000}) && inView({4000, 3000})) << "the picture's foot";
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, MaskToolsMenuTest,
                         testing::Values(QSize(1920, 1080), QSize(800, 600), QSize(480, 600)));

TEST_F(OverlaysInTheWindowTest, DrawAfterEditingAPathDrawsWithTheCurve) {
    app.OpenPhotos(1, {400, 300});
    EffectMaskOverlay& overlay = OpenMaskEditor();
    EffectMaskOverlayToolsViewModel& tools = overlay.Controller().ViewModel().Tools();
    EffectMaskOverlayDrawingViewModel& drawing = tools.DrawingViewModel();
    const QPoint middle = overlay.rect().center();

    Click(app.Window, "Draw");
    drawing.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::Rectangle);
    Drag(overlay, middle - QPoint(60, 40), middle + QPoint(60, 40));
    ASSERT_TRUE(drawing.HasSelection());
    drawing.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::EditPath);
    Click(app.Window, "Done");
    ASSERT_TRUE(WaitUntil([&] { return overlay.SidePanel().isVisible(); }));

    Click(overlay.SidePanel().AddLayerButton());
    Click(app.Window, "Draw");
    EXPECT_EQ(tools.SelectedTool(), EffectMaskOverlayTool::DrawSelect);
    EXPECT_EQ(drawing.SelectedSubTool(), EffectMaskOverlayDrawSubTool::BezierCurve);
    for (const QPoint at : {middle - QPoint(50, 0), middle + QPoint(50, 0), middle + QPoint(0, 50)})
        Click(overlay, at);
    EXPECT_TRUE(drawing.HasSelection()) << "the clicks drew nothing";
}

TEST_F(OverlaysInTheWindowTest, EscapeClosesALayersFlyoutBeforeTheMaskEditor) {
    app.OpenPhotos(1, {400, 300});
    EffectMaskOverlay& overlay = OpenMaskEditor();
    EffectMaskOverlaySidePanel& panel = overlay.SidePanel();
    Click(Find<IconButton>(panel, "More layer actions"));
    ASSERT_TRUE(IsAFlyoutMenuOpen());

    // The pointer went back to the panel and took the focus along, leaving the flyout open.
    panel.SaveButton().setFocus();
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_FALSE(IsAFlyoutMenuOpen());
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_FALSE(app.Workspace().CurrentlyOpenDialog()) << "the editor began to cancel";

    // Then the editor, which may first ask about what it would drop.
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !overlay.IsShown() || app.Workspace().CurrentlyOpenDialog(); }));
}

TEST_F(OverlaysInTheWindowTest, FineSelectionFlyoutsTakeEnterAndEscapeAndCancelGivesTheMenuBack) {
    app.OpenPhotos(1, {400, 300});
    ASSERT_TRUE(app.Workspace().IsMainMenuOpen());
    AdvancedSelectOverlay& overlay = OpenFineSelection();
    EXPECT_FALSE(app.Workspace().IsMainMenuOpen());
    const auto zoomBox = [&]() -> NumberBox* {
        for (NumberBox* box : app.Window.findChildren<NumberBox*>())
            if (box->accessibleName() == "Zoom" && box->isVisible())
                return box;
        return nullptr;
    };
    const auto moreFlyoutIsOpen = [&] { return zoomBox() != nullptr; };

    // Enter in the zoom box zooms and closes the flyout, and nothing else.
    Click(Find<IconButton>(overlay, "More"));
    ASSERT_TRUE(moreFlyoutIsOpen());
    Enter(*zoomBox(), "250");
    EXPECT_DOUBLE_EQ(app.Workspace().Layout().State().Scale(), 2.5);
    EXPECT_FALSE(moreFlyoutIsOpen());
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_FALSE(app.Workspace().Layout().State().Properties().VisibleAreaClip);

    // Escape closes an open flyout, with the focus in it or not, and only then the overlay.
    Click(Find<IconButton>(overlay, "More"));
    ASSERT_TRUE(moreFlyoutIsOpen());
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_FALSE(moreFlyoutIsOpen());
    EXPECT_TRUE(overlay.IsShown());
    Click(Find<IconButton>(overlay, "More"));
    Click(*zoomBox());
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_FALSE(moreFlyoutIsOpen());
    EXPECT_TRUE(overlay.IsShown());

    // The context menu names the overlay's own bar as the user sees it.
    Click(overlay, overlay.rect().center(), Qt::RightButton);
    EXPECT_TRUE(ShowsText(app.Window, "Hide menu"));
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_TRUE(overlay.IsShown());

    Click(app.Window, "Cancel");
    EXPECT_FALSE(overlay.IsShown());
    EXPECT_TRUE(app.Workspace().IsMainMenuOpen());
    EXPECT_TRUE(TryFind(app.Window, "Zoom")) << "the bar is back in sight";
}

TEST_F(OverlaysInTheWindowTest, EscapeClosesTheToolbarFlyoutOfARotationFirst) {
    app.OpenPhotos(1, {400, 300});
    // As the rotation panel asks for another angle.
    app.Workspace().UI().ToggleOverlay(OverlayType::AdvancedSelect,
                                       {.ShowOrHide = true,
                                        .OverlayOptions = AdvancedSelectOverlayOptions{
                                            .SelectedToolbar = AdvancedSelectToolbar::Rotate, .AllowRotate = true}});
    auto& overlay = Find<AdvancedSelectOverlay>(app.Window);
    ASSERT_TRUE(overlay.IsShown());
    Click(Find<IconButton>(overlay, "Select or rotate"));
    ASSERT_TRUE(IsAFlyoutMenuOpen());

    Find<IconButton>(overlay, "More").setFocus();
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_FALSE(IsAFlyoutMenuOpen());
    EXPECT_TRUE(overlay.IsShown());
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_FALSE(overlay.IsShown());
}

// The clock at the bottom stays above the video bar, which a video that fails makes taller by a line that says why.
TEST_F(OverlaysInTheWindowTest, TheClockKeepsClearOfTheVideoBarWhateverItsHeight) {
    MakeVideo(app.Folder / "a.mp4", {.Seconds = 2});
    app.Folder.Write("b.mp4", "Only words.");
    app.ChangeSettings([](SessionSettings& settings) {
        settings.ShowClock = ShowClockOption::Always;
        settings.ClockSettings.MoveToReduceBurnIn = false;
        settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always;
    });
    app.Open("a.mp4");
    const auto inWindow = [&](const QWidget& widget, QRect area) {
        return QRect(widget.mapTo(&app.Window, area.topLeft()), area.size());
    };
    const auto shownBar = [&]() -> const QWidget* {
        const auto bars = app.Window.findChildren<CustomMediaControls*>();
        const auto shown = std::ranges::find_if(bars, &QWidget::isVisible);
        return shown == bars.end() ? nullptr : *shown;
    };
    std::vector<int> heights;
    for (const char* name : {"a.mp4", "b.mp4"}) {
        SCOPED_TRACE(name);
        if (heights.size() == 1)
            PressKey(app.Window, Qt::Key_Right);
        ASSERT_TRUE(app.WaitUntilShown(name));
        ASSERT_TRUE(WaitUntil([&] { return shownBar() && (heights.empty() || shownBar()->height() > heights[0]); }));
        Settle();
        const auto& clock = Find<ClockOverlay>(app.Window);
        ASSERT_TRUE(clock.IsShown());
        const QRect bar = inWindow(*shownBar(), shownBar()->rect());
        const QRect shownClock = inWindow(clock, clock.ClockRect().adjusted(4, 4, -4, -4)); // Without the outline.
        EXPECT_LT(shownClock.bottom(), bar.top()) << shownClock.bottom() << " against " << bar.top();
        EXPECT_GT(shownClock.bottom(), bar.top() - 100) << "It stays near the bottom";
        heights.push_back(bar.height());
        Screenshot(app.Window, QString("clock-over-video-%1").arg(heights.size()));
    }
}

} // namespace
} // namespace Vistaloom::Testing
