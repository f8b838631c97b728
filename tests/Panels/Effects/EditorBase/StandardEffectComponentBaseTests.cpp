/*
 * Checks the base class of effect editors through a small exposure editor, with a fake eye dropper
 * tool and a root view model. An edit goes from the view model into the effect and is then
 * reported by the editor, while a load goes the other way and reports nothing. During a pick the
 * editor's eye dropper manager turns off the effect, hides all effects or does neither, as the
 * session settings say, and undoes it when the pick ends. The fixture answers the root's requests,
 * so a changed option or visibility takes hold as it would in a window.
 */
#include "ColorPickers/EyeDropperControl.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperActionsMenu.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperManager.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ExposureEffectViewModel.h"
#include "Support/Window/FakePickTools.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Vistaloom;
using namespace Vistaloom::Testing;
using enum EyeDropperDisableEffectsOption;

namespace {

/// An editor as the real ones are: a view model loaded from the effect and written back on each edit, and an eye
/// dropper.
class ExposureEditor final : public StandardEffectComponentBase {
public:
    // The order in the handler matters: the view model's values are written into the effect first,
    // so that listeners of the report already find them there. Without an effect an edit is
    // neither written nor reported.
    ExposureEditor() {
        auto* column = new QVBoxLayout(this);
        column->addWidget(eyeDropper);
        connect(&viewModel, &EffectViewModelBase::EffectUpdated, this, [this](bool assetsChanged) {
            if (auto effect = EffectData()) {
                viewModel.UpdateEffect(*effect);
                OnEffectUpdated(assetsChanged);
            }
        });
        eyeDropper->SetEyeDropperProvider(EnableEyeDropperManager(this).EyeDropperProvider());
    }

    ExposureEffectViewModel viewModel;
    EyeDropperControl* eyeDropper = new EyeDropperControl;
    // Counts the loads that really ran, so a test can tell a load that was held back from one that
    // changed nothing.
    int loads = 0;

protected:
    void LoadFromEffectDataInternal() override {
        ++loads;
        if (auto effect = EffectData())
            viewModel.LoadFromEffect(*effect);
    }
};

struct EditorFixture : testing::Test {
    EditorFixture() {
        window.Add(editor);
        saved.EffectsSettings.EyeDropperDisableEffects = Current;
        // The session starts as a copy of the saved settings, so nothing counts as changed yet.
        // The root gets the address of both, which lets a test write to the session directly and
        // have the next pick follow it.
        session = saved;
        root.HandleSessionSettingsChanged(&session, &saved);
        root.SetEyeDropperProvider(&tool);
        // The root only asks for changes. These two listeners carry them out: one stores the
        // requested settings in the session, the other reports the requested visibility back to
        // the root.
        connect(&root, &EffectRootViewModel::UpdateSessionSettingsRequested,
                [this](const SessionSettings& settings) { session = settings; });
        connect(&root, &EffectRootViewModel::SetEffectsVisibilityRequested,
                [this](bool visible) { root.HandleAreEffectsVisibleChanged(visible); });
        editor->SetEffectData(effect);
        editor->SetRootViewModel(&root);
        editor->LoadFromEffectData();
    }

    // The root is the context object, so these connections end when it is destroyed.
    void connect(auto* sender, auto signal, auto slot) { QObject::connect(sender, signal, &root, slot); }

    TestWindow window;
    FakeEyeDropper tool;
    SessionSettings saved, session;
    // Declared after the tool and both settings, whose addresses it is given, so it is destroyed
    // before them.
    EffectRootViewModel root;
    std::shared_ptr<ExposureEffectData> effect = std::make_shared<ExposureEffectData>();
    ExposureEditor* editor = new ExposureEditor;
};

using EditorBase = EditorFixture;

TEST_F(EditorBase, TheTwoGuardsKeepLoadingAndReportingApart) {
    effect->Amount = 1;
    editor->LoadFromEffectData();
    // The view model shows the effect's amount times 100: 1 becomes 100 here, and -1 becomes -100
    // below.
    EXPECT_EQ(editor->viewModel.Amount.Value(), 100);

    // A listener that reloads the editor while its report travels up changes nothing in it.
    QSignalSpy updates(editor, &StandardEffectComponentBase::EffectUpdated);
    const int loadsBefore = editor->loads;
    // The listener runs inside the report of the edit to 50. Its load must be held back, or the 3
    // it puts into the effect would replace the 50 in the view model.
    QObject::connect(editor, &StandardEffectComponentBase::EffectUpdated, editor, [this] {
        effect->Amount = 3;
        editor->LoadFromEffectData();
    });
    editor->viewModel.Amount.SetValue(50);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates[0][1].value<EffectDataPtr>(), effect);
    EXPECT_FALSE(updates[0][2].toBool());
    EXPECT_EQ(editor->loads, loadsBefore);
    EXPECT_EQ(editor->viewModel.Amount.Value(), 50);

