/*
 * Drives the export and print panels through real widgets in a test window and checks what reaches
 * their signals, the profile store, the settings and files on disk. The file selection component
 * fills an output file store; the option components and the rename step read that store, and
 * refresh from it and from workspace view events while they are shown. Profile tests work on the
 * program-wide profile store, so their fixture clears it first. Operations that open a dialog or
 * picker follow a fixed order: start the task, answer the window, then await the result, because
 * awaiting first would block on an answer not yet given.
 */
#include "CoreComponents/Flyouts/FlyoutListDrag.h"
#include "CoreComponents/Flyouts/SubFlyoutManager.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPrintCommonComponents/ExportProfileDialogs.h"
#include "ExportPrintCommonComponents/ExportProfileFiles.h"
#include "ExportPrintCommonComponents/ExportProfilesMenu.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/PathText.h"
#include "SettingsPanelComponents/Rename/ExportRenameComponent.h"
#include "SettingsPanelComponents/Rename/ExportRenameProfileDialog.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using enum OutputFileSelectionOption;

// Keeps the order of the list and drops the folders, so expectations can name files without
// knowing where the workspace put them.
QStringList NamesOf(const CustomFileList& files) {
    QStringList names;
    for (const auto& file : files)
        names << QString::fromStdString(file->File()->Path().filename().string());
    return names;
}

// Starts with three photos open and the component already shown and bound to the session. The
// component is created in the member initializer, which can use Window because the TestWorkspace
// base is built before the members, and both are ready before the constructor body opens the
// photos.
class FileSelection : public testing::Test, public TestWorkspace {
protected:
    FileSelection() {
        OpenPhotos(3);
        selection.SetSession(&Session);
        selection.SetIsVisible(true);
    }
    QStringList Files() { return NamesOf(selection.OutputFileStore().GetFiles()); }

    OutputFileSelectionOptionComponent& selection = Window.Add(new OutputFileSelectionOptionComponent);
};

// Follows the option through Current, Selected, All and back, and checks after each step which
// files the store holds and which of the two signals fired.
TEST_F(FileSelection, OffersTheCurrentOrTheSelectedFilesAndAll) {
    QSignalSpy chosen(&selection, &OutputFileSelectionOptionComponent::FileSelectionOptionsChanged);
    QSignalSpy changed(&selection, &OutputFileSelectionOptionComponent::FilesSelectedChanged);
    EXPECT_EQ(Files(), QStringList{"img1.jpg"});
    EXPECT_FALSE(TryFind(Window, "Selected files"));

    // Two files are selected, yet nothing has been announced when the call returns. UpdateControls
    // then applies the selection at once, so the checks below need no waiting.
    Session.Selection().SetSelectedFiles({File("img2.jpg"), File("img3.jpg")}, File("img2.jpg"));
    EXPECT_EQ(changed.count(), 0);
    selection.UpdateControls();
    EXPECT_EQ(selection.GetOutputFileSelectionOption(), Selected);
    EXPECT_FALSE(TryFind(Window, "Current file"));
    EXPECT_EQ(Files(), (QStringList{"img2.jpg", "img3.jpg"}));
    // Moving from Current to Selected counts as one change of the option, although no button was
    // clicked.
    EXPECT_EQ(chosen.count(), 1);

    Click(Window, "All files");
    EXPECT_EQ(selection.GetOutputFileSelectionOption(), All);
    EXPECT_EQ(Files(), (QStringList{"img1.jpg", "img2.jpg", "img3.jpg"}));
    Screenshot(Window, "output-file-selection");
    // With all files chosen, another current file leaves the list alone.
    const auto count = changed.count();
    Show("img3.jpg");
    EXPECT_EQ(changed.count(), count);
    selection.SetOutputFileSelectionOption(All);
    // The total stays at two: one from the switch to Selected and one from the click on "All
    // files". Setting All while it is already in force announces nothing.
    EXPECT_EQ(chosen.count(), 2);

    // A single selected file is not a reason to offer Selected. Reset therefore lands on Current,
    // which follows the file being shown, img3.jpg, and not the selected img1.jpg.
    Session.Selection().SetSelectedFile(File("img1.jpg"));
    selection.Reset();
    EXPECT_EQ(selection.GetOutputFileSelectionOption(), Current);
    EXPECT_EQ(Files(), QStringList{"img3.jpg"});
    EXPECT_TRUE(TryFind(Window, "Current file"));

    selection.SetSession(nullptr);
    EXPECT_TRUE(Files().isEmpty());
}

/// Counts its refreshes.
class CountingComponent : public OutputOptionComponentBase {
public:
    // Declares the component built straight away, since it has no controls to set up.
    // SwitchComponent can leave this out, to show that an unmarked component neither takes nor
    // gives profile values.
    CountingComponent() { MarkInitialized(); }
    int Refreshes = 0;
    // The files handed over by the latest refresh; they stay as they were while the component is
    // hidden.
    CustomFileList Seen;

private:
    // Called by the base class with the files of the store. The base must have its updating flag
    // set during the call, so that a component can tell its own changes of controls from the
    // user's.
    void RefreshControls(const CustomFileList& files) override {
        EXPECT_TRUE(IsUpdatingControls());
        ++Refreshes;
        Seen = files;
    }
};

