// The drop-down list of named colours with their swatches, Black and White first. Its values are the names.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Platform/Color.h"

namespace Vistaloom {

class NamedColorComboBox : public OptionComboBox<QString> {
public:
    /// A `noColorLabel` adds a first entry of that text, whose name is empty.
    explicit NamedColorComboBox(const QString& noColorLabel = {}, QWidget* parent = nullptr);

    /// Shows the first entry of that colour, unless the present one has it too; failing that, the one without a colour.
    void ShowColor(Color color);
};

} // namespace Vistaloom
