// The fourteen fields that the media info panel edits, as one table: for each, its keys, its editor, how it reads a
// file, compares, parses, what it writes, whether it asks for a frame, the orders that it moves, its failure text and
// when a refreshed file shows the new value. The edit manager runs every field through the same steps over its row.
// Plain data, any thread.
#pragma once

#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "Settings/Model/OrderOption.h"

#include <QLocale>
#include <QStringList>

#include <span>
#include <variant>

namespace Vistaloom {

enum class MediaInfoField {
    FileName,
    DateTaken,
    Location,
    Title,
    Rating,
    Keywords,
    Authors,
    Copyright,
    Subtitle,
    Year,
    Producers,
    Writers,
    Publisher,
    Directors,
};
inline constexpr int MediaInfoFieldCount = 14;

enum class MediaInfoEditorKind { Line, MultiLine, List, Location, Date, Rating, FileName };

/// A location, each part of which may be unknown.
struct GeoValue {
    std::optional<double> Latitude, Longitude, Altitude;
    /// Of files: they have positions, not all the same. Of an edit: each file keeps its own.
    bool PositionsDiffer = false;

    bool operator==(const GeoValue&) const = default;
};

/// A field's value in its own type; the default of each type is the field's empty form.
using FieldValue = std::variant<QString, std::uint32_t, std::optional<DateTimeOffset>, QStringList, GeoValue>;

/// What an editor holds, as typed.
struct EditorValue {
    QString Text;
    /// The location's second box.
    QString Altitude;
    double Rating = 0;
    /// One entry per box of a list field.
    QStringList Items;

    bool operator==(const EditorValue&) const = default;
};

/// What one file or frame says. Either may be null.
struct FieldRecords {
    const BasicMediaProperties* Basic = nullptr;
    const ExtraMediaProperties* Extra = nullptr;
};

struct FieldContext {
    /// The files allow an altitude beside the location.
    bool CanEditAltitude = false;
    QLocale Locale;
};

/// The value, or the text that says why the input was refused. A value is always given as a FieldValue.
using ParsedValue = std::variant<FieldValue, QString>;

struct MediaInfoFieldRow {
    MediaInfoField Field;
    /// For people: "Date taken".
    QString Label;
    MediaInfoEditorKind Editor;
    /// Each must be writable into every file for the field to be offered.
    std::vector<std::string_view> AvailabilityKeys;
    /// The keys that the frame choice asks about; empty for a field that is written without one.
    std::vector<std::string_view> FrameKeys;
    /// A video field reads the first file's own video properties rather than the frame on screen.
    bool IsVideoField = false;
    std::function<FieldValue(FieldRecords, const FieldContext&)> Read;
    /// The value that the files share, or none when they disagree. The first records are the editing source.
    std::function<std::optional<FieldValue>(std::span<const FieldRecords>, const FieldContext&)> Common;
    std::function<EditorValue(const std::optional<FieldValue>&, const FieldContext&)> ToEditor;
    std::function<ParsedValue(const EditorValue&, const FieldContext&)> Parse;
    /// Whether saving `newValue` over the shared value would change nothing.
    std::function<bool(const FieldValue& newValue, const std::optional<FieldValue>& current)> IsUnchanged;
    std::function<MetadataChanges(const FieldValue& newValue, const FieldContext&)> Changes;
    /// Whether a file counts as written, by the keys that it took.
    std::function<bool(const MetadataKeySet& written, const FieldValue& newValue)> Succeeded;
    /// Whether a refreshed file shows the new value.
    std::function<bool(FieldRecords, const FieldValue& newValue, const FieldContext&)> Shows;
    std::vector<OrderOption> Orders;
    QString FailureText;
    /// An editor whose texts are those it opened with writes nothing, whatever the comparison says.
    bool IsUnchangedWhenTextsAre = false;
};

const std::vector<MediaInfoFieldRow>& MediaInfoFieldRows();
const MediaInfoFieldRow& FieldRow(MediaInfoField field);

bool IsEmptyFieldValue(const FieldValue& value);

} // namespace Vistaloom