// Counts refreshes while one thing changes at a time. A hidden component does no work, and showing
// it makes up for whatever it missed with a single refresh.
TEST(OutputOptionComponents, RefreshOnlyWhileShownAndForWhatConcernsThem) {
    TestWorkspace app;
    app.OpenPhotos(2);
    auto& selection = app.Window.Add(new OutputFileSelectionOptionComponent);
    selection.SetSession(&app.Session);
    auto& component = app.Window.Add(new CountingComponent);
    component.SetOutputFileStore(&selection.OutputFileStore());
    component.SetWorkspace(&app.Workspace);
    EXPECT_EQ(component.Refreshes, 0);
    selection.SetOutputFileSelectionOption(All);
    EXPECT_EQ(component.Refreshes, 0);

    // The store, the workspace and the switch to All all arrived while the component was hidden,
    // yet showing it costs one refresh, which already sees both files.
    component.SetIsVisible(true);
    EXPECT_EQ(component.Refreshes, 1);
    EXPECT_EQ(NamesOf(component.Seen), (QStringList{"img1.jpg", "img2.jpg"}));
    selection.SetOutputFileSelectionOption(Current);
    EXPECT_EQ(component.Refreshes, 2);
    EXPECT_EQ(NamesOf(component.Seen), QStringList{"img1.jpg"});

    auto& events = app.Workspace.Events();
    // Of the view updates tried here, CurrentFile, EffectProperties and Layout leave the count at
    // 2, even two of them combined, while FrameInfo raises it to 3. A changed current file reaches
    // the component through the file store instead.
    events.InvokeViewUpdated({ViewUpdateType::CurrentFile, ViewUpdateType::EffectProperties});
    EXPECT_EQ(component.Refreshes, 2);
    events.InvokeViewUpdated({ViewUpdateType::Layout});
    EXPECT_EQ(component.Refreshes, 2);
    events.InvokeViewUpdated({ViewUpdateType::FrameInfo});
    EXPECT_EQ(component.Refreshes, 3);

    // Two changes are missed while hidden, a view update and a new file choice. The count goes
    // from 3 to 4 on showing, not to 5.
    component.SetIsVisible(false);
    events.InvokeViewUpdated({ViewUpdateType::All});
    selection.SetOutputFileSelectionOption(All);
    EXPECT_EQ(component.Refreshes, 3);
    component.SetIsVisible(true);
    EXPECT_EQ(component.Refreshes, 4);
    // Setting a null workspace must also detach the component from the old one's events: it is
    // still shown, so a remaining connection would raise the count to 5.
    component.SetWorkspace(nullptr);
    events.InvokeViewUpdated({ViewUpdateType::All});
    EXPECT_EQ(component.Refreshes, 4);
}

/// One option, the resize switch, that a refresh may change as a major change.
class SwitchComponent : public OutputOptionComponentBase {
public:
    // With ready false the component stays unmarked, which is the state of one whose controls are
    // still being built.
    SwitchComponent(bool ready) {
        if (ready)
            MarkInitialized();
    }
    bool IsOn = false;
    // Lets a test choose whether a refresh changes the option by itself; off by default, so that
    // other refreshes stay silent.
    bool RefreshTurnsOn = false;

private:
    // The check of IsOn makes the change happen once: a second refresh finds the switch on and
    // raises nothing.
    void RefreshControls(const CustomFileList&) override {
        if (RefreshTurnsOn && !IsOn) {
            IsOn = true;
            OnOptionsChanged(true);
        }
    }
    // Reports a minor change from inside the load, while the updating flag is set. The test below
    // expects it to come out as one signal carrying false.
    void LoadProfileValues(const ExportImageProfile& profile) override {
        EXPECT_TRUE(IsUpdatingControls());
        IsOn = profile.ResizeIsOn;
        OnOptionsChanged(false);
    }
    void PopulateProfile(ExportImageProfile& profile, bool) override { profile.ResizeIsOn = IsOn; }
};

// Checks three paths of the base class in turn: values going in from a profile and out to another,
// the merging of changes held back by guards, and a change raised from within a refresh.
TEST(OutputOptionComponents, ProfilesGoInAndOutAndChangesHeldBackMergeIntoOne) {
    SwitchComponent component(true);
    QSignalSpy changed(&component, &OutputOptionComponentBase::OptionsChanged);
    ExportImageProfile profile;
    profile.ResizeIsOn = true;
    component.LoadExportProfile(&profile);
    EXPECT_TRUE(component.IsOn);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toBool(), false);
    // A null profile stands for the default one, so the switch takes the default's value and does
    // not keep the one loaded before.
    component.LoadExportProfile(nullptr);
    EXPECT_EQ(component.IsOn, ExportImageProfile::Default().ResizeIsOn);
    // Loading the defaults raises a change as well; it is dropped here so that the counts below
    // start from zero.
    changed.clear();

    ExportImageProfile written;
    component.IsOn = true;
    component.PopulateExportProfileFromCurrentOptions(written);
    EXPECT_TRUE(written.ResizeIsOn);

    // Pairs the changes raised under the guards with the one signal expected afterwards. The
    // merged signal is major if at least one of them was: {false, true} and {true, false} both
    // give true, {false, false} gives false, and no change gives no signal, written as nullopt.
    struct Case {
        std::vector<bool> raised;
        std::optional<bool> delivered;
    };
    for (const auto& [raised, delivered] :
         {Case{{false, true}, true}, Case{{true, false}, true}, Case{{false, false}, false}, Case{{}, std::nullopt}}) {
        {
            // Two guards are held at once, and the inner block ends both before the count is
            // checked. With nested guards the changes must still arrive as one signal, not one per
            // guard or per change.
            const auto outer = component.DeferOptionsChanged();
            const auto inner = component.DeferOptionsChanged();
            for (bool major : raised)
                component.OnOptionsChanged(major);
        }
        ASSERT_EQ(changed.count(), delivered ? 1 : 0);
        if (delivered)
            EXPECT_EQ(changed.takeFirst().at(0).toBool(), *delivered);
    }

    // A change that a refresh makes comes once, after it.
    TestWorkspace app;
    app.OpenPhotos(1);
    component.RefreshTurnsOn = true;
    // The switch was turned on earlier in the test. It has to be off again, or the refresh would
    // find nothing to change and raise no signal.
    component.IsOn = false;
    component.SetWorkspace(&app.Workspace);
    // Showing the component starts the refresh, which turns the switch on and reports a major
    // change. Exactly one signal with true must come out of it.
    component.SetIsVisible(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.takeFirst().at(0).toBool());
}

