// Reading and writing JSON. Objects keep their members in file order. This header is heavy: include it in .cpp files,
// and Platform/JsonForward.h in headers.
//
// FromJson<T> and ToJson convert values, through JsonConverter<T>; specialise that to add a type. Reading is lenient
// where the meaning is plain (5, 5.0 and "5" are the same integer) and throws JsonError where it is not.
#pragma once

#include "Platform/Color.h"
#include "Platform/DateTimeOffset.h"
#include "Platform/EnumNames.h"
#include "Platform/Geometry.h"
#include "Platform/Guid.h"
#include "Platform/JsonForward.h"

#include <QByteArray>
#include <QByteArrayView>

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Vistaloom {

inline constexpr int MaxJsonDepth = 64;

/// Skips a byte-order mark (UTF-16 is converted) and comments. Text that is only white space is null. Of a repeated key
/// the last value counts, at the last place. Throws JsonError, also for nesting deeper than MaxJsonDepth.
Json ParseJson(QByteArrayView text);

/// Builds a tree from the parser's events, as ParseJson does: for a reader that keeps only parts of a text, and hands
/// each part's events to a builder of its own.
class JsonTreeBuilder final : public Json::json_sax_t {
public:
    /// The value built, once its last event has come. The builder is then ready for the next one.
    Json Take();

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(std::int64_t value) override { return Add(value); }
    bool number_unsigned(std::uint64_t value) override { return Add(value); }
    bool number_float(double value, const std::string& /*text*/) override { return Add(value); }
    bool string(std::string& value) override { return Add(std::move(value)); }
    bool binary(Json::binary_t& /*value*/) override { return false; }
    bool start_object(std::size_t /*size*/) override { return Open(Json::object()); }
    bool start_array(std::size_t /*size*/) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(std::string& name) override;
    /// Throws JsonError with the parser's message.
    bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) override;

private:
    struct Container {
        Json Value;
        std::string Key;
    };

    bool Add(Json value);
    bool Open(Json container);
    bool Close();

    Json document;
    std::vector<Container> containers;
};

/// The string values of the members named `Key` (but for case) that a reader takes only up to a length: one longer
/// than `MaxCharacters` reaches it cut, yet still longer than that, so that it costs no more than a few kilobytes.
struct JsonValueCut {
    std::string_view Key;
    std::size_t MaxCharacters = 0;
    /// When given, only those within the value of the document's own member of this name (but for case): a document
    /// whose other members may hold long values of the same name that their readers keep whole.
    std::string_view Within = {};
};

/// Parses the text of a file as it reads it, a piece at a time, and hands the parser's events to `handler`: a reader
/// that keeps only parts of a large file then holds no more than those. The text is taken as ParseJson takes it, but
/// for the values that `cut` names. Throws JsonError for text that is no JSON or is nested deeper than MaxJsonDepth,
/// and FileError for a file that cannot be read; pipes and devices are refused without waiting for them. False, with
/// no event, for a file of only white space.
bool ParseJsonFile(const std::filesystem::path& path, Json::json_sax_t& handler,
                   const std::optional<JsonValueCut>& cut = std::nullopt);

enum class JsonFormatting { Compact, Indented };

/// UTF-8 without a byte-order mark. NaN and infinity, which JSON cannot hold, are written as 0.0.
QByteArray WriteJson(const Json& value, JsonFormatting formatting = JsonFormatting::Compact);

/// Whether two keys or enumerator names are the same but for the case of ASCII letters.
bool JsonNamesMatch(std::string_view a, std::string_view b);

/// The row of a table that a key addresses: the one with exactly that name, or else one that differs only in case.
/// Null when there is none. To read a record, look up each of its members like this, in file order.
template <class Rows, class NameOf>
auto FindByJsonName(const Rows& rows, std::string_view key, NameOf nameOf) -> decltype(&*std::begin(rows)) {
    for (const auto& row : rows)
        if (std::string_view(std::invoke(nameOf, row)) == key)
            return &row;
    for (const auto& row : rows)
        if (JsonNamesMatch(std::invoke(nameOf, row), key))
            return &row;
    return nullptr;
}

/// The last member that has this name in any case; null when there is none. Throws unless `object` is an object.
const Json* FindMember(const Json& object, std::string_view name);

