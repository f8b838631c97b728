// The page of the program's window as it is assembled: every panel, overlay and command that the program has.
#pragma once

#include "AppShell/Features.h"
#include "Panels/Export/ExportPanel.h"
#include "Settings/Model/AppSettings.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Page/TestMainPage.h"
#include "Support/SmallFileSystem.h"

namespace Vistaloom::Testing {

class AssembledPage : public TestMainPage {
public:
    explicit AssembledPage(QSize windowSize = {1100, 800}) : TestMainPage(windowSize) {
        Features = CreateFeatureRegistry();
    }

    /// Opens the panel of that type, as its command does, and waits until it is shown: the export panel, until its
    /// options show, which they do once their defaults have come.
    template <class Panel>
    Panel& OpenPanel(PanelType type) {
        Workspace().TogglePanel(type, {});
        Panel* panel = nullptr;
        if (!WaitUntil([&] { return (panel = TryFind<Panel>(Window)) != nullptr; }))
            throw std::runtime_error("The panel did not open.");
        if constexpr (std::is_same_v<Panel, ExportPanel>)
            Await(panel->WhenSubPanelShown());
        Settle();
        return *panel;
    }

    /// Starts the window on "photo.jpg", titled "Ant", on `disk`, with its fields editable at once and without a
    /// question, and with `change` made to the settings too. False when the photo does not show.
    [[nodiscard]] bool LaunchTitledPhotoOn(const SmallFileSystem& disk,
                                           const std::function<void(AppSettings&)>& change = {}) {
        std::filesystem::copy_file(Folder.Write("photo.jpg", MakeJpeg({.Title = "Ant"})), disk / "photo.jpg");
        ChangeAppSettings([&](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = false;
            settings.SavedSessionSettings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
            if (change)
                change(settings);
        });
        Launch({(disk / "photo.jpg").string()});
        return WaitUntilShown("photo.jpg");
    }
};

} // namespace Vistaloom::Testing
