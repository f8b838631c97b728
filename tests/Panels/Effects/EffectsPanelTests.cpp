/*
 * Drives the effects panel inside a whole test page, by clicks, keys and typed text, and checks
 * the outcome in the workspace's effect data, in the store of saved groups and in what the widgets
 * show. The fixture opens three photos, and a test then opens the panel, acts on it, lets queued
 * work settle and compares. Two plain tests check the built-in catalogue and the root view model
 * without a page. The store of saved groups is one for the process, so the tests that need it
 * unread skip once it has been loaded.
 */
#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "CoreComponents/Flyouts/FlyoutListDrag.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/TextBox.h"
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/GrayscaleEffectData.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/BuiltInEffectCatalogue.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsFeatures.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Panels/Effects/StandardEffectComponentOuter.h"
#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Effects/MixedGroup.h"
#include "Support/Page/TestMainPage.h"
#include "Support/TemporaryFolder.h"
#include "Theme/Theme.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <set>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

class EffectsPanelTest : public testing::Test {
protected:
    // Without the flag the program has no export panel; `EffectsPanelWithExportTest` passes true
    // to get the rows that depend on one. The features are in place before the photos open.
    explicit EffectsPanelTest(bool withExport = false) {
        AddEffectsFeatures(app.Features);
        if (withExport) // The rows for export show once an export panel is in the program; it is never opened here.
            app.Features.Panels[PanelType::ExportPanel] = {};
        app.OpenPhotos(3);
    }

    // Opens the panel by its shortcut, so call it once in a test. `Settle` has to come before
    // `Find`, which looks for the panel among the window's widgets.
    EffectsPanel& Open() {
        PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
        Settle();
        return Find<EffectsPanel>(app.Window);
    }
    // Asked of the workspace afresh at each call, so it speaks for the photo shown at that moment.
    EffectManager& Manager() const { return app.Workspace().Effects().EffectManager(); }
    /// The titles of the cards that show, from the top, a group's after it.
    QStringList Rows(const EffectsPanel& panel) const {
        // `isVisibleTo` leaves out cards hidden within the panel, such as the children of a
        // collapsed group, while cards that are merely scrolled out of view still count.
        QStringList ordered;
        for (EffectComponentBase* card : panel.List().Cards(true)) {
            if (!card->isVisibleTo(&panel))
                continue;
            if (auto* group = qobject_cast<GroupedEffectComponent*>(card))
                ordered << group->NameButton().text();
            else if (auto* standard = qobject_cast<StandardEffectComponentOuter*>(card))
                ordered << standard->Title();
        }
        return ordered;
    }
    /// "My effect groups", opened from the panel's "Add effect", once it shows the group `name`.
    FlyoutMenu& OpenSavedGroups(EffectsPanel& panel, const QString& name) {
        // A missing name is only an EXPECT failure here, because a function that returns a value
        // cannot use ASSERT. The caller gets the menu in either case.
        panel.AddMenu().ShowAt(panel, &panel);
        Click(*panel.AddMenu().Flyout()->Content(), "My effect groups");
        FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(menu, name); })) << name.toStdString() << " does not show";
        return menu;
    }
    // Sends the signal that the menu sends when an effect is chosen, with no saved group behind
    // it. With `choosePosition` the effect is not added yet: it waits until a row is picked in the
    // list.
    void Add(EffectsPanel& panel, EffectDataPtr effect, bool choosePosition = false) {
        Q_EMIT panel.AddMenu().AddEffectRequested(std::move(effect), nullptr, SavedEffectSourceNone, false,
                                                  choosePosition);
        Settle();
    }

    TestMainPage app{{1100, 800}};
};

// A saved group of 999 effects added expanded: one refresh of the picture, and cards only for what can be seen, also
// once it has been scrolled through. A card made for each effect at once held the window for minutes.
TEST_F(EffectsPanelTest, AGroupOf999AddedExpandedIsOneRenderAndHasCardsOnlyNearTheView) {
    // The setting is read when a group is added, so it has to be changed before that.
    app.ChangeAppSettings([](AppSettings& settings) {
        settings.SavedSessionSettings.EffectsSettings.SavedEffectGroupExpandState =
            GroupedEffectInitialExpandState::Expanded;
    });
    EffectsPanel& panel = Open();
    const auto group = MixedGroup("Big 999", 999);
    const std::vector<EffectDataPtr> effects = group->EffectList();
    int renders = 0;
    QObject::connect(
        &app.Workspace().Events(), &WorkspaceCombinedEventsManager::ViewUpdated, &panel, [&](ViewUpdates updates) {
            // Counts each update once, also when it concerns both the list and the properties.
            // Updates of other kinds leave the count alone.
            renders += updates.Concerns({ViewUpdateType::EffectList, ViewUpdateType::EffectProperties}) ? 1 : 0;
        });

    Q_EMIT panel.AddMenu().AddEffectRequested(group, SavedGroup("Big 999"), SavedEffectSourceFromSavedEffectList, false,
                                              false);
    Settle();
    EXPECT_EQ(renders, 1);
    auto* card = qobject_cast<GroupedEffectComponent*>(panel.List().CardOf(group.get()));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->ComponentBaseViewModel().IsCollapsed());
    // Counts cards that are not hidden, which differs from `Cards().size()`: a card may have been
    // made and be hidden again once it is far from the view.
    const auto shownCards = [&] {
        return std::ranges::count_if(card->List().Cards(), [&](auto* c) { return c->isVisibleTo(&panel); });
    };
    const std::size_t made = card->List().Cards().size();
    EXPECT_GT(shownCards(), 2);
    EXPECT_LT(made, 100U) << "cards for what the panel shows, and a screen more";
    // Each of the 999 effects either has its card or is counted as pending; none is lost and none
    // counted twice.
    EXPECT_EQ(made + card->List().PendingCount(), effects.size());

    // A jump of the scroll bar to the middle, and then to the end: the effects there get their cards, and those
    // jumped over none; still only the cards near the view show.
    QScrollBar& bar = *panel.BodyScrollArea().verticalScrollBar();
    const QWidget& view = *panel.BodyScrollArea().viewport();
    // True when at least one row of the card's pixels lies in the viewport. A card 40 high with
    // its top at -39 counts, since -39 + 40 is 1; at -40 it does not.
    const auto onScreen = [&](const IEffectData* effect) {
        const EffectComponentBase* shown = card->List().CardOf(effect);
        if (!shown || !shown->isVisibleTo(&panel))
            return false;
        const int top = shown->mapTo(&view, QPoint()).y();
        return top + shown->height() > 0 && top < view.height();
    };
    for (const double part : {0.5, 1.0}) {
        SCOPED_TRACE(part);
        bar.setValue(static_cast<int>(bar.maximum() * part));
        // For the middle this gives 499. For the end, 999 is one past the last effect and becomes
        // 998. The search below starts a tenth earlier, at 449 and 898, as card heights differ and
        // the scroll position does not match an index exactly.
        const std::size_t index = std::min(effects.size() - 1, static_cast<std::size_t>(effects.size() * part));
        ASSERT_TRUE(WaitUntil([&] {
            // Set again at each try: as cards replace the room that stood for them, the length of
            // the content changes, and with it what "half" or "the end" means.
            bar.setValue(static_cast<int>(bar.maximum() * part));
            return std::ranges::any_of(effects.begin() + std::ptrdiff_t(index * 9 / 10), effects.end(),
                                       [&](const EffectDataPtr& effect) { return onScreen(effect.get()); });
        }));
        Settle();
        EXPECT_LT(shownCards(), 100);
        // Integer division makes the limit 499. Had the jump made a card for each effect that it
        // passed, reaching the end would go well beyond it.
        EXPECT_LT(card->List().Cards().size(), effects.size() / 2) << "no cards for the effects jumped over";
    }
    EXPECT_TRUE(onScreen(effects.back().get()));

    // Back up from the middle, a screen at a time: the cards made above the view, taller or shorter than the room
    // that stood for them, move none of those on screen but by the scroll.
    bar.setValue(bar.maximum() / 2);
    Settle();
    for (int step = 0; step < 4; ++step) {
        // Picks the first card whose top edge is in view as the fixed point. One cut off at the
        // top would do less well, as its upper part cannot be seen to move.
        const auto shown = std::ranges::find_if(effects, [&](const EffectDataPtr& effect) {
            return onScreen(effect.get()) && card->List().CardOf(effect.get())->mapTo(&view, QPoint()).y() >= 0;
        });
        ASSERT_NE(shown, effects.end());
        const EffectComponentBase& anchor = *card->List().CardOf(shown->get());
        const int top = anchor.mapTo(&view, QPoint()).y();
        // Half a screen, or less when the bar is nearer to its top, so that the expected shift is
        // what the bar can really do.
        const int scrolled = std::min(bar.value(), view.height() / 2);
        bar.setValue(bar.value() - scrolled);
        Settle();
        // Scrolling up by 300 must move a card from 20 to exactly 320, whatever cards were made
        // above it meanwhile and however high they turned out.
        EXPECT_EQ(anchor.mapTo(&view, QPoint()).y(), top + scrolled) << "step " << step;
    }
    EXPECT_EQ(renders, 1) << "making cards renders nothing";
}

