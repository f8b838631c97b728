// What the export panel's three sub-panels share: the choices that follow the user from one sub-panel to the next,
// and how a sub-panel hands them over. Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"
#include "ExportEngine/ExportCustomFilesOptions.h"
#include "ExportEngine/Profiles/ExportRenameProfile.h"

#include <QString>

#include <optional>

namespace Vistaloom {

/// The files, the name typed for a single file, the naming pattern and the destination of a sub-panel.
struct ExportSubPanelCommonOptions {
    OutputFileSelectionOption FileSelectionOption = OutputFileSelectionOption::Current;
    /// Whether the outputs are renamed, which the typed name needs.
    bool IsRenameOn = false;
    /// As typed.
    QString SingleInputOutputFileNameBase;
    std::optional<ExportRenameProfile> RenameProfile;
    std::optional<ExportDestinationOptions> DestinationOptions;
};

class IExportSubPanel {
public:
    virtual ~IExportSubPanel() = default;
    /// None before the sub-panel is built.
    virtual std::optional<ExportSubPanelCommonOptions> GetExportSubPanelCommonOptions() const = 0;
    virtual void LoadExportSubPanelCommonOptions(const ExportSubPanelCommonOptions& options) = 0;
};

} // namespace Vistaloom
