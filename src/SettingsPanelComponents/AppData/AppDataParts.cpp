/*
 * Defines the built-in parts of the application's data, which are the settings and two lists, and
 * how each is exported, imported, detected and cleared. Each operation is a coroutine that works
 * on a shared transfer: exports write into its document, imports read from it and add failures to
 * its errors or warnings. The two lists use the same functions, bound to a row that tells them
 * apart. One more function reads a single member straight from a file, without building a
 * document.
 */
#include "SettingsPanelComponents/AppData/AppDataParts.h"

#include "Platform/AppWide.h"
#include "Settings/Lists/AppStoredDataJson.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Settings/Transfer/AppSettingsExport.h"

namespace Vistaloom {
namespace {

constexpr const char* SettingsKey = "Settings";
constexpr const char* ListsKey = "AppStoredData";

std::optional<AppSettingsExport> ReadSettings(const Json& document) {
    const Json* member = FindAppDataPart(document, SettingsKey);
    return member ? std::optional(AppSettingsExport::Read(*member)) : std::nullopt;
}

Task<> ExportSettings(AppDataTransferPtr transfer) {
    const AppSettingsExport data = co_await GetAppSettingsExportData(transfer->WindowSettings);
    // Asked once the data has been fetched. Throwing here leaves the document's member unwritten.
    if (AppSettingsManager::AppManager().IsSavingBlocked())
        ThrowAppDataPartUnreadable("Settings");
    transfer->Document[SettingsKey] = data.Write();
}

Task<> ImportSettings(AppDataTransferPtr transfer) {
    // Calling value() throws if the document has no settings, so this must run only after IsIn has
    // returned true for the same document.
    const AppSettingsImportResult result = co_await ImportAppSettingsFromData(ReadSettings(transfer->Document).value());
    const QString details =
        " The following errors occurred while importing the app settings.\n" + result.ErrorMessages.join('\n');
    // Only a full success hands session settings to the window. The other two outcomes leave
    // WindowSettings as it was and report the joined messages.
    if (result.Result == AppSettingsImportResultType::Success)
        transfer->WindowSettings = result.CurrentSessionSettings;
    else if (result.Result == AppSettingsImportResultType::PartialSuccess)
        transfer->Warnings << "Some errors occurred on importing the app settings." + details;
    else
        transfer->Errors << "The app settings import failed." + details;
}

Task<> ClearSettings(CancellationToken) {
    co_await AppSettingsManager::AppManager().ResetSettings();
}

/// The two lists share a store, and one member of the document.
struct StoredList {
    QString Name;
    // A pointer to member, so one function can serve both lists. It takes its type from
    // RecentFiles, so both fields must have the same type.
    decltype(&AppStoredData::RecentFiles) Member;
    // Switches off the other list, so that loading, importing or clearing one leaves its neighbour
    // out.
    AppStoredDataIncludeOptions Only;
};

// A document without the member gives an AppStoredData with neither list set, so callers need no
// separate case for it.
AppStoredData ReadLists(const Json& document) {
    std::optional<AppStoredData> lists;
    ReadMember(document, ListsKey, lists);
    return lists.value_or(AppStoredData{});
}

// The row is taken by value, so the coroutine keeps its own copy across the suspension.
Task<> ExportList(StoredList list, AppDataTransferPtr transfer) {
    const AppStoredData stored = co_await AppStoredDataManager::AppManager().GetAppStoredData(list.Only);
    if (AppStoredDataManager::AppManager().IsSavingBlocked())
        ThrowAppDataPartUnreadable(list.Name);
    // Starts from what the document already holds, because both lists live in one member. If the
    // quick access list was exported first, it is read back here, the recent files are set beside
    // it, and both are written. Writing a fresh value would drop the first list.
    AppStoredData lists = ReadLists(transfer->Document);
    lists.*list.Member = stored.*list.Member;
    transfer->Document[ListsKey] = ToJson(lists);
}

Task<> ImportList(StoredList list, AppDataTransferPtr transfer) {
    AppStoredDataManager& store = AppStoredDataManager::AppManager();
    // A write that fails is told among the import's errors.
    const CustomDeferral told = store.TellWriteFailureHere();
    if (!co_await store.LoadFromAppStoredData(ReadLists(transfer->Document), list.Only)) {
        store.TakeWriteNotice(true);
        // Trimming removes the space left at the end when the store gives no reason.
        transfer->Errors
            << (list.Name + ": the imported list could not be saved. " + store.UnsavedChangesReason()).trimmed();
    }
}

Task<> ClearList(StoredList list, CancellationToken) {
    co_await AppStoredDataManager::AppManager().ClearStoredData(list.Only);
}

AppDataPart MakeListPart(const StoredList& list) {
    return {
        .Name = list.Name,
        .Export = std::bind_front(ExportList, list),
        .IsIn = [member = list.Member](const Json& document) { return (ReadLists(document).*member).has_value(); },
        .Import = std::bind_front(ImportList, list),
        .Clear = std::bind_front(ClearList, list),
    };
}

/// A part's reader that hands the events of its member to a handler of the caller's.
class EventsOf final : public AppDataPartReader {
public:
    explicit EventsOf(Json::json_sax_t& events) : events(events) {}
    Json::json_sax_t& Events() override { return events; }
    // Nothing in this file asks for this, since the transfer that holds the reader is dropped
    // after parsing.
    bool HasPart() const override { return true; }

private:
    Json::json_sax_t& events;
};

} // namespace

void ReadAppDataMember(const std::filesystem::path& file, std::string_view key, Json::json_sax_t& events,
                       std::optional<JsonValueCut> cut) {
    // A scratch transfer that only satisfies the document reader. The reader keeps references to
    // it and to the parts below, so both must outlive the parse.
    AppDataTransfer transfer;
    const std::vector<AppDataPart> parts{
        {.ReaderKey = std::string(key), .MakeReader = [&events] { return std::make_shared<EventsOf>(events); }}};
    AppDataDocumentReader reader(transfer, parts, AppDataDocumentReader::Rest::PassedOver);
    // Limits the cut to the requested member, whatever it named before.
    if (cut)
        cut->Within = key;
    ParseJsonFile(file, reader, cut);
}

void ThrowAppDataPartUnreadable(const QString& partName) {
    throw std::runtime_error(
        QStringLiteral("%1: the stored data could not be read, so it cannot be exported.").arg(partName).toStdString());
}

// Returns the one shared vector by reference, so a row added by a caller is seen by all later
// callers. The rows are built on first use.
std::vector<AppDataPart>& AppDataParts() {
    static AppWide<std::vector<AppDataPart>> parts([] {
        return new std::vector<AppDataPart>{
            {
                .Name = "Settings",
                .Export = ExportSettings,
                .IsIn = [](const Json& document) { return ReadSettings(document).has_value(); },
                .Import = ImportSettings,
                .Clear = ClearSettings,
            },
            MakeListPart({"Quick access list", &AppStoredData::QuickAccessItems, {.RecentFiles = false}}),
            MakeListPart({"Recent files", &AppStoredData::RecentFiles, {.QuickAccessList = false}}),
        };
    });
    return parts.Get();
}

// Treats null like a missing member: for {"Settings": null} it returns nullptr, as it does for {}.
// The pointer leads into the document, so it is valid only while that member stays in place.
const Json* FindAppDataPart(const Json& document, std::string_view key) {
    const Json* member = FindMember(document, key);
    return member && !member->is_null() ? member : nullptr;
}

// Each key is present but null, so FindAppDataPart finds no part until an export has replaced the
// null with data.
Json MakeEmptyAppDataDocument() {
    return {
        {SettingsKey, nullptr}, {ListsKey, nullptr}, {"SavedEffectsData", nullptr}, {"ExportProfilesData", nullptr}};
}

} // namespace Vistaloom
