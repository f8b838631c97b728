/*
 * Holds the part of a profile row that does not depend on the list's value type: the chosen file,
 * the row that shows it, and the host's cache entry for it. A user's choice arrives in
 * HandleChosen and a loaded one in SetIsCustom directly, which is why only the first raises a
 * signal. File changes pass through SetFile, which updates the shown path and drops cached bytes
 * that belong to another path.
 */
#include "ExportPrintCommonComponents/OutputColorProfileFileRow.h"

#include "CoreComponents/Layout/Rows.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/PathText.h"
#include "SettingsPanelComponents/Rows/ChosenPathRow.h"

#include <QComboBox>

namespace Vistaloom {

OutputColorProfileFileRowBase::OutputColorProfileFileRowBase(QComboBox* comboBox, ColorProfileCacheEntry cacheEntry,
                                                             QWidget* parent)
    : QWidget(parent), comboBox(comboBox), fileRow(new ChosenPathRow({})), cacheEntry(cacheEntry) {
    comboBox->setParent(this);
    setLayout(Column({comboBox, fileRow}));
    fileRow->setVisible(false);
    connect(fileRow, &ChosenPathRow::SelectRequested, this, [this] { SelectColorProfileFile(); });
}

bool OutputColorProfileFileRowBase::SetFile(ExportProfileFileReference newFile) {
    // Compared before the move below, which leaves newFile without its old content.
    const bool changed = newFile.File != file.File || newFile.Path != file.Path;
    file = std::move(newFile);
    fileRow->SetPath(file.Path);
    ForgetCachedProfileIfMoved();
    return changed;
}

void OutputColorProfileFileRowBase::SetCreationCache(ExportImageOptionsCreationCache* cache) {
    creationCache = cache;
}

void OutputColorProfileFileRowBase::ForgetCachedProfileIfMoved() {
    if (!creationCache || !cacheEntry.Path)
        return;
    QString& cachedPath = creationCache->*cacheEntry.Path;
    // With "a.icc" cached and "b.icc" now set, path and bytes are both dropped; setting "a.icc"
    // again keeps them. An entry without a Path member has nothing to drop.
    if (cachedPath != ToStoredText(file.Path)) {
        cachedPath.clear();
        (creationCache->*cacheEntry.Profile).reset();
    }
}

void OutputColorProfileFileRowBase::SetIsCustom(bool isCustom) {
    isFileRowShown = isCustom;
    fileRow->setVisible(isCustom);
}

void OutputColorProfileFileRowBase::HandleChosen(bool isCustom) {
    SetIsCustom(isCustom);
    // Runs before Chosen is raised, so a listener that reads File() finds it empty.
    if (!isCustom)
        SetFile({});
    fileRow->SetError({});
    Q_EMIT Chosen();
}

Task<> OutputColorProfileFileRowBase::SelectColorProfileFile() {
    if (!isFileRowShown)
        co_return;
    const auto path = co_await PickSingleFile(window(), {.SettingsIdentifier = "ColorProfilePicker",
                                                         .CommitButtonText = "Select",
                                                         .FileTypes = {{"Color profiles", {".icc", ".icm"}}},
                                                         .SuggestedStartLocation = PickerStartLocation::Home,
                                                         .SuggestedFileName = {}});
    if (!path)
        co_return;
    // The export reads the file through the same rule: a device or a pipe would hang it.
    const StorageFilePtr chosen = co_await GetExportProfileFile({*path, StorageFile::FromPath(*path)}, nullptr);
    // The earlier file stays set when the new one is refused; only the error text changes.
    if (!chosen) {
        fileRow->SetError("This is not a file that a color profile can be read from.");
        co_return;
    }
    fileRow->SetError({});
    if (SetFile({chosen->Path(), chosen}))
        Q_EMIT FileChosen();
}

} // namespace Vistaloom
