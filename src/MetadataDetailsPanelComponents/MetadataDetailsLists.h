// The search filter over a section's blocks, and the fill that hands the shown list its blocks and rows a batch at a
// time, so that thousands of rows never hold the interface for long. Interface thread.
#pragma once

#include "MetadataDetailsPanelComponents/MetadataItemViewModel.h"
#include "Platform/Task.h"

#include <chrono>
#include <functional>

namespace Vistaloom {

/// What every section of the panel has: its messages and its blocks.
struct MetadataSectionBlocks {
    QString Error;
    QString Warning;
    std::shared_ptr<const MetadataSubBlockList> MetadataSubBlocks;
    /// The blocks that match the search text; the same list as `MetadataSubBlocks` without one.
    std::shared_ptr<const MetadataSubBlockList> MetadataSubBlocksFiltered;

    virtual ~MetadataSectionBlocks() = default;
    const std::shared_ptr<const MetadataSubBlockList>& ShownSource() const {
        return MetadataSubBlocksFiltered ? MetadataSubBlocksFiltered : MetadataSubBlocks;
    }
    /// Gives every block and row the layout of their controller, or none.
    void SetLayoutController(MetadataItemLayoutController* layout) const;
    /// Filters the blocks by `text`; tells whether that changed the filtered list.
    bool ApplyFilter(const QString& text);
};

using MetadataStringTable = std::vector<QStringList>;

/// The rows of the export for blocks: a block's path, the column heads, then a row per item, unfiltered; a value
/// that the list cuts short is written out further, to the limits of `options`.
MetadataStringTable MetadataSubBlocksStringTable(const MetadataSubBlockList* blocks, bool withSchema,
                                                 const MetadataValueToStringOptions& options);

/// One addition to a shown list: a block's head when `Row` is null, else one of its rows.
struct MetadataShownEntry {
    std::shared_ptr<MetadataSubBlockViewModel> Block;
    std::shared_ptr<MetadataItemViewModel> Row;
};

class MetadataDetailsLists {
public:
    static constexpr int BatchSize = 20;
    static constexpr std::chrono::milliseconds BatchDelay{16};

    /// With no text every block's filtered list is its whole list, and the blocks come back as they are; otherwise
    /// only the blocks with a row whose id or name holds the text, in any letter case.
    static std::shared_ptr<const MetadataSubBlockList>
    ApplyFilter(const std::shared_ptr<const MetadataSubBlockList>& blocks, const QString& text);

    /// Hands `append` the blocks and rows of `source` (each block's filtered rows when it has them), `BatchSize`
    /// additions at a time with `BatchDelay` between, until all are shown or `stop` says so before a batch.
    static Task<> Fill(std::shared_ptr<const MetadataSubBlockList> source,
                       std::function<void(std::vector<MetadataShownEntry>)> append, std::function<bool()> stop);

    /// Fills the shown list of `section` from its shown source, and stops once `cancelled` says so, or the section or
    /// its source is no longer the one that `current` gives.
    static Task<> FillSection(std::shared_ptr<const MetadataSectionBlocks> section,
                              std::function<const MetadataSectionBlocks*()> current, std::function<bool()> cancelled,
                              std::function<void(std::vector<MetadataShownEntry>)> append);

    /// The batches that `Fill` makes, all at once.
    static std::vector<std::vector<MetadataShownEntry>> Batches(const MetadataSubBlockList& source);
};

} // namespace Vistaloom
