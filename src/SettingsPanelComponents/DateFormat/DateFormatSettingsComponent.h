// The full editor of a date and time format, with a preview. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Settings/Formats/DateTimeFormatSettings.h"

#include <functional>

namespace Vistaloom {

class DateTimeFormatSettingsViewModel;

class DateFormatSettingsComponent : public QWidget {
public:
    explicit DateFormatSettingsComponent(DateTimeFormatSettingsViewModel& viewModel, QWidget* parent = nullptr);

private:
    using Format = DateTimeFormatSettings;

    // Each of these is called once, by the constructor, and returns a widget that still has to be
    // placed in a layout.
    QWidget* MakePreview();
    QWidget* MakePatternRows();
    QWidget* MakeDateRows();
    QWidget* MakeTimeRows();
    QWidget* MakeSharedRows();

    QWidget* MakeCheck(bool Format::* member, const QString& label);
    QWidget* MakeText(QString Format::* member, const QString& label);
    // The templates are defined in the source file, so they can be used only there.
    template <class T>
    QWidget* MakeChoice(T Format::* member, const Options<T>& options, const QString& label);
    template <class T>
    void Set(T Format::* member, const T& value);
    // Returns the same widget, so that calls can be nested within a layout's list.
    QWidget* ShownWhen(std::function<bool(const Format&)> condition, QWidget* widget);
    void OnRefresh(std::function<void(const Format&)> refresh);

    // Must outlive this component, whose edits go through it.
    DateTimeFormatSettingsViewModel& viewModel;
};

} // namespace Vistaloom
