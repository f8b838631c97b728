// The effects panel and its add-effect menu as the assembled program wires them to the library of saved effects.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/TextBox.h"
#include "CoreDialogs/DialogBase.h"
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/TemperatureAndTintEffectData.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Launch/AppWindowingHelper.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/Editors/EffectFileRow.h"
#include "Panels/Effects/Editors/Texture/BlendWithTextureEffectEditor.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/SaveGroupedEffectDialogs.h"
#include "Panels/Effects/StandardEffectComponentOuter.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/PrivateApplications.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include <map>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

std::vector<QString> Names(const GroupedSavedEffectList& groups) {
    std::vector<QString> names;
    for (const GroupedSavedEffectPtr& group : groups)
        names.push_back(group->Name);
    return names;
}

class EffectsInTheProgram : public testing::Test {
protected:
    EffectsInTheProgram() {
        Await(AppSettingsManager::AppManager().ResetSettings());
        // The library outlives a test in its process: each starts from an empty one.
        Await(SavedEffectsManager::AppManager().ClearSavedEffectList());
        folder.Write("img1.jpg", MakeJpeg({.Color = Qt::gray}));
    }

    static void AddToLibrary(const GroupedSavedEffectPtr& group) {
        ASSERT_EQ(Await(SavedEffectsManager::AppManager().AddSavedEffect(group)).Change, SavedEffectsChange::Saved);
    }