TEST_F(EffectsPanelTest, AltAOpensItAndEffectsAreAddedInsertedGroupedAndRemoved) {
    EffectsPanel& panel = Open();
    EXPECT_TRUE(ShowsText(panel, "This file has no effects."));
    Add(panel, GrayscaleEffectData::Create());
    Add(panel, InvertEffectData::Create());
    EXPECT_EQ(Rows(panel), (QStringList{"Grayscale", "Invert"}));

    // At a place: the effect waits until a row is chosen.
    Add(panel, SepiaEffectData::Create(), true);
    // The waiting effect is not in the list yet, so there are still two rows and a line that asks
    // for the place.
    EXPECT_EQ(Rows(panel).size(), 2);
    EXPECT_TRUE(ShowsText(panel, "Choose where it goes: above or below an effect."));
    // `Find` gives the first match, the button at the top card, so the effect ends up first.
    Click(Find<IconButton>(panel.List(), "Insert above"));
    Settle();
    EXPECT_EQ(Rows(panel), (QStringList{"Sepia", "Grayscale", "Invert"}));

    Click(panel, "Create group");
    Settle();
    Click(panel, "Group all");
    Settle();
    EXPECT_EQ(Rows(panel), (QStringList{"Group 1", "Sepia", "Grayscale", "Invert"}));
    // The root now holds the group alone; the three effects have become its children.
    ASSERT_EQ(Manager().Data()->Root()->EffectList().size(), 1U);

    // Collapsing hides the children, and is remembered with the file.
    Click(Find<IconButton>(panel.List(), "Click to collapse"));
    Settle();
    EXPECT_EQ(Rows(panel), (QStringList{"Group 1"}));
    // Going to the next photo and back replaces the rows twice, so the collapsed state that
    // returns must have been kept with the file and not in the card.
    PressKey(app.Window, Qt::Key_Right);
    ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
    Settle();
    EXPECT_TRUE(Rows(panel).isEmpty());
    PressKey(app.Window, Qt::Key_Left);
    ASSERT_TRUE(app.WaitUntilShown("img1.jpg"));
    Settle();
    EXPECT_EQ(Rows(panel), (QStringList{"Group 1"}));

    Click(Find<IconButton>(panel.List(), "Remove the group"));
    Settle();
    EXPECT_TRUE(Rows(panel).isEmpty());
    // Removing the group takes its children with it; they are not put back into the root.
    EXPECT_FALSE(Manager().Data()->HasEffects());
}

// With no effects the list takes no room: the words that say so stand where the first card comes, at the top of the
// panel's content, and come back there once the file shown has none again.
TEST_F(EffectsPanelTest, TheNoEffectsTextStandsWhereTheFirstCardComes) {
    EffectsPanel& panel = Open();
    // Places are measured within the scrolled content, so the scroll position has no part in them.
    const QWidget& content = *panel.BodyScrollArea().widget();
    const auto top = [&](const QWidget& widget) { return widget.mapTo(&content, QPoint()).y(); };
    const QLabel& empty = Find<QLabel>(panel, "This file has no effects.");
    ASSERT_TRUE(empty.isVisible());
    const int place = top(empty);
    const QWidget& column = *panel.List().parentWidget();
    // The text stands directly below the column's top margin. A list that kept some height or
    // spacing while empty would push it down.
    EXPECT_EQ(place, top(column) + column.layout()->contentsMargins().top()) << "room above it";

    Add(panel, GrayscaleEffectData::Create());
    ASSERT_EQ(Rows(panel), (QStringList{"Grayscale"}));
    EXPECT_FALSE(empty.isVisible());
    EXPECT_EQ(top(*panel.List().Cards().front()), place);

    PressKey(app.Window, Qt::Key_Right);
    ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
    Settle();
    ASSERT_TRUE(empty.isVisible());
    EXPECT_EQ(top(empty), place);
}

// The ring that Tab brings to a link goes round its text, clear of the letters.
TEST_F(EffectsPanelTest, TheFocusRingOfALinkKeepsClearOfItsText) {
    EffectsPanel& panel = Open();
    auto& link = Find<LinkButton>(panel, "Add effect");
    const QImage plain = link.grab().toImage();
    // The limit of 40 ends the loop if Tab never reaches the link; the assertion after it then
    // fails instead of the test hanging.
    for (int step = 0; step < 40 && !link.hasFocus(); ++step)
        PressKey(app.Window, Qt::Key_Tab);
    ASSERT_TRUE(Theme::HasVisibleFocus(link));
    const QImage ringed = link.grab().toImage();
    ASSERT_EQ(plain.size(), ringed.size());
    // Grows to hold each pixel that differs from the corner pixel, which is taken for the
    // background. In the image without focus that is the box round the letters.
    QRect text;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != plain.pixel(0, 0))
                text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isEmpty());
    int ringPixels = 0;
    // What differs between the two images is the ring, as nothing but the focus has changed.
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (ringed.pixel(x, y) != plain.pixel(x, y)) {
                ++ringPixels;
                // The box is widened by one pixel on the left and right: letters from x 10 to 50
                // keep the ring out of 9 to 51.
                EXPECT_FALSE(text.adjusted(-1, 0, 1, 0).contains(x, y)) << x << ", " << y;
            }
    // Without this the loop would also pass when no ring was drawn at all.
    EXPECT_GT(ringPixels, 0);
}

// However the effects are chosen, the new group's name editor opens with its name selected and the keys: what is typed
// next names the group, and reaches no shortcut of the window.
TEST_F(EffectsPanelTest, ANewGroupsNameEditorHasTheKeys) {
    // One way to choose the effects for a group. `TicksByHand` selects each card and confirms;
    // otherwise a single command takes them all.
    struct Case {
        const char* Name;
        bool TicksByHand;
        /// The window holds its refreshes, as it does while a picture loads: the group's card comes after.
        bool WhileHeld;
    };
    EffectsPanel& panel = Open();
    // The passes share one panel, so each ends by removing its group and the next starts from an
    // empty list.
    for (const Case& c : {Case{"Group all", false, false}, Case{"ticked, then Done", true, false},
                          Case{"Group all while a picture loads", false, true}}) {
        SCOPED_TRACE(c.Name);
        Add(panel, GrayscaleEffectData::Create());
        Add(panel, InvertEffectData::Create());
        Click(panel, "Create group");
        // Refreshes are held back until `Dispose`. In the passes that do not hold them the object
        // is empty, and disposing of it has no effect.
        CustomDeferral held = c.WhileHeld ? app.Workspace().Events().DeferViewUpdated() : CustomDeferral();
        if (c.TicksByHand) {
            for (EffectComponentBase* card : panel.List().Cards())
                Click(card->SelectButton());
            Click(panel, "Done");
        } else {
            Click(panel, "Group all");
        }
        held.Dispose();
        Settle();
        ASSERT_EQ(Manager().Data()->Root()->EffectList().size(), 1U);
        // The group is the only top-level card, so the first one is it.
        auto& group = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front());
        TextBox& name = group.NameTextBox();
        // Focus may come some time after the group's card is there, so it is waited for and not
        // checked at once.
        ASSERT_TRUE(WaitUntil([&] { return app.Window.focusWidget() == &name; }));
        EXPECT_EQ(name.selectedText(), "Group 1");
        // The keys go to the window's handle and not to the editor, so that they land where the
        // focus really is. Qt's codes for these letters are those of the capitals: "a" is sent as
        // `Key_A` with the text "a".
        for (const QChar character : QString("Warm"))
            QTest::sendKeyEvent(QTest::Click, app.Window.windowHandle(), Qt::Key(character.toUpper().unicode()),
                                QString(character), {});
        PressKey(app.Window, Qt::Key_Return);
        EXPECT_EQ(group.Group()->Name, "Warm");
        // A letter or Return that got past the editor could have stepped to another photo.
        EXPECT_TRUE(app.WaitUntilShown("img1.jpg")) << "no key reached the window";
        Click(Find<IconButton>(panel.List(), "Remove the group"));
        Settle();
    }
}

TEST_F(EffectsPanelTest, RemoveAllAsksForColorOptionsAloneAndThenResetsThem) {
    EffectsPanel& panel = Open();
    // Sets a color option and adds no effect, so the question has to come for the option alone.
    Manager().EffectRelatedData().Set(&EffectRelatedValues::DisableInputColorTransform, std::optional(true));
    panel.RemoveAllEffects();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(app.Window, "Remove all effects"); }));
    Click(app.Window, "Remove");
    Settle();
    EXPECT_FALSE(Manager().EffectRelatedData().HasData());
    // Leaving the photo and coming back loads its state again. If the options had only been
    // cleared on screen, they would return here.
    PressKey(app.Window, Qt::Key_Right);
    ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
    PressKey(app.Window, Qt::Key_Left);
    ASSERT_TRUE(app.WaitUntilShown("img1.jpg"));
    EXPECT_FALSE(Manager().EffectRelatedData().HasData()) << "confirming really removed them";

    // With effects only on another file, it still asks, and offers all files.
    Add(panel, SepiaEffectData::Create());
    PressKey(app.Window, Qt::Key_Right);
    ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
    panel.RemoveAllEffects();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(app.Window, "Also remove the effects of all other files"); }));
    // The effect belongs to the first photo while the second is shown, so only this box makes the
    // removal reach it.
    Click(Find<QCheckBox>(app.Window, "Also remove the effects of all other files"));
    Click(app.Window, "Remove");
    Settle();
    // Looks in the first photo's saved properties, since it is not the one shown. A file with no
    // saved properties at all passes too.
    const auto* saved = app.Session().FilesInGivenOrder()[0]->FindSavedProperties();
    EXPECT_FALSE(saved && saved->CombinedExtraEffectData);
}

