// Reads the properties and makes the thumbnails of the files around a grid's view. Only a few requests wait at a time,
// so those for the main image are never far back in the queue, and a scroll takes effect at once. Interface thread.
#pragma once

#include "Storage/Thumbnails/ThumbnailScheduler.h"

#include <unordered_set>

namespace Vistaloom {

struct ImageGridNearbyFiles;

class ImageGridFileDataLoader : public QObject {
    Q_OBJECT

public:
    explicit ImageGridFileDataLoader(CustomStorageFileMediaLoader& loader);
    ~ImageGridFileDataLoader() override;

    ThumbnailScheduler& Thumbnails() { return thumbnails; }
    const ThumbnailScheduler& Thumbnails() const { return thumbnails; }

    /// Asks for the next few things that are missing. Call it again when properties have been loaded.
    void Load(const ImageGridNearbyFiles& files, bool needsExtraProperties);
    void CancelAllFileLoading();

private:
    using Requested = std::unordered_set<const CustomFile*>;

    void Queue(const CustomFileList& files, CustomFilePart part, CustomFileLoadDataPriority priority,
               std::size_t limit);
    void Withdraw(CustomFilePart part, const CustomFileList& keep);
    Requested& RequestedFor(CustomFilePart part);

    CustomStorageFileMediaLoader& loader;
    ThumbnailScheduler thumbnails;
    Requested basicPropertiesQueued;
    Requested extraPropertiesQueued;
};

} // namespace Vistaloom