    /// Starts the program on a picture and opens the effects panel.
    EffectsPanel& Start() {
        app.emplace();
        Await(app->DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
        window = app->Windows().front().get();
        window->resize(1200, 800);
        if (!WaitUntil([&] { return Session().CurrentFile() != nullptr; }))
            throw std::runtime_error("The picture is not shown.");
        PressKey(*window, Qt::Key_A, Qt::AltModifier);
        // The panel takes effects once the picture that they are for is shown; until then its link is disabled, and
        // what a test adds would be dropped as a user's click would be.
        if (!WaitUntil([&] {
                const auto* panel = TryFind<EffectsPanel>(*window);
                const LinkButton* add = panel ? TryAddEffectButton(*panel) : nullptr;
                return add && add->isEnabled();
            }))
            throw std::runtime_error("The effects panel does not open, or takes no effect.");
        return Find<EffectsPanel>(*window);
    }
    PhotoSession& Session() const { return window->Page().Workspace().Session(); }
    CombinedWorkspace& Workspace() const { return window->Page().Workspace(); }

    /// The panel's own, not that of a group's card.
    static LinkButton* TryAddEffectButton(const EffectsPanel& panel) {
        for (LinkButton* button : panel.findChildren<LinkButton*>()) {
            QWidget* above = button;
            while (above && above != &panel && !qobject_cast<GroupedEffectComponent*>(above))
                above = above->parentWidget();
            if (above == &panel && button->isVisible() && button->text() == "Add effect")
                return button;
        }
        return nullptr;
    }
    static LinkButton& AddEffectButton(const EffectsPanel& panel) {
        if (LinkButton* button = TryAddEffectButton(panel))
            return *button;
        throw std::runtime_error("The panel has no add button.");
    }
    /// Opens the menu's sub-menu of that name.
    static FlyoutMenu& OpenSubMenu(EffectsPanel& panel, const QString& name) {
        Click(AddEffectButton(panel));
        // The menu opens as its lists come in: its rows are there to click once it shows them.
        const auto shows = [&] {
            const CustomFlyout* flyout = panel.AddMenu().Flyout();
            return flyout && TryFind(*flyout->Content(), name);
        };
        if (!WaitUntil(shows))
            throw std::runtime_error("The menu lacks " + name.toStdString());
        Click(*panel.AddMenu().Flyout()->Content(), name);
        return name == "Built-in looks" ? panel.AddMenu().BuiltInSavedEffectsMenu()
                                        : panel.AddMenu().SavedEffectsMenu();
    }
    static void AddFromMenu(EffectsPanel& panel, const QString& subMenu, const QString& group) {
        FlyoutMenu& menu = OpenSubMenu(panel, subMenu);
        if (!WaitUntil([&] { return ShowsText(menu, group); }))
            throw std::runtime_error("The menu lacks " + group.toStdString());
        Click(menu, group);
    }
    /// Each top card as its kind and title.
    static QStringList Cards(const EffectsPanel& panel) {
        QStringList cards;
        for (EffectComponentBase* card : panel.List().Cards())
            if (auto* group = qobject_cast<GroupedEffectComponent*>(card))
                cards << "group " + group->NameButton().text();
            else if (auto* single = qobject_cast<StandardEffectComponentOuter*>(card))
                cards << single->Title();
        return cards;
    }
    void Add(EffectsPanel& panel, const EffectDataPtr& effect) {
        Q_EMIT panel.AddMenu().AddEffectRequested(effect, nullptr, SavedEffectSourceNone, false, false);
    }
    /// What reaches past the right edge of the panel's view, which never scrolls sideways.
    static QStringList WiderThanThePanel(const EffectsPanel& panel) {
        QScrollArea* area = nullptr;
        for (auto* candidate : panel.findChildren<QScrollArea*>())
            if (candidate->widget() && candidate->widget()->isAncestorOf(&panel.List()))
                area = candidate;
        if (!area)
            throw std::runtime_error("The list does not scroll.");
        QStringList wide;
        if (area->horizontalScrollBar()->maximum() > 0)
            wide << QString("the panel, which scrolls sideways by %1").arg(area->horizontalScrollBar()->maximum());
        // Each card by its title and depth, with what reaches furthest.
        const QWidget& view = *area->viewport();
        std::map<QString, int> past;
        for (const QWidget* widget : panel.List().findChildren<QWidget*>()) {
            const int right = widget->mapTo(&view, QPoint(widget->width(), 0)).x();
            if (!widget->isVisibleTo(&panel) || right <= view.width())
                continue;
            QString card;
            for (const QWidget* above = widget; above != &panel; above = above->parentWidget())
                if (auto* single = qobject_cast<const StandardEffectComponentOuter*>(above); single && card.isEmpty())
                    card = single->Title();
                else if (qobject_cast<const GroupedEffectComponent*>(above))
                    card += " in a group";
            past[card] = std::max(past[card], right - view.width());
        }
        for (const auto& [card, by] : past)
            wide << QString("%1 by %2").arg(card).arg(by);
        return wide;
    }
    const DialogBase* OpenDialog() const { return qobject_cast<const DialogBase*>(Workspace().CurrentlyOpenDialog()); }

    TemporaryFolder folder;
    std::optional<App> app;
    MainWindow* window = nullptr;
};

TEST_F(EffectsInTheProgram, UngroupedUngroupsTheUsersGroupsButNeverABuiltInLook) {
    AppSettings settings = AppSettingsManager::AppManager().Settings();
    settings.SavedSessionSettings.EffectsSettings.SavedEffectGroupExpandState =
        GroupedEffectInitialExpandState::Ungrouped;
    ASSERT_TRUE(Await(AppSettingsManager::AppManager().UpdateSettings(settings)));
    AddToLibrary(SavedGroup("Warm look"));
    EffectsPanel& panel = Start();

    AddFromMenu(panel, "Built-in looks", "Sepia");
    ASSERT_TRUE(WaitUntil([&] { return Cards(panel) == QStringList{"group Sepia"}; }))
        << Cards(panel).join(", ").toStdString();
    AddFromMenu(panel, "My effect groups", "Warm look");
    EXPECT_TRUE(WaitUntil([&] { return Cards(panel) == QStringList({"group Sepia", "Exposure"}); }))
        << Cards(panel).join(", ").toStdString();
}

// "Saved groups are added" is for the user's groups and those from files; a built-in look arrives collapsed.
TEST_F(EffectsInTheProgram, ABuiltInLookArrivesCollapsedWhateverSavedGroupsDo) {
    for (const auto addedAs : {GroupedEffectInitialExpandState::Expanded, GroupedEffectInitialExpandState::Ungrouped}) {
        SCOPED_TRACE(static_cast<int>(addedAs));
        AppSettings settings = AppSettingsManager::AppManager().Settings();
        settings.SavedSessionSettings.EffectsSettings.SavedEffectGroupExpandState = addedAs;
        ASSERT_TRUE(Await(AppSettingsManager::AppManager().UpdateSettings(settings)));
        AddToLibrary(SavedGroup("Mine"));
        EffectsPanel& panel = Start();
        const auto isCollapsed = [&](std::size_t card) {
            return panel.List().Cards()[card]->ComponentBaseViewModel().IsCollapsed();
        };

        AddFromMenu(panel, "Built-in looks", "Vivid");
        ASSERT_TRUE(WaitUntil([&] { return Cards(panel) == QStringList{"group Vivid"}; }));
        EXPECT_TRUE(isCollapsed(0));
        AddFromMenu(panel, "My effect groups", "Mine");
        ASSERT_TRUE(WaitUntil([&] { return Cards(panel).size() == 2; }));
        if (addedAs == GroupedEffectInitialExpandState::Expanded)
            EXPECT_FALSE(isCollapsed(1)) << "the user's group follows the setting";

        // Into the look's own card, whose menu has closed by the time that the look's effects are made.
        auto& vivid = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front());
        vivid.ToggleIsCollapsed(false);
        Click(Find<LinkButton>(vivid, "Add effect"));
        Click(*panel.AddMenu().Flyout()->Content(), "Built-in looks");
        FlyoutMenu& looks = panel.AddMenu().BuiltInSavedEffectsMenu();
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(looks, "Warm"); }));
        Click(looks, "Warm");
        ASSERT_TRUE(WaitUntil([&] { return vivid.List().Cards().size() == 3; }));
        EXPECT_TRUE(vivid.List().Cards().back()->ComponentBaseViewModel().IsCollapsed());
        EXPECT_EQ(Cards(panel).size(), 2) << "the panel took nothing";
        app.reset();
        Await(SavedEffectsManager::AppManager().ClearSavedEffectList());
    }
}