TEST_F(EffectsPanelTest, TheGroupCommandMovesIntoTheMenuBelow349Pixels) {
    EffectsPanel& panel = Open();
    // Goes one pixel to each side of the limit: 348 is narrow and 349 no longer is. The last row
    // shows a window wider than the panel.
    const struct {
        int Width;
        bool IsNarrow;
    } cases[] = {{348, true}, {349, false}, {350, false}, {1100, false}};
    for (const auto& c : cases) {
        // A window narrower than the panel's place gives it its own width.
        app.Window.resize(c.Width, 800);
        Settle();
        // The panel is 350 wide at most, so the 1100 row gives 350, while below that the panel is
        // as wide as the window.
        ASSERT_EQ(panel.width(), std::min(c.Width, 350));
        EXPECT_EQ(TryFind<QAbstractButton>(panel, "Create group") != nullptr, !c.IsNarrow) << c.Width;
    }
}

TEST_F(EffectsPanelTest, InANarrowPanelALongEffectNameWrapsWholeInItsCard) {
    EffectsPanel& panel = Open();
    app.Window.resize(320, 800);
    // The result of the search is used unchecked: this kind has to be among the built-in effects.
    const auto isNamed = [](const EffectDescriptor* kind) { return kind->Kind == "SrgbToScRgb"; };
    Add(panel, (*std::ranges::find_if(BuiltInEffects(), isNamed))->Create());
    Settle();
    const QList<Label*> titles = panel.List().findChildren<Label*>();
    // Compares the labels by their whole text, so a title that had been cut short in the label's
    // text would not be found.
    const auto title = std::ranges::find(titles, QString("Color space sRGB to/from linear"), &Label::text);
    ASSERT_NE(title, titles.end());
    const Label& label = **title;
    const QRect room = label.contentsRect();
    // Either the text fits on one line, or the label wraps and is high enough for all its lines at
    // this width. A label that wraps but is too low would hide the last line.
    EXPECT_TRUE(label.fontMetrics().horizontalAdvance(label.text()) <= room.width() ||
                (label.wordWrap() && room.height() >= label.heightForWidth(label.width())))
        << "shown in " << room.width() << " x " << room.height();
}

TEST_F(EffectsPanelTest, TheBuiltInTextureSubMenuListsTheTexturesWhenThePointerRestsOnIt) {
    EffectsPanel& panel = Open();
    Click(panel, "More actions");
    // Only hovers: a click would open the sub-menu in any case and prove nothing about the pointer
    // resting.
    Hover(Find<MenuRow>(app.Window, "Open a built-in texture"));
    BuiltInEffectAssetsManager& textures = BuiltInEffectAssetsManager::AppManager();
    // Waits for the textures first, so that the name looked for below is known and the list is not
    // empty.
    Await(textures.EnsureDataLoaded());
    ASSERT_FALSE(textures.Textures().empty());
    const QString first = textures.Textures().front().Name;
    ASSERT_TRUE(WaitUntil([&] { return TryFind<MenuRow>(app.Window, first) != nullptr; }))
        << "the sub-menu opens, without a click, and lists them";
}

TEST_F(EffectsPanelTest, TheFilesColorOptionsAreChosenAndResetInTheAdvancedArea) {
    EffectsPanel& panel = Open();
    auto& expander = Find<IconButton>(panel, "Show advanced options");
    EXPECT_EQ(expander.toolTip(), "Show advanced options");
    Click(expander);
    EXPECT_EQ(expander.toolTip(), "Hide advanced options");
    // Shown all along, and usable once the file has options of its own.
    auto& resetAll = Find<LinkButton>(panel, "Reset all");
    EXPECT_FALSE(resetAll.isEnabled());
    // Each case picks an option in a row, and `Holds` reads the data to see that it arrived. They
    // run in order on one file: "Yes" stores a value that "Default" then clears again, so the
    // second case tests the way back.
    const struct {
        const char* Row;
        const char* Option;
        std::function<bool()> Holds;
    } cases[] = {
        {"Skip converting from the image's color space", "Yes",
         [&] { return Manager().EffectRelatedData().Values().DisableInputColorTransform == true; }},
        {"Skip converting from the image's color space", "Default",
         [&] { return !Manager().EffectRelatedData().Values().DisableInputColorTransform; }},
        {"Tone mapping precision", "Precise",
         [&] {
             return Manager().EffectRelatedData().Values().HdrToneMappingPrecision == HdrToneMappingPrecision::Precise;
         }},
        {"Color space of the image", "Display color space",
         [&] {
             const auto* data = Manager().Data().get();
             return data && data->ExtraData && data->ExtraData->OverrideInputColorSpace &&
                    data->ExtraData->OverrideInputColorSpace->Option == ImageFallbackColorSpace::Display;
         }},
    };
    for (const auto& c : cases) {
        Choose(Find<QComboBox>(panel, c.Row), c.Option);
        Settle();
        EXPECT_TRUE(c.Holds()) << c.Row << ": " << c.Option;
    }
    // The precision and the color space chosen last are still set, so there is something to reset.
    EXPECT_TRUE(resetAll.isEnabled());
    // The display is SDR: its luminance and HDR output rows are not offered.
    EXPECT_FALSE(TryFind<QComboBox>(panel, "Disable HDR output"));
    Click(panel, "Reset all");
    Settle();
    // The options are kept in two places, the related values and the effect data's `ExtraData`;
    // the reset has to empty both.
    EXPECT_FALSE(Manager().EffectRelatedData().HasData());
    EXPECT_FALSE(Manager().Data()->ExtraData);
    EXPECT_FALSE(resetAll.isEnabled());
    Click(expander);
    EXPECT_EQ(expander.toolTip(), "Show advanced options");
    // With the area closed its rows are no longer found, just as before it was opened.
    EXPECT_FALSE(TryFind<QComboBox>(panel, "Tone mapping precision"));
}

TEST_F(EffectsPanelTest, TheExportRowsHideUntilExportOrPrintingIsInTheProgram) {
    EffectsPanel& panel = Open();
    Click(panel, "Color options of this file");
    Settle();
    // Found first to show that the section is open; otherwise the two absences below would say
    // nothing.
    EXPECT_TRUE(TryFind<QComboBox>(panel, "Tone mapping for the display"));
    EXPECT_FALSE(TryFind<QComboBox>(panel, "Tone mapping for export"));
    EXPECT_FALSE(TryFind<QComboBox>(panel, "Skip converting to the color space of an export"));
}

// The same fixture with an export panel registered, which brings out the rows about export.
class EffectsPanelWithExportTest : public EffectsPanelTest {
protected:
    EffectsPanelWithExportTest() : EffectsPanelTest(true) {}
};

TEST_F(EffectsPanelWithExportTest, SameAsDisplayFollowsTheDisplayWhileDefaultLeavesExportToTheSettings) {
    EffectsPanel& panel = Open();
    Click(panel, "Color options of this file");
    Settle();
    // Kept as pointers to the two drop-downs for the whole test, so the rows have to stay the same
    // widgets while the values change.
    auto* display = &Find<QComboBox>(panel, "Tone mapping for the display");
    auto* exported = &Find<QComboBox>(panel, "Tone mapping for export");
    // Returns a copy read at the time of the call, so each check sees the state after the last
    // choice.
    const auto values = [&] { return Manager().EffectRelatedData().Values(); };
    EXPECT_EQ(exported->currentText(), "Same as display");
    // A curve is taken by its place in the list, item 2, and item 3 serves as a different one
    // later.
    const QString curve = display->itemText(2);

    // "Same as display" stores the display's curve, and follows it.
    Choose(*display, curve);
    Settle();
    EXPECT_TRUE(values().HdrToneMappingForExportOutput);
    // The export value is a copy of the display's, so code that reads it alone gets the right
    // curve.
    EXPECT_EQ(values().HdrToneMappingForExportOutput, values().HdrToneMappingForDisplayOutput);
    EXPECT_EQ(exported->currentText(), "Same as display");

    // "Default" is told apart from it: no curve of its own, and it stays while the display changes.
    Choose(*exported, "Default");
    Settle();
    // "Default" is stored as no value. The drop-down must not read that as "Same as display",
    // which has a value while the display has a curve.
    EXPECT_FALSE(values().HdrToneMappingForExportOutput);
    EXPECT_EQ(exported->currentText(), "Default");
    Choose(*display, display->itemText(3));
    Settle();
    EXPECT_FALSE(values().HdrToneMappingForExportOutput);
    EXPECT_EQ(exported->currentText(), "Default");

    // A curve of its own, then back to "Same as display".
    Choose(*exported, curve);
    Settle();
    EXPECT_EQ(exported->currentText(), curve);
    // The export now has item 2 while the display moved on to item 3, so the two differ and the
    // row names the curve itself.
    EXPECT_NE(values().HdrToneMappingForExportOutput, values().HdrToneMappingForDisplayOutput);
    Choose(*exported, "Same as display");
    Settle();
    EXPECT_EQ(values().HdrToneMappingForExportOutput, values().HdrToneMappingForDisplayOutput);
}