// An unmarked component ignores both directions. Loading leaves IsOn false although the profile
// says true, and populating leaves the written profile false although IsOn is true by then.
TEST(OutputOptionComponents, NothingGoesInOrOutBeforeTheComponentIsBuilt) {
    SwitchComponent component(false);
    QSignalSpy changed(&component, &OutputOptionComponentBase::OptionsChanged);
    ExportImageProfile profile;
    profile.ResizeIsOn = true;
    component.LoadExportProfile(&profile);
    EXPECT_FALSE(component.IsOn);
    component.IsOn = true;
    ExportImageProfile written;
    component.PopulateExportProfileFromCurrentOptions(written);
    EXPECT_FALSE(written.ResizeIsOn);
    EXPECT_EQ(changed.count(), 0);
}

// UpdateCachedLayout tells whether the view changed in a way that matters to the output. The same
// layout object is altered step by step, so each true answer can be traced to the one property set
// just before it.
TEST(OutputOptionComponents, OnlyASignificantChangeOfTheViewCounts) {
    OutputSignificantMediaLayoutCache cache;
    MediaLayoutProperties layout;
    EXPECT_FALSE(cache.UpdateCachedLayout(std::nullopt));
    // The first real layout after none is only a baseline and does not count as a change.
    EXPECT_FALSE(cache.UpdateCachedLayout(layout));
    // Zooming and panning are ignored, while rotation or flip, the visible clip and the visible
    // ratio count. The last call repeats an unchanged layout and must answer false, which shows
    // that the cache was updated by the call before.
    layout.Scale = 4;
    layout.Translation = {10, 10};
    EXPECT_FALSE(cache.UpdateCachedLayout(layout));
    layout.FlipRotation.Rotation = 90;
    EXPECT_TRUE(cache.UpdateCachedLayout(layout));
    layout.VisibleAreaClip = Rect{0, 0, 5, 5};
    EXPECT_TRUE(cache.UpdateCachedLayout(layout));
    layout.VisibleAreaRatio = 1.5;
    EXPECT_TRUE(cache.UpdateCachedLayout(layout));
    EXPECT_FALSE(cache.UpdateCachedLayout(layout));
}

// Puts the rename step behind a file selection, as two components joined only by the selection's
// output file store. The step gets the store and the workspace while hidden and is shown last,
// once its defaults are loaded.
class RenameStep : public testing::Test, public TestWorkspace {
protected:
    RenameStep() {
        OpenPhotos(3);
        selection.SetSession(&Session);
        selection.SetIsVisible(true);
        rename.SetOutputFileStore(&selection.OutputFileStore());
        rename.SetWorkspace(&Workspace);
        rename.SetShowPreview(true);
        // Awaited before the step is shown, so that a test does not change the pattern while the
        // initial defaults are still on their way.
        Await(rename.EnsureInitialDefaultsAreLoaded());
        rename.SetIsVisible(true);
    }

    OutputFileSelectionOptionComponent& selection = Window.Add(new OutputFileSelectionOptionComponent);
    ExportRenameWrapperComponent& rename = Window.Add(new ExportRenameWrapperComponent(Workspace));
};

// Walks one step through its three ways of naming: the input's own name, a name typed for a single
// output, and a pattern for several outputs. What a job would receive is read back along the way.
TEST_F(RenameStep, NamesTheFirstOutputAndHandsAJobItsChoices) {
    QSignalSpy named(&rename, &ExportRenameWrapperComponent::PreviewFileNameChanged);
    EXPECT_EQ(rename.PreviewFileName(), "img1.jpg");
    // The extension follows the export format even while renaming is off.
    rename.SetGivenOptions({.ExportFormat = CustomExportImageFormat::Png});
    EXPECT_EQ(rename.PreviewFileName(), "img1.png");

    // One input: the user names its output.
    Click(Window, "Rename the exported files");
    EXPECT_TRUE(rename.IsRenameOn());
    EXPECT_EQ(rename.PreviewFileName(), "img1-modified.png");
    Enter(Find<QLineEdit>(Window, "Name of the exported file"), "beach.png");
    EXPECT_EQ(rename.PreviewFileName(), "beach.png");
    EXPECT_EQ(rename.GetExportRenameFilesOptions().SingleInputOutputFileNameWithExtension, "beach.png");

    // All three: the pattern names them, from the counter on.
    selection.SetOutputFileSelectionOption(All);
    // With several files the typed name "beach.png" no longer applies and the pattern takes over;
    // the counter goes in front of the "-modified" suffix that the pattern already had.
    Choose(Find<QComboBox>(Window, "Prefix"), "Counter");
    EXPECT_EQ(rename.PreviewFileName(), "0001-img1-modified.png");
    // The number is the offset plus the zero-based preview index plus one. Offset 9 with index 0
    // gives 0010, and with index 2, set below, it gives 0012.
    rename.SetCounterCurrentOffset(9);
    EXPECT_EQ(rename.PreviewFileName(), "0010-img1-modified.png");
    // The given options are replaced as a whole, and a field left out of the braces takes its
    // default, so the format has to be repeated along with the index.
    rename.SetGivenOptions({.ExportFormat = CustomExportImageFormat::Png, .PreviewIndex = 2});
    EXPECT_EQ(rename.PreviewFileName(), "0012-img3-modified.png");
    const ExportRenameFilesOptions options = rename.GetExportRenameFilesOptions();
    EXPECT_TRUE(options.IsRenameOn);
    EXPECT_EQ(options.CounterCurrentOffset, 9);
    EXPECT_EQ(options.RenameProfile->AddPrefix, ExportRenameAffixOption::Counter);
    // A lower bound, because the step may announce names in between. The checks above saw six new
    // names, from img1.png to 0012-img3-modified.png.
    EXPECT_GE(named.count(), 5);
    Screenshot(Window, "rename-step");

    // Reset goes back to the default pattern and the first number; switching off keeps the inputs' names.
    Click(Window, "Reset");
    // The counter prefix is gone, but the name still belongs to the third file and ends in .png:
    // the format and preview index come from outside the step and are not part of what Reset
    // clears.
    EXPECT_EQ(rename.PreviewFileName(), "img3-modified.png");
    Click(Window, "Rename the exported files");
    EXPECT_EQ(rename.PreviewFileName(), "img3.png");
}

