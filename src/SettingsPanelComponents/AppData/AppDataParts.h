// The kinds of stored data that can be exported to one file, imported from it and cleared. A store joins by adding a
// row to `AppDataParts()` as the program starts. Interface thread.
#pragma once

#include "Platform/Json.h"
#include "Platform/Task.h"
#include "Settings/Model/SessionSettings.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace Vistaloom {

class IUIManager;

/// Reads a part's member of the document as the parser's events come, for a part that may be far larger than what its
/// import keeps: its member is then not built into the document. On the pool.
class AppDataPartReader {
public:
    virtual ~AppDataPartReader() = default;
    /// Where the events of the member's value go.
    virtual Json::json_sax_t& Events() = 0;
    /// Whether the member held the part: it was there and not null. Once its last event has come.
    virtual bool HasPart() const = 0;
};

/// One export or import, as its parts see it.
struct AppDataTransfer {
    /// Stays valid as long as the part's coroutine runs, since both belong to one window.
    IUIManager* UIManager = nullptr;
    CancellationToken Cancellation;
    /// The JSON file. A part may keep files of its own beside it.
    std::filesystem::path File;
    Json Document;
    /// For an import: the readers of the parts that read their members themselves, by key.
    std::map<std::string, std::shared_ptr<AppDataPartReader>, std::less<>> PartReaders;
    /// The exporting window's; or, after an import, what the importing window is to take.
    std::optional<SessionSettings> WindowSettings;
    QStringList Errors;
    QStringList Warnings;
    /// For an export: what runs on the pool once the file is in place, such as removing what only the earlier file
    /// used.
    std::vector<std::function<void()>> AfterCommit;
};

using AppDataTransferPtr = std::shared_ptr<AppDataTransfer>;

struct AppDataPart {
    QString Name;
    /// Writes its member of the document, or throws.
    std::function<Task<>(AppDataTransferPtr)> Export;
    /// Whether the document holds the part. Throws JsonError if that is malformed. Runs on the pool.
    std::function<bool(const Json&)> IsIn;
    /// Replaces what is stored. It may list a failure, or throw.
    std::function<Task<>(AppDataTransferPtr)> Import;
    std::function<Task<>(CancellationToken)> Clear;
    /// For a part that reads its member itself, in place of IsIn: the member's key, and a new reader for it. Its
    /// import finds the reader in the transfer's PartReaders.
    std::string ReaderKey;
    std::function<std::shared_ptr<AppDataPartReader>()> MakeReader;
    /// The values that its reader needs only to see too long, cut within its member as the file is read, so that a
    /// value far beyond a bound costs no memory. The file is read with one cut: one part at most has it.
    std::optional<JsonValueCut> ReaderCut;
};

/// For an export whose store could not be read: the export fails, since a file without the part would pass for a
/// backup of it.
[[noreturn]] void ThrowAppDataPartUnreadable(const QString& partName);

/// In the order in which they are listed and worked on: the settings, the two lists, and then those that were added.
std::vector<AppDataPart>& AppDataParts();

/// A document without any part.
Json MakeEmptyAppDataDocument();

/// The member of a document that holds a part; null when it is missing or null.
const Json* FindAppDataPart(const Json& document, std::string_view key);

/// For `IsIn`: whether the document holds the part, which `read` must be able to read.
template <class Read>
std::function<bool(const Json&)> HasReadableAppDataPart(std::string_view key, Read read) {
    return [key, read](const Json& document) {
        const Json* part = FindAppDataPart(document, key);
        return part && (read(*part), true);
    };
}

} // namespace Vistaloom
