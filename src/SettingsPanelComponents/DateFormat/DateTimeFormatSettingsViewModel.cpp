/*
 * Holds the format being edited and all that its preview is made from, and reports changes with
 * two signals. Loading reports only that the display may differ, while an edit also asks the owner
 * to store the result.
 */
#include "SettingsPanelComponents/DateFormat/DateTimeFormatSettingsViewModel.h"

namespace Vistaloom {

DateTimeFormatSettingsViewModel::DateTimeFormatSettingsViewModel(DateTimeFormatEditorOptions options, QObject* parent)
    : QObject(parent), options(std::move(options)) {}

void DateTimeFormatSettingsViewModel::LoadSettings(const DateTimeFormatSettings& newSettings) {
    // `exchange` returns the old value, so this stores and compares in one step.
    if (std::exchange(settings, newSettings) != newSettings)
        Q_EMIT FormattedDateChanged();
}

void DateTimeFormatSettingsViewModel::Edit(const DateTimeFormatSettings& newSettings) {
    // Without this, an edit that changes nothing would still emit SettingsUpdated.
    if (newSettings == settings)
        return;
    LoadSettings(newSettings);
    Q_EMIT SettingsUpdated();
}

void DateTimeFormatSettingsViewModel::SetDefaultLocale(const QLocale& locale) {
    if (std::exchange(options.Formatting.DefaultLocale, locale) != locale)
        Q_EMIT FormattedDateChanged();
}

void DateTimeFormatSettingsViewModel::SetOverallSeparator(const QString& separator) {
    if (std::exchange(options.Formatting.OverallSeparator, separator) != separator)
        Q_EMIT FormattedDateChanged();
}

void DateTimeFormatSettingsViewModel::SetDateTimeForPreview(std::optional<DateTimeOffset> value) {
    dateTimeForPreview = value;
    Q_EMIT FormattedDateChanged();
}

QString DateTimeFormatSettingsViewModel::Preview() const {
    // Without a set moment the clock is read at each call, so the text moves on only when it is
    // asked for again.
    return DateTimeFormatSettingsHelper::FormatDateTime(settings, dateTimeForPreview.value_or(DateTimeOffset::Now()),
                                                        options.Formatting);
}

} // namespace Vistaloom
