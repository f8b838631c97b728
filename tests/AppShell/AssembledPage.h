// The page of the program's window as it is assembled: every panel, overlay and command that the program has.
#pragma once

#include "AppShell/Features.h"
#include "Support/Page/TestMainPage.h"

namespace Vistaloom::Testing {

class AssembledPage : public TestMainPage {
public:
    explicit AssembledPage(QSize windowSize = {1100, 800}) : TestMainPage(windowSize) {
        Features = CreateFeatureRegistry();
    }

    /// Opens the panel of that type, as its command does, and waits until it is shown.
    template <class Panel>
    Panel& OpenPanel(PanelType type) {
        Workspace().TogglePanel(type, {});
        Panel* panel = nullptr;
        if (!WaitUntil([&] { return (panel = TryFind<Panel>(Window)) != nullptr; }))
            throw std::runtime_error("The panel did not open.");
        Settle();
        return *panel;
    }
};

} // namespace Vistaloom::Testing
