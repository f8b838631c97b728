/*
 * Turns metadata values into the texts and flags of a row, and announces changes to rows and
 * blocks. A value is written twice, once plainly and once through the item table, and comparing
 * the two texts decides whether the row has a separate raw value. Setters store before they
 * announce, so a listener reads the new state, and they also announce the properties computed from
 * the one that changed.
 */
#include "MetadataDetailsPanelComponents/MetadataItemViewModel.h"

namespace Vistaloom {

void MetadataItemViewModel::SetIsRawValuePlaceholder(bool placeholder) {
    if (isRawValuePlaceholder == placeholder)
        return;
    isRawValuePlaceholder = placeholder;
    Q_EMIT PropertyChanged(QStringLiteral("IsRawValuePlaceholder"));
    // The font style is computed from the flag and has no setter, so this is the only place that
    // announces it.
    Q_EMIT PropertyChanged(QStringLiteral("RawValueFontStyle"));
}

void MetadataItemViewModel::SetIsValueProcessed(bool processed) {
    if (isValueProcessed == processed)
        return;
    isValueProcessed = processed;
    Q_EMIT PropertyChanged(QStringLiteral("IsValueProcessed"));
    Q_EMIT PropertyChanged(QStringLiteral("ValueFontStyle"));
}

void MetadataItemViewModel::SetLayoutController(MetadataItemLayoutController* controller) {
    Set(layoutController, controller, "LayoutController");
}

QString MetadataItemViewModel::FriendlyNameWithUnits() const {
    return units.isEmpty() ? friendlyName : friendlyName + QStringLiteral(" (") + units + u')';
}

void MetadataSubBlockViewModel::SetSubBlockPath(std::optional<QStringList> path) {
    // No path and an empty path count as different here, though both give an empty
    // `SubBlockPathString`.
    if (subBlockPath == path)
        return;
    subBlockPath = std::move(path);
    Q_EMIT PropertyChanged(QStringLiteral("SubBlockPath"));
    Q_EMIT PropertyChanged(QStringLiteral("SubBlockPathString"));
}

QString MetadataSubBlockViewModel::SubBlockPathString() const {
    // A path of "A" and "B" gives "A > B".
    return subBlockPath ? subBlockPath->join(QStringLiteral(" > ")) : QString();
}

void MetadataSubBlockViewModel::SetMetadataItems(std::shared_ptr<MetadataItemViewModelList> rows) {
    // Compares the list pointers, so adding rows to the list already held announces nothing; pass
    // a new list instead. The filtered list is left as it was, and the filter has to be applied
    // again to follow the new rows.
    if (items == rows)
        return;
    items = std::move(rows);
    Q_EMIT PropertyChanged(QStringLiteral("MetadataItems"));
}

void MetadataSubBlockViewModel::SetMetadataItemsFiltered(std::shared_ptr<MetadataItemViewModelList> rows) {
    if (filtered == rows)
        return;
    filtered = std::move(rows);
    Q_EMIT PropertyChanged(QStringLiteral("MetadataItemsFiltered"));
}

// Reaches the block only; `MetadataSectionBlocks::SetLayoutController` passes the pointer on to
// the rows.
void MetadataSubBlockViewModel::SetLayoutController(MetadataItemLayoutController* controller) {
    if (layoutController == controller)
        return;
    layoutController = controller;
    Q_EMIT PropertyChanged(QStringLiteral("LayoutController"));
}

const MetadataValueToStringOptions MetadataDetailsControllerSharedHelper::DefaultMetadataValueToStringOptions{
    .MaxStringLength = 256, .MaxStringArrayLength = 10, .MaxNonStringArrayLength = 6};

std::shared_ptr<MetadataItemViewModel> MetadataDetailsControllerSharedHelper::CreateMetadataItemViewModelFromData(
    CustomMetadataSubBlockFormat format, const MetadataValue& id, const MetadataValue& schema,
    const MetadataValue& value) {
    using Helper = MetadataDisplayHelper;
    const MetadataValueToStringOptions& options = DefaultMetadataValueToStringOptions;
    const CustomMetadataItemInfo* info = Helper::GetMetadataItemInfo(format, id);
    // Both texts are made from the corrected value, so a difference between them comes from the
    // item table and not from the correction.
    MetadataValue corrected = Helper::GetCorrectedRawMetadataValue(format, id, value);
    const MetadataValueToStringResult raw = Helper::MetadataValueToStringWithoutLookup(false, corrected, options);
    const MetadataValueToStringResult processed =
        Helper::MetadataValueToProcessedString(format, id, corrected, options);

    auto row = std::make_shared<MetadataItemViewModel>();
    row->SetId(MetadataIdText(id));
    row->SetSchema(MetadataIdText(schema));
    row->SetValue(processed.Result);
    const auto* bytes = std::get_if<QByteArray>(&corrected);
    // Bytes can be opened even when their text was not cut, provided that both texts stand for the
    // bytes, the item table does not forbid it and there is at least one byte.
    const bool isExpandableBytes = raw.IsStringifiedByteArray && processed.IsStringifiedByteArray &&
                                   !(info && info->ShouldNotExpand) && bytes && !bytes->isEmpty();
    row->SetCanShowExpandedValue(processed.IsTruncated || isExpandableBytes);
    // Equal texts leave the raw value empty and the row unprocessed. If the plain text is "1" and
    // the processed one "Yes", the row shows "Yes" and keeps "1" as its raw value, unless the item
    // table hides it; then the raw value cannot be expanded either.
    if (processed.Result != raw.Result) {
        const bool hidesRaw = info && info->DoNotShowRawValue;
        row->SetIsValueProcessed(true);
        row->SetRawValue(hidesRaw ? QString() : raw.Result);
        row->SetCanShowExpandedRawValue(!hidesRaw && (raw.IsTruncated || isExpandableBytes));
    }
    // Either flag is enough, since a short processed text can stand beside a raw one that was cut.
    if (row->CanShowExpandedValue() || row->CanShowExpandedRawValue()) {
        row->ParentFormat = format;
        row->OriginalId = id;
        // The last use of `corrected`, which is empty or unspecified afterwards; the friendly name
        // below is looked up with the untouched `value`.
        row->CorrectedOriginalValue = std::move(corrected);
    }
    row->SetFriendlyName(Helper::GetMetadataFriendlyName(format, id, value, false));
    // An item that the table does not know has no units and is displayed.
    row->SetUnits(info && info->ValueUnits ? *info->ValueUnits : QString());
    row->SetDoNotDisplay(info && info->DoNotDisplay);
    return row;
}

// `ParentFormat` and `OriginalId` also stay the target's own; where the format is empty,
// `MetadataSubBlocksStringTable` falls back to the generic video one.
void MetadataDetailsControllerSharedHelper::CopyMetadataItemViewModelValue(MetadataItemViewModel& target,
                                                                           const MetadataItemViewModel& source) {
    target.SetCanShowExpandedRawValue(source.CanShowExpandedRawValue());
    target.SetCanShowExpandedValue(source.CanShowExpandedValue());
    // This field has no signal, so it is set before `RawValue` and `Value` are announced. `Value`
    // comes last, and its listeners find everything else already copied.
    target.CorrectedOriginalValue = source.CorrectedOriginalValue;
    target.SetIsRawValuePlaceholder(source.IsRawValuePlaceholder());
    target.SetIsValueProcessed(source.IsValueProcessed());
    target.SetRawValue(source.RawValue());
    target.SetValue(source.Value());
}

} // namespace Vistaloom
