// XMP and IPTC through Exiv2, regrouped into blocks: XMP paths become nested structures and arrays.
#include "CodecWorker/Metadata/Walkers.h"

#include <ranges>

#include <exiv2/exiv2.hpp>

namespace Vistaloom {
namespace {

// The static's initializer runs once, on the first call, even if several threads arrive together.
// Both parsers call this before they touch Exiv2.
void InitializeExiv2() {
    [[maybe_unused]] static const bool isInitialized = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return Exiv2::XmpParser::initialize();
    }();
}

/// One step of an XMP path: a property, or an element of the array above it.
struct XmpNode {
    QString Schema;
    QString Name;
    // Set only on array elements, counted from 1 as XMP does; their Schema and Name stay empty.
    std::optional<std::uint32_t> Index;
    Format Kind = Format::XmpStruct; ///< When it has children.
    MetadataValue Value;
    std::vector<std::unique_ptr<XmpNode>> Children;

    // Finds the child with this identity or appends it, so that paths with a common beginning
    // share their nodes: "a/b" and "a/c" give one "a" with two children. The children are held by
    // pointer, so a returned reference stays valid while the vector grows.
    XmpNode& Child(const QString& schema, const QString& name, std::optional<std::uint32_t> index) {
        for (const auto& child : Children)
            if (child->Schema == schema && child->Name == name && child->Index == index)
                return *child;
        Children.push_back(std::make_unique<XmpNode>(XmpNode{schema, name, index}));
        return *Children.back();
    }

    MetadataItem ToItem() const {
        MetadataItem item;
        if (Index)
            item.Id = *Index;
        else
            item.Id = Name;
        if (!Schema.isEmpty())
            item.Schema = Schema;
        // Only a leaf hands on its Value; once a node has children, its Value is ignored and Kind
        // decides the format of the nested block.
        if (Children.empty()) {
            item.Value = Value;
            return item;
        }
        std::vector<MetadataItem> items;
        for (const auto& child : Children)
            items.push_back(child->ToItem());
        item.Value = Nested(Kind, std::move(items));
        return item;
    }
};

QString NamespaceOf(const std::string& prefix) {
    try {
        return QString::fromStdString(Exiv2::XmpProperties::ns(prefix));
    } catch (const std::exception&) {
        // Exiv2 throws for a prefix it has no namespace for. The prefix itself then serves as the
        // schema, and the property is kept.
        return QString::fromStdString(prefix);
    }
}

Format ArrayKind(Exiv2::TypeId type) {
    switch (type) {
    case Exiv2::xmpBag: return Format::XmpBag;
    case Exiv2::xmpSeq: return Format::XmpSeq;
    case Exiv2::xmpAlt:
    case Exiv2::langAlt: return Format::XmpAlt;
    default: return Format::XmpStruct;
    }
}

/// "dc:subject" or "dc:subject[2]" or "subject" (in the datum's own schema).
struct Step {
    std::string Prefix;
    QString Name;
    std::optional<std::uint32_t> Index;
};

// Splits a datum's path at the slashes, an index becoming a step of its own below its array. With
// the group "p", "List[2]/q:Name" gives three steps: List in p, the nameless index 2, and Name in
// q.
std::vector<Step> StepsOf(const Exiv2::Xmpdatum& datum) {
    std::vector<Step> steps;
    std::string prefix = datum.groupName();
    const std::string path = datum.tagName();
    for (const auto part : std::views::split(path, '/')) {
        std::string name(part.begin(), part.end());
        std::optional<std::uint32_t> index;
        if (const std::size_t open = name.find('['); open != std::string::npos) {
            index = static_cast<std::uint32_t>(std::strtoul(name.c_str() + open + 1, nullptr, 10));
            name.resize(open);
        }
        if (const std::size_t colon = name.find(':'); colon != std::string::npos) {
            // Stays in force for the parts that follow, until one names another prefix.
            prefix = name.substr(0, colon);
            name.erase(0, colon + 1);
        }
        steps.push_back({prefix, QString::fromStdString(name), {}});
        if (index)
            steps.push_back({{}, {}, index});
    }
    return steps;
}

} // namespace