TEST_F(EffectsPanelTest, TheDefaultsRowShowsWhileTheWindowDiffersFromTheDefaults) {
    EffectsPanel& panel = Open();
    Click(panel, "Effect settings");
    Settle();
    EXPECT_FALSE(TryFind<QAbstractButton>(panel, "Set as defaults"));
    EXPECT_FALSE(TryFind<QAbstractButton>(panel, "Reset"));
    // One setting that differs from the defaults is enough to bring out both buttons.
    Click(Find<QCheckBox>(panel, "Carry the effects over to a file that has none of its own"));
    Settle();
    EXPECT_TRUE(app.Workspace().Settings().EffectsSettings.KeepEffects);
    EXPECT_TRUE(TryFind<QAbstractButton>(panel, "Set as defaults"));
    Click(panel, "Reset");
    Settle();
    // The reset puts the setting itself back, and with no difference left the row goes again.
    EXPECT_FALSE(app.Workspace().Settings().EffectsSettings.KeepEffects);
    EXPECT_FALSE(TryFind<QAbstractButton>(panel, "Set as defaults"));
    EXPECT_FALSE(TryFind<QAbstractButton>(panel, "Reset"));
}

TEST_F(EffectsPanelTest, RemovingAMaskedEffectAsksUntilToldNotTo) {
    EffectsPanel& panel = Open();
    // Two effects, so that one is left to test the removal without a question. Their masks are
    // switched off: a mask counts as something to lose even when it is not in use.
    for (int i = 0; i < 2; ++i) {
        auto effect = InvertEffectData::Create();
        effect->EffectMask = std::make_shared<EffectMaskData>();
        effect->EffectMask->IsEnabled = false;
        Add(panel, effect);
    }
    Click(Find<IconButton>(panel.List(), "Remove the effect"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(app.Window, "This will discard the effect mask. Are you sure?"); }));
    Click(app.Window, "No");
    Settle();
    EXPECT_EQ(Manager().Data()->Root()->EffectList().size(), 2U) << "declined";

    Click(Find<IconButton>(panel.List(), "Remove the effect"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(app.Window, "This will discard the effect mask. Are you sure?"); }));
    // The box takes effect together with "Yes"; the first answer, "No", was given without it and
    // so the question came again.
    Click(Find<QCheckBox>(app.Window, "Do not show this again"));
    Click(app.Window, "Yes");
    Settle();
    EXPECT_EQ(Manager().Data()->Root()->EffectList().size(), 1U);
    // The setting reaches the workspace some time after the click and is waited for, as the next
    // removal depends on it.
    EXPECT_TRUE(
        WaitUntil([&] { return !app.Workspace().Settings().EffectsSettings.ShowDeleteEffectWithMaskWarningDialog; }));
    // This effect has a mask as well, so the changed setting alone explains that no question
    // comes.
    Click(Find<IconButton>(panel.List(), "Remove the effect"));
    Settle();
    EXPECT_TRUE(Manager().Data()->Root()->EffectList().empty()) << "removed without asking";
}

// The window may go while an effect card's menu is open, as when the program quits with it open: the page and then the
// window are destroyed with the menu still shown.
TEST_F(EffectsPanelTest, TheWindowGoesWithAnEffectCardsMenuOpen) {
    EffectsPanel& panel = Open();
    Add(panel, InvertEffectData::Create());
    Click(Find<IconButton>(panel.List(), "More actions"));
    // A `QPointer`, because the row may be destroyed with the page. Both outcomes are accepted
    // below: gone, or still there but hidden.
    const QPointer<MenuRow> row = &Find<MenuRow>(app.Window, "Add effect mask");
    ASSERT_TRUE(row->isVisible());
    // Destroys the page while the menu is open. The window goes afterwards, with the fixture.
    app.Page.reset();
    Settle();
    EXPECT_FALSE(row && row->isVisible());
}

TEST_F(EffectsPanelTest, AFileThatCannotTakeEffectsSaysWhy) {
    EffectsPanel& panel = Open();
    // Switches to a render mode in which effects cannot be applied. The panel then offers the way
    // out in place of "Add effect".
    app.ChangeSettings([](SessionSettings& s) { s.ImageRenderMode = CustomImageRenderMode::SizedBitmapImage; });
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QAbstractButton>(panel, "Use the color-managed render mode"); }));
    EXPECT_FALSE(TryFind<QAbstractButton>(panel, "Add effect"));
    Click(panel, "Use the color-managed render mode");
    EXPECT_TRUE(WaitUntil([&] { return TryFind<QAbstractButton>(panel, "Add effect"); }));
    // The button changes the render mode itself, and with it "Add effect" comes back.
    EXPECT_EQ(app.Workspace().Settings().ImageRenderMode, CustomImageRenderMode::CanvasBitmap);
}

TEST(BuiltInEffectCatalogue, ListsEveryKindOnceUnderItsCategory) {
    const auto effects = BuiltInEffectDisplayDataLists::Effects();
    EXPECT_EQ(effects.size(), 35U);
    std::set<const EffectDescriptor*> kinds;
    std::map<BuiltInEffectCategory, int> counts;
    for (const BuiltInEffectDataInfo& entry : effects) {
        // `insert` reports false for a descriptor that is already in the set, so a kind listed
        // twice is named in the failure.
        EXPECT_TRUE(kinds.insert(entry.Descriptor).second) << entry.Name.toStdString();
        ++counts[entry.Category];
        const EffectDataPtr first = entry.Create();
        EXPECT_NE(first, entry.Create()) << "a new effect each time";
        // Compares addresses: `Effects` has to give a view of the very entries that `Find`
        // searches, since a copy would lie elsewhere.
        EXPECT_EQ(BuiltInEffectDisplayDataLists::Find(*first), &entry);
    }
    // A category without effects would be an empty sub-menu. `counts` gives 0 for one that never
    // came up.
    for (const BuiltInEffectCategoryInfo& category : BuiltInEffectDisplayDataLists::EffectCategories())
        EXPECT_GE(counts[category.Category], 1) << category.Name.toStdString();
    EXPECT_EQ(counts[BuiltInEffectCategory::Scene], 1);
    EXPECT_EQ(counts[BuiltInEffectCategory::Color], 14);
    // A group is an effect too, but it is not offered as a built-in one, so there is no entry for
    // it.
    EXPECT_EQ(BuiltInEffectDisplayDataLists::Find(GroupedEffectData()), nullptr);
}

TEST(EffectRootViewModel, ASelectModeStopsEditsAndSettingsAreTakenByIdentity) {
    EffectRootViewModel model;
    int requests = 0;
    int settingsChanges = 0;
    QObject::connect(&model, &EffectRootViewModel::UpdateSessionSettingsRequested, [&] { ++requests; });
    QObject::connect(&model, &EffectRootViewModel::SessionSettingsChanged, [&] { ++settingsChanges; });
    SessionSettings settings;
    // Before the first settings arrive there is nothing to change, and the request is dropped, not
    // kept for later.
    model.UpdateSessionSettings(settings);
    EXPECT_EQ(requests, 0) << "nothing before the window's settings came";
    SessionSettings saved;
    model.HandleSessionSettingsChanged(&settings, &saved);
    settings.EffectsSettings.KeepEffects = true;
    // The same two objects again, although one has changed inside: only the addresses are
    // compared, so no second signal comes. Whoever wants a change noticed has to hand over a new
    // object.
    model.HandleSessionSettingsChanged(&settings, &saved);
    EXPECT_EQ(settingsChanges, 1);
    model.UpdateSessionSettings(settings);
    EXPECT_EQ(requests, 1);

    // With effects present, the rows below vary only the mode and the switch.
    model.SetHasEffects(true);
    // The model keeps its state from row to row. A select mode blocks edits although effects are
    // enabled, disabled effects block them without a select mode, and the last row shows that both
    // come back.
    const struct {
        SelectEffectMode Mode;
        bool AreEnabled;
        bool CanModify;
        bool CanGroup;
    } cases[] = {{SelectEffectMode::None, true, true, true},
                 {SelectEffectMode::Single, true, false, false},
                 {SelectEffectMode::Multiple, true, false, false},
                 {SelectEffectMode::None, false, false, false},
                 {SelectEffectMode::None, true, true, true}};
    for (const auto& c : cases) {
        model.SetAreEffectsEnabled(c.AreEnabled);
        model.SetSelectEffectMode(c.Mode, {});
        EXPECT_EQ(model.IsModifyEffectListEffectEnabled(), c.CanModify) << int(c.Mode) << c.AreEnabled;
        EXPECT_EQ(model.IsCreateGroupButtonEnabled(), c.CanGroup) << int(c.Mode) << c.AreEnabled;
    }
}

} // namespace
} // namespace Vistaloom::Testing