// Covers two awkward names: one far too long for the panel, and one the file system reserves.
TEST_F(RenameStep, TheFirstNameKeepsToOneLineAndANameOfDotsSaysWhyItCannotBeGiven) {
    selection.SetOutputFileSelectionOption(All);
    rename.SetIsRenameOn(true);
    ExportRenameProfile pattern;
    pattern.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
    pattern.AddSuffix = ExportRenameAffixOption::None;
    pattern.NewBaseName = QString(9000, u'a');
    rename.LoadExportRenameProfile(pattern, false);
    // The label's text holds the whole name, so it can be found by it; only the space it takes on
    // screen is limited.
    const QString first = "The first file is named " + pattern.NewBaseName + ".jpg";
    ASSERT_TRUE(ShowsText(Window, first));
    const auto& line = Find<QLabel>(Window, first);
    // Wrapped to the panel's width, 9000 characters would need many lines. Both the height at that
    // width and the preferred height are held under two line heights, because a layout may use
    // either.
    EXPECT_LE(line.heightForWidth(rename.width()), 2 * line.fontMetrics().height());
    EXPECT_LE(line.sizeHint().height(), 2 * line.fontMetrics().height());

    pattern.NewBaseName = "..";
    rename.LoadExportRenameProfile(pattern, false);
    // The name stays as it is, without an extension, and the line that normally shows the first
    // name gives way to the reason.
    EXPECT_EQ(rename.PreviewFileName(), "..");
    EXPECT_TRUE(ShowsText(Window, "The names \".\" and \"..\" stand for folders."));
    EXPECT_FALSE(ShowsText(Window, first));
}

TEST_F(RenameStep, TheDefaultPatternIsLoadedStoredAndCleared) {
    // The default pattern lives in the program-wide store and not in the step. Clearing it at the
    // end also keeps it from reaching rename steps opened by later tests.
    auto& store = ExportProfilesManager::AppManager();
    ExportRenameProfile pattern;
    pattern.AddSuffix = ExportRenameAffixOption::None;
    pattern.AddPrefix = ExportRenameAffixOption::Text;
    pattern.PrefixText = "web";
    ASSERT_TRUE(Await(SetDefaultExportRenameProfile(pattern)));

    // Shown again, the step starts from the stored default.
    rename.SetIsVisible(false);
    rename.SetIsVisible(true);
    rename.SetIsRenameOn(true);
    EXPECT_EQ(rename.PreviewFileName(), "web-img1.jpg");

    // An edited pattern survives while the same file stays in view.
    rename.Editor().LoadRenameProfile(ExportRenameProfile(), true);
    rename.SetIsVisible(false);
    rename.SetIsVisible(true);
    // The two patterns give different names, so the result tells which one is in force: the edited
    // one gives img1-modified.jpg, while a reload of the stored default would give web-img1.jpg.
    EXPECT_EQ(rename.PreviewFileName(), "img1-modified.jpg");

    Click(Window, "Defaults");
    Click(Window, "Clear the default");
    // The click only starts the clearing, so the store is polled until the default is gone.
    EXPECT_TRUE(WaitUntil([&] { return !store.DefaultRenameProfile(); }));
}