// The number boxes of a card share one width, the widest that their values ask for, so that they line up and the
// sliders beside them keep one length.
TEST_F(EffectsInTheProgram, TheNumberBoxesOfACardShareOneWidth) {
    EffectsPanel& panel = Start();
    Q_EMIT panel.AddMenu().AddEffectRequested(TemperatureAndTintEffectData::Create(), nullptr, SavedEffectSourceNone,
                                              false, false);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<TextBox>(panel, "Tint") != nullptr; }));
    auto& temperature = Find<TextBox>(panel, "Temperature");
    auto& tint = Find<TextBox>(panel, "Tint");
    for (const QString& value : {QStringLiteral("-12.34567"), QStringLiteral("5")}) {
        Enter(tint, value);
        Settle();
        ASSERT_EQ(tint.text(), value);
        EXPECT_EQ(temperature.width(), tint.width()) << "with a tint of " << value.toStdString();
        EXPECT_EQ(Find<CustomSlider>(panel, "Temperature").width(), Find<CustomSlider>(panel, "Tint").width())
            << "with a tint of " << value.toStdString();
    }
}

// In a window of the least width every kind's card fits the panel, alone and nested four groups deep, also once a
// hue-saturation card shows a picked centre hue and a levels card typed levels with all their decimals.
TEST_F(EffectsInTheProgram, NoCardIsWiderThanThePanelAtItsNarrowest) {
    EffectsPanel& panel = Start();
    window->resize(window->minimumSize().width(), 800);
    for (const EffectDescriptor* kind : BuiltInEffects()) {
        Add(panel, kind->Create());
        EffectDataPtr nested = kind->Create();
        for (int depth = 0; depth < 4; ++depth) {
            auto group = std::make_shared<GroupedEffectData>();
            group->Name = QString("Depth %1").arg(4 - depth);
            group->SetEffectList({nested});
            nested = group;
        }
        Add(panel, nested);
    }
    ASSERT_TRUE(WaitUntil([&] { return panel.List().CardCount() == 2 * int(BuiltInEffects().size()); }));
    Settle();
    EXPECT_THAT(WiderThanThePanel(panel), testing::IsEmpty());

    const auto cardsOf = [&panel](const QString& title) {
        QList<StandardEffectComponentOuter*> cards;
        for (auto* card : panel.List().findChildren<StandardEffectComponentOuter*>())
            if (card->Title() == title)
                cards << card;
        return cards;
    };
    for (auto* hues : cardsOf("Hue-saturation")) {
        Choose(Find<QComboBox>(*hues, "Colors to change"), "Reds");
        Enter(Find<TextBox>(*hues, "Centre hue"), "54.285714286");
        EXPECT_EQ(Find<TextBox>(*hues, "Centre hue").text(), "54.28571");
    }
    // The boxes of the levels hold five decimals each, and wrap where the card has no room for three in a line.
    for (auto* levels : cardsOf("Levels")) {
        Enter(Find<TextBox>(*levels, "Input black point"), "123.456789");
        Enter(Find<TextBox>(*levels, "Input white point"), "234.567891");
        EXPECT_EQ(Find<TextBox>(*levels, "Input black point").text(), "123.45679");
    }
    Settle();
    EXPECT_THAT(WiderThanThePanel(panel), testing::IsEmpty());
}