namespace Vistaloom::Testing {
namespace {

TEST_F(EffectsPanelTest, AGroupSavedToMyEffectsComesBackFromTheMenuAndResetsToItsSavedVersion) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    EffectsPanel& panel = Open();
    Add(panel, SepiaEffectData::Create());
    Add(panel, InvertEffectData::Create());
    Click(panel, "Create group");
    Settle();
    Click(panel, "Group all");
    Settle();
    auto& group = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front());
    // Return accepts the proposed name and closes the editor that opened with the new group.
    PressKey(group.NameTextBox(), Qt::Key_Return);

    // Saved under a name of its own, and linked with the saved group.
    group.Save();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(app.Window, "Save effect group"); }));
    // The dialog that is open has to be the one for saving a group; otherwise the cast gives null
    // and the test ends here.
    auto* dialog = qobject_cast<SaveGroupedEffectDialog*>(app.Workspace().CurrentlyOpenDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GroupedEffectName(), "Group 1") << "the group's own name is proposed";
    QLineEdit& name = dialog->NameBox();
    name.selectAll();
    QTest::keyClicks(&name, "Warm look");
    Click(app.Window, "Save");
    // The saved group is waited for in the store first and on the card after it, as the link to it
    // may come later than the save.
    ASSERT_TRUE(WaitUntil([&] { return store.FindSavedEffectByName("Warm look") != nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return group.AssociatedSavedEffectData() != nullptr; }));
    // The group equals its saved version at this point, so there is nothing to reset.
    EXPECT_FALSE(group.ResetToSavedVersionButton().isEnabled());

    // An edit enables the reset, which brings the saved children back into the same card.
    GroupedEffectManager::RemoveEffect(group.Group().get(), group.Group()->EffectList().front().get());
    // The effect was taken out of the data directly, so the workspace has to be told before the
    // panel can follow.
    app.Workspace().Effects().HandleEffectListUpdated(false, false);
    Settle();
    // Changes the name as well, so that the reset has two things to bring back: the child and the
    // name.
    group.ViewModel().SetName("Cold look");
    EXPECT_TRUE(group.ViewModel().ResetToSavedVersionIsEnabled());
    // Watches this one card: the reset has to fill it again and not replace it by another, which
    // would turn the pointer null or make it differ from the first card.
    const QPointer<GroupedEffectComponent> same = &group;
    group.ResetToSavedVersion();
    ASSERT_TRUE(WaitUntil([&] { return group.Group()->EffectList().size() == 2; }));
    Settle();
    EXPECT_EQ(same, qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front()));
    EXPECT_EQ(group.Group()->Name, "Warm look");
    EXPECT_FALSE(group.ViewModel().ResetToSavedVersionIsEnabled());

    // From the menu it arrives as a second group, collapsed, and linked too.
    OpenSavedGroups(panel, "Warm look");
    Click(panel.AddMenu().SavedEffectsMenu(), "Warm look");
    // Counts top-level cards only: the group from before and the one just added.
    ASSERT_TRUE(WaitUntil([&] { return panel.List().Cards().size() == 2; }));
    auto& added = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().back());
    EXPECT_TRUE(added.ComponentBaseViewModel().IsCollapsed());
    // Both groups point to one saved object, so they are linked to the same entry and not to
    // copies of it.
    EXPECT_EQ(added.AssociatedSavedEffectData(), group.AssociatedSavedEffectData());
}

// A file beyond the bounds says which one it passed.
TEST_F(EffectsPanelTest, AGroupFileBeyondTheBoundsSaysWhatIsWrongWithIt) {
    TemporaryFolder temp;
    // One effect more than the bound allows, the smallest file that must be refused.
    temp.Write("huge.json", GroupFileText("Huge", SavedEffectFileBounds::MaxEffectsInGroup + 1));
    std::string deep = GroupFileText("Deep", 0);
    // The place just after the first bracket, inside the effect list. A hundred more brackets go
    // in there and are never closed, so the depth has to be noticed before the text turns out to
    // be incomplete.
    const std::size_t list = deep.find("[") + 1;
    for (int i = 0; i < 100; ++i)
        deep.insert(list, "[");
    temp.Write("deep.json", deep);
    EffectsPanel& panel = Open();
    // Each file is paired with the reason expected after the common first sentence, so a general
    // message would not pass.
    for (const auto& [file, reason] : {std::pair("huge.json", "A group in it holds more than 1,000 effects."),
                                       std::pair("deep.json", "Its data is nested too deeply.")}) {
        SCOPED_TRACE(file);
        panel.AddMenu().ShowAt(panel, &panel);
        Click(*panel.AddMenu().Flyout()->Content(), "Load group from file...");
        AnswerFilePicker(temp / file);
        EXPECT_TRUE(WaitUntil(
            [&] { return ShowsText(app.Window, QString("An error occurred while loading the data. ") + reason); }));
        // The message has to be closed before the menu can be opened for the next file.
        Click(app.Window, "OK");
    }
}

// A group file whose texture blend names a mode that does not exist: the effect takes the default mode, Normal, so
// that the card shows the mode that renders and that a save writes.
TEST_F(EffectsPanelTest, ATextureBlendOfAnUnknownModeShowsTheModeThatItUses) {
    // The type ids are taken from the classes, so the file text below names the kinds as the
    // program does.
    const std::string group = GroupedEffectData::StaticEffectTypeId().ToString().toStdString();
    const std::string blend = BlendWithTextureEffectData::StaticEffectTypeId().ToString().toStdString();
    TemporaryFolder temp;
    // 30 is the mode that does not exist; the rest of the file is valid, so the effect is loaded
    // and not refused.
    temp.Write("blend.json", R"({"EffectTypeId": ")" + group + R"(", "Name": "Odd blend", "EffectList": [)" +
                                 R"({"EffectTypeId": ")" + blend +
                                 R"(", "BuiltInTextureKey": "Paper", "BlendMode": 30}]})");
    EffectsPanel& panel = Open();
    panel.AddMenu().ShowAt(panel, &panel);
    Click(*panel.AddMenu().Flyout()->Content(), "Load group from file...");
    AnswerFilePicker(temp / "blend.json");
    EffectComponentBase* card = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        const auto cards = panel.List().Cards(true);
        // Looks the card up by the kind of its effect, through `Cards(true)`, as it lies within
        // the loaded group.
        const auto found = std::ranges::find_if(cards, [](EffectComponentBase* c) {
            return std::dynamic_pointer_cast<BlendWithTextureEffectData>(c->EffectData()) != nullptr;
        });
        card = found != cards.end() ? *found : nullptr;
        return card != nullptr;
    }));
    // The card's drop-down shows the effect's mode, which is what renders and what a save writes.
    const auto effect = std::dynamic_pointer_cast<BlendWithTextureEffectData>(card->EffectData());
    EXPECT_EQ(effect->BlendMode, BlendEffectBlendMode::Normal);
    // The JSON is checked apart from the effect: writing back the 30 that was read would give a
    // file that disagrees with the card.
    EXPECT_EQ(CreateSavedEffectDataFromEffectData(*effect)->ToJson()["BlendMode"], int(BlendEffectBlendMode::Normal));
}

TEST_F(EffectsPanelTest, AFileWithoutAListSaysSoAndClearingTheListAsksFirst) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    // One group is put into the store first, so that it can be seen that the failed import leaves
    // it there.
    ASSERT_EQ(Await(store.AddSavedEffect(SavedGroup("Kept"))).Change, SavedEffectsChange::Saved);
    TemporaryFolder temp;
    // Valid JSON, but an object with no list in it, so it is refused for its form and not as
    // unreadable text.
    temp.Write("looks.json", R"({"Name":"Not a list"})");
    EffectsPanel& panel = Open();
    const auto openSavedMenu = [&] {
        panel.AddMenu().ShowAt(panel, &panel);
        Click(*panel.AddMenu().Flyout()->Content(), "My effect groups");
        Settle();
    };

    openSavedMenu();
    Click(panel.AddMenu().SavedEffectsMenu(), "Import list...");
    AnswerFilePicker(temp / "looks.json");
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(app.Window, "An error occurred while loading the data. The data was in the wrong format.");
    }));
    Click(app.Window, "OK");
    // The dialog has to be gone before the menu is opened again, since the next click would
    // otherwise meet it.
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace().CurrentlyOpenDialog(); }));
    // The import that failed neither emptied the list nor added to it.
    EXPECT_EQ(store.GetSavedEffectList().size(), 1u);

    openSavedMenu();
    Click(panel.AddMenu().SavedEffectsMenu(), "Clear list...");
    ASSERT_TRUE(
        WaitUntil([&] { return ShowsText(app.Window, "Are you sure you want to clear the saved effects list?"); }));
    // The list is emptied only after this answer, and some time later, which is why the result is
    // waited for.
    Click(app.Window, "Yes");
    EXPECT_TRUE(WaitUntil([&] { return store.GetSavedEffectList().empty(); }));
}