/// These return their argument, or throw JsonError when it is something else.
const Json& RequireObject(const Json& value);
const Json& RequireArray(const Json& value);
/// The result would outlive a temporary argument.
void RequireObject(Json&&) = delete;
void RequireArray(Json&&) = delete;

template <class T>
struct JsonConverter;

template <class T>
T FromJson(const Json& value) {
    return JsonConverter<T>::Read(value);
}

template <class T>
Json ToJson(const T& value) {
    return JsonConverter<T>::Write(value);
}

/// Leaves `target` as it is when the object has no such member.
template <class T>
void ReadMember(const Json& object, std::string_view name, T& target) {
    if (const Json* member = FindMember(object, name))
        target = FromJson<T>(*member);
}

#define VISTALOOM_DECLARE_JSON_CONVERTER(Type)                                                                         \
    template <>                                                                                                        \
    struct JsonConverter<Type> {                                                                                       \
        static Type Read(const Json& value);                                                                           \
        static Json Write(const Type& value);                                                                          \
    }

VISTALOOM_DECLARE_JSON_CONVERTER(bool);
VISTALOOM_DECLARE_JSON_CONVERTER(std::int64_t);
VISTALOOM_DECLARE_JSON_CONVERTER(std::uint64_t);
VISTALOOM_DECLARE_JSON_CONVERTER(double);                // never reads NaN or infinity
VISTALOOM_DECLARE_JSON_CONVERTER(float);                 // 0.1f is written as 0.1
VISTALOOM_DECLARE_JSON_CONVERTER(QString);               // null is the null QString, both ways
VISTALOOM_DECLARE_JSON_CONVERTER(QByteArray);            // Base64
VISTALOOM_DECLARE_JSON_CONVERTER(std::filesystem::path); // lossless; null is the empty path, both ways
VISTALOOM_DECLARE_JSON_CONVERTER(Guid);
VISTALOOM_DECLARE_JSON_CONVERTER(TimeSpan);
VISTALOOM_DECLARE_JSON_CONVERTER(DateTimeOffset);
// These are objects with their members' names.
VISTALOOM_DECLARE_JSON_CONVERTER(Point);
VISTALOOM_DECLARE_JSON_CONVERTER(Size);
VISTALOOM_DECLARE_JSON_CONVERTER(Rect);
VISTALOOM_DECLARE_JSON_CONVERTER(Vector3);
VISTALOOM_DECLARE_JSON_CONVERTER(Vector4);
VISTALOOM_DECLARE_JSON_CONVERTER(Matrix3x2);
VISTALOOM_DECLARE_JSON_CONVERTER(Color);

template <std::integral T>
struct JsonConverter<T> {
    static T Read(const Json& value) {
        const auto number = FromJson<std::int64_t>(value);
        if (!std::in_range<T>(number))
            throw JsonError("A number is out of range.");
        return static_cast<T>(number);
    }
    static Json Write(T value) { return value; }
};

/// Enumerations are written as numbers. Any number is read, named or not, and so are the names that EnumNames gives.
template <class T>
    requires std::is_enum_v<T>
struct JsonConverter<T> {
    static T Read(const Json& value) {
        if (value.is_string()) {
            const auto& names = EnumNames(T{});
            if (const auto* row = FindByJsonName(names, value.get_ref<const std::string&>(), &EnumName<T>::Name))
                return row->Value;
        }
        return static_cast<T>(FromJson<std::underlying_type_t<T>>(value));
    }
    static Json Write(T value) { return static_cast<std::underlying_type_t<T>>(value); }
};

template <class T>
struct JsonConverter<std::optional<T>> {
    static std::optional<T> Read(const Json& value) {
        return value.is_null() ? std::nullopt : std::optional<T>(FromJson<T>(value));
    }
    static Json Write(const std::optional<T>& value) { return value ? ToJson(*value) : Json(); }
};

/// Null reads as no items.
template <class T>
struct JsonConverter<std::vector<T>> {
    static std::vector<T> Read(const Json& value) {
        std::vector<T> items;
        if (!value.is_null())
            for (const Json& item : RequireArray(value))
                items.push_back(FromJson<T>(item));
        return items;
    }
    static Json Write(const std::vector<T>& items) {
        Json array = Json::array();
        for (const T& item : items)
            array.push_back(ToJson(item));
        return array;
    }
};

} // namespace Vistaloom
