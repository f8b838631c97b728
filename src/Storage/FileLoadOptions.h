// What is said to the media loader with a request, and what it says back.
#pragma once

#include "Storage/CustomFile.h"

#include <functional>

namespace Vistaloom {

class CustomFolder;
struct FileLoadRequest;

/// Names one request, through all its retries. Null stands for a request that was answered at once.
using FileLoadDataToken = std::shared_ptr<FileLoadRequest>;
/// Any address that stands for a requester, by which it can withdraw its own requests.
using FileLoadOwnerKey = const void*;

enum class CustomFileLoadDataPriority : std::uint8_t { Low, Medium, High };
enum class FileLoadDataStatus : std::uint8_t { None, AwaitingLoad, Loading, Refreshing, Complete };

/// A result as the loader delivers it, with the request that it answers.
struct CustomFileDataLoadResultExtra : CustomFileDataLoadResult {
    /// Exactly one of these two is set.
    CustomFilePtr File;
    std::shared_ptr<CustomFolder> Folder;
    CustomFilePart FilePart = CustomFilePart::BasicProperties;
    /// Thumbnails only.
    LoadThumbnailDataPtr ThumbnailData;
    FileLoadDataToken LoadDataToken;
    FileLoadDataStatus LoadDataStatus = FileLoadDataStatus::None;
};

using FileDataPartiallyLoadedHandler = std::function<void(const CustomFileDataLoadResultExtra&)>;
/// Is given the number of files that have been done since it was last called.
using FileLoadProgressHandler = std::function<void(int)>;

struct FileLoadOptions {
    FileLoadOwnerKey Owner = nullptr;
    CustomFileLoadDataPriority Priority = CustomFileLoadDataPriority::High;
    CustomFileDataRefreshType Refresh = CustomFileDataRefreshType::None;
    /// Asked before the load starts and before each retry. It must not call the loader.
    std::function<bool()> ShouldCancel;
    /// For the operations that wait: with a refresh, the data held meanwhile does not end the wait.
    bool WaitForRefresh = false;
    /// Called with each result, before the loader's signal.
    FileDataPartiallyLoadedHandler ImmediateLoadCallback;
    /// Keeps results that bring nothing new from the loader's signal.
    bool DoNotFireLoadedIfUnchanged = false;
};

struct RefreshFileDataForFileResult {
    FileLoadDataToken Token;
    CustomFilePart FilePart;
    CustomFilePtr File;
};

struct SwitchThumbnailLoadTypeEventArgs {
    CustomFileFolderPtr FileOrFolder;
    LoadThumbnailDataPtr ThumbnailData;
    bool IsNewTypeSystemThumbnail = false;
    /// A listener sets this before the switch to prevent it. The request then ends with its error.
    bool StopLoading = false;
};

} // namespace Vistaloom
