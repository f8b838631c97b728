/*
 * Builds the field table from small factories: KeyRow gives the defaults of a field held by one
 * key, TextRow and ListRow add reading and parsing for texts and lists, and the remaining
 * factories replace what does not fit them. A value travels from the records through Read or
 * Common to ToEditor, back through Parse, and on to Changes; Succeeded and Shows then judge the
 * outcome. Within a row, each of these steps must hold the same alternative of FieldValue, since
 * std::get throws on another. FinishGenericRow runs last and fills only the gaps. The finished
 * table is built once and indexed by the enum value.
 */
#include "Panels/MediaInfo/MediaInfoEditFields.h"

#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Foundation/RatingHelper.h"
#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"
#include "Panels/MediaInfo/MetadataEditText.h"
#include "Platform/NumberText.h"

#include <cmath>

namespace Vistaloom {
namespace {

using Extra = ExtraMediaProperties;
using Video = ExtraVideoProperties;
using enum MediaInfoField;
using Kind = MediaInfoEditorKind;
namespace Text = MetadataEditText;

constexpr std::string_view latitudeKey = "System.GPS.LatitudeDecimal";
constexpr std::string_view longitudeKey = "System.GPS.LongitudeDecimal";
constexpr std::string_view altitudeKey = "System.GPS.Altitude";
constexpr std::string_view simpleRatingKey = "System.SimpleRating";
constexpr std::string_view ratingKey = "System.Rating";
// In degrees, compared with a strict less-than: 48.1234561 and 48.1234564 differ by 3e-07 and
// count as one position, while a whole step in the sixth decimal does not.
constexpr double locationTolerance = 5e-07;
// Slightly above one thousandth, so that 120.000 and 120.001 match even when the subtraction comes
// out a little over 0.001; 120.002 does not.
constexpr double altitudeTolerance = 0.0011;

/// A member of the extra properties, or of the video ones; the empty form for a file that has neither.
template <typename Record, typename Value>
std::function<FieldValue(FieldRecords, const FieldContext&)> ReadMember(Value Record::* member) {
    // The cast gives null for null records and also for records of another kind, so a video member
    // read from a photo yields the empty form instead of failing.
    return [member](FieldRecords records, const FieldContext&) -> FieldValue {
        const auto* record = dynamic_cast<const Record*>(records.Extra);
        // FieldValue has no alternative for an optional number, so a missing number becomes 0.
        // Missing and 0 are therefore the same thing to every later step.
        if constexpr (std::is_same_v<Value, std::optional<std::uint32_t>>)
            return record ? (record->*member).value_or(0) : 0U;
        else
            return record ? record->*member : Value();
    };
}

using Reader = std::function<FieldValue(FieldRecords, const FieldContext&)>;

/// The editing source's value, unless another file disagrees.
std::optional<FieldValue> SharedValue(const Reader& read, std::span<const FieldRecords> files,
                                      const FieldContext& context) {
    // No files gives the same answer as files that disagree: no shared value.
    if (files.empty())
        return {};
    const FieldValue first = read(files.front(), context);
    // The other files need not be read: the rows that use this open the editor blank for an empty
    // value and for none, and SameOrBothEmpty treats the two alike.
    if (IsEmptyFieldValue(first))
        return first;
    for (const FieldRecords& other : files.subspan(1)) {
        // The comparison is exact and, for lists, depends on order: "sea", "sun" in one file and
        // "sun", "sea" in another are a disagreement. The first one found ends the search.
        if (read(other, context) != first)
            return {};
    }
    return first;
}

// Where files disagree there is no current value, and a blank editor then counts as unchanged, so
// their differing values survive. Any other input, such as 3 stars, is a change.
bool SameOrBothEmpty(const FieldValue& newValue, const std::optional<FieldValue>& current) {
    return current ? *current == newValue : IsEmptyFieldValue(newValue);
}

/// One key, set to the value or removed with an empty one.
std::function<MetadataChanges(const FieldValue&, const FieldContext&)> SetOrRemove(std::string_view key) {
    // The lambda holds a view, not a copy, and lives as long as the table, so the key must be a
    // literal or a constant of static lifetime.
    return [key](const FieldValue& value, const FieldContext&) {
        MetadataChanges changes;
        if (IsEmptyFieldValue(value))
            changes.ToRemove.emplace_back(key);
        else
            std::visit(
                [&](const auto& typed) {
                    using T = std::decay_t<decltype(typed)>;
                    // The date is stored without its optional. Dereferencing is sound because an
                    // empty date has already gone to the removals. A GeoValue sets nothing here,
                    // as a location needs several keys and has its own Changes.
                    if constexpr (std::is_same_v<T, std::optional<DateTimeOffset>>)
                        changes.ToSet.emplace(key, *typed);
                    else if constexpr (!std::is_same_v<T, GeoValue>)
                        changes.ToSet.emplace(key, typed);
                },
                value);
        return changes;
    };
}

// The written set names removed keys as well as set ones, so the same test serves an edit that
// clears the field.
std::function<bool(const MetadataKeySet&, const FieldValue&)> TookKey(std::string_view key) {
    return [key](const MetadataKeySet& written, const FieldValue&) { return written.contains(key); };
}

/// The row of a field whose one key holds its value.
MediaInfoFieldRow KeyRow(MediaInfoField field, QString label, MediaInfoEditorKind editor, std::string_view key,
                         bool hasFrameChoice, QString failure) {
    // Read, ToEditor and Parse are left to the caller. The one key serves availability, the
    // changes and the success test, so a row that writes further keys must replace Changes and
    // Succeeded together.
    MediaInfoFieldRow row{.Field = field, .Label = std::move(label), .Editor = editor};
    row.AvailabilityKeys = {key};
    if (hasFrameChoice)
        row.FrameKeys = {key};
    // The one flag decides both: in these rows FrameKeys is empty exactly when the value comes
    // from the video properties.
    row.IsVideoField = !hasFrameChoice;
    row.IsUnchanged = SameOrBothEmpty;
    row.Changes = SetOrRemove(key);
    row.Succeeded = TookKey(key);
    row.FailureText = std::move(failure);
    return row;
}

/// What most rows do with their reader.
void FinishGenericRow(MediaInfoFieldRow& row) {
    // The file name row has no reader. Its Common and Shows stay empty, and calling an empty
    // std::function throws std::bad_function_call.
    if (!row.Read)
        return;
    // The lambda takes a copy of Read, so a reader assigned after this point would not reach it. A
    // row that brings its own Common, such as the location, keeps it.
    if (!row.Common)
        row.Common = [read = row.Read](std::span<const FieldRecords> files, const FieldContext& context) {
            return SharedValue(read, files, context);
        };
    // Exact equality suits dates, numbers and lists; a list shows its new value only with the same
    // items in the same order, duplicates included.
    if (!row.Shows)
        row.Shows = [read = row.Read](FieldRecords records, const FieldValue& value, const FieldContext& context) {
            return read(records, context) == value;
        };
}

// The record type settles where the text lives: a member of Extra gets a frame choice, a member of
// Video gets none and marks the row as a video field.
template <typename Record>
MediaInfoFieldRow TextRow(MediaInfoField field, QString label, MediaInfoEditorKind editor, std::string_view key,
                          QString Record::* member, QString failure) {
    MediaInfoFieldRow row = KeyRow(field, std::move(label), editor, key, std::is_same_v<Record, Extra>, failure);
    row.Read = ReadMember(member);
    row.ToEditor = [](const std::optional<FieldValue>& value, const FieldContext&) {
        return EditorValue{.Text = value ? MetadataDisplayHelper::ShownText(std::get<QString>(*value)) : QString()};
    };
    // The editor shows the text cleaned of control characters: only a change that the user types is written.
    row.IsUnchangedWhenTextsAre = true;
    // A title is never refused; what surrounds it is trimmed away.
    row.Parse = [](const EditorValue& editor, const FieldContext&) -> ParsedValue {
        // The FieldValue wrapper is essential: a bare QString would select the other alternative
        // of ParsedValue and be taken for a refusal. Text of spaces only becomes empty, which
        // SetOrRemove turns into a removal of the key.
        return FieldValue(editor.Text.trimmed());
    };
    // Replaces the exact comparison of FinishGenericRow, because a text that differs from the
    // wanted one only in its line breaks must count as shown. Read has to be assigned first, as
    // its copy is taken here.
    row.Shows = [read = row.Read](FieldRecords records, const FieldValue& value, const FieldContext& context) {
        return Text::NormalizeLineBreaks(std::get<QString>(read(records, context))) ==
               Text::NormalizeLineBreaks(std::get<QString>(value));
    };
    return row;
}

// Chooses between frame and video field by the record type as TextRow does, but leaves Common and
// Shows to FinishGenericRow.
template <typename Record>
MediaInfoFieldRow ListRow(MediaInfoField field, QString label, std::string_view key, QStringList Record::* member,
                          QString failure) {
    MediaInfoFieldRow row = KeyRow(field, std::move(label), Kind::List, key, std::is_same_v<Record, Extra>, failure);
    row.Read = ReadMember(member);
    row.ToEditor = [](const std::optional<FieldValue>& value, const FieldContext&) {
        // Items with nothing to show get no box, so there can be fewer boxes than stored items.
        EditorValue editor;
        if (value)
            for (const QString& item : std::get<QStringList>(*value))
                if (const QString shown = MetadataDisplayHelper::ShownText(item); !shown.isEmpty())
                    editor.Items << shown;
        // There is always a box to type into.
        if (editor.Items.isEmpty())
            editor.Items << QString();
        return editor;
    };
    // Each box is one item, as typed but trimmed: never split at a comma, never joined, duplicates kept.
    row.Parse = [](const EditorValue& editor, const FieldContext&) -> ParsedValue {
        // Boxes holding "sea, sun", a space and "sea" give two items, "sea, sun" and "sea". If
        // every box is blank the list is empty and the key is removed.
        QStringList items;
        for (const QString& item : editor.Items)
            if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
                items << trimmed;
        return FieldValue(items);
    };
    // Untouched boxes can parse to another list than the stored one, since ToEditor cleans items
    // and drops those with nothing to show. Without this flag, opening and saving could rewrite
    // the file.
    row.IsUnchangedWhenTextsAre = true;
    return row;
}

// A name is no metadata key, so the row has no keys and no functions, only what describes the
// field: its label, editor, orders and failure text.
MediaInfoFieldRow FileNameRow() {
    MediaInfoFieldRow row{.Field = FileName, .Label = "File name", .Editor = Kind::FileName};
    row.Orders = {OrderOption::NameAscending, OrderOption::NameDescending, OrderOption::PathAscending,
                  OrderOption::PathDescending};
    row.FailureText = "Rename failed. A file with that name may already exist.";
    return row;
}

MediaInfoFieldRow DateTakenRow() {
    MediaInfoFieldRow row =
        KeyRow(DateTaken, "Date taken", Kind::Date, "System.Photo.DateTaken", true, "Failed to update the date taken.");
    // The date sits in the basic properties, which ReadMember does not look at. Null basic
    // properties read as no date.
    row.Read = [](FieldRecords records, const FieldContext&) -> FieldValue {
        return records.Basic ? records.Basic->DateTaken : std::nullopt;
    };
    row.ToEditor = [](const std::optional<FieldValue>& value, const FieldContext& context) {
        // There are two ways to have nothing: no outer value when the files disagree, and an empty
        // inner optional when they share having no date. Both open a blank box.
        const auto* date = value ? &std::get<std::optional<DateTimeOffset>>(*value) : nullptr;
        return EditorValue{.Text = date && *date ? Text::FormatDateTaken(**date, context.Locale) : QString()};
    };
    row.Parse = [](const EditorValue& editor, const FieldContext& context) -> ParsedValue {
        if (editor.Text.trimmed().isEmpty())
            return FieldValue(std::optional<DateTimeOffset>());
        // The whole optional is passed on, not the date inside it, because the optional is the
        // alternative that this field uses in FieldValue.
        if (const auto date = Text::ParseDateTaken(editor.Text, context.Locale))
            return FieldValue(date);
        return Text::InvalidDateText;
    };
    // The editor shows no offset and two decimals of a second: its start text read back is another date.
    row.IsUnchangedWhenTextsAre = true;
    row.Orders = {OrderOption::DateTakenAscending, OrderOption::DateTakenDescending};
    return row;
}

MediaInfoFieldRow RatingRow() {
    MediaInfoFieldRow row =
        KeyRow(Rating, "Rating", Kind::Rating, simpleRatingKey, true, "Failed to update the rating.");
    row.Read = ReadMember(&Extra::Rating);
    row.ToEditor = [](const std::optional<FieldValue>& value, const FieldContext&) {
        return EditorValue{.Rating = value ? double(std::get<std::uint32_t>(*value)) : 0.0};
    };
    row.Parse = [](const EditorValue& editor, const FieldContext&) -> ParsedValue {
        // In the default rounding mode halves go to the even number: 2.5 becomes 2 and 3.5 becomes
        // 4. Zero, negative and NaN input all end as 0, meaning no rating. The cap keeps the cast
        // within 32 bits, as converting a larger double would be undefined.
        const double stars = std::nearbyint(editor.Rating);
        return FieldValue(stars > 0 ? static_cast<std::uint32_t>(std::min(stars, 1e9)) : 0U);
    };
    row.Changes = [](const FieldValue& value, const FieldContext&) {
        const auto stars = std::get<std::uint32_t>(value);
        MetadataChanges changes;
        // The rating is kept under two keys with different scales. Both are set or removed
        // together, so that neither is left with the former rating.
        if (stars == 0)
            changes.ToRemove = {std::string(simpleRatingKey), std::string(ratingKey)};
        else
            changes.ToSet = {{std::string(simpleRatingKey), stars},
                             {std::string(ratingKey), RatingHelper::SimpleRatingToRating(stars)}};
        return changes;
    };
    // One of the two keys is enough for the file to count as written.
    row.Succeeded = [](const MetadataKeySet& written, const FieldValue&) {
        return written.contains(simpleRatingKey) || written.contains(ratingKey);
    };
    row.Orders = {OrderOption::RatingAscending, OrderOption::RatingDescending};
    return row;
}

MediaInfoFieldRow YearRow() {
    MediaInfoFieldRow row = KeyRow(Year, "Year", Kind::Line, "System.Media.Year", false, "Failed to update the year.");
    row.Read = ReadMember(&Video::Year);
    row.ToEditor = [](const std::optional<FieldValue>& value, const FieldContext&) {
        // A year of 0 stands for none, so a missing year and files that disagree both give a blank
        // box rather than "0".
        const std::uint32_t year = value ? std::get<std::uint32_t>(*value) : 0;
        return EditorValue{.Text = year ? QString::number(year) : QString()};
    };
    row.Parse = [](const EditorValue& editor, const FieldContext&) -> ParsedValue {
        const QString text = editor.Text.trimmed();
        if (text.isEmpty())
            return FieldValue(0U);
        // A typed 0 is refused, because 0 is the empty form and would silently remove the year.
        // Only a blank box does that: " 1999 " gives 1999, "0" gives the message.
        if (const auto year = ParseInteger<std::uint32_t>(text); year && *year != 0)
            return FieldValue(*year);
        return QString("Year must be a positive whole number");
    };
    return row;
}

// Two missing values match and a missing one never matches a present one. A difference equal to
// the tolerance is already too large.
bool Near(const std::optional<double>& a, const std::optional<double>& b, double tolerance) {
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < tolerance);
}

// Several keys make up one value here, so the row is built without KeyRow and brings its own
// version of every step.
MediaInfoFieldRow LocationRow() {
    MediaInfoFieldRow row{.Field = Location, .Label = "Location", .Editor = Kind::Location};
    // Altitude is absent from this list, so files that take a position but no altitude are still
    // offered the field; CanEditAltitude governs the second box.
    row.AvailabilityKeys = {latitudeKey, longitudeKey};
    row.FrameKeys = {latitudeKey, longitudeKey, altitudeKey};
    row.Read = [](FieldRecords records, const FieldContext& context) -> FieldValue {
        if (!records.Extra)
            return GeoValue{};
        const Extra& extra = *records.Extra;
        // An altitude that cannot be edited reads as missing. Otherwise a file at 120 m would
        // never match an edit without altitude, neither in IsUnchanged nor in Shows.
        return GeoValue{extra.Latitude, extra.Longitude,
                        context.CanEditAltitude ? extra.Altitude : std::optional<double>()};
    };
    // The position and the altitude are shared, or not, each on its own.
    row.Common = [](std::span<const FieldRecords> files, const FieldContext& context) -> std::optional<FieldValue> {
        if (files.empty())
            return {};
        const auto at = [](FieldRecords records) { return records.Extra; };
        // A position is shared only if the first file has both coordinates and each other file has
        // exactly the same ones, without tolerance. For a single file the rest is empty and the
        // test passes.
        GeoValue shared;
        if (const Extra* first = at(files.front()); first && first->Latitude && first->Longitude &&
                                                    std::ranges::all_of(files.subspan(1), [&](FieldRecords other) {
                                                        const Extra* extra = at(other);
                                                        return extra && extra->Latitude == first->Latitude &&
                                                               extra->Longitude == first->Longitude;
                                                    })) {
            shared.Latitude = first->Latitude;
            shared.Longitude = first->Longitude;
        } else {
            // Files of which some have a position and not all the same one: the box says so, so that emptying it
            // can tell a removal from the other files' positions left as they are.
            shared.PositionsDiffer = std::ranges::any_of(files, [&](FieldRecords records) {
                // One file with a position and one without also count as differing; files that all
                // lack one do not.
                const Extra* extra = at(records);
                return extra && extra->Latitude && extra->Longitude;
            });
        }
        // Two files at different places but both at 120 m give PositionsDiffer together with an
        // altitude of 120. IsUnchanged relies on that combination to notice an emptied altitude
        // box.
        if (const Extra* first = at(files.front()); context.CanEditAltitude && first && first->Altitude &&
                                                    std::ranges::all_of(files.subspan(1), [&](FieldRecords other) {
                                                        const Extra* extra = at(other);
                                                        return extra && extra->Altitude == first->Altitude;
                                                    }))
            shared.Altitude = first->Altitude;
        return shared;
    };
    row.ToEditor = [](const std::optional<FieldValue>& value, const FieldContext& context) {
        EditorValue editor;
        const GeoValue geo = value ? std::get<GeoValue>(*value) : GeoValue{};
        if (geo.Latitude && geo.Longitude)
            editor.Text = Text::FormatLocation({*geo.Latitude, *geo.Longitude}, context.Locale);
        else if (geo.PositionsDiffer)
            editor.Text = Text::SeveralLocationsText;
        if (context.CanEditAltitude && geo.Altitude)
            editor.Altitude = Text::FormatAltitude(*geo.Altitude, context.Locale);
        return editor;
    };
    row.Parse = [](const EditorValue& editor, const FieldContext& context) -> ParsedValue {
        const QString location = editor.Text.trimmed();
        // The second box is ignored when altitude is not editable, so leftover text in it cannot
        // cause a refusal.
        const QString altitude = context.CanEditAltitude ? editor.Altitude.trimmed() : QString();
        // Without a position, Changes removes the GPS keys, so an altitude typed alone would be
        // lost without a word.
        if (location.isEmpty() && !altitude.isEmpty())
            return Text::AltitudeWithoutLocationText;
        GeoValue value;
        if (location == Text::SeveralLocationsText) {
            // Each file keeps its position, and no one altitude fits them all.
            if (!altitude.isEmpty())
                return Text::AltitudeOfSeveralLocationsText;
            value.PositionsDiffer = true;
            return FieldValue(value);
        }
        // With both boxes blank the value stays at its default, the empty form that asks for
        // removal.
        if (!location.isEmpty()) {
            const auto parsed = Text::ParseLocation(location);
            if (!parsed)
                return Text::InvalidLocationText;
            value.Latitude = parsed->Latitude;
            value.Longitude = parsed->Longitude;
        }
        if (!altitude.isEmpty()) {
            value.Altitude = Text::ParseAltitude(altitude, context.Locale);
            if (!value.Altitude)
                return Text::InvalidAltitudeText;
        }
        return FieldValue(value);
    };
    // Take two places that share 120 m: with the altitude box emptied, the new value has
    // PositionsDiffer and the old one has an altitude, so it is a change. Had they shared no
    // altitude, the same input would change nothing.
    row.IsUnchanged = [](const FieldValue& newValue, const std::optional<FieldValue>& current) {
        const GeoValue now = std::get<GeoValue>(newValue), before = current ? std::get<GeoValue>(*current) : GeoValue{};
        // Kept as they are, the positions of several files are unchanged whatever they are, and their altitudes too
        // unless the one they shared was emptied.
        if (now.PositionsDiffer)
            return !before.PositionsDiffer || !before.Altitude;
        // The differing positions carry no coordinates, so to Near they would look equal to an
        // emptied box, and the removal that the user asked for would be dropped.
        if (before.PositionsDiffer)
            return false;
        return Near(now.Latitude, before.Latitude, locationTolerance) &&
               Near(now.Longitude, before.Longitude, locationTolerance) &&
               Near(now.Altitude, before.Altitude, altitudeTolerance);
    };
    // This also covers files at several places with a shared altitude: their opening texts, read
    // back, are an altitude beside the several-locations text, which Parse refuses.
    row.IsUnchangedWhenTextsAre = true;
    row.Changes = [](const FieldValue& value, const FieldContext& context) {
        const GeoValue geo = std::get<GeoValue>(value);
        MetadataChanges changes;
        const auto gpsKeys = ModifyMediaMetadataCommonHelper::GpsMetadataKeys();
        // The coordinates are not mentioned at all, which leaves each file its own; the altitude
        // is the only thing this edit can take away.
        if (geo.PositionsDiffer) {
            changes.ToRemove.emplace_back(altitudeKey);
            return changes;
        }
        // A removal names the single GPS keys and the blocks that hold them, so that no part of
        // the position stays behind.
        if (!geo.Latitude || !geo.Longitude) {
            changes.ToRemove.assign(gpsKeys.begin(), gpsKeys.end());
            for (const std::string_view block : ModifyMediaMetadataCommonHelper::GpsMetadataBlockKeys())
                changes.ToRemove.emplace_back(block);
            return changes;
        }
        // The references and rational forms of what is written stay for the writer to bring in line.
        static constexpr std::array<std::string_view, 10> kept{
            "System.GPS.AltitudeNumerator",  "System.GPS.AltitudeDenominator",  "System.GPS.AltitudeRef",
            "System.GPS.LatitudeNumerator",  "System.GPS.LatitudeDenominator",  "System.GPS.LatitudeRef",
            "System.GPS.LongitudeNumerator", "System.GPS.LongitudeDenominator", "System.GPS.LongitudeRef",
            "System.GPS.VersionID"};
        // The length is given because the bytes contain zeros, and QByteArray would otherwise end
        // at the first one.
        changes.ToSet = {{std::string(latitudeKey), *geo.Latitude},
                         {std::string(longitudeKey), *geo.Longitude},
                         {std::string(PropertyKeys::GpsVersion), QByteArray("\x02\x02\x00\x00", 4)}};
        // The other GPS keys would stay beside the new position as leftovers of the old one.
        for (const std::string_view key : gpsKeys)
            if (std::ranges::find(kept, key) == kept.end())
                changes.ToRemove.emplace_back(key);
        // A new position never keeps the former altitude: it is either replaced or put up for
        // removal, even when its box is not offered.
        if (context.CanEditAltitude && geo.Altitude)
            changes.ToSet.emplace(altitudeKey, *geo.Altitude);
        else
            changes.ToRemove.emplace_back(altitudeKey);
        return changes;
    };
    // Follows the three cases of Changes. A file that took both coordinates counts even if it
    // refused the altitude; for a removal, both coordinates or any one block will do.
    row.Succeeded = [](const MetadataKeySet& written, const FieldValue& value) {
        const GeoValue geo = std::get<GeoValue>(value);
        if (geo.PositionsDiffer)
            return written.contains(altitudeKey);
        const bool tookPosition = written.contains(latitudeKey) && written.contains(longitudeKey);
        if (geo.Latitude && geo.Longitude)
            return tookPosition;
        return tookPosition || std::ranges::any_of(ModifyMediaMetadataCommonHelper::GpsMetadataBlockKeys(),
                                                   [&](std::string_view block) { return written.contains(block); });
    };
    // Reads through Read, so an altitude that cannot be edited is not waited for. When each file
    // keeps its position, only the disappearance of the altitude matters.
    row.Shows = [read = row.Read](FieldRecords records, const FieldValue& value, const FieldContext& context) {
        const GeoValue now = std::get<GeoValue>(read(records, context)), wanted = std::get<GeoValue>(value);
        if (wanted.PositionsDiffer)
            return !now.Altitude;
        return Near(now.Latitude, wanted.Latitude, locationTolerance) &&
               Near(now.Longitude, wanted.Longitude, locationTolerance) &&
               Near(now.Altitude, wanted.Altitude, altitudeTolerance);
    };
    row.FailureText = "Failed to update the location.";
    return row;
}

// The order must be that of MediaInfoField, since FieldRow uses the enum value as the index:
// Rating is 4 and its row is the fifth. A new field goes to the same place in both.
std::vector<MediaInfoFieldRow> MakeRows() {
    std::vector<MediaInfoFieldRow> rows{
        FileNameRow(),
        DateTakenRow(),
        LocationRow(),
        TextRow(Title, "Title", Kind::MultiLine, "System.Title", &Extra::Title, "Failed to update the title."),
        RatingRow(),
        ListRow(Keywords, "Keywords", "System.Keywords", &Extra::Keywords, "Failed to update the keywords."),
        ListRow(Authors, "Authors", "System.Author", &Extra::Authors, "Failed to update the authors."),
        TextRow(Copyright, "Copyright", Kind::MultiLine, "System.Copyright", &Extra::Copyright,
                "Failed to update the copyright."),
        TextRow(Subtitle, "Subtitle", Kind::MultiLine, "System.Media.SubTitle", &Video::Subtitle,
                "Failed to update the subtitle."),
        YearRow(),
        ListRow(Producers, "Producers", "System.Media.Producer", &Video::Producers, "Failed to update the producers."),
        ListRow(Writers, "Writers", "System.Media.Writer", &Video::Writers, "Failed to update the writers."),
        TextRow(Publisher, "Publisher", Kind::MultiLine, "System.Media.Publisher", &Video::Publisher,
                "Failed to update the publisher."),
        ListRow(Directors, "Directors", "System.Video.Director", &Video::Directors, "Failed to update the directors."),
    };
    // Must come after the factories, whose own Common and Shows it would not otherwise find and
    // keep.
    std::ranges::for_each(rows, FinishGenericRow);
    return rows;
}

} // namespace

