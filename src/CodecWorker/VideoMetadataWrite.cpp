// A video's container tags, written by TagLib into the copy that the program hands over: MP4, M4V and MOV by their
// item list, WMV by its attributes. Nothing is remuxed; TagLib only moves what follows a grown tag block and corrects
// the chunk offsets.
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Platform/File.h"

#include <taglib/asffile.h>
#include <taglib/mp4file.h>
#include <taglib/tfilestream.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using enum MetadataValueType;

TagLib::String TagText(const QString& text) {
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

/// The value as the readers take it back: a list joined by semicolons, a number in digits. Nothing for a value of the
/// wrong type, or a text that would not come back whole.
std::optional<QString> TextOf(const MetadataKeyCopies& copies, const PropertyValue& value) {
    const auto clean = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return std::ranges::any_of(trimmed, [](QChar c) { return c < u' '; }) ? QString() : trimmed;
    };
    switch (copies.Type) {
    case Text:
        if (const auto* text = std::get_if<QString>(&value); text && !clean(*text).isEmpty())
            return clean(*text);
        return {};
    case TextList: {
        QStringList items;
        if (const auto* list = std::get_if<QStringList>(&value))
            items = *list;
        else if (const auto* text = std::get_if<QString>(&value))
            items = {*text};
        for (QString& item : items)
            item = clean(item);
        items.removeAll(QString());
        // The readers split at semicolons, so an item holding one would come back as two.
        if (items.isEmpty() || std::ranges::any_of(items, [](const QString& item) { return item.contains(u';'); }))
            return {};
        return items.join(u';');
    }
    case Count:
        return std::visit(
            [](const auto& held) -> std::optional<QString> {
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(held)>>) {
                    if (held >= 0 && held <= 9999)
                        return QString::number(static_cast<std::uint32_t>(held));
                }
                return std::nullopt;
            },
            value);
    default: return {};
    }
}

/// The item of the list that FFmpeg reads under a dictionary name: its own atom where it has one, else a free-form
/// item by that name. The keyed tags of QuickTime ("com.apple.quicktime.") are not items of the list.
std::optional<TagLib::String> Mp4Item(std::string_view name) {
    static const std::map<std::string_view, const char*> atoms{
        {"title", "\251nam"}, {"artist", "\251ART"},   {"copyright", "cprt"},   {"date", "\251day"},
        {"keywords", "keyw"}, {"director", "\251dir"}, {"producer", "\251prd"}, {"subtitle", "\251st3"}};
    if (name.starts_with("com.apple.quicktime.") || name.starts_with("WM/") || name == "IKEY")
        return {};
    if (const auto atom = atoms.find(name); atom != atoms.end())
        return TagLib::String(atom->second, TagLib::String::Latin1);
    return TagLib::String("----:com.apple.iTunes:" + std::string(name), TagLib::String::UTF8);
}

QSet<QString> WriteMp4(TagLib::MP4::File& file, const WorkerMetadataWriteRequest& request) {
    TagLib::MP4::Tag& tag = *file.tag();
    QSet<QString> done;
    for (const auto& [key, value] : request.Set) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key);
        const std::optional<QString> text = copies ? TextOf(*copies, value) : std::nullopt;
        if (!text)
            continue;
        // The first copy that the list can hold is written; the others only where the file has them.
        bool isFirst = true;
        for (const std::string_view name : copies->Video) {
            const std::optional<TagLib::String> item = Mp4Item(name);
            if (!item || (!std::exchange(isFirst, false) && !tag.contains(*item)))
                continue;
            tag.setItem(*item, TagLib::StringList(TagText(*text)));
        }
        if (!isFirst)
            done.insert(QString::fromStdString(key));
    }
    for (const QString& key : request.Remove) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key.toStdString());
        if (!copies || copies->Video.empty())
            continue;
        bool isHeld = false;
        for (const std::string_view name : copies->Video) {
            if (const std::optional<TagLib::String> item = Mp4Item(name)) {
                isHeld = true;
                tag.removeItem(*item);
            }
        }
        if (isHeld)
            done.insert(key);
    }
    return done;
}

QSet<QString> WriteAsf(TagLib::ASF::File& file, const WorkerMetadataWriteRequest& request) {
    TagLib::ASF::Tag& tag = *file.tag();
    QSet<QString> done;
    // The title and the copyright live in the content description, the rest in attributes named as the readers
    // name them.
    const auto attributesOf = [](const MetadataKeyCopies& copies) {
        std::vector<TagLib::String> names;
        for (const std::string_view name : copies.Video) {
            if (name.starts_with("WM/"))
                names.emplace_back(std::string(name), TagLib::String::UTF8);
            else if (name == "publisher")
                names.emplace_back("WM/Publisher");
        }
        return names;
    };
    for (const auto& [key, value] : request.Set) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key);
        const std::optional<QString> text = copies ? TextOf(*copies, value) : std::nullopt;
        if (!text)
            continue;
        if (key == PropertyKeys::Title) {
            tag.setTitle(TagText(*text));
        } else if (key == PropertyKeys::Copyright) {
            tag.setCopyright(TagText(*text));
        } else if (const std::vector<TagLib::String> names = attributesOf(*copies); !names.empty()) {
            for (std::size_t index = 0; index < names.size(); ++index) {
                if (index == 0 || tag.contains(names[index]))
                    tag.setAttribute(names[index], TagLib::ASF::Attribute(TagText(*text)));
            }
        } else {
            continue;
        }
        done.insert(QString::fromStdString(key));
    }
    for (const QString& key : request.Remove) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key.toStdString());
        if (!copies)
            continue;
        if (copies->Key == PropertyKeys::Title)
            tag.setTitle({});
        else if (copies->Key == PropertyKeys::Copyright)
            tag.setCopyright({});
        else if (const std::vector<TagLib::String> names = attributesOf(*copies); !names.empty())
            std::ranges::for_each(names, [&](const TagLib::String& name) { tag.removeItem(name); });
        else
            continue;
        done.insert(key);
    }
    return done;
}

} // namespace

QStringList WriteVideoMetadataInWorker(const WorkerMetadataWriteRequest& request, const FileDescriptor& copy) {
    QByteArray head(16, '\0');
    if (pread(copy.Get(), head.data(), 16, 0) != 16)
        throw MediaLoadError::Damaged("too short for a video");
    // The program's copy, which it commits once we are done, opened again for writing through its descriptor.
    TagLib::FileStream stream(("/proc/self/fd/" + std::to_string(copy.Get())).c_str(), false);
    if (!stream.isOpen() || stream.readOnly())
        throw MediaLoadError::FromErrno(EACCES);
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
    QStringList keys(done.begin(), done.end());
    keys.sort();
    return keys;
}

} // namespace Vistaloom