// In the cards of a colour the boxes of the number rows line up with those of the colour's channels; the channel of
// levels and curves is chosen in a box that spans the card as the other choices do.
TEST_F(EffectsInTheProgram, TheBoxesOfAColorCardLineUpAndTheChannelSpansTheCard) {
    EffectsPanel& panel = Start();
    window->resize(480, 800);
    const auto kind = [](std::string_view name) {
        return (*std::ranges::find(BuiltInEffects(), name, &EffectDescriptor::Kind))->Create();
    };
    for (const char* name : {"Colorize", "Tint", "BlendWithColor", "Levels", "Curves"})
        Add(panel, kind(name));
    ASSERT_TRUE(WaitUntil([&] { return panel.List().CardCount() == 5; }));
    Settle();
    const auto card = [&](const QString& title) -> QWidget& {
        for (auto* single : panel.List().findChildren<StandardEffectComponentOuter*>())
            if (single->Title() == title)
                return *single;
        throw std::runtime_error("No card " + title.toStdString());
    };
    const auto edges = [&panel](const QWidget& widget) {
        return std::pair(widget.mapTo(&panel, QPoint()).x(), widget.mapTo(&panel, QPoint(widget.width(), 0)).x());
    };
    const struct {
        QString Card;
        QStringList Boxes;
    } colors[] = {
        {"Colorize", {"Strength"}}, {"Tint", {"Strength"}}, {"Blend with color", {"Color opacity", "Picture opacity"}}};
    for (const auto& c : colors)
        for (const QString& name : c.Boxes)
            for (const char* channel : {"Hue", "Saturation", "Lightness", "Alpha"})
                EXPECT_EQ(edges(Find<TextBox>(card(c.Card), name)), edges(Find<TextBox>(card(c.Card), channel)))
                    << c.Card.toStdString() << ": " << name.toStdString() << " and " << channel;

    // At the panel's usual width the boxes of the three input levels stand side by side, each under its handle.
    window->resize(1200, 800);
    Settle();
    const auto top = [&](const char* box) { return Find<TextBox>(card("Levels"), box).mapTo(&panel, QPoint()).y(); };
    EXPECT_EQ(top("Input gamma"), top("Input black point"));
    EXPECT_EQ(top("Input white point"), top("Input black point"));
    // Each box is named above it, and all are as wide, on one line or on a line each.
    for (const int width : {1200, 340}) {
        window->resize(width, 800);
        Settle();
        for (const char* box : {"Input black point", "Input gamma", "Input white point", "Output black point"}) {
            const TextBox& text = Find<TextBox>(card("Levels"), box);
            EXPECT_EQ(text.width(), Find<TextBox>(card("Levels"), "Output white point").width()) << box;
            const auto captions = card("Levels").findChildren<QLabel*>();
            EXPECT_TRUE(std::ranges::any_of(captions, [&](const QLabel* caption) {
                return caption->buddy() == &text && caption->isVisible() &&
                       caption->mapTo(&panel, QPoint(0, caption->height())).y() <= text.mapTo(&panel, QPoint()).y();
            })) << box;
        }
    }
    window->resize(1200, 800);
    Settle();

    for (const QString title : {"Levels", "Curves"}) {
        QWidget& tone = card(title);
        const auto [channelLeft, channelRight] = edges(Find<QComboBox>(tone, "Channel"));
        const auto [choiceLeft, choiceRight] = edges(Find<QComboBox>(tone, "Works in"));
        EXPECT_EQ(channelLeft, choiceLeft) << title.toStdString();
        EXPECT_EQ(channelRight, choiceRight) << title.toStdString();
    }
}

