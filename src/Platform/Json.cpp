#include "Platform/Json.h"

#include "Platform/File.h"
#include "Platform/NumberText.h"

#include <QRegularExpression>
#include <QStringConverter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <iterator>
#include <streambuf>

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

[[noreturn]] void ThrowParseError(const Json::exception& error) {
    throw JsonError(ParseErrorText(error.what()));
}

/// Cuts the strings that are the values of members of one name, once they are longer than the reader needs to see that
/// they are too long, and hands on the rest of the text as it is. It follows the text's strings, escapes, comments and
/// nesting to know where each string ends and where it stands; a name written with escapes is not recognised.
class LongValueCutter {
public:
    explicit LongValueCutter(const JsonValueCut& cut)
        : key(cut.Key),
          within(cut.Within),
          keptBytes(cut.MaxCharacters * BytesPerCharacter),
          comparedBytes(std::max(key.size(), within.size())) {}

    /// Of a piece of the text, in order.
    QByteArray Cut(const QByteArray& text) {
        QByteArray kept(text.size(), Qt::Uninitialized);
        char* end = std::ranges::copy_if(text, kept.data(), [this](char c) { return Take(c); }).out;
        kept.truncate(end - kept.data());
        return kept;
    }

private:
    /// The most that a character takes in JSON text: two escapes of a surrogate pair.
    static constexpr std::size_t BytesPerCharacter = 12;
    enum class Where { Outside, Slash, LineComment, BlockComment, BlockCommentStar, InString, InEscape };

    /// Whether `c` is kept.
    bool Take(char c) {
        switch (where) {
        case Where::Slash:
            where = c == '/' ? Where::LineComment : c == '*' ? Where::BlockComment : Where::Outside;
            if (where != Where::Outside)
                return true;
            return Outside(c);
        case Where::LineComment:
            if (c == '\n')
                where = Where::Outside;
            return true;
        case Where::BlockComment:
            if (c == '*')
                where = Where::BlockCommentStar;
            return true;
        case Where::BlockCommentStar:
            where = c == '/' ? Where::Outside : c == '*' ? Where::BlockCommentStar : Where::BlockComment;
            return true;
        case Where::InString: return InString(c);
        case Where::InEscape: return InEscape(c);
        case Where::Outside: break;
        }
        return Outside(c);
    }

    bool Outside(char c) {
        if (c == '/') {
            where = Where::Slash;
        } else if (c == '"') {
            where = Where::InString;
            isCutting = isValueNext && (within.empty() || isWithin);
            isValueNext = false;
            isWithinNext = false;
            stringBytes = 0;
            content.clear();
            isDropping = false;
            isHighSurrogateOpen = false;
        } else if (c == ':') {
            isValueNext = isKeyMatched;
            isWithinNext = isWithinKeyMatched;
            isKeyMatched = false;
            isWithinKeyMatched = false;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            if (c == '{' || c == '[') {
                isWithin = isWithin || isWithinNext;
                ++depth;
            } else if ((c == '}' || c == ']') && depth > 0 && --depth <= 1) {
                isWithin = false;
            }
            isKeyMatched = false;
            isWithinKeyMatched = false;
            isValueNext = false;
            isWithinNext = false;
        }
        return true;
    }

    bool IsNamed(std::string_view name) const { return content.size() == name.size() && JsonNamesMatch(content, name); }

    bool InString(char c) {
        if (c == '"') {
            where = Where::Outside;
            isKeyMatched = IsNamed(key);
            // Only the document's own members are taken for the one that the cut is within.
            isWithinKeyMatched = !within.empty() && depth == 1 && IsNamed(within);
            return true;
        }
        const bool startsCharacter = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (isCutting && !isDropping && startsCharacter && !isHighSurrogateOpen && stringBytes > keptBytes)
            isDropping = true;
        if (c == '\\') {
            where = Where::InEscape;
            escape.clear();
        } else {
            isHighSurrogateOpen = false;
        }
        if (content.size() <= comparedBytes)
            content += c;
        ++stringBytes;
        return !isDropping;
    }

    bool InEscape(char c) {
        if (content.size() <= comparedBytes)
            content += c;
        ++stringBytes;
        escape += c;
        // A "u" takes four hexadecimal digits after it; every other escape is one letter.
        if (escape.front() != 'u' || escape.size() == 5) {
            where = Where::InString;
            const unsigned unit = escape.size() == 5 ? std::stoul(escape.substr(1), nullptr, 16) : 0;
            isHighSurrogateOpen = unit >= 0xD800 && unit <= 0xDBFF;
        } else if (escape.size() > 1 && !std::isxdigit(static_cast<unsigned char>(c))) {
            // No JSON: the parser says so where it meets it.
            where = Where::InString;
        }
        return !isDropping;
    }

