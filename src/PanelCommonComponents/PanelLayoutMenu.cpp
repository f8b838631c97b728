/*
 * Builds a panel's options menu and writes its choices to the settings. Two constants describe the
 * per-panel settings through function pointers, so that AddChoice can build the buttons and
 * visibility rules for both. A click goes to Save, which stores an edited copy of the settings;
 * when the settings or the main menu announce a change, RefreshNeeded makes each row read its
 * label, value and visibility again. The rows thus follow changes made elsewhere too.
 */
#include "PanelCommonComponents/PanelLayoutMenu.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreComponents/Contracts/IWindowSettings.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Toggles.h"
#include "PanelCommonComponents/PanelSettingsHelper.h"
#include "Settings/Model/AppSettings.h"

namespace Vistaloom {

/// One panel's entry in a per-panel setting, as a number that may be absent.
struct PanelLayoutChoice {
    SettingsGroup Group;
    bool (*IsOffered)(const SessionSettings&, PanelType);
    std::optional<int> (*Get)(const SessionSettings&, PanelType);
    // An absent number removes the panel's entry.
    void (*Set)(SessionSettings&, PanelType, std::optional<int>);
};

namespace {

constexpr PanelLayoutChoice overlap{
    .Group = SettingsGroup::PanelsDoNotOverlapImage,
    .IsOffered =
        [](const SessionSettings& settings, PanelType panel) {
            // The choice for a single panel is offered only while the setting for all panels is
            // off.
            return PanelSettingsHelper::PanelsDoNotOverlapImageAllAppliesToPanels().contains(panel) &&
                   !settings.PanelsDoNotOverlapImageAll;
        },
    .Get = [](const SessionSettings& settings, PanelType panel) -> std::optional<int> {
        // Gives 0 or 1 and is never absent, unlike the position, where a missing entry is a value
        // of its own.
        return settings.PanelsDoNotOverlapImage.contains(panel);
    },
    .Set =
        [](SessionSettings& settings, PanelType panel, std::optional<int> staysBeside) {
            // Erasing first makes 0 and an absent value the same: the panel is simply not in the
            // set.
            settings.PanelsDoNotOverlapImage.erase(panel);
            if (staysBeside == 1)
                settings.PanelsDoNotOverlapImage.insert(panel);
        },
};

constexpr PanelLayoutChoice position{
    .Group = SettingsGroup::PanelPositions,
    .IsOffered =
        [](const SessionSettings& settings, PanelType panel) {
            // A panel that keeps off the image can only be at the side.
            return panel == PanelType::MetadataDetailsPanel && overlap.IsOffered(settings, panel) &&
                   !settings.PanelsDoNotOverlapImage.contains(panel);
        },
    .Get = [](const SessionSettings& settings, PanelType panel) -> std::optional<int> {
        const auto entry = settings.PanelPositions.find(panel);
        return entry == settings.PanelPositions.end() ? std::nullopt : std::optional(static_cast<int>(entry->second));
    },
    .Set =
        [](SessionSettings& settings, PanelType panel, std::optional<int> place) {
            // The old entry must go first, because emplace does not overwrite an existing one.
            settings.PanelPositions.erase(panel);
            if (place)
                settings.PanelPositions.emplace(panel, static_cast<PanelPosition>(*place));
        },
};

// Used both for the row's visibility and by HasEntries, so that the two agree on whether the menu
// has this entry.
bool CanToggleMainMenu(const SessionSettings& settings) {
    return settings.HideMenuOption != HideMenuOption::Never;
}

} // namespace

PanelLayoutMenu::PanelLayoutMenu(PanelType panelType, IUIManagerExtra& uiManager, IWindowSettings& settings)
    : panelType(panelType), settings(settings) {
    AddMainMenuToggle(uiManager);
    AddSeparator();
    AddOverlapChoice();
    AddPositionChoice();
    connect(&settings, &IWindowSettings::SettingsChanged, this, &PanelLayoutMenu::RefreshNeeded);
    connect(&uiManager, &IUIManagerExtra::IsMainMenuOpenChanged, this, &PanelLayoutMenu::RefreshNeeded);
    // The rows are built without label, value or visibility, so this first refresh must come after
    // all of them are connected.
    Q_EMIT RefreshNeeded();
}

bool PanelLayoutMenu::HasEntries(PanelType panelType, const IWindowSettings& settings) {
    // The position needs no test of its own: it is offered only where the overlap choice is, so it
    // never stands alone.
    return CanToggleMainMenu(settings.Settings()) || overlap.IsOffered(settings.Settings(), panelType);
}

void PanelLayoutMenu::AddMainMenuToggle(IUIManagerExtra& uiManager) {
    MenuRow* row = AddCommand("window"_icon, {}, [&uiManager] { uiManager.ToggleMainMenu({}); });
    connect(this, &PanelLayoutMenu::RefreshNeeded, row, [this, row, &uiManager] {
        row->SetLabel(uiManager.IsMainMenuOpen() ? "Hide main menu" : "Show main menu");
        row->setVisible(CanToggleMainMenu(settings.Settings()));
    });
}

void PanelLayoutMenu::AddOverlapChoice() {
    auto* box = new CheckBox("Do not overlap the image");
    AddChoice(overlap, box);
    // `clicked` comes from the user only. The setChecked call in the refresh below does not emit
    // it, so refreshing never saves.
    connect(box, &QCheckBox::clicked, this, [this](bool isChecked) { Save(overlap, isChecked, false); });
    connect(this, &PanelLayoutMenu::RefreshNeeded, box,
            [this, box] { box->setChecked(overlap.Get(settings.Settings(), panelType) == 1); });
}

void PanelLayoutMenu::AddPositionChoice() {
    using Place = std::optional<PanelPosition>;
    auto* box = new OptionComboBox<Place>(PanelSettingsHelper::GetPanelPositionsPositionItems());
    box->setAccessibleName("Position");
    AddChoice(position, Group(Row({new Label("Position"), Stretch{box}})));
    // Choosing the item without a place passes an absent value on, which removes the panel's
    // entry.
    box->OnChosen(this, [this](Place place) {
        Save(position, place ? std::optional(static_cast<int>(*place)) : std::nullopt, false);
    });
    connect(this, &PanelLayoutMenu::RefreshNeeded, box, [this, box] {
        const std::optional<int> place = position.Get(settings.Settings(), panelType);
        box->SetValue(place ? Place(static_cast<PanelPosition>(*place)) : std::nullopt);
    });
}

// `choice` must outlive the menu, since the connections keep a reference to it; both callers pass
// a constant of this file.
void PanelLayoutMenu::AddChoice(const PanelLayoutChoice& choice, QWidget* control) {
    auto* makeDefault = new LinkButton("Make default");
    auto* reset = new LinkButton("Reset");
    QWidget* line = AddControl(Group(Column({control, Row({makeDefault, reset, Stretch{}})})));

    // Saves the value in force again, this time as the default, which clears the group's changed
    // mark.
    connect(makeDefault, &LinkButton::clicked, this,
            [this, &choice] { Save(choice, choice.Get(settings.Settings(), panelType), true); });
    connect(reset, &LinkButton::clicked, this,
            [this, &choice] { Save(choice, choice.Get(SessionSettings::DefaultSettings(), panelType), true); });
    connect(this, &PanelLayoutMenu::RefreshNeeded, line, [=, this, &choice] {
        const SessionSettings& current = settings.Settings();
        // Compares the mark as well as the value, so a difference in the mark alone also brings
        // the buttons up.
        const auto differsFrom = [&](const SessionSettings& other) {
            return choice.Get(current, panelType) != choice.Get(other, panelType) ||
                   current.HasChanged(choice.Group) != other.HasChanged(choice.Group);
        };
        const bool isUnsaved = differsFrom(settings.SavedAppSettings().SavedSessionSettings);
        line->setVisible(choice.IsOffered(current, panelType));
        makeDefault->setVisible(isUnsaved);
        // Reset also shows when nothing is unsaved but the saved choice differs from the built-in
        // one; Make default would have nothing to do then.
        reset->setVisible(isUnsaved || differsFrom(SessionSettings::DefaultSettings()));
    });
}

void PanelLayoutMenu::Save(const PanelLayoutChoice& choice, std::optional<int> value, bool asDefault) {
    AppSettings next = settings.SavedAppSettings();
    // The copy to be stored takes over the session's current settings, so unsaved changes in other
    // groups are carried along, while `saved` keeps the former defaults for the comparison below.
    const SessionSettings saved = std::exchange(next.SavedSessionSettings, settings.Settings());
    SessionSettings& edited = next.SavedSessionSettings;
    choice.Set(edited, panelType, value);
    // The mark covers every panel's entry: taking this one back must not store what was chosen for the others.
    const bool differsFromSaved = choice.Group == overlap.Group
                                      ? edited.PanelsDoNotOverlapImage != saved.PanelsDoNotOverlapImage
                                      : edited.PanelPositions != saved.PanelPositions;
    // If the saved set is empty and the session has panels A and B in it, taking A out leaves B,
    // which still differs, and the mark stays. Taking B out as well makes the sets equal and
    // clears it. With asDefault it is cleared whatever the comparison gives.
    edited.SetHasChanged(choice.Group, !asDefault && differsFromSaved);
    settings.SaveSettings(std::move(next));
}

} // namespace Vistaloom