// A long name wraps in "Save effect group": nothing reaches past the dialog, which never scrolls sideways.
TEST_F(EffectsInTheProgram, SaveEffectGroupWrapsALongNameAndNeverScrollsSideways) {
    const QString name = "Evening light over the harbour, warm and soft, v2.1";
    AddToLibrary(SavedGroup(name));
    EffectsPanel& panel = Start();
    AddFromMenu(panel, "My effect groups", name);
    ASSERT_TRUE(WaitUntil([&] { return panel.List().CardCount() == 1; }));
    auto& group = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front());
    ASSERT_TRUE(WaitUntil([&] { return group.AssociatedSavedEffectData() != nullptr; }));
    group.Save();
    ASSERT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == "Save effect group"; }));
    Settle();
    const auto& dialog = dynamic_cast<const SaveGroupedEffectDialog&>(*OpenDialog());
    EXPECT_EQ(dialog.GroupedEffectName(), name);
    ASSERT_TRUE(dialog.OverwriteBox().isVisible());
    for (const QScrollArea* area : dialog.findChildren<QScrollArea*>())
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    for (const QWidget* control :
         {static_cast<QWidget*>(&dialog.NameBox()), static_cast<QWidget*>(&dialog.OverwriteBox())})
        EXPECT_LE(control->mapTo(&dialog, QPoint(control->width(), 0)).x(), dialog.width())
            << NameOf(*control).toStdString();
    EXPECT_GT(dialog.OverwriteBox().height(), dialog.NameBox().height()) << "the long line wraps";
    Click(const_cast<SaveGroupedEffectDialog&>(dialog), "Cancel");
}

TEST_F(EffectsInTheProgram, EnterClosesBothNameEditorsAndTheMenuShowsARenameAtOnce) {
    AddToLibrary(SavedGroup("Warm look"));
    EffectsPanel& panel = Start();

    // The group's own name, unchanged.
    AddFromMenu(panel, "Built-in looks", "Sepia");
    ASSERT_TRUE(WaitUntil([&] { return panel.List().Cards().size() == 1; }));
    auto& card = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front());
    Click(card.NameButton());
    ASSERT_TRUE(card.NameTextBox().isVisible());
    PressKey(*window, Qt::Key_Return);
    EXPECT_FALSE(card.NameTextBox().isVisible());
    EXPECT_TRUE(card.NameButton().isVisible());
    EXPECT_EQ(card.NameButton().text(), "Sepia");

    // A saved group's name in the menu: Enter without a change, then a rename.
    FlyoutMenu& menu = OpenSubMenu(panel, "My effect groups");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Warm look"); }));
    Click(menu, "Rename Warm look");
    auto& nameBox = Find<TextBox>(menu, "New name of Warm look");
    PressKey(*window, Qt::Key_Return);
    EXPECT_FALSE(nameBox.isVisible());
    EXPECT_TRUE(ShowsText(menu, "Warm look"));

    Click(menu, "Rename Warm look");
    Enter(Find<TextBox>(menu, "New name of Warm look"), "Cold look");
    // The renamed row takes the place of the old one, which goes once the menu has settled.
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(menu, "Cold look") && !ShowsText(menu, "Warm look"); }));
    // The row shows the new name before the library has saved it.
    EXPECT_TRUE(
        WaitUntil([] { return SavedEffectsManager::AppManager().GetSavedEffectList().front()->Name == "Cold look"; }));
}