TEST_F(EffectsPanelTest, MyEffectGroupsShowThatTheyAreLoadingUntilTheLibraryIsRead) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    // Loading can be watched only once in a process. If another test has had the library read,
    // there is no state of loading left to see.
    if (store.HasLoaded())
        GTEST_SKIP() << "the library is read once in a process, and was read before this test";
    GroupedSavedEffectList groups;
    for (int i = 0; i < 200; ++i)
        groups.push_back(SavedGroup(QString("Look %1").arg(i)));
    std::filesystem::create_directories(AppFolders::LocalData());
    // The file is written before the panel opens, as whatever first asks for the library reads it
    // from there.
    CommitFile(AppFolders::LocalData() / "saved-effects.json", WriteJson(WriteSavedEffectListDocument(groups)),
               NameCollisionOption::ReplaceExisting);
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    // Takes a label as shown when nothing between it and the menu hides it. The menu itself need
    // not be on screen, so this also works while it is being filled.
    const auto shows = [&](const QString& text) {
        const auto labels = menu.findChildren<Label*>();
        return std::ranges::any_of(labels, [&](const Label* label) {
            return label->text() == text && label->isVisibleTo(&menu) && !label->parentWidget()->isHidden();
        });
    };
    // As the library is read, the menu says that it loads; never an empty list.
    bool wasLoadingShown = false;
    // The text is looked for at the moment the store reports that it has loaded. Polling from
    // outside could miss a state that short.
    const QMetaObject::Connection loaded =
        QObject::connect(&store, &JsonStore::Loaded, [&] { wasLoadingShown = shows("Loading..."); });
    // The lines are made as they come into view: the first group shows, however many follow.
    OpenSavedGroups(panel, "Look 0");
    // The connection refers to local variables and the store outlives the test, so it must not
    // stay.
    QObject::disconnect(loaded);
    EXPECT_TRUE(wasLoadingShown);
    EXPECT_FALSE(shows("Loading..."));
}

TEST_F(EffectsPanelTest, TheEmptyGroupsTextLinesUpWithTheMenusOtherControls) {
    // The list may be empty already, so the result need not be a save; only a blocked store would
    // spoil the test.
    ASSERT_NE(Await(SavedEffectsManager::AppManager().ClearSavedEffectList()).Change, SavedEffectsChange::Blocked);
    EffectsPanel& panel = Open();
    panel.AddMenu().ShowAt(panel, &panel);
    QWidget& outer = *panel.AddMenu().Flyout()->Content();
    Click(outer, "My effect groups");
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Groups that you save appear here."); }));
    // Finds a label by its exact text. Throwing ends the test with the text that was missing,
    // where a null reference would not do.
    const auto label = [](const QWidget& in, const QString& text) -> const QWidget& {
        for (const Label* found : in.findChildren<Label*>())
            if (found->text() == text)
                return *found;
        throw std::runtime_error("No label says " + text.toStdString());
    };
    const QWidget& empty = label(menu, "Groups that you save appear here.");
    const QWidget& control = label(outer, "Saved groups are added");
    // Each place is measured within its own menu, so where the two menus stand in the window does
    // not matter.
    EXPECT_EQ(empty.mapTo(&menu, QPoint()).x(), control.mapTo(&outer, QPoint()).x());
    EXPECT_GT(empty.mapTo(&menu, QPoint()).y(), 0);
}

TEST_F(EffectsPanelTest, MyEffectGroupsRepaintAllThatTheyLeaveAndFitTheirRowsAsTheyShrink) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    // The names have three different widths, so that deleting the longest and shortening the next
    // each leave a narrower list.
    for (const QString name : {"Warm evening light, softened", "Cool", "A very long group name, longer than the rest"})
        ASSERT_EQ(Await(store.AddSavedEffect(SavedGroup(name))).Change, SavedEffectsChange::Saved);
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    const auto open = [&] {
        panel.AddMenu().ShowAt(panel, &panel);
        Click(*panel.AddMenu().Flyout()->Content(), "My effect groups");
        Settle();
    };
    open();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Cool"); }));
    const FlyoutLayer& layer = *FlyoutLayer::Containing(&menu);
    // The card where the menu goes when it opens afresh.
    const auto settledCard = [&] {
        // Closing and opening again lays the menu out from nothing. A card that shrank in place
        // has to have the very same rectangle, or it kept room from before.
        panel.AddMenu().Hide();
        open();
        return layer.CardRect();
    };
    // No pixel on screen may differ from what a fresh paint would give; this first check shows
    // that there are none before anything changes.
    EXPECT_EQ(StalePixels(app.Window).boundingRect(), QRect());

    Click(menu, "Delete A very long group name, longer than the rest");
    Click(app.Window, "Yes");
    // Both have to be waited for: the store drops the group, and the menu then drops its line.
    ASSERT_TRUE(WaitUntil([&] {
        return store.GetSavedEffectList().size() == 2 &&
               !ShowsText(menu, "A very long group name, longer than the rest");
    }));
    EXPECT_EQ(StalePixels(app.Window).boundingRect(), QRect());
    const QRect afterDelete = layer.CardRect();
    EXPECT_EQ(settledCard(), afterDelete);

    Click(menu, "Rename Warm evening light, softened");
    Enter(Find<TextBox>(menu, "New name of Warm evening light, softened"), "Warm");
    // The list's width follows the names once the library has taken the new one.
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Warm") && store.FindSavedEffectByName("Warm"); }));
    Settle();
    EXPECT_EQ(StalePixels(app.Window).boundingRect(), QRect());
    const QRect afterRename = layer.CardRect();
    // With the longest name gone, the renamed one was the widest. Now that it is short, the list
    // has to become narrower.
    EXPECT_LT(afterRename.width(), afterDelete.width());
    EXPECT_EQ(settledCard(), afterRename);

    // It stays beside its row as the window's resize moves the menu that it opened from.
    const QWidget& opener = Find(*panel.AddMenu().Flyout()->Content(), "My effect groups");
    // The distance from the row that opened the menu to the menu's corner, both in the window. It
    // stays the same only if the two move together.
    const auto offset = [&] { return layer.CardRect().topLeft() - opener.mapTo(&app.Window, QPoint()); };
    const QPoint before = offset();
    app.Window.resize(app.Window.size() - QSize(201, 0));
    Settle();
    EXPECT_EQ(offset(), before);
    EXPECT_EQ(StalePixels(app.Window).boundingRect(), QRect());
}

// No flyout outlives what it belongs to: the menu closes before a group is saved to a file, and a rename ends with the
// flyout of its row, however that closes.
TEST_F(EffectsPanelTest, MyEffectGroupsCloseTheMenuBeforeAFileIsChosenAndEndARenameWithTheirFlyout) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    ASSERT_EQ(Await(store.AddSavedEffect(SavedGroup("Cool"))).Change, SavedEffectsChange::Saved);
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    CustomFlyout& outer = *panel.AddMenu().Flyout();
    // The flyout that holds the saved groups, apart from `outer`, the one it opens from. The tests
    // below check that the two close together.
    CustomFlyout& saved = *CustomFlyout::Containing(&menu);
    const auto open = [&] {
        panel.AddMenu().ShowAt(panel, &panel);
        Click(*outer.Content(), "My effect groups");
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Cool"); }));
    };

    open();
    Click(menu, "Save Cool to a file");
    // Checked straight after the click, without waiting: the menus have to be closed by the time
    // the file picker comes up.
    EXPECT_FALSE(outer.IsOpen());
    EXPECT_FALSE(saved.IsOpen());
    // An empty path stands for a picker that was cancelled. That must not bring the menu back.
    AnswerFilePicker({});
    EXPECT_FALSE(outer.IsOpen());

    // Closes the flyout once by a key that the name editor could take for itself, and once from
    // outside, where the editor gets no key at all.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a new opening");
        open();
        Click(menu, "Rename Cool");
        ASSERT_TRUE(Find<TextBox>(menu, "New name of Cool").hasFocus());
        if (byEscape)
            PressKey(app.Window, Qt::Key_Escape);
        else
            panel.AddMenu().Hide();
        ASSERT_TRUE(WaitUntil([&] { return !saved.IsOpen(); }));
        open();
        // The line is back as a plain row. An editor left over from before the closing would still
        // be found here.
        EXPECT_FALSE(TryFind<TextBox>(menu, "New name of Cool"));
        EXPECT_TRUE(ShowsText(menu, "Cool"));
        panel.AddMenu().Hide();
    }
    EXPECT_EQ(store.GetSavedEffectList().front()->Name, "Cool");
}

