#include "Imaging/Encoders/WriteCheck/XmpProperties.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <array>

namespace Vistaloom {
namespace {

constexpr QStringView rdf = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";

/// A namespace with and without its closing slash is one: writers differ on the rating in per cent's.
QString Namespace(QStringView uri) {
    return (uri.endsWith(u'/') ? uri.chopped(1) : uri).toString();
}

QString Name(const QXmlStreamReader& reader) {
    return u'{' + Namespace(reader.namespaceUri()) + u'}' + reader.name().toString();
}

QString Name(const QXmlStreamAttribute& attribute) {
    return u'{' + Namespace(attribute.namespaceUri()) + u'}' + attribute.name().toString();
}

/// What an element holds: its fields (a structure's, written as attributes or as elements, and qualifiers such as
/// its language), the items of an array, and its text.
struct Content {
    std::map<QString, QString> Fields;
    QStringList Items;
    QString Kind;
    QString Text;

    QString Joined() const {
        if (Fields.empty() && Items.isEmpty() && Kind.isEmpty())
            return Text;
        QString joined = Kind + u'{';
        for (const auto& [name, value] : Fields)
            joined += name + u'=' + value + u';';
        joined += QStringLiteral("}[") + Items.join(u'|') + u']';
        return joined + Text;
    }
};

void ReadAttributes(const QXmlStreamReader& reader, Content& content) {
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (attribute.namespaceUri() == rdf) {
            if (attribute.name() == u"resource")
                content.Text = attribute.value().toString();
            continue;
        }
        content.Fields[Name(attribute)] = attribute.value().toString();
    }
}

/// Reads the element that the reader has just started, to its end.
void ReadContent(QXmlStreamReader& reader, Content& content, int depth);

QString ReadValue(QXmlStreamReader& reader, int depth) {
    Content content;
    ReadContent(reader, content, depth);
    return content.Joined();
}

void ReadContent(QXmlStreamReader& reader, Content& content, int depth) {
    ReadAttributes(reader, content);
    if (depth > 64) {
        reader.raiseError(QStringLiteral("too deep"));
        return;
    }
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::Characters) {
            text += reader.text();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool isRdf = reader.namespaceUri() == rdf;
        if (isRdf && (reader.name() == u"Bag" || reader.name() == u"Seq" || reader.name() == u"Alt")) {
            content.Kind = reader.name().toString();
            ReadContent(reader, content, depth + 1);
        } else if (isRdf && reader.name() == u"li") {
            content.Items << ReadValue(reader, depth + 1);
        } else if (isRdf && reader.name() == u"Description") {
            // A structure written as a description of its own holds the same fields as one written in place.
            ReadContent(reader, content, depth + 1);
        } else {
            content.Fields[Name(reader)] = ReadValue(reader, depth + 1);
        }
    }
    // Space between elements is layout; the text of a simple value is its own.
    if (content.Fields.empty() && content.Items.isEmpty() && content.Kind.isEmpty())
        content.Text += text;
}

} // namespace

std::optional<XmpPropertyMap> ReadXmpProperties(QByteArrayView packet) {
    XmpPropertyMap properties;
    QXmlStreamReader reader(packet.toByteArray());
    bool isInRdf = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == rdf && reader.name() == u"RDF")
            isInRdf = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == rdf && reader.name() == u"RDF") {
            isInRdf = true;
            continue;
        }
        if (!isInRdf || reader.namespaceUri() != rdf || reader.name() != u"Description")
            continue;
        // A top-level description: its attributes and its elements are the packet's properties.
        Content content;
        ReadContent(reader, content, 0);
        for (auto& [name, value] : content.Fields)
            properties[name] = std::move(value);
    }
    if (reader.hasError())
        return std::nullopt;
    return properties;
}

QString XmpPropertyOf(std::string_view place) {
    static constexpr std::array<std::pair<std::string_view, std::u16string_view>, 6> namespaces{{
        {"dc", u"http://purl.org/dc/elements/1.1/"},
        {"xmp", u"http://ns.adobe.com/xap/1.0/"},
        {"MicrosoftPhoto", u"http://ns.microsoft.com/photo/1.0/"},
        {"exif", u"http://ns.adobe.com/exif/1.0/"},
        {"tiff", u"http://ns.adobe.com/tiff/1.0/"},
        {"photoshop", u"http://ns.adobe.com/photoshop/1.0/"},
    }};
    constexpr std::string_view prefix = "Xmp.";
    if (!place.starts_with(prefix))
        return {};
    place.remove_prefix(prefix.size());
    const std::size_t dot = place.find('.');
    if (dot == std::string_view::npos)
        return {};
    for (const auto& [name, uri] : namespaces) {
        if (name == place.substr(0, dot))
            return u'{' + Namespace(QStringView(uri)) + u'}' +
                   QString::fromLatin1(place.substr(dot + 1).data(), static_cast<qsizetype>(place.size() - dot - 1));
    }
    return {};
}

} // namespace Vistaloom