// The lines of the groups stay as the list changes: the menu keeps its scroll position and width, and a new name shows
// before it is saved.
TEST_F(EffectsInTheProgram, ARenameADeleteAndAMoveKeepTheMenusPlaceAndWidth) {
    AppSettings settings = AppSettingsManager::AppManager().Settings();
    settings.SavedSessionSettings.EffectsSettings.ShowDeleteSavedEffectWarningDialog = false;
    ASSERT_TRUE(Await(AppSettingsManager::AppManager().UpdateSettings(settings)));
    GroupedSavedEffectList groups;
    for (int i = 0; i < 60; ++i)
        groups.push_back(SavedGroup(QString("Look %1").arg(i, 2, 10, QChar('0'))));
    ASSERT_EQ(Await(SavedEffectsManager::AppManager().AddSavedEffectList(groups)).Change, SavedEffectsChange::Saved);
    EffectsPanel& panel = Start();
    FlyoutMenu& menu = OpenSubMenu(panel, "My effect groups");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Look 30"); }));
    QWidget* above = &menu;
    while (above && !qobject_cast<QScrollArea*>(above))
        above = above->parentWidget();
    ASSERT_TRUE(above) << "the menu does not scroll";
    QScrollBar& scroll = *static_cast<QScrollArea*>(above)->verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0);
    const auto row = [&](const QString& text) {
        for (MenuRow* row : menu.findChildren<MenuRow*>())
            if (row->isVisible() && row->text() == text)
                return row;
        return static_cast<MenuRow*>(nullptr);
    };
    MenuRow* const kept = row("Look 30");
    static_cast<QScrollArea*>(above)->ensureWidgetVisible(kept);
    Settle();
    const int place = scroll.value();
    ASSERT_GT(place, 0);
    const int width = above->width();
    const auto stays = [&] {
        Settle();
        EXPECT_EQ(scroll.value(), place);
        EXPECT_EQ(above->width(), width);
    };
    const auto names = [] { return Names(SavedEffectsManager::AppManager().GetSavedEffectList()); };

    Click(menu, "Rename Look 30");
    // Of the width of the name that it replaces.
    Enter(Find<TextBox>(menu, "New name of Look 30"), "Look 60");
    EXPECT_EQ(row("Look 60"), kept) << "the new name shows at once, in the same line";
    ASSERT_TRUE(WaitUntil([&] { return names()[30] == "Look 60"; }));
    stays();
    EXPECT_EQ(row("Look 60"), kept);

    Click(menu, "Delete Look 29");
    ASSERT_TRUE(WaitUntil([&] { return names().size() == 59; }));
    // The menu follows the list once the store has told it.
    EXPECT_TRUE(WaitUntil([&] { return !ShowsText(menu, "Look 29"); }));
    stays();

    Await(panel.AddMenu().ReorderSavedEffect(SavedEffectsManager::AppManager().GetSavedEffectList()[0],
                                             SavedEffectsManager::AppManager().GetSavedEffectList()[1], true));
    ASSERT_EQ(names()[1], "Look 00");
    stays();
}

// The question names the group in quotes, which keep a name that ends in marks of its own apart from the sentence.
TEST_F(EffectsInTheProgram, TheQuestionBeforeADeleteQuotesTheGroupsName) {
    AddToLibrary(SavedGroup("A group with odd chars!!!"));
    EffectsPanel& panel = Start();
    FlyoutMenu& menu = OpenSubMenu(panel, "My effect groups");
    Click(menu, "Delete A group with odd chars!!!");
    EXPECT_TRUE(WaitUntil([&] {
        return ShowsText(*window, "Are you sure you want to delete the saved effect \"A group with odd chars!!!\"?");
    }));
}

TEST_F(EffectsInTheProgram, EscapeClosesTheTopMenuAfterARenameHasRebuiltItsRows) {
    AddToLibrary(SavedGroup("Warm look"));
    EffectsPanel& panel = Start();
    FlyoutMenu& menu = OpenSubMenu(panel, "My effect groups");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Warm look"); }));
    Click(menu, "Rename Warm look");
    Enter(Find<TextBox>(menu, "New name of Warm look"), "Cold look");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Cold look") && !ShowsText(menu, "Warm look"); }));

    PressKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible()) << "the groups' menu is on top";
    EXPECT_TRUE(panel.AddMenu().Flyout()->Content()->isVisible());
    PressKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(panel.AddMenu().Flyout()->Content()->isVisible());
}

TEST_F(EffectsInTheProgram, ACancelThatComesOnceTheLibraryHasTakenAnImportSaysSo) {
    AddToLibrary(SavedGroup("Kept"));
    const std::filesystem::path file = folder.Write(
        "looks.json", WriteJson(WriteSavedEffectListDocument({SavedGroup("Warm"), SavedGroup("Cold")})).toStdString());
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    EffectsPanel& panel = Start();
    const auto dialogTitled = [&](const QString& title) { return OpenDialog() && OpenDialog()->Title() == title; };

    // Cancel is pressed as the library has swapped in the longer list and is writing it.
    bool wasCanceled = false;
    const QMetaObject::Connection late = QObject::connect(&store, &SavedEffectsManager::SavedEffectListChanged, [&] {
        if (store.GetSavedEffectList().size() != 3 || std::exchange(wasCanceled, true))
            return;
        if (WaitUntil([&] { return dialogTitled("Adding"); }))
            Click(const_cast<DialogBase&>(*OpenDialog()), "Cancel");
    });
    FlyoutMenu& menu = OpenSubMenu(panel, "My effect groups");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(menu, "Kept"); }));
    Click(menu, "Import list...");
    AnswerFilePicker(file);
    ASSERT_TRUE(WaitUntil([&] { return dialogTitled("Import saved effect list"); }));
    Click(const_cast<DialogBase&>(*OpenDialog()), "Import");

    ASSERT_TRUE(WaitUntil([&] { return dialogTitled("Too late to cancel"); }));
    QObject::disconnect(late);
    EXPECT_TRUE(wasCanceled);
    EXPECT_EQ(OpenDialog()->Message(), "The list was already added when you pressed Cancel.");
    Click(const_cast<DialogBase&>(*OpenDialog()), "OK");
    EXPECT_EQ(store.GetSavedEffectList().size(), 3u);
    EXPECT_TRUE(WaitUntil([&] { return !store.NeedsSavingOrIsSaving(); }));
}