// Gives nothing for an empty or undecodable packet. Otherwise each datum's path is walked down
// from a nameless root, creating nodes as needed, and its value is put on the last one.
std::optional<MetadataBlock> ParseXmp(const QByteArray& packet) {
    InitializeExiv2();
    Exiv2::XmpData data;
    try {
        std::string text(packet.constData(), static_cast<std::size_t>(packet.size()));
        // Zero bytes that pad the packet would otherwise reach the XML parser as content.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        if (text.empty() || Exiv2::XmpParser::decode(data, text) != 0)
            return {};
    } catch (const std::exception&) {
        return {};
    }
    XmpNode root;
    for (const Exiv2::Xmpdatum& datum : data) {
        const std::vector<Step> steps = StepsOf(datum);
        // Drops only the property that lies too deep. It also bounds the recursion in ToItem.
        if (steps.size() > static_cast<std::size_t>(MaxMetadataDepth))
            continue;
        XmpNode* node = &root;
        for (const Step& step : steps) {
            XmpNode& next = step.Name.isEmpty() ? node->Child({}, {}, step.Index)
                                                : node->Child(NamespaceOf(step.Prefix), step.Name, {});
            // An index below a node shows that the node is an array. It counts as ordered unless a
            // kind has been set already.
            if (step.Name.isEmpty())
                node->Kind = node->Kind == Format::XmpStruct ? Format::XmpSeq : node->Kind;
            node = &next;
        }
        const Exiv2::TypeId type = datum.typeId();
        if (type == Exiv2::langAlt) {
            // Each language becomes a child named after it, such as "x-default", with no index.
            node->Kind = Format::XmpAlt;
            if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&datum.value()))
                for (const auto& [language, text] : alternatives->value_)
                    node->Children.push_back(std::make_unique<XmpNode>(XmpNode{
                        {}, QString::fromStdString(language), {}, Format::XmpStruct, QString::fromStdString(text)}));
        } else if (type == Exiv2::xmpBag || type == Exiv2::xmpSeq || type == Exiv2::xmpAlt) {
            node->Kind = ArrayKind(type);
            // Exiv2 counts the values from 0, the elements from 1: three values get the indices 1,
            // 2 and 3, in line with those read from paths.
            for (long index = 0; index < datum.count(); ++index)
                node->Children.push_back(
                    std::make_unique<XmpNode>(XmpNode{{},
                                                      {},
                                                      static_cast<std::uint32_t>(index + 1),
                                                      Format::XmpStruct,
                                                      QString::fromStdString(datum.toString(index))}));
        } else if (const auto* text = dynamic_cast<const Exiv2::XmpTextValue*>(&datum.value());
                   !(text && text->xmpStruct() == Exiv2::XmpValue::xsStruct && datum.size() == 0)) {
            // Skipped for the empty text that only announces a structure, since the fields come as
            // datums of their own.
            node->Value = QString::fromStdString(datum.toString());
        }
    }
    MetadataBlock block{Format::Xmp};
    for (const auto& child : root.Children)
        block.Items.push_back(child->ToItem());
    return block;
}

// The items stay flat: a data set that occurs several times, as keywords do, gives one item for
// each occurrence, all with the same Id.
std::optional<MetadataBlock> ParseIptc(const QByteArray& records) {
    InitializeExiv2();
    Exiv2::IptcData data;
    try {
        if (records.isEmpty() ||
            Exiv2::IptcParser::decode(data, reinterpret_cast<const Exiv2::byte*>(records.constData()),
                                      static_cast<std::uint32_t>(records.size())) != 0)
            return {};
    } catch (const std::exception&) {
        return {};
    }
    MetadataBlock block{Format::Iptc};
    for (const Exiv2::Iptcdatum& datum : data) {
        MetadataItem item;
        item.Id = QString::fromStdString(datum.tagName());
        item.Schema = QString::fromStdString(datum.recordName());
        const Exiv2::TypeId type = datum.typeId();
        if (type == Exiv2::unsignedShort && datum.count() == 1) {
            item.Value = static_cast<std::uint16_t>(datum.toLong(0));
        } else if (type == Exiv2::undefined) {
            QByteArray bytes(datum.size(), '\0');
            datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::bigEndian);
            item.Value = bytes;
        } else {
            // IPTC text need not be UTF-8, which fromStdString would assume, so its bytes go
            // through the decoder instead.
            item.Value = DecodeMetadataText(QByteArray::fromStdString(datum.toString()));
        }
        block.Items.push_back(std::move(item));
    }
    // Records without a single data set give no block, just as unreadable ones do.
    if (block.Items.empty())
        return {};
    return block;
}

} // namespace Vistaloom
