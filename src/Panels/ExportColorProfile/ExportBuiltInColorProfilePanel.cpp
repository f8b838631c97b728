/*
 * Turns a chosen built-in colour space into ICC bytes and commits them to a file the user picks,
 * one save at a time. SaveToFile drives it: it reads the list, asks for a target, then makes and
 * writes the bytes in a single pool job. The job hands its outcome back as text, empty for
 * success, so that errors are shown from the interface thread. isExporting is the state shared
 * between the steps, and UpdateExportingControls has to follow each change of it, or the button
 * and the "Saving..." text show the previous state.
 */
#include "Panels/ExportColorProfile/ExportBuiltInColorProfilePanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Imaging/Color/BuiltInColorSpaceItems.h"
#include "Imaging/Color/ColorProfile.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/FileCommit.h"
#include "Platform/Pool.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QPushButton>

#include <stdexcept>

namespace Vistaloom {

ExportBuiltInColorProfilePanel::ExportBuiltInColorProfilePanel(const WindowContext& context)
    : PanelBase(PanelType::ExportBuiltInColorProfilePanel, "Export a color profile", context.Workspace,
                context.Workspace.SettingsManager()),
      uiManager(context.Workspace),
      colorSpaceList(new OptionComboBox<BuiltInColorSpaceSetting>(GetBuiltInColorSpaceSettingItems(true, true))),
      saveToFileButton(new QPushButton("Save to a file")),
      exportingText(new Label("Saving...", TextRole::Quiet)) {
    // Gives the list a value from the start; SaveToFile returns without a message when there is
    // none.
    colorSpaceList->setCurrentIndex(0);
    colorSpaceList->setAccessibleName("Color space");
    saveToFileButton->setDefault(true);
    auto* note = new Label("Saves the ICC profile of one of the color spaces that Vistaloom has built in, for use in "
                           "other programs.",
                           TextRole::Quiet);
    note->setWordWrap(true);
    Body().addWidget(note);
    Body().addWidget(new Label("Color space", TextRole::Heading));
    Body().addWidget(colorSpaceList);
    Body().addWidget(Group(Row({saveToFileButton, exportingText, Stretch{}})));
    Body().addStretch();
    connect(saveToFileButton, &QPushButton::clicked, this, &ExportBuiltInColorProfilePanel::SaveToFile);
    UpdateExportingControls();
}

QString ExportBuiltInColorProfilePanel::GetBuiltInColorSpaceCompactName(BuiltInColorSpaceSetting space) {
    using enum BuiltInColorSpaceSetting;
    // The switch has no default, so a compiler that checks enum switches can point out a new
    // colour space without a name. The return below it covers a value outside the enum.
    switch (space) {
    case Srgb: return "sRGB";
    case ScRgb: return "scRGB";
    case XyzD50: return "XYZ-D50";
    case AgfaSwopStandard: return "AgfaSwopStandard-CMYK";
    case AdobeRgb: return "AdobeRGB";
    case AdobeRgbG10: return "AdobeRGB-Linear";
    case DisplayP3G22: return "DisplayP3";
    case DisplayP3G10: return "DisplayP3-Linear";
    case DisplayP3G2084: return "DisplayP3-PQ";
    case Bt2020G22: return "BT2020-sRGB-Curve";
    case Bt2020G10: return "BT2020-Linear";
    case Bt2020G2084: return "BT2020-PQ";
    case SrgbWithHdr: return "sRGB-HDR";
    case DisplayP3G22WithHdr: return "DisplayP3-HDR";
    case Bt2020G22WithHdr: return "BT2020-sRGB-Curve-HDR";
    }
    return "ColorProfile";
}

QByteArray ExportBuiltInColorProfilePanel::GetColorProfileBufferForBuiltInColorSpace(BuiltInColorSpaceSetting space) {
    return ColorProfile::LoadFromColorSpace(space)->IccBytes();
}

void ExportBuiltInColorProfilePanel::UpdateExportingControls() {
    exportingText->setVisible(isExporting);
    saveToFileButton->setEnabled(!isExporting);
}

Task<> ExportBuiltInColorProfilePanel::SaveToFile() {
    const std::optional<BuiltInColorSpaceSetting> space = colorSpaceList->Value();
    if (!space || isExporting)
        co_return;
    // Set before the first co_await. The interface stays alive while the picker is open, and a
    // second call in that time has to find the flag and return.
    isExporting = true;
    UpdateExportingControls();
    const std::optional<std::filesystem::path> target =
        co_await PickSaveFile(window(), {.SettingsIdentifier = "ColorProfilePicker",
                                         .CommitButtonText = "Save",
                                         .FileTypes = {{"ICC profile", {".icc", ".icm"}}},
                                         .SuggestedStartLocation = PickerStartLocation::Home,
                                         .SuggestedFileName = GetBuiltInColorSpaceCompactName(*space).toStdString()});
    if (target) {
        // The job gets its own copies of the colour space and the path, so it touches no widget
        // from the pool.
        const QString failure = co_await RunOnPool([space = *space, target = *target] {
            // Looked up before the commit, because afterwards the file exists either way. The
            // failure text takes this into account.
            const bool isNewFile = !TryGetFileStatus(target);
            try {
                const QByteArray bytes = GetColorProfileBufferForBuiltInColorSpace(space);
                // Thrown inside the try, so a missing profile is reported like a failed write and
                // an existing target is not replaced by an empty file.
                if (bytes.isEmpty())
                    throw std::runtime_error("Could not export profile.");
                CommitFile(target, bytes, NameCollisionOption::ReplaceExisting);
                return QString();
            } catch (const std::exception& error) {
                return ExportCommonMessages::WithWriteFailureReason("An error occurred while exporting the profile.",
                                                                    error, isNewFile);
            }
        });
        if (!failure.isEmpty())
            co_await ShowError(&uiManager, failure);
    }
    // Reached after a cancelled picker and a reported failure as well as after a success, so the
    // button comes back in each case.
    isExporting = false;
    UpdateExportingControls();
}

} // namespace Vistaloom
