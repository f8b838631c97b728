// How the option components show stored values in their lists and decide which of their rows apply. A profile comes
// from a file or an import and may hold any number: it shows the entry that matches, or else the list's first, so that
// a loaded profile never leaves a list without a choice. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Imaging/Color/ColorOptions.h"

#include <QWidget>

#include <algorithm>

namespace Vistaloom {

/// Plain values match when they are equal.
template <class T>
bool MatchesStoredValue(const T& entry, const T& stored) {
    return entry == stored;
}

/// A colour space choice matches by its option, and by its built-in space only where the option is BuiltIn: the
/// space that a profile keeps beside another option means nothing.
template <class Choice>
bool MatchesStoredValue(const ColorSpaceChoice<Choice>& entry, const ColorSpaceChoice<Choice>& stored) {
    return entry.Option == stored.Option &&
           (entry.Option != Choice::BuiltIn || entry.BuiltInColorSpace == stored.BuiltInColorSpace);
}

/// The first entry that matches the stored value, else the first entry; nothing only for an empty list.
template <class T>
std::optional<T> MatchStoredValue(const Options<T>& options, const T& stored) {
    const auto found = std::ranges::find_if(options, [&](const Option<T>& entry) {
        return !entry.Name.isNull() && MatchesStoredValue(entry.Value, stored);
    });
    if (found != options.end())
        return found->Value;
    return options.empty() ? std::nullopt : std::make_optional(options.front().Value);
}

/// Fills the box with `options` and chooses the entry for the stored value.
template <class T>
void ShowStoredValue(OptionComboBox<T>& box, const Options<T>& options, const T& stored) {
    box.SetOptions(options);
    if (const std::optional<T> value = MatchStoredValue(options, stored))
        box.SetValue(*value);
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

} // namespace Vistaloom
