#include "ImageGridComponent/ImageGridFileDataLoader.h"

#include "ImageGridComponent/Layout/ImageGridItemsManager.h"
#include "Storage/CustomStorageFileMediaLoader.h"

namespace Vistaloom {

namespace {

constexpr std::size_t maxBasicPropertiesLoading = 20;
/// Leaves the loader room for the files that a scroll brings into view.
constexpr std::size_t maxBasicPropertiesLoadingBeyond = 6;
constexpr std::size_t maxExtraPropertiesLoading = 10;

} // namespace

ImageGridFileDataLoader::ImageGridFileDataLoader(CustomStorageFileMediaLoader& loader)
    : loader(loader), thumbnails(loader) {}

ImageGridFileDataLoader::~ImageGridFileDataLoader() {
    CancelAllFileLoading();
}

void ImageGridFileDataLoader::Load(const ImageGridNearbyFiles& files, bool needsExtraProperties) {
    using enum CustomFilePart;
    using enum CustomFileLoadDataPriority;

    CustomFileList measured;
    std::ranges::copy_if(files.Near, std::back_inserter(measured),
                         [](const CustomFilePtr& file) { return file->BasicMediaProperties() != nullptr; });
    thumbnails.SetWanted({measured.begin(), measured.end()});

    CustomFileList nearby = files.Near;
    nearby.insert(nearby.end(), files.Beyond.begin(), files.Beyond.end());
    Withdraw(BasicProperties, nearby);
    Withdraw(ExtraProperties, needsExtraProperties ? measured : CustomFileList());

    Queue(files.Near, BasicProperties, Medium, maxBasicPropertiesLoading);
    Queue(files.Beyond, BasicProperties, Low, maxBasicPropertiesLoadingBeyond);
    if (needsExtraProperties)
        Queue(measured, ExtraProperties, Medium, maxExtraPropertiesLoading);
    loader.ProcessAwaitingLoadFileData();
}

void ImageGridFileDataLoader::CancelAllFileLoading() {
    thumbnails.SetWanted({});
    loader.CancelLoadingIfNotInList({}, this);
}

void ImageGridFileDataLoader::Queue(const CustomFileList& files, CustomFilePart part,
                                    CustomFileLoadDataPriority priority, std::size_t limit) {
    const auto finish = [self = QPointer(this)](const CustomFileDataLoadResultExtra& result) {
        if (self && !result.IsStillLoading)
            self->RequestedFor(result.FilePart).erase(result.File.get());
    };
    Requested& requested = RequestedFor(part);
    for (const CustomFilePtr& file : files) {
        if (requested.size() >= limit)
            return;
        // It is noted first, since the answer may come from inside the call.
        if (file->GetLoadState(part) == CustomFileDataLoadState::Unloaded && requested.insert(file.get()).second)
            loader.QueueLoadFileData(file, part,
                                     {.Owner = this, .Priority = priority, .ImmediateLoadCallback = finish});
    }
}

/// Reads that were asked for around an earlier view would keep those for the present one waiting. Those that have
/// begun are left to end, and all of them free their places as they report back.
void ImageGridFileDataLoader::Withdraw(CustomFilePart part, const CustomFileList& keep) {
    if (!RequestedFor(part).empty())
        loader.CancelLoadingIfNotInList(keep, this, part);
}

ImageGridFileDataLoader::Requested& ImageGridFileDataLoader::RequestedFor(CustomFilePart part) {
    return part == CustomFilePart::BasicProperties ? basicPropertiesQueued : extraPropertiesQueued;
}

} // namespace Vistaloom