// A date in the pattern needs properties that are loaded on demand. The preview must therefore
// catch up by itself when they arrive, without another change of options.
TEST(RenameStepDates, AFileNotLookedAtYetIsNamedOnceItsDatesAreLoaded) {
    TestWorkspace app;
    app.OpenPhotos(12);
    auto& selection = app.Window.Add(new OutputFileSelectionOptionComponent);
    selection.SetSession(&app.Session);
    selection.SetIsVisible(true);
    selection.SetOutputFileSelectionOption(All);
    auto& rename = app.Window.Add(new ExportRenameWrapperComponent(app.Workspace));
    rename.SetOutputFileStore(&selection.OutputFileStore());
    rename.SetWorkspace(&app.Workspace);
    Await(rename.EnsureInitialDefaultsAreLoaded());
    rename.SetIsVisible(true);
    rename.SetIsRenameOn(true);
    ExportRenameProfile pattern;
    pattern.AddSuffix = ExportRenameAffixOption::DateModified;
    rename.Editor().LoadRenameProfile(pattern, true);

    const CustomFilePtr last = app.File("img12.jpg");
    // Guards the premise: if the properties were loaded already, the rest would pass without
    // showing anything.
    ASSERT_FALSE(last->BasicMediaProperties()) << "the test needs a file whose properties are not loaded";
    // The index counts from zero, so 11 is the twelfth photo.
    rename.SetGivenOptions({.PreviewIndex = 11});
    const QString year = QString::number(QDate::currentDate().year());
    // The date suffix is recognised by the current year, which relies on the photo having been
    // modified this year. Polling is needed because the name is complete only after the load.
    EXPECT_TRUE(WaitUntil([&] { return rename.PreviewFileName().contains(year); }))
        << rename.PreviewFileName().toStdString();
    // The preview itself caused the load; nothing else here asks for this file's properties.
    EXPECT_TRUE(last->BasicMediaProperties());
    EXPECT_TRUE(rename.PreviewFileName().startsWith("img12")) << rename.PreviewFileName().toStdString();
}

class ProfileFiles : public testing::Test, public TestWorkspace {
protected:
    // The store is the program's one store, which outlives a test: each starts from none, as a first run does.
    ProfileFiles() { EXPECT_TRUE(Await(store.ClearData())); }
    static ExportProfilePtr Named(const QString& name, CustomExportImageFormat format = CustomExportImageFormat::Png) {
        auto profile = std::make_shared<ExportProfile>();
        profile->Name = name;
        profile->ExportFormat = format;
        return profile;
    }
    // Waits for the dialog, since a task just started may not have opened it yet. The lambda asks
    // for the current dialog each time and keeps no pointer to one that may have closed. A failed
    // ASSERT leaves only this helper, not the calling test.
    void Answer(const QString& button) {
        const auto dialog = [&] { return qobject_cast<DialogBase*>(Workspace.CurrentlyOpenDialog()); };
        ASSERT_TRUE(WaitUntil([&] { return dialog() != nullptr; }));
        Click(*dialog(), button);
    }
    // The names in the store's own order, which the reordering and import tests compare directly.
    QStringList Names() const {
        QStringList list;
        for (const auto& profile : store.GetExportProfileList())
            list << profile->Name;
        return list;
    }
    /// The profiles menu, opened at its list of profiles.
    ExportProfilesMenu& OpenMenu() {
        QPushButton& opener = Window.Add(new QPushButton("Profiles"));
        auto* menu = new ExportProfilesMenu(Workspace);
        menu->MakeFlyout(&opener)->ShowAt(opener);
        menu->Open();
        Click(Window, "Load");
        return *menu;
    }
    ExportProfilesManager& store = ExportProfilesManager::AppManager();
};

// The save goes through without a question for a free name, is refused for an empty one, and asks
// when the name is taken.
TEST_F(ProfileFiles, StoringByANameThatIsTakenAsksFirst) {
    using namespace ExportProfileHelperWithUI;
    ASSERT_TRUE(Await(SaveExportProfile(Named("Web"), nullptr, &Workspace)));
    EXPECT_FALSE(Await(SaveExportProfile(Named(""), nullptr, &Workspace)));

    // Names are compared without regard to case, so "web" meets the stored "Web". The task is kept
    // unfinished while the dialog is answered and is awaited only afterwards.
    Task<bool> declined = SaveExportProfile(Named("web", CustomExportImageFormat::Gif), nullptr, &Workspace);
    Answer("No");
    EXPECT_FALSE(Await(std::move(declined)));
    Task<bool> agreed = SaveExportProfile(Named("web", CustomExportImageFormat::Gif), nullptr, &Workspace);
    Answer("Yes");
    EXPECT_TRUE(Await(std::move(agreed)));
    // The agreed save replaced the stored profile instead of adding a second one, as the new
    // format shows. The store has no unsaved changes left once the task is done.
    ASSERT_EQ(store.GetExportProfileList().size(), 1U);
    EXPECT_EQ(store.GetExportProfileList()[0]->ExportFormat, CustomExportImageFormat::Gif);
    EXPECT_FALSE(store.NeedsSaving());
}

// The settings refer to the default profile by name only. A rename, an overwrite or a removal in
// the store must therefore be carried over to the settings, or they would point to a profile that
// no longer exists.
TEST_F(ProfileFiles, TheDefaultProfileFollowsItsRenameAndGoesWithIt) {
    using namespace ExportProfileHelperWithUI;
    // Takes a fresh copy of the settings at each call, since an earlier copy would not show later
    // changes.
    const auto defaultName = [&] { return Workspace.SettingsManager().CloneSettings().DefaultExportProfile; };
    ASSERT_TRUE(Await(SaveExportProfile(Named("Web"), nullptr, &Workspace)));
    ASSERT_TRUE(Await(SaveExportProfile(Named("Print"), nullptr, &Workspace)));
    AppSettings settings = Workspace.SettingsManager().CloneSettings();
    settings.DefaultExportProfile = "Print";
    Workspace.SettingsManager().SaveSettings(std::move(settings));

    // A rename is a save of a changed clone, with the stored profile passed as the one it
    // replaces. Cloning keeps the stored profile untouched until the save has gone through.
    const auto renamed = [&](const QString& from, const QString& to) {
        auto profile = store.FindExportProfileByName(from)->Clone();
        profile->Name = to;
        return SaveExportProfile(profile, store.FindExportProfileByName(from), &Workspace);
    };
    ASSERT_TRUE(Await(renamed("Print", "Paper")));
    EXPECT_EQ(defaultName(), "Paper");
    // Another profile stored over the default under its name is the default now.
    Task<bool> over = renamed("Web", "paper");
    // "paper" meets the stored "Paper", so the rename has to be confirmed.
    Answer("Yes");
    ASSERT_TRUE(Await(std::move(over)));
    // "Web" gave up its old entry and took the place of "Paper", so two profiles became one.
    ASSERT_EQ(store.GetExportProfileList().size(), 1U);
    EXPECT_EQ(defaultName().toLower(), "paper");
    ASSERT_TRUE(store.RemoveExportProfile(store.FindExportProfileByName("paper")));
    EXPECT_EQ(defaultName(), "");
}

