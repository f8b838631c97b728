// A file that an effect refers to (a texture, a colour profile), with the name and folder that the editor shows.
// Changing it changes the effect's assets.
#pragma once

#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class FileRow : public EffectViewModelRow {
public:
    FileRow(EffectViewModelBase& owner, std::string_view parameterName, Listing listing = Listed);

    const EffectAssetFile& File() const { return file; }
    const std::filesystem::path& FilePath() const { return file.FilePath; }
    const QString& FileName() const { return fileName; }
    const QString& FolderPath() const { return folderPath; }
    bool FailedToLoad() const { return file.FailedToLoad; }
    bool CanOpenFolder() const { return !file.FilePath.empty(); }

    /// Applies the four values as one change and says whether any differed. With `raise`, a change is reported with
    /// its assets changed.
    bool SetFile(StorageFilePtr storageFile, std::filesystem::path path, DateTimeOffset timeStamp, bool failedToLoad,
                 bool raise = true);
    /// No file, the default's time stamp.
    bool Clear(bool raise = true);

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;

private:
    const EffectParameter& parameter;
    EffectAssetFile file;
    QString fileName;
    QString folderPath;
};

} // namespace Vistaloom
