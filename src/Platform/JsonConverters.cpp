// The converters that Platform/Json.h declares.
#include "Platform/Json.h"
#include "Platform/NumberText.h"
#include "Platform/PathText.h"

#include <cmath>

namespace Vistaloom {
namespace {

// Unwraps what a parser returned, or throws JsonError with `expected` set into the message: "a
// GUID" gives "Expected a GUID." An empty optional is thus how the parsers used below report text
// they cannot read.
template <class T>
T Require(std::optional<T> value, const char* expected) {
    if (!value)
        throw JsonError(std::string("Expected ") + expected + ".");
    return *std::move(value);
}

/// Empty for anything but a string, which no parser accepts.
QString TextOf(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>()) : QString();
}

// One row of a record's table: a JSON name and the field it stands for. ReadRecord and WriteRecord
// walk the same table, so a field added there is both read and written. The order of the rows is
// the order of the members in the output. A table must be called by its type's name followed by
// `Members`, since VISTALOOM_JSON_AS_RECORD pastes the two together.
template <class Record, class Field>
struct Member {
    const char* Name;
    Field Record::* Pointer;
};

// clang-format off
constexpr Member<Point, float> PointMembers[] = {{"X", &Point::X}, {"Y", &Point::Y}};
constexpr Member<Size, float> SizeMembers[] = {{"Width", &Size::Width}, {"Height", &Size::Height}};
constexpr Member<Rect, float> RectMembers[] = {
    {"X", &Rect::X}, {"Y", &Rect::Y}, {"Width", &Rect::Width}, {"Height", &Rect::Height}};
constexpr Member<Vector3, float> Vector3Members[] = {{"X", &Vector3::X}, {"Y", &Vector3::Y}, {"Z", &Vector3::Z}};
constexpr Member<Vector4, float> Vector4Members[] = {
    {"X", &Vector4::X}, {"Y", &Vector4::Y}, {"Z", &Vector4::Z}, {"W", &Vector4::W}};
constexpr Member<Matrix3x2, float> Matrix3x2Members[] = {
    {"M11", &Matrix3x2::M11}, {"M12", &Matrix3x2::M12}, {"M21", &Matrix3x2::M21},
    {"M22", &Matrix3x2::M22}, {"M31", &Matrix3x2::M31}, {"M32", &Matrix3x2::M32}};
// These fields go through the converter for integral types, which checks the range: 256 or -1
// throws instead of wrapping round.
constexpr Member<Color, std::uint8_t> ColorMembers[] = {
    {"A", &Color::A}, {"R", &Color::R}, {"G", &Color::G}, {"B", &Color::B}};
// clang-format on

template <class Record, class Field, std::size_t Count>
Record ReadRecord(const Json& object, const Member<Record, Field> (&members)[Count]) {
    // The loop goes by the table, not by the object: members that the table does not name are
    // ignored, and a field whose member is absent keeps what default construction gave it.
    // Anything but an object, null included, throws in the first ReadMember.
    Record record;
    for (const auto& member : members)
        ReadMember(object, member.Name, record.*member.Pointer);
    return record;
}

template <class Record, class Field, std::size_t Count>
Json WriteRecord(const Record& record, const Member<Record, Field> (&members)[Count]) {
    // Starts as null; the first assignment by name turns it into an object.
    Json object;
    for (const auto& member : members)
        object[member.Name] = ToJson(record.*member.Pointer);
    return object;
}

} // namespace

bool JsonConverter<bool>::Read(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    // Null, arrays and objects give empty text here and so end in the throw, while " True " is
    // read as true.
    const QString text = TextOf(value).trimmed().toLower();
    if (text != u"true" && text != u"false")
        throw JsonError("Expected true or false.");
    return text == u"true";
}

Json JsonConverter<bool>::Write(const bool& value) {
    return value;
}