TEST_F(EffectsPanelTest, MyEffectGroupsThatCouldNotBeReadSaySoInLineAndComeBackOnARetry) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    // A store that has been read, or has already failed to read, would not go through the first
    // attempt that this test needs.
    if (store.HasLoaded() || store.IsSavingBlocked())
        GTEST_SKIP() << "the library is read once in a process, and was read before this test";
    const std::filesystem::path file = AppFolders::LocalData() / "saved-effects.json";
    std::filesystem::create_directories(AppFolders::LocalData());
    std::filesystem::create_symlink(file.filename(), file); // It leads to itself, and cannot be read.
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    panel.AddMenu().ShowAt(panel, &panel);
    QWidget& outer = *panel.AddMenu().Flyout()->Content();
    Click(outer, "My effect groups");
    // With why, which the user may be able to mend.
    const QString message = "The saved effects list is disabled due to an error loading the data. " +
                            ToDisplayText(file) + ": Too many levels of symbolic links.";
    // The whole message is compared, with the path and the system's own text for a link that leads
    // round in a circle.
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, message); }));
    const auto left = [](const QWidget& in, const QString& text) {
        return Find<QLabel>(in, text).mapTo(&in, QPoint()).x();
    };
    // The message begins at the same x as the controls of the menu it opened from, each measured
    // in its own menu.
    EXPECT_EQ(left(menu, message), left(outer, "Saved groups are added"));

    // The link has to go first; a proper library file then stands in its place for the retry to
    // read.
    std::filesystem::remove(file);
    CommitFile(file, WriteJson(WriteSavedEffectListDocument({SavedGroup("Kept")})),
               NameCollisionOption::ReplaceExisting);
    Click(menu, "Retry loading");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Kept"); }));
    EXPECT_FALSE(ShowsText(menu, message));
    // The message took more room than the list that follows it, so the part of the window that it
    // leaves has to be painted again.
    EXPECT_EQ(StalePixels(app.Window).boundingRect(), QRect());
}

TEST_F(EffectsPanelTest, MyEffectGroupsAreReorderedByDraggingTheirRows) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    for (const QString name : {"One", "Two", "Three"})
        ASSERT_EQ(Await(store.AddSavedEffect(SavedGroup(name))).Change, SavedEffectsChange::Saved);
    // Reads the order from the store, which is what a drop has to change, and not from the rows on
    // screen.
    const auto names = [&] {
        QStringList list;
        for (const auto& group : store.GetSavedEffectList())
            list << group->Name;
        return list;
    };
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    OpenSavedGroups(panel, "Three");
    EXPECT_FALSE(TryFind(menu, "Move One up")) << "rows move by dragging";
    // A row by a group's name, and a point in its upper or lower quarter, in the window.
    QWidget& window = *menu.window();
    // The widget that carries the name is a part of its line; the line itself is the parent, and
    // it is what moves and opens a gap.
    const auto row = [&](const QString& name) -> QWidget& { return *Find(menu, name).parentWidget(); };
    // Worked out afresh at each call, since rows move while a drag goes on. A third of the width
    // keeps the point on the name and off the buttons at the end of the line.
    const auto at = [&](const QString& name, double part) {
        QWidget& shown = row(name);
        return shown.mapTo(&window, QPoint(shown.width() / 3, static_cast<int>(shown.height() * part)));
    };

    // The room that opens under the pointer moves the rows below it: the drop goes where the pointer is once it has.
    const auto drag = [&](const QString& from, const QString& to, double part) {
        // Pressed in the middle of the row that is dragged. The target is aimed at twice, before
        // and after the gap opens, and the release uses its place as it is then.
        Press(window, at(from, 0.5));
        MoveTo(window, at(to, part));
        Settle();
        MoveTo(window, at(to, part));
        Release(window, at(to, part));
    };
    // The lower quarter of "Three" means after it: One, Two, Three becomes Two, Three, One.
    drag("One", "Three", 0.75);
    ASSERT_TRUE(WaitUntil([&] { return names() == QStringList({"Two", "Three", "One"}); }))
        << names().join(", ").toStdString();
    // The new order has to be on screen and saved before the next drag, or its points would be
    // taken from rows that are about to change.
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "One") && !store.NeedsSavingOrIsSaving(); }));
    // The upper quarter of "Two" means before it: Two, Three, One becomes Three, Two, One.
    drag("Three", "Two", 0.25);
    ASSERT_TRUE(WaitUntil([&] { return names() == QStringList({"Three", "Two", "One"}); }))
        << names().join(", ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "One") && !store.NeedsSavingOrIsSaving(); }));

    // Escape, or a release away from the rows, leaves the list and the chain as they were.
    Press(window, at("One", 0.5));
    // The first move starts the drag and the second brings it to the row where the gap is
    // expected.
    MoveTo(window, at("Two", 0.5));
    MoveTo(window, at("Three", 0.25));
    Settle();
    // The gap is the top margin of the row that the drop would go before. Escape has to take it
    // back to 0 at once.
    EXPECT_EQ(row("Three").contentsMargins().top(), FlyoutListDrag::GapHeight);
    PressKey(window, Qt::Key_Escape);
    EXPECT_EQ(row("Three").contentsMargins().top(), 0);
    // The button is still down after Escape. Letting it go over a row must neither drop nor click.
    Release(window, at("Three", 0.25));
    // Three rows further down lies below the last row, and the second drag ends outside the
    // window; neither is a place in the list.
    Drag(window, at("One", 0.5), at("One", 0.5) + QPoint(0, 3 * row("One").height()));
    Drag(window, at("Two", 0.5), QPoint(-40, -40));
    EXPECT_TRUE(ShowsText(menu, "One"));
    EXPECT_EQ(names(), QStringList({"Three", "Two", "One"}));
    // A release that counted as a click on a row would have added that group to the photo, and a
    // card would be here.
    EXPECT_TRUE(panel.List().Cards().empty()) << "no row was clicked";
}

// Page Down through a long list takes the row that has the keys out of the lines that are kept: the keys stay with a
// row on screen, and the arrows go on from there, where they once went to the window and stepped to the next photo.
TEST_F(EffectsPanelTest, MyEffectGroupsKeepTheKeysOnARowOnScreenAsTheyScroll) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    GroupedSavedEffectList groups;
    for (int i = 0; i < 300; ++i)
        groups.push_back(SavedGroup(QString("Look %1").arg(i)));
    // Added in one call, so the store saves the three hundred groups once.
    ASSERT_EQ(Await(store.AddSavedEffectList(std::move(groups))).Change, SavedEffectsChange::Saved);
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    OpenSavedGroups(panel, "Look 0");
    Find(menu, "Look 0").setFocus(Qt::TabFocusReason);
    const QString photo = app.CurrentName();
    // Is satisfied by a row that is scrolled out of view, as long as it exists and is not hidden.
    const auto isInList = [&](const QWidget* widget) {
        return widget && menu.isAncestorOf(widget) && widget->isVisible();
    };
    // Asks for more: some part of the widget must not be clipped away by the scrolled area.
    const auto isOnScreen = [&](const QWidget* widget) {
        return isInList(widget) && !widget->visibleRegion().isEmpty();
    };
    // A row scrolled just out of view keeps the keys, for the arrows to come back from it.
    for (int page = 0; page < 4; ++page) {
        PressKey(app.Window, Qt::Key_PageDown);
        Settle();
        // While paging, the row with the keys may lie just out of view, so only its being in the
        // list is required. A row that was destroyed with the keys would leave them to the window.
        ASSERT_TRUE(isInList(app.Window.focusWidget())) << "page " << page;
    }
    EXPECT_TRUE(isOnScreen(app.Window.focusWidget()));
    EXPECT_FALSE(ShowsText(menu, "Look 0")) << "the first row has scrolled away";
    // An arrow has to bring the keys to a row in view, in both directions.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        PressKey(app.Window, key);
        Settle();
        EXPECT_TRUE(isOnScreen(app.Window.focusWidget()));
    }
    // The same photo is still shown, so no arrow reached the window.
    EXPECT_EQ(app.CurrentName(), photo);
    EXPECT_TRUE(panel.AddMenu().Flyout()->IsOpen());
}

