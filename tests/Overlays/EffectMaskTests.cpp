/*
 * Runs the mask editor at three depths: view models alone, the whole overlay on an exposure effect
 * over one 64 × 48 photo, and the function that composes the mask picture. For the overlay, Open
 * puts a mask on the effect, hands the effect over and shows the editor; edits go through the
 * controller, the view models or button clicks and are read back from the effect's own mask. Pixel
 * work can outlast the call that starts it, so a test waits for the tasks to end or the editor to
 * close before it relies on the result. The picture tests pass in layers and a transform and look
 * at single pixels.
 */
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Overlays/EffectMask/EffectMaskBitmapWrapper.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Overlays/EffectMask/EffectMaskOverlaySidePanel.h"
#include "Overlays/EffectMask/EffectMaskOverlayVisual.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>

#include <numbers>

#include <gtest/gtest.h>

namespace Vistaloom {

namespace {

using Testing::WaitUntil;

/// The pixels of a layer as the render reads them, row after row, over its data dimensions.
std::vector<std::uint8_t> PixelsOf(const EffectMaskLayerData& layer) {
    return EffectMaskHelper::DecodePixels(layer, layer.Data);
}

/// A layer of 8 × 8 pixels at (4, 4), fully in the mask, with every setting away from its default.
EffectMaskLayerData StoredLayer(const QString& name) {
    QImage image(8, 8, QImage::Format_Alpha8);
    image.fill(255);
    const auto encoded = EffectMaskHelper::EncodeEffectMaskData(image, Rect(0, 0, 8, 8));
    EffectMaskLayerData layer;
    // The cast assigns just the encoding part of the layer; the bytes go in separately through
    // SetData.
    static_cast<EffectMaskEncoding&>(layer) = encoded;
    layer.SetData(encoded.Data, true);
    layer.DataOffset = {4, 4};
    layer.Name = name;
    layer.IsEnabled = false;
    // The stored opacity runs from 0 to 1, while the view model counts in percent and shows this
    // one as 35.
    layer.Opacity = 0.35F;
    layer.FeatherRadius = 6;
    layer.FillType = CustomFillType::RadialGradient;
    layer.FillStops = {{{0, 0, 0, 1}, 0}, {{0, 0, 0, 0.5F}, 0.6F}};
    layer.FillRadialGradientProperties = {{20, 10}, {2, 1}, 30, 15, std::numbers::pi_v<float> / 2};
    return layer;
}

/// One photo of 64 × 48 shown, an exposure effect and the window's mask editor.
class EffectMaskTest : public testing::Test {
protected:
    EffectMaskTest() {
        app.OpenPhotos(1, {64, 48});
        overlay.resize(900, 640);
    }

    // The options carry the effect and not the mask, so the mask has to be on the effect before
    // they are set. Null stands for an effect without a mask. The caller's pointer still leads to
    // the same object, so a test that needs the starting state copies it by value first.
    void Open(std::shared_ptr<EffectMaskData> mask) {
        effect->EffectMask = std::move(mask);
        EffectMaskOverlayOptions options;
        options.EffectData = effect;
        // True is recorded for a kept result and false for a cancelled edit. The list would also
        // show a callback that ran twice.
        options.CloseCallback = [this](bool kept) { closes.push_back(kept); };
        overlay.SetOptions(options);
        overlay.Show();
    }

    EffectMaskOverlayViewModel& ViewModel() { return overlay.Controller().ViewModel(); }

    [[nodiscard]] bool WaitUntilIdle() {
        return WaitUntil([this] { return overlay.Controller().OngoingTasks().empty(); });
    }

