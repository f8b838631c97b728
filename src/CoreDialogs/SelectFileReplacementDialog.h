// Lists files or folders that failed to load, and lets the user pick a replacement for each.
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "Foundation/FilePickerHelper.h"
#include "Platform/StorageItem.h"

namespace Vistaloom {

enum class AllowedReplacementFileType { MatchInput = 0, All = 1, Media = 2, Image = 3, Video = 4 };

struct SelectFileReplacementItem {
    std::filesystem::path InputPath;
    /// When absent, a path without an extension counts as a folder.
    std::optional<bool> IsFolder;
    Vistaloom::AllowedReplacementFileType AllowedReplacementFileType = AllowedReplacementFileType::MatchInput;
    /// What the user picked, or null.
    StorageItemPtr Replacement;
};

class SelectFileReplacementDialog : public DialogBase {
    Q_OBJECT

public:
    SelectFileReplacementDialog(IUIManager* uiManager, std::vector<SelectFileReplacementItem> items,
                                QString pickerIdentifier = FilePickerHelper::MainFilePickerId.toString());

    /// Whether the user accepted the replacements with OK.
    bool Result() const { return result; }
    const std::vector<SelectFileReplacementItem>& Items() const { return items; }

Q_SIGNALS:
    void ReplacementsChanged();

private:
    void AddRow(std::size_t index);
    Task<> PickReplacement(std::size_t index);
    void SetReplacement(std::size_t index, StorageItemPtr replacement);

    std::vector<SelectFileReplacementItem> items;
    QString pickerIdentifier;
    bool result = false;
};

} // namespace Vistaloom