// Keeps a rename open through hovering, Escape and a reordering of the list, then imports a list
// whose names partly collide with those stored.
TEST_F(ProfileFiles, TheMenuRenamesInTheRowOfItsProfileAndImportsUnderFreeNames) {
    using namespace ExportProfileHelperWithUI;
    ASSERT_TRUE(Await(SaveExportProfile(Named("Web"), nullptr, &Workspace)));
    ASSERT_TRUE(Await(SaveExportProfile(Named("Print"), nullptr, &Workspace)));
    ExportProfilesMenu* menu = &OpenMenu();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Print"); }));

    // The name being typed stays with its profile when the list moves, and every key stays in its box.
    Click(Window, "More actions");
    Click(Window, "Rename");
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QLineEdit>(Window, "Name") != nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return Find<QLineEdit>(Window, "Name").hasFocus(); }));
    // The pointer left resting on a row that opens a menu of its own opens nothing, and the keys stay in the box.
    Hover(Find(Window, "List of profiles"));
    // That nothing opens can only be shown by waiting, here for three times the delay after which
    // a submenu would appear. The wait ends early if the submenu does open, and the check after it
    // then fails.
    QElapsedTimer resting;
    resting.start();
    const auto restedLongEnough = [&] {
        return resting.elapsed() > 3 * SubFlyoutManager::WaitToShowSubFlyoutDelay.count();
    };
    ASSERT_TRUE(WaitUntil([&] { return TryFind(Window, "Import a list\u2026") || restedLongEnough(); }));
    EXPECT_FALSE(TryFind(Window, "Import a list\u2026"));
    EXPECT_TRUE(Find<QLineEdit>(Window, "Name").hasFocus());
    EXPECT_EQ(Find<QLineEdit>(Window, "Name").selectedText(), "Web") << "what is typed replaces the name";
    Type(Find<QLineEdit>(Window, "Name"), "Photos");
    PressKey(Find<QLineEdit>(Window, "Name"), Qt::Key_Escape);
    // Escape pressed in the name box must not close the menu around it.
    EXPECT_TRUE(menu->IsOpen());
    // Moves "Web" behind "Print" while its name is being edited, which makes the menu update its
    // rows.
    ASSERT_TRUE(store.ReorderExportProfile(store.FindExportProfileByName("Web"), nullptr, true));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Print"); }));
    // Looked up again after the move, because the rows may have been rebuilt and an older
    // reference could be dangling.
    QLineEdit& box = Find<QLineEdit>(Window, "Name");
    EXPECT_EQ(box.text(), "Photos");
    PressKey(box, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Names() == QStringList({"Print", "Photos"}); }))
        << Names().join(", ").toStdString();

    // "print" collides with "Print" despite the case and becomes "print (1)", the null entry is
    // skipped, and "New" is free. Two stored and two imported profiles make four.
    Folder.Write("list.json", R"({"ExportProfileList": [{"Name": "print"}, null, {"Name": "New"}]})");
    Click(Window, "List of profiles");
    Click(Window, "Import a list\u2026");
    AnswerFilePicker(Folder / "list.json");
    Answer("Import");
    ASSERT_TRUE(WaitUntil([&] { return Names().size() == 4; }));
    EXPECT_EQ(Names(), QStringList({"Print", "Photos", "print (1)", "New"}));
    // The store outlives the test, so its write is left to finish before the next test clears it.
    EXPECT_TRUE(WaitUntil([&] { return !store.NeedsSavingOrIsSaving(); }));
}

// The profile files' pickers open where the main pickers last ended, as they all do.
TEST_F(ProfileFiles, ImportingAListOpensWhereTheLastPickerEnded) {
    const std::filesystem::path records = AppFolders::LocalData() / "picker-folders";
    // Old records are removed first, so the record awaited below can only come from the folder
    // picked here.
    std::filesystem::remove_all(records);
    const std::filesystem::path chosen = Folder.Path() / "b";
    std::filesystem::create_directories(chosen);
    Task<StorageFolderPtr> picking = Workspace.PickSingleFolder(PickFolderType::Media);
    AnswerFilePicker(chosen);
    ASSERT_TRUE(Await(std::move(picking)));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(records / "MainPicker"); }));

    OpenMenu();
    Click(Window, "List of profiles");
    Click(Window, "Import a list\u2026");
    PickerDialog* picker = nullptr;
    // The lambda stores the picker as it tests for it, so the pointer is set once the wait
    // succeeds.
    ASSERT_TRUE(WaitUntil([&] { return (picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget())); }));
    // Compares the folders themselves and not their spelling, so a link or another form of the
    // same path still matches.
    EXPECT_TRUE(std::filesystem::equivalent(picker->Folder(), chosen)) << picker->Folder();
    AnswerFilePicker({});
}