TEST_F(EffectsInTheProgram, AMovedTextureAsksForAReplacementEveryTime) {
    auto texture = std::make_shared<BlendWithTextureEffectData>();
    texture->TextureFile.File = StorageFile::FromPath(folder.Write("paper.png", MakePng({32, 32}, Qt::white)));
    GroupedEffectData live;
    live.Name = "Paper";
    live.SetEffectList({texture});
    AddToLibrary(CreateGroupedSavedEffectData(live));
    EffectsPanel& panel = Start();

    AddFromMenu(panel, "My effect groups", "Paper");
    ASSERT_TRUE(WaitUntil([&] { return panel.List().Cards().size() == 1; }));
    EXPECT_FALSE(OpenDialog()) << "the texture is where it was";

    std::filesystem::create_directory(folder / "moved");
    std::filesystem::rename(folder / "paper.png", folder / "moved" / "paper.png");
    for (int time = 0; time < 2; ++time) {
        AddFromMenu(panel, "My effect groups", "Paper");
        ASSERT_TRUE(WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == "Warning"; })) << time;
        EXPECT_TRUE(ShowsText(*window, "Select a replacement"));
        Click(*window, "Ignore");
        ASSERT_TRUE(WaitUntil([&] { return !OpenDialog(); }));
    }
}

// Without a file manager or a program for folders, the folder of a card's file and that of the file's own profile say
// so when they cannot be shown.
TEST_F(EffectsInTheProgram, AFolderThatCannotBeShownIsTold) {
    const PrivateApplications desktop;
    auto texture = std::make_shared<BlendWithTextureEffectData>();
    const std::filesystem::path paper = folder.Write("paper.png", MakePng({32, 32}, Qt::white));
    texture->TextureFile = {.File = StorageFile::FromPath(paper), .FilePath = paper};
    EffectsPanel& panel = Start();
    Add(panel, texture);
    const auto told = [&] {
        if (!WaitUntil([&] { return OpenDialog() != nullptr; }))
            return false;
        const bool says = ShowsText(*window, "No program to show the folder was found.");
        Click(*window, "OK");
        return says && WaitUntil([&] { return !OpenDialog(); });
    };

    ASSERT_TRUE(WaitUntil([&] { return TryFind<BlendWithTextureEffectEditor>(*window); }));
    EffectFileRow& row = *Find<BlendWithTextureEffectEditor>(*window).TextureFileRow();
    Click(*row.InfoLink());
    auto* details = row.findChild<CustomFlyout*>();
    ASSERT_TRUE(details && WaitUntil([&] { return details->IsOpen(); }));
    // Its one link, the folder.
    Click(Find<LinkButton>(*details->Content()));
    EXPECT_TRUE(told()) << "the card's file";

    const std::filesystem::path profile = folder.Write("profile.icc", "not a profile");
    const std::shared_ptr<CombinedExtraEffectData> chain = Workspace().Effects().EffectManager().Data();
    chain->ExtraData = std::make_shared<ExtraProcessingEffectData>(ExtraProcessingEffectData{
        .OverrideInputColorSpace = ImageFallbackColorSpaceWithExtra{.Option = ImageFallbackColorSpace::Custom},
        .OverrideInputColorProfileFile = {.File = StorageFile::FromPath(profile), .FilePath = profile}});
    Workspace().Effects().HandleEffectPropertiesUpdated(true, true, true);
    Click(panel, "Show advanced options");
    ASSERT_TRUE(WaitUntil([&] { return TryFind(panel, "Show in folder"); }));
    Click(panel, "Show in folder");
    EXPECT_TRUE(told()) << "the file's own profile";
}

} // namespace
} // namespace Vistaloom::Testing
