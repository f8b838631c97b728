#pragma once

namespace Vistaloom {

enum class SelectFilesAddRemoveOption {
    ReplaceExisting,
    AppendToExisting,
    InsertBeforeCurrentFile,
    InsertAfterCurrentFile
};
enum class SkipSelectFilesDialogOption { Never, IfNoExisting, Always };

/// What the select-files dialog starts with, and when it is skipped.
struct SelectFilesDialogSettings {
    bool IncludeSubfolders = false;
    SelectFilesAddRemoveOption AddRemoveOption = SelectFilesAddRemoveOption::ReplaceExisting;
    SkipSelectFilesDialogOption SkipDialog = SkipSelectFilesDialogOption::Never;

    bool operator==(const SelectFilesDialogSettings&) const = default;
};

} // namespace Vistaloom