// What neither branch returns falls through to the last line. For a number such as 5.5, or an
// unsigned one of 2^63 or more, TextOf is empty there and ParseInt64 refuses it, so one throw
// serves bad numbers and bad text alike.
std::int64_t JsonConverter<std::int64_t>::Read(const Json& value) {
    // 2^63 is exact as a double, but the largest int64_t is not and would round up to it. Hence
    // this limit with a strict comparison, which keeps the cast below in range.
    constexpr double limit = 0x1p63;
    if (value.is_number_float()) {
        if (const auto number = value.get<double>(); std::trunc(number) == number && std::abs(number) < limit)
            return static_cast<std::int64_t>(number);
    } else if (value.is_number_unsigned() ? std::in_range<std::int64_t>(value.get<std::uint64_t>())
                                          : value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return Require(ParseInt64(TextOf(value)), "a whole number");
}

Json JsonConverter<std::int64_t>::Write(const std::int64_t& value) {
    return value;
}

std::uint64_t JsonConverter<std::uint64_t>::Read(const Json& value) {
    // Only this branch yields values above the signed range; all else, such as 5.0 or "5", takes
    // the signed reader's rules and limits.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    const auto number = FromJson<std::int64_t>(value);
    // Must come before the cast, which would turn -1 into 2^64 - 1.
    if (number < 0)
        throw JsonError("Expected a number that is not negative.");
    return static_cast<std::uint64_t>(number);
}

Json JsonConverter<std::uint64_t>::Write(const std::uint64_t& value) {
    return value;
}

double JsonConverter<double>::Read(const Json& value) {
    // Text is read by the C locale whatever the user's own is, so a file means the same on every
    // machine.
    return value.is_number() ? value.get<double>() : Require(ParseDouble(TextOf(value), QLocale::c()), "a number");
}

Json JsonConverter<double>::Write(const double& value) {
    return value;
}

float JsonConverter<float>::Read(const Json& value) {
    constexpr double largest = std::numeric_limits<float>::max();
    // Clamped before narrowing, because casting a double beyond float's range is undefined. 1e300
    // therefore reads as the largest float and is no error.
    return static_cast<float>(std::clamp(FromJson<double>(value), -largest, largest));
}

Json JsonConverter<float>::Write(const float& value) {
    // The double nearest to the float's shortest text, which is then written as that text.
    return FormatNumber(value, QLocale::c()).toDouble();
}

QString JsonConverter<QString>::Read(const Json& value) {
    if (value.is_structured())
        throw JsonError("Expected text.");
    // Numbers and booleans become their JSON text, 5 giving "5" and true giving "true". That is
    // plain ASCII, so Latin-1 is enough.
    return value.is_string() || value.is_null() ? TextOf(value) : QString::fromLatin1(WriteJson(value));
}

Json JsonConverter<QString>::Write(const QString& value) {
    // An empty string that is not null is written as "", so the two stay distinct in the file.
    return value.isNull() ? Json() : Json(value.toStdString());
}

QByteArray JsonConverter<QByteArray>::Read(const Json& value) {
    // Without this flag Qt skips characters outside the Base64 alphabet and returns wrong bytes
    // instead of failing. Null arrives as empty text and decodes to no bytes.
    auto result =
        QByteArray::fromBase64Encoding(FromJson<QString>(value).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw JsonError("Expected Base64 text.");
    return std::move(result.decoded);
}

Json JsonConverter<QByteArray>::Write(const QByteArray& value) {
    return value.isNull() ? Json() : Json(value.toBase64().toStdString());
}

std::filesystem::path JsonConverter<std::filesystem::path>::Read(const Json& value) {
    // Goes by way of the text converter, so a bare number is taken as its digits, and an array or
    // object throws.
    return PathFromText(FromJson<QString>(value));
}

Json JsonConverter<std::filesystem::path>::Write(const std::filesystem::path& value) {
    return value.empty() ? Json() : ToJson(ToStoredText(value));
}

// Reads through TextOf rather than FromJson<QString>, so a number is not turned into text first:
// it gives empty text and throws, as null does. A value that may be null needs
// std::optional<Type>, whose converter handles null before it gets here.
#define VISTALOOM_JSON_AS_TEXT(Type, expected)                                                                         \
    Type JsonConverter<Type>::Read(const Json& value) {                                                                \
        return Require(Type::Parse(TextOf(value)), expected);                                                          \
    }                                                                                                                  \
    Json JsonConverter<Type>::Write(const Type& value) {                                                               \
        return ToJson(value.ToString());                                                                               \
    }

VISTALOOM_JSON_AS_TEXT(Guid, "a GUID")
VISTALOOM_JSON_AS_TEXT(TimeSpan, "a length of time")
VISTALOOM_JSON_AS_TEXT(DateTimeOffset, "a date")

#define VISTALOOM_JSON_AS_RECORD(Type)                                                                                 \
    Type JsonConverter<Type>::Read(const Json& value) {                                                                \
        return ReadRecord(value, Type##Members);                                                                       \
    }                                                                                                                  \
    Json JsonConverter<Type>::Write(const Type& value) {                                                               \
        return WriteRecord(value, Type##Members);                                                                      \
    }

VISTALOOM_JSON_AS_RECORD(Point)
VISTALOOM_JSON_AS_RECORD(Size)
VISTALOOM_JSON_AS_RECORD(Rect)
VISTALOOM_JSON_AS_RECORD(Vector3)
VISTALOOM_JSON_AS_RECORD(Vector4)
VISTALOOM_JSON_AS_RECORD(Matrix3x2)
VISTALOOM_JSON_AS_RECORD(Color)

} // namespace Vistaloom