    // A load reports nothing, and a new effect shows only once loaded.
    auto other = std::make_shared<ExposureEffectData>();
    other->Amount = -1;
    editor->SetEffectData(other);
    EXPECT_EQ(editor->viewModel.Amount.Value(), 50);
    editor->LoadFromEffectData();
    EXPECT_EQ(editor->viewModel.Amount.Value(), -100);
    // Still the one report from the edit: neither the new effect nor its load has added another.
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(EditorBase, TheSameValueAgainAnnouncesNothing) {
    QSignalSpy rootChanges(editor, &StandardEffectComponentBase::RootViewModelChanged);
    editor->SetRootViewModel(&root);
    EXPECT_EQ(rootChanges.count(), 0);
    EffectRootViewModel other;
    editor->SetRootViewModel(&other);
    EXPECT_EQ(rootChanges.count(), 1);
    // The editor hands a new root on to its eye dropper manager, so that picks act on the same
    // root.
    EXPECT_EQ(editor->EyeDropperManager()->RootViewModel(), &other);
}

TEST_F(EditorBase, APickTurnsOffWhatTheOptionSaysAndPutsItBack) {
    // Updates counts the editor's reports over a whole pick. With Current, an enabled effect is
    // turned off and on again, which makes 2, while one that was already off is left alone, which
    // makes 0. All goes through the root's visibility and None changes nothing, so neither touches
    // the effect or reports.
    const struct {
        EyeDropperDisableEffectsOption Option;
        bool InitiallyEnabled;
        bool EnabledWhilePicking;
        bool VisibleWhilePicking;
        int Updates;
    } cases[] = {
        {Current, true, false, true, 2},
        {Current, false, false, true, 0},
        {All, true, true, false, 0},
        {None, true, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Option));
        session.EffectsSettings.EyeDropperDisableEffects = c.Option;
        effect->IsEnabled = c.InitiallyEnabled;
        editor->LoadFromEffectData();
        QSignalSpy updates(editor, &StandardEffectComponentBase::EffectUpdated);
        Click(*editor->eyeDropper);
        ASSERT_TRUE(editor->EyeDropperManager()->IsPicking());
        EXPECT_EQ(effect->IsEnabled, c.EnabledWhilePicking);
        EXPECT_EQ(root.AreEffectsVisible(), c.VisibleWhilePicking);
        // Taking the tool away from the control ends the pick, and that must restore both the
        // effect and the visibility.
        tool.PassTo(nullptr);
        EXPECT_EQ(effect->IsEnabled, c.InitiallyEnabled);
        EXPECT_TRUE(root.AreEffectsVisible());
        EXPECT_EQ(updates.count(), c.Updates);
        for (const auto& update : updates)
            EXPECT_FALSE(update[2].toBool());
    }
}

TEST_F(EditorBase, TheMenuChangesTheOptionForThisWindowDuringThePick) {
    Click(*editor->eyeDropper);
    EffectEyeDropperActionsMenu* menu = editor->EyeDropperManager()->ActionsMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->DisableEffectButton().isVisible());
    EXPECT_FALSE(effect->IsEnabled);

    // Changing from Current to All in mid-pick first has to undo the old choice: the effect comes
    // back on while all effects are hidden.
    Click(menu->DisableAllEffectsButton());
    EXPECT_EQ(menu->EyeDropperDisableEffects(), All);
    EXPECT_TRUE(effect->IsEnabled);
    EXPECT_FALSE(root.AreEffectsVisible());
    EXPECT_EQ(session.EffectsSettings.EyeDropperDisableEffects, All);
    EXPECT_TRUE(session.HasChanged(SettingsGroup::EyeDropperDisableEffects));

    // A second click on the button of the active choice clears it, which gives None.
    Click(menu->DisableAllEffectsButton());
    EXPECT_EQ(menu->EyeDropperDisableEffects(), None);
    EXPECT_TRUE(root.AreEffectsVisible());
    // Current is also the saved option, so the session no longer counts as changed although it was
    // edited twice.
    Click(menu->DisableEffectButton());
    EXPECT_EQ(session.EffectsSettings.EyeDropperDisableEffects, Current);
    EXPECT_FALSE(session.HasChanged(SettingsGroup::EyeDropperDisableEffects));
    EXPECT_FALSE(effect->IsEnabled);

    tool.PassTo(nullptr);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(effect->IsEnabled);

    // An effect that was off when the pick began cannot be turned off from the menu.
    effect->IsEnabled = false;
    Click(*editor->eyeDropper);
    EXPECT_FALSE(menu->DisableEffectButton().isVisible());
}

TEST_F(EditorBase, AnEditorThatGoesMidPickEndsItAndPutsTheEffectsBack) {
    session.EffectsSettings.EyeDropperDisableEffects = All;
    Click(*editor->eyeDropper);
    ASSERT_FALSE(root.AreEffectsVisible());
    // Once the editor is gone nobody else would show the effects again or release the tool, so its
    // end must do both.
    editor->DisposeComponent();
    delete editor;
    EXPECT_TRUE(root.AreEffectsVisible());
    EXPECT_EQ(tool.Owner, nullptr);

    session.EffectsSettings.EyeDropperDisableEffects = Current;
    auto* second = new ExposureEditor;
    window.Add(second);
    second->SetEffectData(effect);
    second->SetRootViewModel(&root);
    Click(*second->eyeDropper);
    ASSERT_FALSE(effect->IsEnabled);
    // Deleted without DisposeComponent(), so destruction alone has to end the pick and turn the
    // effect back on.
    delete second;
    EXPECT_TRUE(effect->IsEnabled);
}

TEST(EffectEditorRegistry, MakesTheEditorOfAKindAndNoneForOthers) {
    EffectEditorRegistry editors;
    // The factory is registered under the effect's type; a kind without one gets a null editor.
    editors.Register<ExposureEffectData>([] { return std::make_unique<ExposureEditor>(); });
    EXPECT_TRUE(dynamic_cast<ExposureEditor*>(editors.CreateEditor(ExposureEffectData()).get()));
    EXPECT_FALSE(editors.CreateEditor(SepiaEffectData()));
}

} // namespace
