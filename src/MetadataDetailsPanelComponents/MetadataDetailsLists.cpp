/*
 * Narrows a section's blocks by a search text, flattens them into export rows or display batches,
 * and feeds those batches to a shown list over time. A search leaves its result in two places, the
 * returned list of blocks and the filtered rows inside each block, and batching reads both. A new
 * search yields a new list pointer, which is how a fill in progress notices that its source is
 * outdated.
 */
#include "MetadataDetailsPanelComponents/MetadataDetailsLists.h"

#include "Platform/Delay.h"

namespace Vistaloom {

// Walks the unfiltered blocks and rows, so those hidden by a search already have the layout when
// they show again. The pointer is raw and owns nothing, so pass null before the controller goes
// away.
void MetadataSectionBlocks::SetLayoutController(MetadataItemLayoutController* layout) const {
    if (!MetadataSubBlocks)
        return;
    for (const auto& block : *MetadataSubBlocks) {
        block->SetLayoutController(layout);
        if (block->MetadataItems())
            for (const auto& row : *block->MetadataItems())
                row->SetLayoutController(layout);
    }
}

bool MetadataSectionBlocks::ApplyFilter(const QString& text) {
    auto filtered = MetadataDetailsLists::ApplyFilter(MetadataSubBlocks, text);
    // Compares pointers, not contents: a non-empty text builds a new list every time, so repeating
    // the same search counts as a change. Clearing an already clear search returns the same list
    // and does not.
    const bool changed = filtered != MetadataSubBlocksFiltered;
    MetadataSubBlocksFiltered = std::move(filtered);
    return changed;
}

MetadataStringTable MetadataSubBlocksStringTable(const MetadataSubBlockList* blocks, bool withSchema,
                                                 const MetadataValueToStringOptions& options) {
    MetadataStringTable table;
    if (!blocks)
        return table;
    for (const auto& block : *blocks) {
        // The loop variable is a reference, so its address identifies the first element; an empty
        // row goes before each later block.
        if (&block != &blocks->front())
            table.emplace_back();
        table.push_back({block->SubBlockPathString()});
        table.push_back({"Id", "Friendly name", "Units", "Value", "Raw value"});
        if (withSchema)
            table.back() << "Schema";
        if (!block->MetadataItems())
            continue;
        for (const auto& row : *block->MetadataItems()) {
            QString value = row->Value();
            const auto& original = row->CorrectedOriginalValue;
            // Only strings and string lists are written out again; expandable bytes keep the short
            // text that the row shows.
            if (row->CanShowExpandedValue() &&
                (std::holds_alternative<QString>(original) || std::holds_alternative<QStringList>(original)))
                value = MetadataDisplayHelper::MetadataValueToProcessedString(
                            row->ParentFormat.value_or(CustomMetadataSubBlockFormat::GenericVideoMetadata),
                            row->OriginalId, original, options)
                            .Result;
            table.push_back({row->Id(), row->FriendlyName(), row->Units(), value, row->RawValue()});
            if (withSchema)
                table.back() << row->Schema();
        }
    }
    return table;
}

std::shared_ptr<const MetadataSubBlockList>
MetadataDetailsLists::ApplyFilter(const std::shared_ptr<const MetadataSubBlockList>& blocks, const QString& text) {
    if (!blocks)
        return nullptr;
    if (text.isEmpty()) {
        // An earlier search left its subset in each block, so returning the list without this
        // reset would still show only those rows.
        for (const auto& block : *blocks)
            block->SetMetadataItemsFiltered(block->MetadataItems());
        return blocks;
    }
    auto result = std::make_shared<MetadataSubBlockList>();
    for (const auto& block : *blocks) {
        if (!block->MetadataItems()) {
            block->SetMetadataItemsFiltered(nullptr);
            continue;
        }
        auto rows = std::make_shared<MetadataItemViewModelList>();
        for (const auto& row : *block->MetadataItems())
            if (row->Id().contains(text, Qt::CaseInsensitive) ||
                row->FriendlyName().contains(text, Qt::CaseInsensitive))
                rows->push_back(row);
        // Read before the move below empties `rows`. A block without matches gets an empty list
        // rather than null, because `Batches` takes null to mean all rows.
        const bool matches = !rows->empty();
        block->SetMetadataItemsFiltered(std::move(rows));
        if (matches)
            result->push_back(block);
    }
    return result;
}

std::vector<std::vector<MetadataShownEntry>> MetadataDetailsLists::Batches(const MetadataSubBlockList& source) {
    std::vector<std::vector<MetadataShownEntry>> batches(1);
    const auto add = [&](MetadataShownEntry entry) {
        // A new batch opens only when another entry arrives, so a full last batch has no empty one
        // after it. Heads count too: one block with 45 rows gives 46 entries, in batches of 20, 20
        // and 6.
        if (batches.back().size() == BatchSize)
            batches.emplace_back();
        batches.back().push_back(std::move(entry));
    };
    for (const auto& block : source) {
        add({block, nullptr});
        const auto& rows = block->MetadataItemsFiltered() ? block->MetadataItemsFiltered() : block->MetadataItems();
        if (rows)
            for (const auto& row : *rows)
                add({block, row});
    }
    // Happens only when the source has no blocks, since each block adds at least its head.
    if (batches.back().empty())
        batches.pop_back();
    return batches;
}

// The parameters are taken by value because the coroutine uses them after its delays, when the
// caller's own may be gone.
Task<> MetadataDetailsLists::Fill(std::shared_ptr<const MetadataSubBlockList> source,
                                  std::function<void(std::vector<MetadataShownEntry>)> append,
                                  std::function<bool()> stop) {
    if (!source)
        co_return;
    // Batched up front: the rows of a published section do not change, only how they are filtered, which makes a
    // new source.
    auto batches = Batches(*source);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        // Asked again after every delay, so a batch that went stale during the wait is not
        // appended.
        if (stop())
            co_return;
        append(std::move(batches[i]));
        if (i + 1 < batches.size())
            co_await Delay(BatchDelay);
    }
}

Task<> MetadataDetailsLists::FillSection(std::shared_ptr<const MetadataSectionBlocks> section,
                                         std::function<const MetadataSectionBlocks*()> current,
                                         std::function<bool()> cancelled,
                                         std::function<void(std::vector<MetadataShownEntry>)> append) {
    if (!section)
        co_return;
    // A copy, not a reference into the section, which a new search would change. Holding the old
    // list also keeps its address from being reused, so the pointer comparison below stays
    // reliable.
    auto source = section->ShownSource();
    co_await Fill(source, std::move(append), [=] {
        const MetadataSectionBlocks* now = current();
        // The order matters: `current` may give null, which differs from the held section and ends
        // the test before `now` is dereferenced.
        return cancelled() || now != section.get() || now->ShownSource() != source;
    });
}

} // namespace Vistaloom