    const std::string key;
    const std::string within;
    const std::size_t keptBytes;
    /// Of a string's first bytes, as many as it takes to tell the names apart.
    const std::size_t comparedBytes;
    Where where = Where::Outside;
    /// The string that ended last was the name, and then a colon came: a value of that member is next.
    bool isKeyMatched = false;
    bool isValueNext = false;
    /// The same for the document's member that the cut is within, and whether its value is being read.
    bool isWithinKeyMatched = false;
    bool isWithinNext = false;
    bool isWithin = false;
    /// Of the objects and lists open.
    std::size_t depth = 0;
    /// Of the string being read: a value to cut, its length so far, its first bytes, and whether the rest is dropped.
    bool isCutting = false;
    bool isDropping = false;
    bool isHighSurrogateOpen = false;
    std::size_t stringBytes = 0;
    std::string content;
    std::string escape;
};

/// The text of a file as UTF-8, read and decoded a piece at a time, as ParseJson decodes a whole text.
class DecodedFileBuffer final : public std::streambuf {
public:
    DecodedFileBuffer(const std::filesystem::path& path, const std::optional<JsonValueCut>& cut) : file(path) {
        if (cut)
            cutter.emplace(*cut);
    }

    /// Whether anything but white space has come.
    bool HasText() const { return hasText; }

protected:
    int_type underflow() override {
        constexpr std::size_t pieceSize = 1 << 20;
        while (gptr() == egptr()) {
            piece.resize(pieceSize);
            const std::size_t count = file.ReadAt(offset, std::as_writable_bytes(std::span(piece.data(), pieceSize)));
            if (count == 0)
                return traits_type::eof();
            offset += count;
            piece.resize(static_cast<qsizetype>(count));
            if (!decoder)
                decoder.emplace(QStringConverter::encodingForData(piece).value_or(QStringConverter::Utf8));
            text = QString((*decoder)(piece)).toUtf8();
            if (cutter)
                text = cutter->Cut(text);
            hasText = hasText || !text.trimmed().isEmpty();
            setg(text.data(), text.data(), text.data() + text.size());
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    InputFile file;
    std::uint64_t offset = 0;
    QByteArray piece;
    QByteArray text;
    std::optional<QStringDecoder> decoder;
    std::optional<LongValueCutter> cutter;
    bool hasText = false;
};

/// Hands the events on, and refuses nesting deeper than MaxJsonDepth however the handler builds.
class DepthLimit final : public Json::json_sax_t {
public:
    /// The parser failed on a text of only white space.
    struct OnlyWhiteSpace {};

    DepthLimit(Json::json_sax_t& handler, const DecodedFileBuffer& text) : handler(handler), text(text) {}

    bool null() override { return handler.null(); }
    bool boolean(bool value) override { return handler.boolean(value); }
    bool number_integer(std::int64_t value) override { return handler.number_integer(value); }
    bool number_unsigned(std::uint64_t value) override { return handler.number_unsigned(value); }
    bool number_float(double value, const std::string& literal) override {
        return handler.number_float(value, literal);
    }
    bool string(std::string& value) override { return handler.string(value); }
    bool binary(Json::binary_t& value) override { return handler.binary(value); }
    bool key(std::string& name) override { return handler.key(name); }
    bool start_object(std::size_t size) override { return Open() && handler.start_object(size); }
    bool start_array(std::size_t size) override { return Open() && handler.start_array(size); }
    bool end_object() override { return Close() && handler.end_object(); }
    bool end_array() override { return Close() && handler.end_array(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Json::exception& error) override {
        if (!text.HasText())
            throw OnlyWhiteSpace();
        ThrowParseError(error);
    }

private:
    bool Open() {
        if (++depth > MaxJsonDepth)
            throw JsonError("The JSON text is nested too deeply.");
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }

    Json::json_sax_t& handler;
    const DecodedFileBuffer& text;
    int depth = 0;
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

    JsonTreeBuilder builder;
    if (!utf8.trimmed().isEmpty())
        Json::sax_parse(utf8.begin(), utf8.end(), &builder, Json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true);
    return builder.Take();
}

bool ParseJsonFile(const std::filesystem::path& path, Json::json_sax_t& handler,
                   const std::optional<JsonValueCut>& cut) {
    DecodedFileBuffer text(path, cut);
    std::istream stream(&text);
    DepthLimit limited(handler, text);
    try {
        Json::sax_parse(stream, &limited, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
    } catch (const DepthLimit::OnlyWhiteSpace&) {
        return false;
    }
    return true;
}

Json JsonTreeBuilder::Take() {
    containers.clear();
    return std::exchange(document, {});
}

bool JsonTreeBuilder::key(std::string& name) {
    containers.back().Key = std::move(name);
    return true;
}

bool JsonTreeBuilder::parse_error(std::size_t /*position*/, const std::string& /*token*/,
                                  const Json::exception& error) {
    ThrowParseError(error);
}

// The library's own builder knows no limit to nesting, and leaves a repeated key at its first place.
bool JsonTreeBuilder::Add(Json value) {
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

bool JsonTreeBuilder::Open(Json container) {
    if (containers.size() == MaxJsonDepth)
        throw JsonError("The JSON text is nested too deeply.");
    containers.push_back({std::move(container), {}});
    return true;
}

bool JsonTreeBuilder::Close() {
    Json finished = std::move(containers.back().Value);
    containers.pop_back();
    return Add(std::move(finished));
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
