// What the profiles menu and the export panel do with the user around the store of export profiles: store a profile
// by its name, asking before one of that name is replaced; write one profile, or a list, to a file the user picks;
// read one back. Failures are shown; a store blocked by a file it could not read says so. Interface thread.
#pragma once

#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "Platform/Task.h"

class QWidget;

namespace Vistaloom {

class IUIManager;

/// Where the options loaded in the export panel came from.
enum class ExportProfileSource { None = 0, FromFile = 1, FromExportProfileList = 2 };

enum class LoadExportProfileFromFileResultType {
    Success = 0,
    FailedToParseText = 1,
    FailedToReadFile = 2,
    CanceledByUser = 3
};

template <class T>
struct LoadExportProfileFromFileResult {
    LoadExportProfileFromFileResultType ResultType = LoadExportProfileFromFileResultType::CanceledByUser;
    /// Only on success.
    T Result{};
};

namespace ExportProfileHelperWithUI {

/// Profile files are read up to this size.
inline constexpr qsizetype MaxProfileFileSize = 64 << 20;

/// Stores `profile` in place of `toReplace`, or of another of its name once the user agrees, or at the end; then saves.
/// False when nothing was stored. `uiManager` and `confirmTarget` outlive the call.
Task<bool> SaveExportProfile(ExportProfilePtr profile, ExportProfilePtr toReplace, IUIManager* uiManager,
                             QWidget* confirmTarget = nullptr);
/// Saves the store's changes; a write that failed is shown. False then, and while the store is blocked.
Task<bool> SaveExportProfilesOrShowError(IUIManager* uiManager);
/// The list is disabled by a file that could not be read: retry, or overwrite it once the user agrees.
Task<> ShowExportProfileListDisabledByLoadErrorWarning(IUIManager* uiManager);

/// Through a picker in `window`. False when the user cancelled or the file could not be written, which is shown.
Task<bool> SaveExportProfileToFile(ExportProfilePtr profile, IUIManager* uiManager, QWidget* window);
Task<bool> SaveExportProfileListToFile(ExportProfileList profiles, IUIManager* uiManager, QWidget* window);

Task<LoadExportProfileFromFileResult<ExportProfilePtr>> LoadExportProfileFromFile(QWidget* window);
/// A file without a list is no list file.
Task<LoadExportProfileFromFileResult<ExportProfileList>> LoadExportProfileListFromFile(QWidget* window);
/// The "Error" dialog for a file that could not be read or parsed; nothing for a cancelled picker.
Task<> ShowErrorMessageForLoadExportProfileResult(IUIManager* uiManager, LoadExportProfileFromFileResultType type);

} // namespace ExportProfileHelperWithUI

} // namespace Vistaloom