// A drop in the upper part of a row puts the profile before it, in the lower part after it. Real
// mouse events are used, so the drag must also not be taken for a click that loads a profile.
TEST_F(ProfileFiles, TheMenuMovesAProfileWhereItsRowIsDropped) {
    for (const QString name : {"A", "B", "C"})
        ASSERT_TRUE(Await(ExportProfileHelperWithUI::SaveExportProfile(Named(name), nullptr, &Workspace)));
    ExportProfilesMenu* menu = &OpenMenu();
    QSignalSpy loads(menu, &ExportProfilesMenu::LoadExportProfileRequested);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "C"); }));
    // Points in the window, by a row's name: its upper or lower quarter.
    const auto row = [&](const QString& name) -> QWidget& { return *Find(Window, name).parentWidget(); };
    // A part of 0.25 lies in the upper half of the row and 0.75 in the lower half.
    const auto at = [&](const QString& name, double part) {
        QWidget& shown = row(name);
        return shown.mapTo(&Window, QPoint(shown.width() / 3, static_cast<int>(shown.height() * part)));
    };
    const auto drop = [&](const QString& name, QPoint to) {
        Drag(Window, at(name, 0.5), to);
        Settle();
    };

    // Dropped on the lower half of "C", "A" lands last: A, B, C becomes B, C, A. The next drop, on
    // the upper half of "B", brings it back to the front.
    drop("A", at("C", 0.75));
    ASSERT_TRUE(WaitUntil([&] { return Names() == QStringList({"B", "C", "A"}); })) << Names().join(", ").toStdString();
    drop("A", at("B", 0.25));
    ASSERT_TRUE(WaitUntil([&] { return Names() == QStringList({"A", "B", "C"}); })) << Names().join(", ").toStdString();

    // Beside itself, or away from the rows, it stays; the row it was lifted from is not clicked.
    drop("A", at("B", 0.25));
    // Below "B" is where "C" already stands. The two drops after it end four row heights further
    // down and outside the window, where there is no row to land on.
    drop("C", at("B", 0.75));
    drop("B", at("B", 0.5) + QPoint(0, 4 * row("B").height()));
    drop("B", QPoint(-40, -40));
    EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));

    // While held over a row, that row opens a gap where the dragged one would land, and the dragged one fades.
    const QPoint from = at("A", 0.5);
    Press(Window, from);
    MoveTo(Window, at("B", 0.5));
    MoveTo(Window, at("C", 0.25));
    Settle();
    // The pointer is in the upper quarter of "C", so the gap opens above it; at 0.8 it moves below
    // and the upper one closes.
    EXPECT_EQ(row("C").contentsMargins().top(), FlyoutListDrag::GapHeight);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(row("A").graphicsEffect());
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->opacity(), FlyoutListDrag::DraggedOpacity);
    Screenshot(Window, "export-profile-drag");
    MoveTo(Window, at("C", 0.8));
    Settle();
    EXPECT_EQ(row("C").contentsMargins().top(), 0);
    EXPECT_EQ(row("C").contentsMargins().bottom(), FlyoutListDrag::GapHeight);
    // Escape ends the drag, not the menu, and the release then drops nothing.
    PressKey(Window, Qt::Key_Escape);
    ASSERT_TRUE(ShowsText(Window, "C"));
    EXPECT_EQ(row("C").contentsMargins(), QMargins());
    EXPECT_FALSE(row("A").graphicsEffect());
    EXPECT_TRUE(menu->IsOpen());
    // Released at this point, a live drag would have given B, C, A. The unchanged order shows that
    // Escape had ended it, and the zero load count covers the whole series of drags.
    Release(Window, at("C", 0.8));
    EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(loads.count(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !store.NeedsSavingOrIsSaving(); }));

    // A row being renamed stays where it is.
    Click(Find(row("A"), "More actions"));
    Click(Window, "Rename");
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QLineEdit>(Window, "Name") && ShowsText(Window, "C"); }));
    // The row shows an edit box in place of its name, so it is gripped by its save button. Dropped
    // on the lower half of "C", it would go last if it could be moved.
    QWidget& saveName = Find(Window, "Save the name");
    Drag(Window, saveName.mapTo(&Window, saveName.rect().center()), at("C", 0.75));
    EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));
}

// Writes profiles and lists to files, reads them back, and then feeds each reader content of the
// wrong shape.
TEST_F(ProfileFiles, ProfilesGoToFilesAndComeBack) {
    using namespace ExportProfileHelperWithUI;
    using enum LoadExportProfileFromFileResultType;
    Task<bool> saved = SaveExportProfileToFile(Named("Web: small"), &Workspace, &Window);
    AnswerFilePicker(Folder / "web.json");
    ASSERT_TRUE(Await(std::move(saved)));
    Task<LoadExportProfileFromFileResult<ExportProfilePtr>> loaded = LoadExportProfileFromFile(&Window);
    AnswerFilePicker(Folder / "web.json");
    const auto profile = Await(std::move(loaded));
    ASSERT_EQ(profile.ResultType, Success);
    // The name comes back from the file's content with its colon, and is not taken from the file
    // name web.json.
    EXPECT_EQ(profile.Result->Name, "Web: small");

    // Three entries go in and two come back: the null one does not survive the round trip.
    Task<bool> list = SaveExportProfileListToFile({Named("A"), nullptr, Named("B")}, &Workspace, &Window);
    AnswerFilePicker(Folder / "list.json");
    ASSERT_TRUE(Await(std::move(list)));
    Task<LoadExportProfileFromFileResult<ExportProfileList>> read = LoadExportProfileListFromFile(&Window);
    AnswerFilePicker(Folder / "list.json");
    EXPECT_EQ(Await(std::move(read)).Result.size(), 2U);

    // A single profile is no list, and null is no profile.
    for (const auto& [file, text] : {std::pair{"single.json", R"({"Name": "A"})"}, std::pair{"empty.json", "{}"}}) {
        Folder.Write(file, text);
        Task<LoadExportProfileFromFileResult<ExportProfileList>> wrong = LoadExportProfileListFromFile(&Window);
        AnswerFilePicker(Folder / file);
        EXPECT_EQ(Await(std::move(wrong)).ResultType, FailedToParseText) << file;
    }
    Folder.Write("null.json", "null");
    Task<LoadExportProfileFromFileResult<ExportProfilePtr>> none = LoadExportProfileFromFile(&Window);
    AnswerFilePicker(Folder / "null.json");
    // The text null is valid JSON but yields no profile, so it is reported in the same way as text
    // that cannot be parsed.
    EXPECT_EQ(Await(std::move(none)).ResultType, FailedToParseText);
}

