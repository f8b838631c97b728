/*
 * Keeps one file parameter of an effect together with the texts of its file name and folder.
 * Loading and clearing both go through SetFile, which compares each incoming value with the held
 * record, so several differences lead to one notice. Write hands the whole record back to the
 * parameter.
 */
#include "Panels/Effects/ViewModels/Rows/FileRow.h"

#include "Foundation/FileHelper.h"
#include "Platform/PathText.h"

namespace Vistaloom {

FileRow::FileRow(EffectViewModelBase& owner, std::string_view parameterName, Listing listing)
    : EffectViewModelRow(owner, listing), parameter(RequireParameter(owner.Descriptor(), parameterName)) {}

bool FileRow::SetFile(StorageFilePtr storageFile, std::filesystem::path path, DateTimeOffset timeStamp,
                      bool failedToLoad, bool raise) {
    bool changed = false;
    if (storageFile != file.File) {
        file.File = std::move(storageFile);
        changed = true;
    }
    if (path != file.FilePath) {
        // Both texts are taken from `path` before it is moved into the record; after the move its
        // content can no longer be relied on.
        fileName = ToDisplayText(path.filename());
        folderPath = ToDisplayText(FileHelper::GetDirectoryName(path));
        file.FilePath = std::move(path);
        changed = true;
    }
    if (timeStamp != file.TimeStamp) {
        file.TimeStamp = timeStamp;
        changed = true;
    }
    if (failedToLoad != file.FailedToLoad) {
        file.FailedToLoad = failedToLoad;
        changed = true;
    }
    // Listeners of the row hear of a change even without `raise`; only the report about the effect
    // depends on it.
    if (changed) {
        NotifyChanged();
        if (raise)
            NotifyEffectUpdated(true);
    }
    return changed;
}

bool FileRow::Clear(bool raise) {
    return SetFile(nullptr, {}, std::get<EffectAssetFile>(parameter.Default()).TimeStamp, false, raise);
}

void FileRow::Load(const IEffectData& effect) {
    EffectAssetFile loaded = std::get<EffectAssetFile>(parameter.Get(effect));
    // A file that was found tells its path when the stored one is missing.
    std::filesystem::path path = loaded.FilePath.empty() ? loaded.Path() : loaded.FilePath;
    SetFile(std::move(loaded.File), std::move(path), loaded.TimeStamp, loaded.FailedToLoad);
}

void FileRow::Write(IEffectData& effect) const {
    parameter.Set(effect, file);
}

} // namespace Vistaloom
