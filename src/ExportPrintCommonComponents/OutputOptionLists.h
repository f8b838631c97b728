// How the option components offer a part of a list, and keep the state of the rows that apply. A stored value selects
// its entry by SelectMatchingOption (OutputImageProcessingOptionLists.h). Interface thread.
#pragma once

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "ExportPrintCommonComponents/OutputImageProcessingOptionLists.h"

#include <QWidget>

#include <algorithm>

namespace Vistaloom {

/// Fills the box with the whole list and selects the entry for the stored value, or the first.
template <class T>
void ShowStoredValue(OptionComboBox<T>& box, const Options<T>& options, const T& stored) {
    box.SetOptions(options);
    SelectMatchingOption(box, options, stored, true);
}

/// The values of the entries, dividing lines left out.
template <class T>
std::vector<T> ValuesOf(const Options<T>& options) {
    std::vector<T> values;
    for (const Option<T>& option : options)
        if (!option.Name.isNull())
            values.push_back(option.Value);
    return values;
}

/// Offers a part of a list: keeps the chosen value while it is offered, else chooses the first entry. The box is
/// refilled only when the part changes, since a refill is nobody's choice and must not look like one.
template <class T>
void OfferOptions(OptionComboBox<T>& box, std::vector<T>& offered, const Options<T>& options) {
    const std::optional<T> chosen = box.Value();
    if (std::vector<T> values = ValuesOf(options); values != offered) {
        offered = std::move(values);
        box.SetOptions(options);
    }
    if (!chosen || std::ranges::find(offered, *chosen) == offered.end()) {
        if (!offered.empty())
            box.SetValue(offered.front());
    } else if (box.Value() != chosen) {
        box.SetValue(*chosen);
    }
}

/// A row that a component shows only where it applies. Whether it applies is this flag: the widget's own visibility
/// is also false while the section around it is collapsed or the panel closed, and a profile written for an export
/// would then take the defaults of options that the user sees and set.
class OutputOptionRow {
public:
    explicit OutputOptionRow(QWidget* widget) : widget(widget) { widget->setVisible(false); }

    QWidget* Widget() const { return widget; }
    bool IsShown() const { return isShown; }
    void SetShown(bool shown) {
        isShown = shown;
        widget->setVisible(shown);
    }

private:
    QWidget* widget;
    bool isShown = false;
};

/// Lays out a row as its caption, with an optional note at its end, over its controls; returns the row.
inline QWidget* Captioned(QWidget& row, const QString& caption, std::initializer_list<LayoutEntry> entries,
                          Label* note = nullptr) {
    auto* label = new Label(caption);
    row.setLayout(Column({note ? Row({label, Stretch{note}}) : Row({label}), Row(entries)}));
    return &row;
}

} // namespace Vistaloom
