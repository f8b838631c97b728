/*
 * Converts three settings records to and from JSON by handing each to its table. Reading goes
 * through one template, which makes a default-constructed record and lets the table overwrite what
 * the JSON holds; writing is a direct call to the table.
 */
#include "Settings/Tables/SettingsJson.h"

#include "Settings/Model/AppSettings.h"
#include "Settings/Tables/SettingsTable.h"

namespace Vistaloom {

namespace {

template <class Record>
Record ReadRecord(const SettingsTable& table, const Json& value) {
    Record record;
    // Null gives the plain defaults, without the table or its AfterRead rule being run.
    if (!value.is_null())
        table.Read(&record, value);
    return record;
}

} // namespace

AppSettings JsonConverter<AppSettings>::Read(const Json& value) {
    return ReadRecord<AppSettings>(AppSettingsTable(), value);
}

Json JsonConverter<AppSettings>::Write(const AppSettings& value) {
    return AppSettingsTable().Write(&value);
}

SessionSettings JsonConverter<SessionSettings>::Read(const Json& value) {
    return ReadRecord<SessionSettings>(SessionSettingsTable(), value);
}

Json JsonConverter<SessionSettings>::Write(const SessionSettings& value) {
    return SessionSettingsTable().Write(&value);
}

DateTimeFormatSettings JsonConverter<DateTimeFormatSettings>::Read(const Json& value) {
    return ReadRecord<DateTimeFormatSettings>(DateTimeFormatTable(), value);
}

Json JsonConverter<DateTimeFormatSettings>::Write(const DateTimeFormatSettings& value) {
    return DateTimeFormatTable().Write(&value);
}

} // namespace Vistaloom
