// A drop-down list of named values.
#pragma once

#include "CoreComponents/ComboBox.h"
#include "Foundation/Option.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Vistaloom {

template <class T>
class OptionComboBox : public ComboBox {
public:
    explicit OptionComboBox(const Options<T>& options = {}, QWidget* parent = nullptr) : ComboBox(parent) {
        setMaxVisibleItems(14);
        SetOptions(options);
    }

    /// Keeps the chosen value if the new list has it too.
    void SetOptions(const Options<T>& options) {
        const std::optional<T> chosen = Value();
        clear();
        values.clear();
        for (const Option<T>& option : options) {
            values.push_back(option.Value);
            if (option.Name.isNull())
                insertSeparator(count());
            else {
                addItem(option.Name);
                // For a list too narrow even for the screen, which cuts its long names.
                setItemData(count() - 1, option.Name, Qt::ToolTipRole);
            }
        }
        if (chosen)
            SetValue(*chosen);
    }

    /// Nothing while no option is chosen.
    std::optional<T> Value() const {
        return currentIndex() < 0 ? std::nullopt : std::make_optional<T>(values[currentIndex()]);
    }

    /// A value that is not in the list leaves the box blank.
    void SetValue(const T& value) {
        const auto found = std::find(values.begin(), values.end(), value);
        setCurrentIndex(found == values.end() ? -1 : static_cast<int>(found - values.begin()));
    }

    /// How a stored value is shown: its option, else the first of the list, so that a value from a file that the
    /// list lacks still leaves a choice.
    void SetValueOrFirst(const T& value) {
        SetValue(value);
        if (currentIndex() < 0 && !values.empty())
            setCurrentIndex(0);
    }

    /// Calls `handler(value)` when the user chooses an option; never for SetValue.
    template <class Handler>
    void OnChosen(const QObject* context, Handler handler) {
        connect(this, &QComboBox::activated, context, [this, handler](int index) { handler(T(values[index])); });
    }

private:
    std::vector<T> values;
};

} // namespace Vistaloom