// The first call builds the table, and the language guarantees a single build even if threads
// race. References to the rows stay valid until the program ends.
const std::vector<MediaInfoFieldRow>& MediaInfoFieldRows() {
    static const std::vector<MediaInfoFieldRow> rows = MakeRows();
    return rows;
}

// The index is not checked; a value outside the enum reads past the table.
const MediaInfoFieldRow& FieldRow(MediaInfoField field) {
    return MediaInfoFieldRows()[static_cast<std::size_t>(field)];
}

// Decides between setting and removing a key, so each type's empty form must mean "no value". A
// GeoValue with only PositionsDiffer set is not empty, as it still says something about the files.
bool IsEmptyFieldValue(const FieldValue& value) {
    return std::visit(
        [](const auto& typed) {
            using T = std::decay_t<decltype(typed)>;
            if constexpr (std::is_same_v<T, std::uint32_t>)
                return typed == 0;
            else if constexpr (std::is_same_v<T, std::optional<DateTimeOffset>>)
                return !typed.has_value();
            else if constexpr (std::is_same_v<T, GeoValue>)
                return !typed.Latitude && !typed.Longitude && !typed.Altitude && !typed.PositionsDiffer;
            else
                return typed.isEmpty();
        },
        value);
}

} // namespace Vistaloom