TEST_F(ProfileFiles, AProfileThatCannotBeWrittenSaysWhy) {
    // Runs the same save on each refusing disk; isReadOnly selects which reason the dialog must
    // give. The dialog has to be answered before the task can end with false.
    ForEachRefusingDisk(64 << 10, {}, [&](const SmallFileSystem& disk, bool isReadOnly) {
        Task<bool> saved = ExportProfileHelperWithUI::SaveExportProfileToFile(Named("Web"), &Workspace, &Window);
        AnswerFilePicker(disk / "web.json");
        // A new file that a read-only disk refuses is refused by its folder.
        AnswerDialog("The file could not be written. " + (isReadOnly ? ExportCommonMessages::ReadOnlyFolderErrorMessage
                                                                     : ExportCommonMessages::DiskFullErrorMessage),
                     "OK");
        EXPECT_FALSE(Await(std::move(saved)));
        // A failed save must not leave a partial file behind, which matters most on the full disk,
        // where writing may have begun.
        EXPECT_FALSE(std::filesystem::exists(disk / "web.json"));
    });
}

// Starts from options with a fixed crop area in pixels, which makes it visible whether the stored
// profile keeps the area or turns to an automatic crop.
TEST_F(ProfileFiles, SavingTheCurrentOptionsAsksForANameAndTheCrop) {
    using namespace ExportProfileHelperWithUIExtra;
    ExportProfile options;
    options.CropIsOn = true;
    options.CropUseAutoSettings = false;
    options.Crop.CropType = ExportProfileCropType::SpecifyPixels;
    options.Crop.CropArea = Rect{1, 2, 3, 4};
    ASSERT_TRUE(Await(ExportProfileHelperWithUI::SaveExportProfile(Named("Web"), nullptr, &Workspace)));
    const ExportProfilePtr web = store.GetExportProfileList()[0];

    // Loaded from the list, it is overwritten unless the user says otherwise; the typed name counts at once, and an
    // automatic crop keeps no area.
    Task<ExportProfilePtr> saving = SaveExportProfileToList(options, web, true, &Workspace);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QLineEdit>(Window, "Name"); }));
    EXPECT_TRUE(TryFind(Window, "Replace the stored profile \u201CWeb\u201D"));
    Screenshot(Window, "save-export-profile");
    // Typed without leaving the box before OK is clicked, and with spaces at both ends, which the
    // stored name must not keep.
    Type(Find<QLineEdit>(Window, "Name"), " Web, cropped ");
    Click(Window, "OK");
    const ExportProfilePtr saved = Await(std::move(saving));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Name, "Web, cropped");
    // The dialog was accepted without touching the crop choice, and the result is automatic: the
    // area {1, 2, 3, 4} is dropped and the crop type becomes ToVisible.
    EXPECT_TRUE(saved->CropUseAutoSettings);
    EXPECT_FALSE(saved->Crop.CropArea);
    EXPECT_EQ(saved->Crop.CropType, ExportProfileCropType::ToVisible);
    ASSERT_EQ(store.GetExportProfileList().size(), 1U);
    // Compares pointers: the returned profile is the very object now in the store, in the place of
    // "Web".
    EXPECT_EQ(store.GetExportProfileList()[0], saved);

    // Cancelled, nothing is stored.
    Task<ExportProfilePtr> cancelled = SaveExportProfileToList(options, nullptr, false, &Workspace);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QLineEdit>(Window, "Name"); }));
    // Without a profile to start from there is nothing to replace, so the choice is not offered.
    EXPECT_FALSE(TryFind(Window, "Replace the stored profile"));
    Click(Window, "Cancel");
    EXPECT_FALSE(Await(std::move(cancelled)));
    EXPECT_EQ(store.GetExportProfileList().size(), 1U);
}

// Shows one dialog object twice. The result belongs to a single showing and falls back to false on
// Cancel, while the choice to replace is remembered from the first.
TEST_F(ProfileFiles, AnImportedListJoinsOrReplacesAsChosenLastTime) {
    ImportExportProfileListOptionsDialog dialog(&Workspace);
    Task<> shown = dialog.Show();
    Click(Window, "Replace the stored profiles with them");
    Click(Window, "Import");
    Await(std::move(shown));
    EXPECT_TRUE(dialog.Result());
    EXPECT_TRUE(dialog.ReplaceCurrentList());
    shown = dialog.Show();
    Click(Window, "Cancel");
    Await(std::move(shown));
    EXPECT_FALSE(dialog.Result());
    EXPECT_TRUE(dialog.ReplaceCurrentList());
}

} // namespace
} // namespace Vistaloom
