#include "Platform/Json.h"

#include "Platform/NumberText.h"

#include <QRegularExpression>
#include <QStringConverter>

#include <cmath>

namespace Vistaloom {
namespace {

/// The parser speaks of its grammar ("[json.exception.parse_error.101] parse error at line 1, column 14: syntax error
/// while parsing value - unexpected end of input; ..."); the user is told where the text goes wrong, in our words.
std::string ParseErrorText(const QString& message) {
    static const QRegularExpression position(R"(line (\d+), column (\d+))");
    const QRegularExpressionMatch at = position.match(message);
    if (!at.hasMatch())
        return "The text is not valid JSON.";
    const QString where = QString("line %1, column %2").arg(at.captured(1), at.captured(2));
    return (message.contains("unexpected end of input") ? "The JSON text ends before it is complete, at " + where + "."
                                                        : "The text is not valid JSON near " + where + ".")
        .toStdString();
}

/// Builds the document from the parser's events. The library's own builder knows no limit to nesting, and leaves a
/// repeated key at its first place.
class DocumentBuilder final : public Json::json_sax_t {
public:
    explicit DocumentBuilder(Json& document) : document(document) {}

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

    bool key(std::string& name) override {
        containers.back().Key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Json::exception& error) override {
        throw JsonError(ParseErrorText(error.what()));
    }

private:
    struct Container {
        Json Value;
        std::string Key;
    };

    bool Add(Json value) {
        if (containers.empty()) {
            document = std::move(value);
        } else if (auto& [parent, name] = containers.back(); parent.is_array()) {
            parent.push_back(std::move(value));
        } else {
            parent.erase(name);
            parent[name] = std::move(value);
        }
        return true;
    }

    bool Open(Json container) {
        if (containers.size() == MaxJsonDepth)
            throw JsonError("The JSON text is nested too deeply.");
        containers.push_back({std::move(container), {}});
        return true;
    }

    bool Close() {
        Json finished = std::move(containers.back().Value);
        containers.pop_back();
        return Add(std::move(finished));
    }

    Json& document;
    std::vector<Container> containers;
};

/// The library writes the same, except that its numbers are not always the shortest and its NaN is null.
class DocumentWriter {
public:
    explicit DocumentWriter(JsonFormatting formatting) : isIndented(formatting == JsonFormatting::Indented) {}

    void Write(const Json& value, int depth) {
        if (value.is_number_float())
            WriteFloat(value.get<double>());
        else if (value.is_structured() && !value.empty())
            WriteContainer(value, depth);
        else
            Text += QByteArrayView(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    QByteArray Text;

private:
    void WriteFloat(double value) {
        const QByteArray number = FormatNumber(std::isfinite(value) ? value : 0, QLocale::c()).toLatin1();
        Text += number.contains('.') || number.contains('E') ? number : number + ".0";
    }

    void WriteContainer(const Json& container, int depth) {
        const bool isObject = container.is_object();
        Text += isObject ? '{' : '[';
        for (auto item = container.begin(); item != container.end(); ++item) {
            if (item != container.begin())
                Text += ',';
            StartLine(depth + 1);
            if (isObject) {
                Write(item.key(), depth);
                Text += isIndented ? ": " : ":";
            }
            Write(*item, depth + 1);
        }
        StartLine(depth);
        Text += isObject ? '}' : ']';
    }

    void StartLine(int depth) {
        if (isIndented)
            Text.append('\n').append(qsizetype{2} * depth, ' ');
    }

    bool isIndented;
};

} // namespace

Json ParseJson(QByteArrayView text) {
    // Decoding drops the byte-order mark and mends bytes that are not UTF-8, either of which would lose the whole file.
    QStringDecoder decoder(QStringConverter::encodingForData(text).value_or(QStringConverter::Utf8));
    const QByteArray utf8 = QString(decoder(text)).toUtf8();

    Json document;
    DocumentBuilder builder(document);
    if (!utf8.trimmed().isEmpty())
        Json::sax_parse(utf8.begin(), utf8.end(), &builder, Json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true);
    return document;
}

QByteArray WriteJson(const Json& value, JsonFormatting formatting) {
    DocumentWriter writer(formatting);
    writer.Write(value, 0);
    return writer.Text;
}

bool JsonNamesMatch(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

const Json* FindMember(const Json& object, std::string_view name) {
    const Json* last = nullptr;
    for (const auto& [key, value] : RequireObject(object).get_ref<const Json::object_t&>())
        if (JsonNamesMatch(key, name))
            last = &value;
    return last;
}

const Json& RequireObject(const Json& value) {
    if (!value.is_object())
        throw JsonError(std::string("Expected an object, but found ") + value.type_name() + ".");
    return value;
}

const Json& RequireArray(const Json& value) {
    if (!value.is_array())
        throw JsonError(std::string("Expected an array, but found ") + value.type_name() + ".");
    return value;
}

} // namespace Vistaloom
