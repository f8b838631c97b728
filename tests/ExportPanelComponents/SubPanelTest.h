// A sub-panel in a real window over real files, with its defaults loaded.
#pragma once

#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPanelComponents/ExportSubPanelBase.h"
#include "Support/Workspace/TestWorkspace.h"

#include <fstream>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {

namespace fs = std::filesystem;

inline std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <class SubPanel>
class SubPanelTest : public testing::Test, public TestWorkspace {
protected:
    void Show(SubPanel& subPanel) {
        Await(subPanel.EnsureInitialDefaultsAreLoaded());
        Await(subPanel.Destination().EnsureInitialDefaultsAreLoaded());
        subPanel.SetIsVisible(true);
    }
    /// Outputs go into `out`, which the quick button then uses.
    fs::path ChooseOutputFolder(ExportSubPanelBase& subPanel) {
        const fs::path out = Folder.Path() / "out";
        fs::create_directories(out);
        subPanel.Destination().LoadDestinationOptions(
            ExportDestinationOptions{.ChooseExportFolder = true, .SelectedExportFolder = StorageFolder::FromPath(out)});
        return out;
    }
};

} // namespace Vistaloom::Testing
