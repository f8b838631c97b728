// One row of the metadata details panel, and one block of rows. Interface thread; every setter announces its property
// by name through `PropertyChanged`, and only when the value changes.
#pragma once

#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"

#include <QObject>
#include <QPointer>

namespace Vistaloom {

class MetadataItemLayoutController;

class MetadataItemViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& Schema() const { return schema; }
    void SetSchema(const QString& value) { Set(schema, value, "Schema"); }
    const QString& Id() const { return id; }
    void SetId(const QString& value) { Set(id, value, "Id"); }
    /// The value without the item table, or a description when `IsRawValuePlaceholder`.
    const QString& RawValue() const { return rawValue; }
    void SetRawValue(const QString& value) { Set(rawValue, value, "RawValue"); }
    bool IsRawValuePlaceholder() const { return isRawValuePlaceholder; }
    void SetIsRawValuePlaceholder(bool value);
    /// The value as shown: with names, units and special forms.
    const QString& Value() const { return value; }
    void SetValue(const QString& text) { Set(value, text, "Value"); }
    /// `Value` differs from the plain text, or is a message.
    bool IsValueProcessed() const { return isValueProcessed; }
    void SetIsValueProcessed(bool processed);
    const QString& FriendlyName() const { return friendlyName; }
    void SetFriendlyName(const QString& name) { Set(friendlyName, name, "FriendlyName"); }
    const QString& Units() const { return units; }
    void SetUnits(const QString& text) { Set(units, text, "Units"); }
    /// The row belongs to a nested block folded into this one.
    bool IsSubItem() const { return isSubItem; }
    void SetIsSubItem(bool value) { Set(isSubItem, value, "IsSubItem"); }
    /// The shown value was cut or is bytes, so the whole of it can be opened.
    bool CanShowExpandedValue() const { return canShowExpandedValue; }
    void SetCanShowExpandedValue(bool value) { Set(canShowExpandedValue, value, "CanShowExpandedValue"); }
    bool CanShowExpandedRawValue() const { return canShowExpandedRawValue; }
    void SetCanShowExpandedRawValue(bool value) { Set(canShowExpandedRawValue, value, "CanShowExpandedRawValue"); }
    bool DoNotDisplay() const { return doNotDisplay; }
    void SetDoNotDisplay(bool value) { Set(doNotDisplay, value, "DoNotDisplay"); }
    MetadataItemLayoutController* LayoutController() const { return layoutController; }
    void SetLayoutController(MetadataItemLayoutController* controller);

    /// The name followed by its units in parentheses, when it has any.
    QString FriendlyNameWithUnits() const;
    enum class FontStyle { Normal, Italic };
    /// Announced with `IsValueProcessed`.
    FontStyle ValueFontStyle() const { return isValueProcessed ? FontStyle::Italic : FontStyle::Normal; }
    /// Announced with `IsRawValuePlaceholder`.
    FontStyle RawValueFontStyle() const { return isRawValuePlaceholder ? FontStyle::Italic : FontStyle::Normal; }

    // Kept only for expandable rows, so that the whole value can be written again with other limits.
    std::optional<CustomMetadataSubBlockFormat> ParentFormat;
    MetadataValue OriginalId;
    MetadataValue CorrectedOriginalValue;

Q_SIGNALS:
    void PropertyChanged(const QString& name);

private:
    template <typename T>
    void Set(T& field, const T& value, const char* name) {
        if (field == value)
            return;
        field = value;
        Q_EMIT PropertyChanged(QString::fromLatin1(name));
    }

    QString schema;
    QString id;
    QString rawValue;
    bool isRawValuePlaceholder = false;
    QString value;
    bool isValueProcessed = false;
    QString friendlyName;
    QString units;
    bool isSubItem = false;
    bool canShowExpandedValue = false;
    bool canShowExpandedRawValue = false;
    bool doNotDisplay = false;
    MetadataItemLayoutController* layoutController = nullptr;
};

using MetadataItemViewModelList = std::vector<std::shared_ptr<MetadataItemViewModel>>;

class MetadataSubBlockViewModel : public QObject {
    Q_OBJECT

public:
    explicit MetadataSubBlockViewModel(CustomMetadataSubBlockFormat format, QObject* parent = nullptr)
        : QObject(parent), format(format) {}

    CustomMetadataSubBlockFormat Format() const { return format; }
    /// The path names from the top-level block down to this one.
    const std::optional<QStringList>& SubBlockPath() const { return subBlockPath; }
    void SetSubBlockPath(std::optional<QStringList> path);
    /// Joined with " > ".
    QString SubBlockPathString() const;
    /// Every row, in display order.
    const std::shared_ptr<MetadataItemViewModelList>& MetadataItems() const { return items; }
    void SetMetadataItems(std::shared_ptr<MetadataItemViewModelList> rows);
    /// The rows that match the search text: the same list as `MetadataItems` when there is none.
    const std::shared_ptr<MetadataItemViewModelList>& MetadataItemsFiltered() const { return filtered; }
    void SetMetadataItemsFiltered(std::shared_ptr<MetadataItemViewModelList> rows);
    MetadataItemLayoutController* LayoutController() const { return layoutController; }
    void SetLayoutController(MetadataItemLayoutController* controller);

Q_SIGNALS:
    void PropertyChanged(const QString& name);

private:
    const CustomMetadataSubBlockFormat format;
    std::optional<QStringList> subBlockPath;
    std::shared_ptr<MetadataItemViewModelList> items;
    std::shared_ptr<MetadataItemViewModelList> filtered;
    MetadataItemLayoutController* layoutController = nullptr;
};

using MetadataSubBlockList = std::vector<std::shared_ptr<MetadataSubBlockViewModel>>;

/// What the image and video controllers do alike with rows.
class MetadataDetailsControllerSharedHelper {
public:
    static constexpr std::int32_t MaxMetadataIdStringLength = 256;
    static constexpr std::int32_t MaxMetadataSchemaStringLength = 512;
    /// The limits of every row's texts.
    static const MetadataValueToStringOptions DefaultMetadataValueToStringOptions;

    /// A row for one value, named and written out through the item table.
    static std::shared_ptr<MetadataItemViewModel>
    CreateMetadataItemViewModelFromData(CustomMetadataSubBlockFormat format, const MetadataValue& id,
                                        const MetadataValue& schema, const MetadataValue& value);
    /// The target takes the source's value and how it is shown; its id, names and units stay.
    static void CopyMetadataItemViewModelValue(MetadataItemViewModel& target, const MetadataItemViewModel& source);
};

} // namespace Vistaloom
