// One settings page over a real workspace.
#pragma once

#include "CoreComponents/Card.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/SettingsPages.h"
#include "Support/Features/EveryFeature.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom::Testing {

class TestPage : public TestWorkspace {
public:
    // The section must be among the pages that these features give, since the entry found is used
    // at once. A test for a page that should be missing has to look at SettingsPages instead.
    explicit TestPage(SettingsPanelSection section, const FeatureRegistry& features = EveryFeature())
        : TestWorkspace({400, 640}), ViewModel({Workspace, features}) {
        const std::vector<SettingsPageEntry> pages = SettingsPages(features);
        Page = std::ranges::find(pages, section, &SettingsPageEntry::Section)->Create(ViewModel);
        area.SetContent(Group(Column({Page, Stretch{}})));
        area.setGeometry(Window.rect());
        area.show();
        Settle();
    }

    Card& CardNamed(const QString& heading) const { return Find<Card>(*Page, heading); }
    bool Shows(const QString& heading) const { return TryFind<Card>(*Page, heading); }
    /// A control of a card; the first of its type unless it is named.
    template <class Control>
    Control& In(const QString& heading, const QString& name = {}) const {
        return Find<Control>(CardNamed(heading), name);
    }
    // What this window uses now, including changes not yet made the default. Saved below gives the
    // defaults shared by the application, so a test can tell an override from a stored value.
    const SessionSettings& Current() const { return Workspace.Settings(); }
    const AppSettings& Saved() const { return Workspace.SettingsManager().SavedAppSettings(); }

    SettingsViewModel ViewModel;
    SettingsForm* Page = nullptr;

private:
    // As a member it is destroyed before the base class's window, which is its parent, so the
    // window does not delete it a second time.
    ScrollArea area{nullptr, &Window};
};

} // namespace Vistaloom::Testing
