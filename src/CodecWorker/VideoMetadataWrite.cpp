// A video's container tags, written by TagLib into the copy that the program hands over: MP4, M4V and MOV by their
// item list, WMV by its attributes. Nothing is remuxed; TagLib only moves what follows a grown tag block and corrects
// the chunk offsets.
#include "CodecWorker/DescriptorTagStream.h"
#include "CodecWorker/MetadataWrite.h"
#include "CodecWorker/VideoTags.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Platform/File.h"

#include <taglib/asffile.h>
#include <taglib/mp4file.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using enum MetadataValueType;

TagLib::String TagText(const QString& text) {
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

/// The value as the readers take it back: a list item by item, a number in digits. Nothing for a value of the wrong
/// type, or a text with control characters.
std::optional<TagLib::StringList> TextsOf(const MetadataKeyCopies& copies, const PropertyValue& value) {
    const auto clean = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return std::ranges::any_of(trimmed, [](QChar c) { return c < u' '; }) ? QString() : trimmed;
    };
    QStringList items;
    switch (copies.Type) {
    case Text:
        if (const auto* text = std::get_if<QString>(&value))
            items = {clean(*text)};
        break;
    case TextList:
        if (const auto* list = std::get_if<QStringList>(&value))
            items = *list;
        else if (const auto* text = std::get_if<QString>(&value))
            items = {*text};
        for (QString& item : items)
            item = clean(item);
        break;
    case Count:
        std::visit(
            [&](const auto& held) {
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(held)>>) {
                    if (held >= 0 && held <= 9999)
                        items = {QString::number(static_cast<std::uint32_t>(held))};
                }
            },
            value);
        break;
    default: break;
    }
    if (items.isEmpty() || items.contains(QString()))
        return {};
    TagLib::StringList texts;
    for (const QString& item : items)
        texts.append(TagText(item));
    return texts;
}

// Calls `write` with each key to be set that the table knows and whose value gives texts; a key written is done.
template <class Write>
void SetEachText(const WorkerMetadataWriteRequest& request, QSet<QString>& done, Write write) {
    for (const auto& [key, value] : request.Set) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key);
        const std::optional<TagLib::StringList> texts = copies ? TextsOf(*copies, value) : std::nullopt;
        if (texts && write(key, *copies, *texts))
            done.insert(QString::fromStdString(key));
    }
}

// Calls `remove` with each key to be removed that the table knows; a key that the format holds is done.
template <class Remove>
void RemoveEach(const WorkerMetadataWriteRequest& request, QSet<QString>& done, Remove remove) {
    for (const QString& key : request.Remove)
        if (const MetadataKeyCopies* copies = MetadataKeyTable::Find(key.toStdString()); copies && remove(*copies))
            done.insert(key);
}

QSet<QString> WriteMp4(TagLib::MP4::File& file, const WorkerMetadataWriteRequest& request) {
    TagLib::MP4::Tag& tag = *file.tag();
    QSet<QString> done;
    SetEachText(request, done,
                [&](const std::string&, const MetadataKeyCopies& copies, const TagLib::StringList& texts) {
                    // The first copy that the list can hold is written, an item to each value; the others only where
                    // the file has them.
                    bool isFirst = true;
                    for (const std::string_view name : copies.Video) {
                        const std::optional<TagLib::String> item = VideoTags::Mp4Item(name);
                        if (!item || (!std::exchange(isFirst, false) && !tag.contains(*item)))
                            continue;
                        tag.setItem(*item, texts);
                    }
                    return !isFirst;
                });
    RemoveEach(request, done, [&](const MetadataKeyCopies& copies) {
        bool isHeld = false;
        for (const std::string_view name : copies.Video) {
            if (const std::optional<TagLib::String> item = VideoTags::Mp4Item(name)) {
                isHeld = true;
                tag.removeItem(*item);
            }
        }
        return isHeld;
    });
    return done;
}

QSet<QString> WriteAsf(TagLib::ASF::File& file, const WorkerMetadataWriteRequest& request) {
    TagLib::ASF::Tag& tag = *file.tag();
    QSet<QString> done;
    SetEachText(
        request, done, [&](const std::string& key, const MetadataKeyCopies& copies, const TagLib::StringList& texts) {
            if (key == PropertyKeys::Title) {
                tag.setTitle(texts.toString("; "));
            } else if (key == PropertyKeys::Copyright) {
                tag.setCopyright(texts.toString("; "));
            } else if (const std::vector<TagLib::String> names = VideoTags::AsfAttributes(copies); !names.empty()) {
                // An attribute to each item, as lists are kept in this format.
                for (std::size_t index = 0; index < names.size(); ++index) {
                    if (index > 0 && !tag.contains(names[index]))
                        continue;
                    // TagLib saves the values of one name last first, and reads them in file order.
                    TagLib::ASF::AttributeList attributes;
                    for (const TagLib::String& text : texts)
                        attributes.prepend(TagLib::ASF::Attribute(text));
                    tag.setAttribute(names[index], attributes);
                }
            } else {
                return false;
            }
            return true;
        });
    RemoveEach(request, done, [&](const MetadataKeyCopies& copies) {
        if (copies.Key == PropertyKeys::Title)
            tag.setTitle({});
        else if (copies.Key == PropertyKeys::Copyright)
            tag.setCopyright({});
        else if (const std::vector<TagLib::String> names = VideoTags::AsfAttributes(copies); !names.empty())
            std::ranges::for_each(names, [&](const TagLib::String& name) { tag.removeItem(name); });
        else
            return false;
        return true;
    });
    return done;
}

} // namespace

QStringList WriteVideoMetadataInWorker(const WorkerMetadataWriteRequest& request, const FileDescriptor& copy) {
    QByteArray head(16, '\0');
    if (pread(copy.Get(), head.data(), 16, 0) != 16)
        throw MediaLoadError::Damaged("too short for a video");
    // The program's copy, which it commits once we are done, opened again for writing through its descriptor.
    DescriptorTagStream stream(copy.Get());
    if (!stream.isOpen())
        throw MediaLoadError::FromErrno(stream.Failure());
    QSet<QString> done;
    static constexpr std::array<char, 4> asfStart{'\x30', '\x26', '\xB2', '\x75'};
    if (head.startsWith(QByteArrayView(asfStart.data(), 4))) {
        TagLib::ASF::File asf(&stream, false);
        if (!asf.isValid() || !asf.tag())
            throw MediaLoadError::Damaged("not a readable ASF file");
        done = WriteAsf(asf, request);
        if (!done.isEmpty() && !asf.save())
            throw MediaLoadError::Damaged("tags that cannot be saved");
    } else if (HasSignature(head, 4, "ftyp") || HasSignature(head, 4, "moov") || HasSignature(head, 4, "wide") ||
               HasSignature(head, 4, "mdat") || HasSignature(head, 4, "free")) {
        TagLib::MP4::File mp4(&stream, false);
        if (!mp4.isValid() || !mp4.tag())
            throw MediaLoadError::Damaged("not a readable MP4 file");
        done = WriteMp4(mp4, request);
        if (!done.isEmpty() && !mp4.save())
            throw MediaLoadError::Damaged("tags that cannot be saved");
    } else {
        throw MediaLoadError::Unsupported();
    }
    if (stream.Failure())
        throw MediaLoadError::FromErrno(stream.Failure());
    QStringList keys(done.begin(), done.end());
    keys.sort();
    return keys;
}

} // namespace Vistaloom