    Testing::TestWorkspace app;
    FeatureRegistry features;
    // Built from app and features, so it must be declared after both; they then also outlive it.
    EffectMaskOverlay overlay{WindowContext{app.Workspace, features}};
    std::shared_ptr<ExposureEffectData> effect = std::make_shared<ExposureEffectData>();
    std::vector<bool> closes;
};

/// A layer's square of `side` pixels, all covered, at `offset` in the image.
std::shared_ptr<EffectMaskBitmap> CoveredBitmap(int side, Vector2 offset) {
    auto bitmap = std::make_shared<EffectMaskBitmap>();
    bitmap->Bitmap = QImage(side, side, QImage::Format_Alpha8);
    bitmap->Bitmap.fill(255);
    bitmap->Offset = offset;
    bitmap->UsedBounds = {0, 0, static_cast<float>(side), static_cast<float>(side)};
    return bitmap;
}

} // namespace

// Numbers are held within 0 and 100 but keep their precision; just the text is cut to seven
// significant digits.
TEST(EffectMaskViewModelTest, KeepsNumbersAndTheirTextsWithinLimits) {
    EffectMaskOverlayLayerViewModel layer;
    struct Case {
        double Value;
        double Stored;
        QString Text;
    };
    for (const Case& c : {Case{150, 100, "100"}, Case{-3, 0, "0"}, Case{12.3456789, 12.3456789, "12.34568"}}) {
        layer.SetOpacity(c.Value);
        EXPECT_EQ(layer.Opacity(), c.Stored);
        EXPECT_EQ(layer.OpacityRaw(), c.Text);
    }
    layer.SetOpacity(50);
    QStringList announced;
    QObject::connect(&layer, &EffectMaskViewModelBase::PropertyChanged,
                     [&](const QString& name) { announced << name; });
    // The first text is no number, the second is the present value written otherwise, and the last
    // two are no usable percentage. Each leaves 50 in place yet announces the text once, so that a
    // box bound to it can go back to 50. The opacity itself is not announced.
    for (const QString& text : {"abc", "50.0", "inf", "1e40"})
        layer.SetOpacityRaw(text);
    EXPECT_EQ(layer.Opacity(), 50);
    EXPECT_EQ(layer.OpacityRaw(), "50");
    EXPECT_EQ(announced, QStringList({"OpacityRaw", "OpacityRaw", "OpacityRaw", "OpacityRaw"}));
    layer.SetOpacityRaw("75");
    EXPECT_EQ(layer.Opacity(), 75);
    layer.SetFeatherRadius(1.23456789);
    EXPECT_EQ(layer.FeatherRadiusRaw(), "1.234568");
    layer.SetFeatherRadius(250);
    EXPECT_EQ(layer.FeatherRadius(), 100);
}

TEST(EffectMaskViewModelTest, SummarisesTheLayersSwitchesAndCoalescesVisualChanges) {
    EffectMaskOverlayViewModel viewModel;
    // No layers count as all enabled. Further down, a mix of on and off gives no value at all,
    // neither true nor false.
    EXPECT_EQ(viewModel.AreLayersEnabled(), true);
    LayerList layers;
    for (const bool enabled : {true, false, true}) {
        layers.push_back(std::make_shared<EffectMaskOverlayLayerViewModel>());
        layers.back()->SetIsEnabled(enabled);
    }
    viewModel.SetLayers(layers);
    EXPECT_EQ(viewModel.AreLayersEnabled(), std::nullopt);
    layers[1]->SetIsEnabled(true);
    EXPECT_EQ(viewModel.AreLayersEnabled(), true);

    int enabledChanges = 0, visualChanges = 0;
    QObject::connect(&viewModel, &EffectMaskOverlayViewModel::IsEnabledChanged, [&] { ++enabledChanges; });
    QObject::connect(&viewModel, &EffectMaskOverlayViewModel::VisualizationOptionsChanged, [&] { ++visualChanges; });
    viewModel.SetLayers(layers);
    EXPECT_EQ(enabledChanges, 0);
    {
        // The deferral lasts as long as this variable. The three changes inside the braces come
        // out as one signal when it is destroyed; an unnamed temporary would end at once and defer
        // nothing.
        const CustomDeferral deferral = viewModel.DeferVisualizationOptionsChanged();
        viewModel.SetShowMaskVisual(true);
        viewModel.SetShowMaskVisual(false);
        viewModel.SetShowMaskVisual(true);
        EXPECT_EQ(visualChanges, 0);
    }
    EXPECT_EQ(visualChanges, 1);
}

// The tools follow their parts: Done waits for a threshold selection, and the last draw button for
// a drawn one. A gradient needs no selection, so its Done button is enabled at once.
TEST(EffectMaskViewModelTest, ToolsStartWithNoToolAndFollowTheirViewModels) {
    EffectMaskOverlayToolsViewModel tools;
    EXPECT_FALSE(tools.ShowDoneButton());
    EXPECT_EQ(tools.SelectionAddRemoveSaveText(), "Add");
    EXPECT_TRUE(tools.DrawSelectSubTools().front()->IsSelected());
    EXPECT_FALSE(tools.DrawSelectSubTools().back()->IsEnabled());
    tools.SetSelectedTool(EffectMaskOverlayTool::DrawGradient);
    EXPECT_TRUE(tools.ShowDoneButton() && tools.IsDoneButtonEnabled() && !tools.ShowCancelButton());
    tools.SetSelectedTool(EffectMaskOverlayTool::ThresholdSelect);
    EXPECT_FALSE(tools.IsDoneButtonEnabled());
    tools.ThresholdSelectViewModel().SetHasSelection(true);
    EXPECT_TRUE(tools.IsDoneButtonEnabled());
    // Rectangle sits inside a group, so choosing it has to select both the third entry and the
    // first entry of that group's own list, and clear the tool selected at the start.
    tools.DrawingViewModel().SetSelectedSubTool(EffectMaskOverlayDrawSubTool::Rectangle);
    EXPECT_TRUE(tools.DrawSelectSubTools()[2]->IsSelected());
    EXPECT_TRUE(tools.DrawSelectSubTools()[2]->SubTools[0]->IsSelected());
    EXPECT_FALSE(tools.DrawSelectSubTools()[0]->IsSelected());
    tools.DrawingViewModel().SetHasSelection(true);
    EXPECT_TRUE(tools.DrawSelectSubTools().back()->IsEnabled());
    tools.DrawingViewModel().SetSelectedEditNode(SelectedEditNodeType::Shape, true, false, false);
    EXPECT_EQ(tools.PathEditNodeActions()[0]->Tooltip(), "Delete shape");
    EXPECT_FALSE(tools.PathEditNodeActions()[1]->IsVisible());
}

TEST(EffectMaskViewModelTest, InsertsAndDeletesFillStops) {
    using Helper = EffectMaskOverlayGradientFillViewModel;
    const auto positions = [](const Helper& model) {
        std::vector<double> result;
        for (const auto& stop : model.FillStops())
            result.push_back(stop->Position());
        return result;
    };
    Helper model;
    EXPECT_EQ(model.SelectedFillStopLabel(), "Stop 1 of 2");
    FillStopList stops;
    for (const double position : {50, 20, 70})
        stops.push_back(std::make_shared<EffectMaskOverlayFillStopViewModel>(position, 100));
    // Positions may not fall from one stop to the next, so 20 is raised to the 50 before it; the
    // stops are not sorted.
    model.SetFillStops(Helper::CorrectFillStops(stops));
    EXPECT_EQ(positions(model), (std::vector<double>{50, 50, 70}));
    model.SetSelectedFillStopIndex(2);
    // A stop added after the last one lands halfway to the end, at (70 + 100) / 2 = 85, and
    // becomes the selected one.
    EffectMaskOverlayGradientFillViewModelHelper::InsertFillStop(&model, 2, true);
    EXPECT_EQ(positions(model), (std::vector<double>{50, 50, 70, 85}));
    EXPECT_EQ(model.SelectedFillStopIndex(), 3);
    // Before the first stop the gap starts at 0, so the new one lands at 50 / 2 = 25.
    EffectMaskOverlayGradientFillViewModelHelper::InsertFillStop(&model, 0, false);
    EXPECT_EQ(positions(model), (std::vector<double>{25, 50, 50, 70, 85}));
    // Five stops meet six deletions: the first four leave one stop, and the other two must change
    // nothing, since a gradient keeps at least one.
    for (int i = 0; i < 6; ++i)
        EffectMaskOverlayGradientFillViewModelHelper::DeleteFillStop(&model, model.SelectedFillStopIndex());
    EXPECT_EQ(model.FillStops().size(), 1U);
    model.SetIsRadialGradientAspectRatioLocked(true);
    model.SetValue(Helper::Number::RadialGradientRadiusX, 200);
    model.SetValue(Helper::Number::RadialGradientRadiusY, 100);
    // Typing a radius while the ratio is locked scales the other one: 300 is 1.5 times 200, so 100
    // becomes 150.
    model.SetRaw(Helper::Number::RadialGradientRadiusX, "300");
    EXPECT_EQ(model.Value(Helper::Number::RadialGradientRadiusY), 150);
}

TEST_F(EffectMaskTest, ANewMaskGetsOneLayerAndCancelTakesItAway) {
    // An effect without a mask gets one with a single layer as soon as the editor opens, and holds
    // it before anything is saved.
    Open(nullptr);
    ASSERT_EQ(ViewModel().Layers().size(), 1U);
    const LayerPtr& layer = ViewModel().Layers().front();
    EXPECT_EQ(layer->Name(), "Layer 1");
    EXPECT_EQ(layer->Opacity(), 100);
    EXPECT_EQ(ViewModel().SelectedLayer(), layer);
    ASSERT_TRUE(effect->EffectMask);
    EXPECT_EQ(effect->EffectMask->Layers.size(), 1U);
    // There is no mask of the effect's to delete: Cancel takes the new one away.
    EXPECT_FALSE(overlay.SidePanel().DeleteButton().isEnabled());

    overlay.SidePanel().CancelButton().click();
    EXPECT_FALSE(overlay.IsShown());
    EXPECT_EQ(effect->EffectMask, nullptr);
    EXPECT_EQ(closes, std::vector{false});
    // The window's blocks are all given back.
    EXPECT_FALSE(app.Window.UI.DropFiles.IsDeferred());
    EXPECT_FALSE(app.Window.UI.ChangePicture.IsDeferred());
}

TEST_F(EffectMaskTest, WritesKeepEveryLayerFieldThroughAddDeleteReorderAndCancel) {
    auto mask = std::make_shared<EffectMaskData>();
    mask->Layers = {StoredLayer("Sky"), StoredLayer("Tree")};
    // StoredLayer does not set the file or the manual flag. Setting them here makes a write that
    // drops them fail.
    mask->Layers[1].DataFile.FilePath = "/nowhere/tree~auto~abc.qlvbin";
    mask->Layers[1].DataFileIsManual = true;
    const EffectMaskData initial = *mask;
    Open(mask);
    ASSERT_TRUE(WaitUntilIdle());
    // Opacity and rotation are compared with a tolerance because they pass through percent and
    // degrees: 0.35 becomes 35 and may come back with a rounding error. The other fields compared
    // here must be equal.
    const auto expectKept = [](const EffectMaskLayerData& written, const EffectMaskLayerData& stored) {
        EXPECT_EQ(static_cast<const EffectMaskEncoding&>(written), static_cast<const EffectMaskEncoding&>(stored));
        EXPECT_EQ(written.Data, stored.Data);
        EXPECT_EQ(written.DataOffset, stored.DataOffset);
        EXPECT_EQ(written.DataFile, stored.DataFile);
        EXPECT_EQ(written.DataFileIsManual, stored.DataFileIsManual);
        EXPECT_EQ(written.Name, stored.Name);
        EXPECT_EQ(written.IsEnabled, stored.IsEnabled);
        EXPECT_NEAR(written.Opacity, stored.Opacity, 1e-6);
        EXPECT_EQ(written.FeatherRadius, stored.FeatherRadius);
        EXPECT_EQ(written.FillType, stored.FillType);
        EXPECT_EQ(written.FillStops, stored.FillStops);
        EXPECT_NEAR(written.FillRadialGradientProperties.Rotation, stored.FillRadialGradientProperties.Rotation, 1e-6);
        EXPECT_EQ(written.FillRadialGradientProperties.RadiusX, stored.FillRadialGradientProperties.RadiusX);
    };
    ASSERT_EQ(ViewModel().Layers().size(), 2U);
    EXPECT_NEAR(ViewModel().Layers()[0]->Opacity(), 35, 1e-4);
    EXPECT_NEAR(ViewModel().Layers()[0]->GradientFillViewModel().Value(
                    EffectMaskOverlayGradientFillViewModel::Number::RadialGradientRotation),
                90, 1e-4);

    overlay.Controller().AddLayer();
    // A new layer goes to the front, so the list is now new, Sky, Tree. Moving entry 2 to place 0
    // makes it Tree, new, Sky, the order checked below.
    overlay.Controller().MoveLayer(ViewModel().Layers()[2], 0);
    ASSERT_EQ(effect->EffectMask->Layers.size(), 3U);
    expectKept(effect->EffectMask->Layers[0], initial.Layers[1]);
    expectKept(effect->EffectMask->Layers[2], initial.Layers[0]);
    EXPECT_EQ(effect->EffectMask->Layers[1].DataType, EffectMaskDataType::None);

    overlay.Controller().DeleteLayer(ViewModel().Layers()[1]);
    ASSERT_EQ(effect->EffectMask->Layers.size(), 2U);
    expectKept(effect->EffectMask->Layers[0], initial.Layers[1]);
    expectKept(effect->EffectMask->Layers[1], initial.Layers[0]);

    // A rename changes the view model alone: Cancel brings back the stored name.
    ViewModel().Layers()[0]->SetName("Renamed");
    // The new name is already in the effect's mask at this point, so Cancel has to put back the
    // whole initial mask, names as well as order.
    EXPECT_EQ(effect->EffectMask->Layers[0].Name, "Renamed");
    overlay.SidePanel().CancelButton().click();
    ASSERT_TRUE(effect->EffectMask);
    EXPECT_EQ(*effect->EffectMask, initial);
}

TEST_F(EffectMaskTest, DraggingALayerShowsWhereItWouldLandAndDropsItThere) {
    auto mask = std::make_shared<EffectMaskData>();
    mask->Layers = {StoredLayer("Sky"), StoredLayer("Tree"), StoredLayer("Lake")};
    Open(mask);
    ASSERT_TRUE(WaitUntilIdle());
    auto* line = overlay.SidePanel().findChild<QWidget*>("LayerDropLine");
    ASSERT_NE(line, nullptr);
    std::vector<QWidget*> rows;
    // The rows can be measured only once they are laid out: three of them, with a height, one
    // below the other. findChildren promises no order on screen, so they are sorted by y.
    ASSERT_TRUE(WaitUntil([&] {
        const QList<QWidget*> found = overlay.SidePanel().findChildren<QWidget*>("LayerRow");
        rows.assign(found.begin(), found.end());
        std::ranges::sort(rows, {}, [](const QWidget* row) { return row->y(); });
        return rows.size() == 3 && rows[0]->height() > 0 && rows[2]->y() >= rows[0]->y() + 2 * rows[0]->height();
    }));
    // Qt reports a move with no button of its own and the held ones in buttons, while press and
    // release name the left one. sendEvent delivers before it returns, so the test can look at the
    // line straight after.
    const auto send = [](QWidget* row, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, row->mapFromGlobal(QPointF(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    const auto centre = [](const QWidget* row) { return row->mapToGlobal(row->rect().center()); };
    QWidget* dragged = rows[0];
    send(dragged, QEvent::MouseButtonPress, centre(dragged), Qt::LeftButton);
    // Near its own place the line stays hidden; past the last row's middle it shows below the last row.
    send(dragged, QEvent::MouseMove, centre(dragged) + QPoint(0, 20), Qt::LeftButton);
    EXPECT_TRUE(line->isHidden());
    const QPoint below = centre(rows[2]) + QPoint(0, 2);
    send(dragged, QEvent::MouseMove, below, Qt::LeftButton);
    EXPECT_TRUE(line->isVisible());
    const int lineY = line->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_GE(lineY, rows[2]->mapToGlobal(QPoint(0, rows[2]->height() - 1)).y());
    EXPECT_LE(lineY, rows[2]->mapToGlobal(QPoint(0, rows[2]->height() + 4)).y());
    send(dragged, QEvent::MouseButtonRelease, below, Qt::NoButton);
    EXPECT_TRUE(line->isHidden());
    ASSERT_EQ(effect->EffectMask->Layers.size(), 3U);
    EXPECT_EQ(effect->EffectMask->Layers[0].Name, "Tree");
    EXPECT_EQ(effect->EffectMask->Layers[1].Name, "Lake");
    EXPECT_EQ(effect->EffectMask->Layers[2].Name, "Sky");
}

TEST_F(EffectMaskTest, QueuedBitmapOperationsAllRunInOrderAndSaveKeepsThem) {
    Open(nullptr);
    const LayerPtr layer = ViewModel().SelectedLayer();
    // Fill, then take a rectangle out: both queued behind one lock, both run.
    (void)overlay.Controller().FillAllLayerBitmapData(layer);
    EffectMaskSelection selection;
    selection.Figures.push_back(std::make_shared<CustomDrawRectangleFigure>(Rect(10, 10, 10, 10)));
    (void)overlay.Controller().SaveLayerBitmapDataFromSelection(layer, selection, false, {64, 48}, false);
    // Save is pressed while the two operations may still be running. Both have to be in the mask
    // by the time the editor has closed, so the test waits for that.
    overlay.SidePanel().SaveButton().click();
    ASSERT_TRUE(WaitUntil([this] { return !overlay.IsShown(); }));
    EXPECT_EQ(closes, std::vector{true});
    ASSERT_TRUE(effect->EffectMask);
    const EffectMaskLayerData& written = effect->EffectMask->Layers.at(0);
    ASSERT_EQ(written.DataDimensions, Vector2(64, 48));
    // Pixel (x, y) is at y × 64 + x. The rectangle covers 10 to 19 both ways, so (15, 15) is
    // cleared, while (25, 15) in the same row keeps its fill.
    const std::vector<std::uint8_t> pixels = PixelsOf(written);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[15 * 64 + 15], 0);
    EXPECT_EQ(pixels[15 * 64 + 25], 255);
}

TEST_F(EffectMaskTest, InvertNamesALayerWhosePixelsCannotBeReadAndKeepsThem) {
    auto mask = std::make_shared<EffectMaskData>();
    mask->Layers = {StoredLayer("Broken")};
    // Three bytes are too few to decode. They still have to survive edits that do not replace the
    // pixels.
    mask->Layers[0].Data = mask->Layers[0].Data.left(3);
    const EffectMaskData initial = *mask;
    Open(mask);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_FALSE(ViewModel().Layers()[0]->MaskBitmap().LoadError().isEmpty());
    // A changed setting writes the layer anew, and the unreadable bytes must go along as they are.
    ViewModel().Layers()[0]->SetOpacity(80);
    EXPECT_EQ(effect->EffectMask->Layers[0].Data, initial.Layers[0].Data);
    (void)overlay.Controller().InvertLayerBitmapData(ViewModel().Layers()[0]);
    app.AnswerDialog("The layer could not be inverted", "OK");
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(effect->EffectMask->Layers[0].Data, initial.Layers[0].Data);

    // A fill replaces them.
    (void)overlay.Controller().FillAllLayerBitmapData(ViewModel().Layers()[0]);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(PixelsOf(effect->EffectMask->Layers[0]).front(), 255);
}

TEST_F(EffectMaskTest, DeleteRemovesTheMaskEvenWhileThePictureShowsTheInitialOne) {
    auto mask = std::make_shared<EffectMaskData>();
    mask->Layers = {StoredLayer("Sky")};
    Open(mask);
    ViewModel().SetPreviewOption(EffectMaskPreviewOption::ExistingMask);
    // With the warning off, the click deletes at once and no dialog waits for an answer.
    app.ChangeSettings([](SessionSettings& s) { s.EffectsSettings.ShowDeleteEffectMaskWarningDialog = false; });
    ASSERT_TRUE(overlay.SidePanel().DeleteButton().isEnabled());
    overlay.SidePanel().DeleteButton().click();
    ASSERT_TRUE(WaitUntil([this] { return !overlay.IsShown(); }));
    EXPECT_EQ(effect->EffectMask, nullptr);
    EXPECT_EQ(closes, std::vector{true});
}

// A tool's margins make fit smaller, so a zoom out made in it may leave the view smaller than fit without them: the
// editor then closes to fit. A view that was already smaller than fit as the editor opened stays as it was.
TEST_F(EffectMaskTest, AZoomOutMadeInAToolGoesBackToFitAsTheEditorCloses) {
    WorkspaceMediaLayoutManager& layout = app.Workspace.Layout();
    for (const bool wasSmallerBefore : {false, true}) {
        SCOPED_TRACE(wasSmallerBefore);
        // Both passes share one layout, so each starts from fit again. The scale read next is the
        // fit without a tool's margins.
        layout.Edit()->SetZoomOption(ImageZoomOption::Fit);
        const double fit = layout.State().Scale();
        if (wasSmallerBefore)
            layout.Edit()->SetScale(fit / 2);
        Open(nullptr);
        ViewModel().Tools().SetSelectedTool(EffectMaskOverlayTool::DrawSelect);
        // Fit is asked for anew, as the tool's margins make it smaller. A third of it is below the
        // plain fit in both passes.
        layout.Edit()->SetScale(layout.State().GetScaleForZoomOption(ImageZoomOption::Fit) / 3);
        overlay.SidePanel().CancelButton().click();
        ASSERT_FALSE(overlay.IsShown());
        if (wasSmallerBefore)
            EXPECT_LT(layout.State().Scale(), fit) << "the user's own choice";
        else
            EXPECT_EQ(layout.State().ZoomOption(), ImageZoomOption::Fit);
    }
}

TEST_F(EffectMaskTest, TheThresholdToolSwitchesOffWhatItsOptionSaysAndPutsItBack) {
    auto mask = std::make_shared<EffectMaskData>();
    mask->Layers = {StoredLayer("Sky")};
    Open(mask);
    auto& tools = ViewModel().Tools();
    auto& threshold = tools.ThresholdSelectViewModel();
    int resampled = 0;
    QObject::connect(&threshold, &EffectMaskOverlayThresholdSelectViewModel::ThresholdSelectionSourceChangedInvoked,
                     [&] { ++resampled; });
    tools.SetSelectedTool(EffectMaskOverlayTool::ThresholdSelect);
    EXPECT_EQ(resampled, 0);
    threshold.SetThresholdSelectInputOptionIndex(1); // Disable mask.
    EXPECT_FALSE(effect->EffectMask->IsEnabled);
    threshold.SetThresholdSelectInputOptionIndex(3); // Disable all effects.
    // A new choice undoes the one before it: the mask is on again now that all effects are off.
    EXPECT_TRUE(effect->EffectMask->IsEnabled);
    EXPECT_FALSE(app.Workspace.Effects().AreEffectsVisible());
    EXPECT_EQ(resampled, 2);
    tools.SetSelectedTool(EffectMaskOverlayTool::None);
    EXPECT_TRUE(app.Workspace.Effects().AreEffectsVisible());
    EXPECT_TRUE(effect->IsEnabled);

    // Closing while all effects are off shows them again.
    tools.SetSelectedTool(EffectMaskOverlayTool::ThresholdSelect);
    // The tool keeps its option, so entering it again switches the effects off without a new
    // choice.
    EXPECT_FALSE(app.Workspace.Effects().AreEffectsVisible());
    overlay.Hide();
    EXPECT_TRUE(app.Workspace.Effects().AreEffectsVisible());
}

// The square covers x 20 to 30 and y 10 to 20 of the image. At scale 8 that is 160 to 240 by 80 to
// 160, cut off by the 200 pixel view. The quarter turn maps (x, y) to (100 - y, x), so (25, 15)
// lands on (85, 25), and (35, 15), outside the square, on (85, 35).
TEST(EffectMaskVisualTest, LiesOnTheLayersPlaceFittedZoomedAndRotated) {
    const auto bitmap = CoveredBitmap(10, {20, 10});
    EffectMaskVisualInput input;
    input.Layers.push_back({.Bitmap = bitmap});
    input.PixelSize = {200, 200};
    input.ImageSize = {100, 50};
    input.Style = {.HasFill = true, .HasBorder = false, .FillColor = {255, 255, 0, 0}};
    struct Case {
        QTransform ImageToDevice;
        QPoint Inside, Outside;
    };
    for (const Case& c : {Case{QTransform(), {25, 15}, {35, 15}},
                          // At 800 %.
                          Case{QTransform::fromScale(8, 8), {200 - 1, 119}, {161 + 80, 85}},
                          // Turned a quarter clockwise about the origin, then moved into view.
                          Case{QTransform(0, 1, -1, 0, 100, 0), {100 - 15, 25}, {100 - 15, 35}}}) {
        const QImage picture = EffectMaskOverlayVisual::Compose(
            {input.Layers, input.PixelSize, c.ImageToDevice, input.ImageSize, input.Style});
        EXPECT_EQ(qAlpha(picture.pixel(c.Inside)), 255) << c.Inside.x() << "," << c.Inside.y();
        // At scale 8 the outside point has x = 241, past the edge of the view, so there is no
        // pixel to read.
        if (picture.rect().contains(c.Outside))
            EXPECT_EQ(qAlpha(picture.pixel(c.Outside)), 0) << c.Outside.x() << "," << c.Outside.y();
    }
}

TEST(EffectMaskVisualTest, FeathersPastTheLayersPixelsAndOutlinesThemOverTheFill) {
    // 20 × 20 pixels at (40, 40) of a 100 × 100 image, feathered by 9 (sigma 3), shown at 2 : 1.
    const auto bitmap = CoveredBitmap(20, {40, 40});
    const QImage picture = EffectMaskOverlayVisual::Compose(
        {{{.Bitmap = bitmap, .FeatherRadius = 9}},
         {200, 200},
         QTransform::fromScale(2, 2),
         {100, 100},
         {.HasFill = true, .HasBorder = true, .FillColor = {128, 255, 0, 0}, .BorderColor = {255, 0, 0, 255}}});
    // The feather reaches 3 sigma past the pixels: 18 view pixels here.
    EXPECT_GT(qAlpha(picture.pixel(120 + 6, 100)), 10);
    // The layer's pixels end at view x = 120. Six further is 3 image pixels, or one sigma, where
    // some of the fill is still left; 30 further is beyond the reach of 18.
    EXPECT_EQ(qAlpha(picture.pixel(120 + 30, 100)), 0);
    // The outline lies on the edge of the unfeathered pixels, over the fill, and the fill stays inside.
    EXPECT_EQ(picture.pixel(80, 100), qRgba(0, 0, 255, 255));
    EXPECT_EQ(picture.pixel(119, 100), qRgba(0, 0, 255, 255));
    // The middle lies 10 image pixels from each edge, more than 3 sigma, so the feather hardly
    // thins the fill there. In a premultiplied picture pure red has a red value equal to its
    // alpha.
    const QRgb inside = picture.pixel(100, 100);
    EXPECT_EQ(qBlue(inside), 0);
    EXPECT_NEAR(qAlpha(inside), 128, 20);
    EXPECT_EQ(qRed(inside), qAlpha(inside));
}

TEST(EffectMaskVisualTest, OutlinesWithACompanionLineThatShowsOnThePicturesOwnColour) {
    // The left half of a 20 × 10 image, shown at (10, 10) of the view.
    auto bitmap = std::make_shared<EffectMaskBitmap>();
    bitmap->Bitmap = QImage(20, 10, QImage::Format_Alpha8);
    bitmap->Bitmap.fill(0);
    // Rows are filled one by one through scanLine, since a QImage may pad its rows.
    for (int y = 0; y < 10; ++y)
        std::fill_n(bitmap->Bitmap.scanLine(y), 10, uchar(255));
    bitmap->UsedBounds = {0, 0, 10, 10};
    // The default border, red at 60 %, which a red picture would hide.
    const QImage picture =
        EffectMaskOverlayVisual::Compose({{{.Bitmap = bitmap}},
                                          {40, 30},
                                          QTransform::fromTranslate(10, 10),
                                          {20, 10},
                                          {.HasFill = false, .HasBorder = true, .BorderColor = {0x99, 255, 0, 0}}});
    // The picture is premultiplied.
    EXPECT_EQ(qAlpha(picture.pixel(20, 15)), 0);
    // From the edge inward come the border on the last covered column, a white line of the same
    // alpha beside it, and then nothing, as there is no fill.
    EXPECT_EQ(picture.pixel(19, 15), qPremultiply(qRgba(255, 0, 0, 0x99)));
    EXPECT_EQ(picture.pixel(18, 15), qPremultiply(qRgba(255, 255, 255, 0x99)));
    EXPECT_EQ(qAlpha(picture.pixel(17, 15)), 0);
}

TEST(EffectMaskVisualTest, GradesTheFillByTheLayersStops) {
    auto bitmap = std::make_shared<EffectMaskBitmap>();
    bitmap->Bitmap = QImage(100, 10, QImage::Format_Alpha8);
    bitmap->Bitmap.fill(255);
    bitmap->UsedBounds = {0, 0, 100, 10};
    EffectMaskVisualLayer layer{.Bitmap = bitmap, .FillType = CustomFillType::LinearGradient};
    // Stop colours name alpha last, unlike the style's colours. The first stop is opaque and the
    // second clear.
    layer.FillStops = {{{0, 0, 0, 1}, 0}, {{0, 0, 0, 0}, 1}};
    layer.Linear = {{0, 0}, {100, 0}};
    const QImage picture =
        EffectMaskOverlayVisual::Compose({{layer},
                                          {200, 20},
                                          QTransform::fromScale(2, 2),
                                          {100, 10},
                                          {.HasFill = true, .HasBorder = false, .FillColor = {255, 255, 0, 0}}});
    // At 2 : 1 the view columns 2, 100 and 197 lie near 1, 50 and 98.5 of the gradient's 100, so
    // about 99, 50 and 1.5 % of the fill is left.
    EXPECT_GT(qAlpha(picture.pixel(2, 10)), 240);
    EXPECT_NEAR(qAlpha(picture.pixel(100, 10)), 128, 8);
    EXPECT_LT(qAlpha(picture.pixel(197, 10)), 10);
}

} // namespace Vistaloom
