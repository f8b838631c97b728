// One date and time format while it is being edited, with what its owner allows and adds. It knows nothing of where the
// format is kept: the owner loads it, and stores it on `SettingsUpdated`. Interface thread.
#pragma once

#include "Settings/Formats/DateTimeFormatSettingsHelper.h"

#include <QObject>

#include <optional>

namespace Vistaloom {

struct DateTimeFormatEditorOptions {
    bool CanChooseTimeFormat = true;
    bool CanChooseDateTimeOffsetFormat = true;
    bool CanChooseLanguage = true;
    DateTimeFormatOptions Formatting = {};
    /// What reset restores; without it there is no reset.
    std::optional<DateTimeFormatSettings> DefaultSettings = {};
};

class DateTimeFormatSettingsViewModel : public QObject {
    Q_OBJECT

public:
    explicit DateTimeFormatSettingsViewModel(DateTimeFormatEditorOptions options, QObject* parent = nullptr);

    const DateTimeFormatEditorOptions& EditorOptions() const { return options; }
    const DateTimeFormatSettings& GetSettings() const { return settings; }
    /// For the owner.
    void LoadSettings(const DateTimeFormatSettings& newSettings);
    /// For the editor.
    void Edit(const DateTimeFormatSettings& newSettings);
    bool CanResetSettings() const { return options.DefaultSettings && settings != *options.DefaultSettings; }

    void SetDefaultLocale(const QLocale& locale);
    /// Between the date and the time: a file-name pattern's follows its part separator.
    void SetOverallSeparator(const QString& separator);
    /// Without one, the preview shows the present moment.
    void SetDateTimeForPreview(std::optional<DateTimeOffset> value);
    QString Preview() const;

Q_SIGNALS:
    /// The user has changed the format.
    void SettingsUpdated();
    /// The format or the preview may have changed, for any reason.
    void FormattedDateChanged();

private:
    DateTimeFormatEditorOptions options;
    DateTimeFormatSettings settings;
    std::optional<DateTimeOffset> dateTimeForPreview;
};

} // namespace Vistaloom