// The list is as wide as its widest name, whatever comes before it: names longer in letters but narrower, or more names
// about as wide as it than the list lays out one by one, in scripts whose letters join.
TEST_F(EffectsPanelTest, MyEffectGroupsAreAsWideAsTheirWidestName) {
    // `before` is a pattern whose %1 takes a number from 0 to `count` - 1, and `widest` is the
    // name that has to show whole.
    struct Case {
        QString before;
        int count;
        QString widest;
    };
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    for (const auto& [before, count, widest] :
         {Case{QString(24, 'i') + " %1", 20, "WWWWWWWWWWWWWWWWWW wide"}, Case{"Look %1", 400, "Look 399"},
          Case{QString::fromUtf8("غروب %1"), 400, QString::fromUtf8("غروب ذهبي دافئ مع ظلال ناعمة")},
          Case{QString::fromUtf8("गर्म %1"), 400, QString::fromUtf8("गर्म शाम की रोशनी क्षत्रिय")}}) {
        SCOPED_TRACE(widest.toStdString());
        GroupedSavedEffectList groups;
        // Leaves out a name equal to the widest: "Look 399" would come from the pattern too, and
        // it is put in separately below.
        for (int i = 0; i < count; ++i)
            if (const QString name = before.arg(i); name != widest)
                groups.push_back(SavedGroup(name));
        // The widest name goes in at place 3, so it is neither the first nor the last that the
        // list measures.
        groups.insert(groups.begin() + 3, SavedGroup(widest));
        // Replaces the whole list, so that no name from the case before decides the width.
        ASSERT_EQ(Await(SavedEffectsManager::AppManager().ReplaceSavedEffectList(std::move(groups))).Change,
                  SavedEffectsChange::Saved);
        OpenSavedGroups(panel, widest);
        Settle();
        const auto& row = Find<MenuRow>(menu, widest);
        // A row gets less than its size hint when its name is cut short, so this comparison tells
        // the two apart.
        EXPECT_GE(row.width(), row.sizeHint().width()) << "the name shows whole";
        panel.AddMenu().Hide();
        Settle();
    }
}

// A name of a thousand letters, as long as a name may be, leaves the list about as wide as forty would: it elides, its
// row's tool tip tells it whole, and the line keeps its buttons within the menu.
TEST_F(EffectsPanelTest, AThousandLetterNameKeepsMyEffectGroupsNarrow) {
    // Sixty times 19 letters makes 1140, which is then cut to the longest name allowed.
    const QString name = QString("Warm evening light ").repeated(60).left(SavedEffectFileBounds::MaxNameLength);
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    for (const QString& saved : {QString("Look"), name})
        ASSERT_EQ(Await(store.AddSavedEffect(SavedGroup(saved))).Change, SavedEffectsChange::Saved);
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = OpenSavedGroups(panel, "Look");
    Settle();
    EXPECT_LE(menu.width(), Theme::Scaled(480));
    auto& row = Find<MenuRow>(menu, name);
    // The row is narrower than its whole text would need, which is what makes the tool tip
    // necessary.
    EXPECT_LT(row.width(), row.sizeHint().width()) << "the name elides";
    EXPECT_THAT(ToolTipOf(row).toStdString(), testing::HasSubstr(name.toStdString()));
    const auto& remove = Find<IconButton>(menu, "Delete " + name);
    // Puts the button's rectangle into the menu's coordinates. All of it has to lie inside, so a
    // button cut off at the edge fails.
    EXPECT_TRUE(menu.contentsRect().contains(QRect(remove.mapTo(&menu, QPoint()), remove.size())));
}

// In a window too narrow for the list, the list takes the menu's width: a long name elides, and its line keeps its
// buttons within the menu.
TEST_F(EffectsPanelTest, MyEffectGroupsInANarrowWindowKeepTheirButtonsWithinTheMenu) {
    const QString wide = "WWWWWWWWWWWWWWWWWW";
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    for (const QString& name : {QString("Look"), wide})
        ASSERT_EQ(Await(store.AddSavedEffect(SavedGroup(name))).Change, SavedEffectsChange::Saved);
    // The window is made narrow before the panel opens, so the menu is laid out for this width
    // from the start.
    app.Window.resize(320, 800);
    EffectsPanel& panel = Open();
    FlyoutMenu& menu = panel.AddMenu().SavedEffectsMenu();
    OpenSavedGroups(panel, wide);
    Settle();
    const auto& row = Find<MenuRow>(menu, wide);
    EXPECT_LT(row.width(), row.sizeHint().width()) << "the name elides";
    const auto& remove = Find<IconButton>(menu, "Delete " + wide);
    // The button's place in the menu's coordinates, to compare with the room that the menu has for
    // its content.
    const QRect button(remove.mapTo(&menu, QPoint()), remove.size());
    EXPECT_TRUE(menu.contentsRect().contains(button)) << "the delete button lies beyond the menu";
}

// In a narrow window the add-effect menu and each of its sub-menus fit what room the window has: none scrolls sideways
// or reaches past the window, and a sub-menu that has too little room beside its opener opens below it, leaving it in
// view. The built-in names show whole, and a saved group's name too long for the window shows whole in its row's tool
// tip.
TEST_F(EffectsPanelTest, TheAddEffectMenuAndItsSubMenusFitANarrowWindow) {
    const QString longName = "Warm evening light with softened shadows, lifted blacks and a faded film grain";
    ASSERT_EQ(Await(SavedEffectsManager::AppManager().AddSavedEffect(SavedGroup(longName))).Change,
              SavedEffectsChange::Saved);
    // The rows of the menu that open a sub-menu: one for each category of the catalogue, and the
    // two for looks and saved groups.
    QStringList subMenus;
    for (const BuiltInEffectCategoryInfo& category : BuiltInEffectDisplayDataLists::EffectCategories())
        subMenus << category.Name;
    subMenus << "Built-in looks" << "My effect groups";
    // Gives the reasons why a flyout does not fit, so an empty list means that it does and a
    // failure prints what is wrong.
    const auto misfits = [this](const FlyoutLayer& layer) {
        QStringList wrong;
        const auto& area = *layer.findChild<ScrollArea*>({}, Qt::FindDirectChildrenOnly);
        // A scroll bar whose maximum is above 0 means that the content is wider than its view, by
        // that many pixels.
        if (const int by = area.horizontalScrollBar()->maximum(); by > 0)
            wrong << QString("scrolls sideways by %1").arg(by);
        if (!app.Window.rect().contains(layer.CardRect()))
            wrong << "reaches past the window";
        return wrong;
    };
    // A sub-menu is known by the row it opened from. Hidden layers are passed over, so null means
    // that this row has no sub-menu open.
    const auto layerOpenedBy = [this](const QWidget& opener) -> FlyoutLayer* {
        for (FlyoutLayer* layer : app.Window.findChildren<FlyoutLayer*>(Qt::FindDirectChildrenOnly))
            if (layer->isVisible() && layer->Opener() == &opener)
                return layer;
        return nullptr;
    };
    EffectsPanel& panel = Open();
    // The same panel and menu are used at all three widths, so each one also tests laying out
    // again after a resize.
    for (const int width : {320, 400, 480}) {
        app.Window.resize(width, 800);
        Settle();
        Click(Find<LinkButton>(panel, "Add effect"));
        QWidget& menu = *panel.AddMenu().Flyout()->Content();
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Built-in looks"); })) << width;
        EXPECT_THAT(misfits(*FlyoutLayer::Containing(&menu)), testing::IsEmpty()) << "the menu at " << width;
        for (const QString& name : subMenus) {
            SCOPED_TRACE(QString("%1 at %2").arg(name).arg(width).toStdString());
            auto& opener = Find<MenuRow>(menu, name);
            // The text elides when it gets a tool tip with its whole name, so an empty tool tip
            // shows that the row has room enough.
            EXPECT_EQ(ToolTipOf(opener), "") << "the row shows whole";
            Click(opener);
            // A sub-menu's rows arrive with it; the saved groups' and the looks' as their lists are read.
            const QString firstRow = name == "My effect groups" ? longName : QString();
            FlyoutLayer* layer = nullptr;
            // Waits for a row and not just for the layer, since an empty flyout would fit any
            // window. For the saved groups it has to be the long name, which comes only once they
            // are read.
            ASSERT_TRUE(WaitUntil([&] {
                layer = layerOpenedBy(opener);
                return layer && (firstRow.isEmpty() ? TryFind<MenuRow>(*layer) : TryFind<MenuRow>(*layer, firstRow));
            }));
            Settle();
            EXPECT_THAT(misfits(*layer), testing::IsEmpty());
            // Beside or below makes no difference here, as long as the two rectangles share no
            // pixel.
            EXPECT_FALSE(layer->CardRect().intersects(QRect(opener.mapTo(&app.Window, QPoint()), opener.size())))
                << "the sub-menu covers its opener";
            for (MenuRow* row : layer->findChildren<MenuRow*>()) {
                if (!row->isVisible())
                    continue;
                // Only the saved group's long name may be cut short, and then its tool tip has to
                // tell it. The other rows need their full width and no tool tip.
                const QString label = NameOf(*row);
                if (label == longName) {
                    EXPECT_THAT(ToolTipOf(*row).toStdString(), testing::HasSubstr(longName.toStdString()));
                } else {
                    EXPECT_EQ(ToolTipOf(*row), "") << label.toStdString() << " elides";
                    EXPECT_GE(row->width(), row->sizeHint().width()) << label.toStdString() << " is squeezed";
                }
            }
            PressKey(app.Window, Qt::Key_Escape);
            ASSERT_EQ(layerOpenedBy(opener), nullptr) << "Escape closes the sub-menu alone";
            // The menu has to stay open, as the next sub-menu is opened from it.
            ASSERT_TRUE(panel.AddMenu().Flyout()->IsOpen());
        }
        // Closed before the next resize, so that "Add effect" can be clicked again and opens the
        // menu at the new width.
        panel.AddMenu().Hide();
        Settle();
    }
}

} // namespace
} // namespace Vistaloom::Testing
