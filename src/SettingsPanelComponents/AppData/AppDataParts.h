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

/// Builds the document as the parser goes, but for the members of the parts that read theirs themselves: the events of
/// those go to their readers, and the document lacks them. On the pool.
class AppDataDocumentReader final : public Json::json_sax_t {
public:
    enum class Rest {
        /// Built into the document.
        Built,
        /// Passed over: only the parts' members are read.
        PassedOver,
    };

    AppDataDocumentReader(AppDataTransfer& transfer, const std::vector<AppDataPart>& parts, Rest rest = Rest::Built)
        : transfer(transfer), parts(parts), isBuilding(rest == Rest::Built) {}

    Json Take() { return builder.Take(); }

    bool null() override {
        return Value([](Json::json_sax_t& to) { return to.null(); });
    }
    bool boolean(bool value) override {
        return Value([&](Json::json_sax_t& to) { return to.boolean(value); });
    }
    bool number_integer(std::int64_t value) override {
        return Value([&](Json::json_sax_t& to) { return to.number_integer(value); });
    }
    bool number_unsigned(std::uint64_t value) override {
        return Value([&](Json::json_sax_t& to) { return to.number_unsigned(value); });
    }
    bool number_float(double value, const std::string& text) override {
        return Value([&](Json::json_sax_t& to) { return to.number_float(value, text); });
    }
    bool string(std::string& value) override {
        return Value([&](Json::json_sax_t& to) { return to.string(value); });
    }
    bool binary(Json::binary_t& /*value*/) override { return false; }
    bool key(std::string& name) override {
        if (reader)
            return reader->Events().key(name);
        if (depth == 1) {
            const auto part = std::ranges::find_if(parts, [&](const AppDataPart& part) {
                return part.MakeReader && JsonNamesMatch(part.ReaderKey, name);
            });
            if (part != parts.end()) {
                // Of a repeated member the last counts, as in a tree.
                reader = part->MakeReader();
                transfer.PartReaders[part->ReaderKey] = reader;
                return true;
            }
        }
        return !isBuilding || builder.key(name);
    }
    bool start_object(std::size_t size) override {
        return Open([&](Json::json_sax_t& to) { return to.start_object(size); });
    }
    bool start_array(std::size_t size) override {
        return Open([&](Json::json_sax_t& to) { return to.start_array(size); });
    }
    bool end_object() override {
        return Close([](Json::json_sax_t& to) { return to.end_object(); });
    }
    bool end_array() override {
        return Close([](Json::json_sax_t& to) { return to.end_array(); });
    }
    /// ParseJsonFile throws the parser's errors itself.
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const Json::exception& /*error*/) override {
        return false;
    }

private:
    /// Hands an event on: to the reader of the member that it belongs to, whose last event ends its part.
    template <class Event>
    bool Value(Event event) {
        if (!reader)
            return !isBuilding || event(builder);
        const bool handled = event(reader->Events());
        if (depth == 1)
            reader.reset();
        return handled;
    }
    template <class Event>
    bool Open(Event event) {
        ++depth;
        if (reader)
            return event(reader->Events());
        return !isBuilding || event(builder);
    }
    template <class Event>
    bool Close(Event event) {
        --depth;
        return Value(event);
    }

    AppDataTransfer& transfer;
    const std::vector<AppDataPart>& parts;
    const bool isBuilding;
    JsonTreeBuilder builder;
    /// Of the member being read by its part.
    std::shared_ptr<AppDataPartReader> reader;
    /// Of the containers open.
    int depth = 0;
};

/// Parses the app-data file again and hands `events` the events of the document's own member `key` alone (but for
/// case), with the values that `cut` names within it cut: for a part that builds its data only once it is imported.
/// Throws JsonError and FileError. On the pool.
void ReadAppDataMember(const std::filesystem::path& file, std::string_view key, Json::json_sax_t& events,
                       std::optional<JsonValueCut> cut);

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
