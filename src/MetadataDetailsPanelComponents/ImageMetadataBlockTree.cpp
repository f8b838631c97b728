/*
 * Turns an image's nested metadata blocks into a flat list of block view models, each parent ahead
 * of its descendants. `CreateSubBlockViewModels` fetches the top-level readers of one frame or of
 * the container and passes them to `Build`, which recurses into nested blocks and item lists. Some
 * simple children are folded into their parent's rows and get no block of their own. The path
 * gains one name per level; its length limits the depth and tells a direct child from a deeper
 * one. The stop test is polled along the way, and blocks finished by then are kept.
 */
#include "MetadataDetailsPanelComponents/ImageMetadataBlockTree.h"

namespace Vistaloom {
namespace {

using Format = CustomMetadataSubBlockFormat;
using Helper = MetadataDisplayHelper;
using Shared = MetadataDetailsControllerSharedHelper;

// An empty test means that nothing ever asks to stop.
bool IsStopped(const MetadataStopTest& stop) {
    return stop && stop();
}

bool IsXmpContainer(Format format) {
    return format == Format::XmpStruct || format == Format::XmpBag || format == Format::XmpSeq ||
           format == Format::XmpAlt;
}

bool IsPhotoshopResource(Format format) {
    return format == Format::EightBimIptc || format == Format::EightBimResolutionInfo ||
           format == Format::EightBimIptcDigest;
}

/// The warning that a GPS block without a usable version gets first, or nothing.
std::optional<QString> GpsWarning(const std::vector<MetadataItem>& items) {
    // The version is the item with id 0 holding exactly four bytes, and its first byte decides: 2,
    // 3, 0, 0 gives no warning, 1, 0, 0, 0 gives the one for a low version. An item 0 of another
    // type or length is passed over, so the version then counts as missing.
    for (const MetadataItem& item : items) {
        const MetadataValue id = Helper::SanitizeMetadataIdOrSchema(item.Id, Shared::MaxMetadataIdStringLength);
        const auto* version = std::get_if<QByteArray>(&item.Value);
        if (MetadataIdText(id) == u"0" && version && version->size() == 4)
            return static_cast<std::uint8_t>((*version)[0]) < 2
                       ? std::optional(ImageMetadataBlockTree::GpsVersionTooLow)
                       : std::nullopt;
    }
    return ImageMetadataBlockTree::GpsVersionMissing;
}

// True when the block has already taken in rows from a level below.
bool HasSubItem(const MetadataSubBlockViewModel& block) {
    return std::ranges::any_of(*block.MetadataItems(), [](const auto& row) { return row->IsSubItem(); });
}

// Returns the block for `path`, if it has any rows, followed by those descendants that were not
// folded into it. Items come from `given` when it is set and otherwise from `reader`; with
// neither, or with no items, the list is empty.
MetadataSubBlockList Build(const QStringList& path, Format format, const ImageMetadataSubBlockReader* reader,
                           const std::vector<MetadataItem>* given, const MetadataStopTest& stop) {
    MetadataSubBlockList result;
    std::vector<MetadataItem> read;
    if (!given && reader)
        read = reader->GetItems(0, reader->GetItemCount());
    const std::vector<MetadataItem>& items = given ? *given : read;
    if (items.empty() || IsStopped(stop))
        return result;
    // At the limit nested values are no longer descended into, which bounds the recursion however
    // deeply a file nests. A row that names the child may still be added below.
    const bool isDeepest = path.size() >= MaxMetadataDepth;

    const CustomMetadataSubBlockFormatInfo info = Helper::GetImageMetadataSubBlockFormatInfoOrDefault(format);
    auto rows = std::make_shared<MetadataItemViewModelList>();
    for (const MetadataItem& item : items) {
        const MetadataValue id = Helper::SanitizeMetadataIdOrSchema(item.Id, Shared::MaxMetadataIdStringLength);
        const MetadataValue schema =
            Helper::SanitizeMetadataIdOrSchema(item.Schema, Shared::MaxMetadataSchemaStringLength);
        MetadataSubBlockList children;
        Format childFormat = Format::UnknownImage;
        const auto* list = std::get_if<MetadataItemList>(&item.Value);
        const auto* block = std::get_if<MetadataBlockPointer>(&item.Value);
        // An empty or null list, like a null block pointer, falls through to the last branch and
        // becomes an ordinary row.
        if (list && list->Items && !list->Items->empty()) {
            childFormat = Format::GenericImageNested;
            if (!isDeepest)
                children = Build(path + QStringList{Helper::GetMetadataSubBlockPathName(childFormat, id)}, childFormat,
                                 nullptr, list->Items.get(), stop);
        } else if (block && *block) {
            const ImageMetadataSubBlockReader nested(*block);
            childFormat = Helper::GetCustomMetadataSubBlockFormatFromImageFormat(nested.GetFormat());
            if (!isDeepest)
                children = Build(path + QStringList{Helper::GetMetadataSubBlockPathName(childFormat, id)}, childFormat,
                                 &nested, nullptr, stop);
        } else {
            auto row = Shared::CreateMetadataItemViewModelFromData(format, id, schema, item.Value);
            if (items.size() == 1 && info.HideIdOfSingleChild)
                row->SetId({});
            if (!(IsPhotoshopResource(format) && row->Id().compare(u"PString", Qt::CaseInsensitive) == 0))
                rows->push_back(std::move(row));
            continue;
        }

        const CustomMetadataSubBlockFormatInfo childInfo =
            Helper::GetImageMetadataSubBlockFormatInfoOrDefault(childFormat);
        const QString idText = MetadataIdText(id);
        // One block in the list is not proof of a direct child: a child without rows returns only
        // its descendants. With a path of two names, the block must have exactly three.
        const auto isOneLevelDown = [&] {
            return children.size() == 1 && children[0]->SubBlockPath() &&
                   children[0]->SubBlockPath()->size() == path.size() + 1 && children[0]->MetadataItems();
        };
        // The child's rows move up beneath a header row that carries its id. Being a sub-item is a
        // yes or no, so a second folding would blur two levels into one; a child that already
        // holds sub-items therefore keeps its own block.
        if (IsXmpContainer(format) && isOneLevelDown() && !HasSubItem(*children[0])) {
            auto header = Shared::CreateMetadataItemViewModelFromData(format, id, schema, {});
            header->SetRawValue(childInfo.Name);
            header->SetIsRawValuePlaceholder(true);
            rows->push_back(std::move(header));
            for (const auto& child : *children[0]->MetadataItems()) {
                child->SetIsSubItem(true);
                // The row objects are shared, not copied. The child's block itself never reaches
                // `result`, so they are listed once.
                rows->push_back(child);
            }
        } else if (format == Format::Irb && isOneLevelDown() && children[0]->MetadataItems()->size() == 1 &&
                   !children[0]->MetadataItems()->front()->IsSubItem()) {
            // A child with a single row collapses into one row: the id comes from this item and
            // the value from the child's row. Without a friendly name, the child's block name
            // serves.
            auto row = Shared::CreateMetadataItemViewModelFromData(format, id, schema, {});
            if (row->FriendlyName().isEmpty() && children[0]->Format() != Format::UnknownImage)
                row->SetFriendlyName(Helper::GetMetadataSubBlockPathName(children[0]->Format(), {}));
            Shared::CopyMetadataItemViewModelValue(*row, *children[0]->MetadataItems()->front());
            rows->push_back(std::move(row));
        } else {
            const bool isIptcInResource = format == Format::EightBimIptc && childFormat == Format::Iptc;
            // The row stands for a child that is listed as a block of its own. For a child format
            // named X it reads "X metadata", or "Pointer to X metadata" where this format links by
            // pointer. An item without id text gets none, nor does the IPTC block inside its
            // Photoshop resource.
            if (!isIptcInResource && !idText.isEmpty() &&
                info.ListChildMetdataBlocks != ListChildMetdataBlocksType::None) {
                auto row = Shared::CreateMetadataItemViewModelFromData(format, id, schema, {});
                const bool isPointer = info.ListChildMetdataBlocks == ListChildMetdataBlocksType::Pointer;
                row->SetRawValue(childFormat == Format::GenericImageNested
                                     ? QStringLiteral("Nested metadata")
                                     : (isPointer ? QStringLiteral("Pointer to ") : QString()) + childInfo.Name +
                                           QStringLiteral(" metadata"));
                row->SetIsRawValuePlaceholder(true);
                rows->push_back(std::move(row));
            }
            // Reached only by children that were not folded above; they follow this block in the
            // list.
            std::ranges::move(children, std::back_inserter(result));
        }
    }
    // A level without rows adds no block, and no GPS warning either, but its descendants are still
    // returned.
    if (rows->empty())
        return result;
    if (format == Format::Gps) {
        if (const std::optional<QString> warning = GpsWarning(items)) {
            auto row = std::make_shared<MetadataItemViewModel>();
            row->SetValue(*warning);
            row->SetIsValueProcessed(true);
            rows->insert(rows->begin(), std::move(row));
        }
    }
    auto block = std::make_shared<MetadataSubBlockViewModel>(format);
    block->SetSubBlockPath(path);
    block->SetMetadataItems(std::move(rows));
    // The descendants were collected first, so the parent has to go in at the front to precede
    // them.
    result.insert(result.begin(), std::move(block));
    return result;
}

} // namespace

MetadataSubBlockList ImageMetadataBlockTree::CreateMetadataSubBlockViewModelsFromReader(
    const QStringList& path, CustomMetadataSubBlockFormat format, const ImageMetadataSubBlockReader* reader,
    const std::vector<MetadataItem>* items, const MetadataStopTest& stop) {
    return Build(path, format, reader, items, stop);
}

// Reads the given frame's metadata, or the container's when there is no index. A frame index past
// the end gives an empty result without an error.
CreateSubBlockViewModelsResult ImageMetadataBlockTree::CreateSubBlockViewModels(ImageMetadataReaderExtra& reader,
                                                                                std::optional<std::uint32_t> frameIndex,
                                                                                const MetadataStopTest& stop) {
    CreateSubBlockViewModelsResult result;
    // Tells the two errors apart: a failure before the block count is known means that the
    // metadata cannot be read at all, a later one that reading broke off.
    bool isCountKnown = false;
    try {
        std::vector<ImageMetadataSubBlockReader> readers;
        if (frameIndex) {
            if (reader.GetFrameCount() <= *frameIndex)
                return result;
            const std::uint32_t count = reader.GetFrameMetadataBlockCount(*frameIndex);
            isCountKnown = true;
            if (count == 0)
                return result;
            readers = reader.GetFrameMetadataSubBlockReaders(0, count, *frameIndex);
        } else {
            const std::uint32_t count = reader.GetContainerMetadataBlockCount();
            isCountKnown = true;
            if (count == 0)
                return result;
            readers = reader.GetContainerMetadataSubBlockReaders(0, count);
        }
        if (IsStopped(stop))
            return result;
        for (const ImageMetadataSubBlockReader& block : readers) {
            const Format format = Helper::GetCustomMetadataSubBlockFormatFromImageFormat(block.GetFormat());
            MetadataSubBlockList blocks =
                Build({Helper::GetMetadataSubBlockPathName(format, {})}, format, &block, nullptr, stop);
            std::ranges::move(blocks, std::back_inserter(result.Result));
            // Stopping is not an error; the blocks so far are returned as they are.
            if (IsStopped(stop))
                return result;
        }
    } catch (const std::exception&) {
        // Blocks already moved into the result stay there beside the error, but the readers after
        // the failing one are not tried.
        result.Error = isCountKnown ? ReadMetadataSubBlocksError::Generic : ReadMetadataSubBlocksError::NotSupported;
    }
    return result;
}

} // namespace Vistaloom
