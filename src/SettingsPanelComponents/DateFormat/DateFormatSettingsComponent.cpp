/*
 * Builds the format editor from rows that each show and change one member of the format. The rows
 * do not know each other: an edit copies the view model's settings, changes one member and passes
 * the copy to `Edit`, and the signal that follows runs the refresh functions of all the rows.
 * Those fill the controls and decide which groups are visible, which is how a choice in one row
 * makes others come and go.
 */
#include "SettingsPanelComponents/DateFormat/DateFormatSettingsComponent.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Separator.h"
#include "CoreComponents/TextBox.h"
#include "CoreComponents/Toggles.h"
#include "SettingsPanelComponents/DateFormat/DateTimeFormatSettingsViewModel.h"
#include "SettingsPanelComponents/DateFormat/LanguagesHelper.h"

namespace Vistaloom {
namespace {

// The fixed width lines up the controls of successive rows. The accessible name is needed because
// the visible text belongs to a separate widget.
QWidget* Labelled(const QString& text, QWidget* control) {
    auto* label = new Label(text);
    label->setFixedWidth(Theme::Scaled(104));
    control->setAccessibleName(text);
    return Group(Row({label, Stretch{control}}));
}

/// The two kinds of separator differ in one choice.
template <class Separator>
Options<Separator> SeparatorOptions(Option<Separator> customary) {
    // The customary separator comes third, after Default and None: Slash for dates, Colon for
    // times.
    return {{Separator::Default, "Default"},       {Separator::None, "None"},    std::move(customary),
            {Separator::Period, "Period"},         {Separator::Space, "Space"},  {Separator::Hyphen, "Hyphen"},
            {Separator::Underscore, "Underscore"}, {Separator::Custom, "Custom"}};
}

/// Every value up to `last`.
template <class Enum>
Options<Enum> FormatOptions(Enum last, QString (*nameOf)(Enum, const QString&), const QString& separator) {
    // Counts from 0 and casts each number, so the enum must run from 0 without gaps. A value
    // placed after `last` is not offered: if `last` is 3, the list has the four entries 0 to 3.
    Options<Enum> options;
    for (int value = 0; value <= static_cast<int>(last); ++value)
        options.push_back({static_cast<Enum>(value), nameOf(static_cast<Enum>(value), separator)});
    return options;
}

} // namespace

DateFormatSettingsComponent::DateFormatSettingsComponent(DateTimeFormatSettingsViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel(viewModel) {
    // A local that the condition below can copy, since the condition runs again at later
    // refreshes, after the constructor has returned.
    const bool canChooseTime = viewModel.EditorOptions().CanChooseTimeFormat;
    setLayout(Column({
        MakePreview(),
        new Separator,
        MakeCheck(&Format::UseCustomDateTimeFormat, "Type a pattern of my own"),
        ShownWhen(&Format::UseCustomDateTimeFormat, MakePatternRows()),
        ShownWhen([](const Format& f) { return !f.UseCustomDateTimeFormat; }, MakeDateRows()),
        ShownWhen([=](const Format& f) { return canChooseTime && !f.UseCustomDateTimeFormat; }, MakeTimeRows()),
        ShownWhen(
            [](const Format& f) {
                // With no pattern and both formats None there is nothing for these rows to act on,
                // so they are hidden.
                return f.UseCustomDateTimeFormat || f.DateFormat != CustomDateFormat::None ||
                       f.TimeFormat != CustomTimeFormat::None;
            },
            MakeSharedRows()),
    }));
}

QWidget* DateFormatSettingsComponent::MakePreview() {
    auto* preview = new Label({}, TextRole::Heading);
    auto* reset = new IconButton("arrow-counterclockwise"_icon, "Reset the format");
    // The default is dereferenced without a check, which holds because the button is hidden when
    // there is none.
    connect(reset, &IconButton::clicked, this, [this] { viewModel.Edit(*viewModel.EditorOptions().DefaultSettings); });
    if (!viewModel.EditorOptions().DefaultSettings)
        reset->hide();
    // The text is asked of the view model and not made from the format passed in, because it also
    // depends on the locale, the separator and the moment shown.
    OnRefresh([this, preview, reset](const Format&) {
        const QString text = viewModel.Preview();
        preview->setText(text.isEmpty() ? "Nothing to show" : text);
        preview->SetRole(text.isEmpty() ? TextRole::Quiet : TextRole::Heading);
        reset->setEnabled(viewModel.CanResetSettings());
    });
    return Group(Row({Stretch{preview}, reset}));
}

QWidget* DateFormatSettingsComponent::MakePatternRows() {
    return Group(Column({MakeText(&Format::DateTimeFormatString, "Pattern"),
                         new Label("yyyy year, MM month, MMMM its name, dd day, dddd its name, HH or hh hours, mm "
                                   "minutes, ss seconds, tt AM or PM. Put other words in 'quotes'.",
                                   TextRole::Quiet)}));
}

QWidget* DateFormatSettingsComponent::MakeDateRows() {
    using Weekday = CustomDateWeekdayFormat;
    // The names are made once, with the owner's default separator, so they do not follow a
    // separator that is chosen later. Year has to be the last value of the enum for the list to be
    // complete.
    const auto formats = FormatOptions(CustomDateFormat::Year, DateTimeFormatSettingsHelper::GetDateFormatForDisplay,
                                       viewModel.EditorOptions().Formatting.DefaultSeparatorOverride);
    return Group(Column({
        MakeChoice(&Format::DateFormat, formats, "Date"),
        ShownWhen(
            [](const Format& f) { return f.DateFormat != CustomDateFormat::None; },
            Group(Column({
                MakeCheck(&Format::ShortYear, "Two-digit year"),
                MakeCheck(&Format::ShortMonthName, "Short name of the month"),
                MakeChoice(
                    &Format::DateWeekdayFormat,
                    {{Weekday::None, "None"}, {Weekday::ShortName, "Short name"}, {Weekday::FullName, "Full name"}},
                    "Weekday"),
                MakeChoice(&Format::DateSeparatorOption,
                           SeparatorOptions<CustomDateSeparatorOption>({CustomDateSeparatorOption::Slash, "Slash"}),
                           "Date separator"),
                ShownWhen([](const Format& f) { return f.DateSeparatorOption == CustomDateSeparatorOption::Custom; },
                          MakeText(&Format::DateSeparator, "Within the date")),
            }))),
    }));
}

QWidget* DateFormatSettingsComponent::MakeTimeRows() {
    // HoursMinutesSeconds plays the part that Year plays for the dates.
    const auto formats =
        FormatOptions(CustomTimeFormat::HoursMinutesSeconds, DateTimeFormatSettingsHelper::GetTimeFormatForDisplay,
                      viewModel.EditorOptions().Formatting.DefaultSeparatorOverride);
    return Group(Column({
        new Separator,
        MakeChoice(&Format::TimeFormat, formats, "Time"),
        ShownWhen(
            [](const Format& f) { return f.TimeFormat != CustomTimeFormat::None; },
            Group(Column({
                MakeCheck(&Format::IsTwentyFourHourTime, "24-hour clock"),
                MakeChoice(&Format::TimeSeparatorOption,
                           SeparatorOptions<CustomTimeSeparatorOption>({CustomTimeSeparatorOption::Colon, "Colon"}),
                           "Time separator"),
                ShownWhen([](const Format& f) { return f.TimeSeparatorOption == CustomTimeSeparatorOption::Custom; },
                          MakeText(&Format::TimeSeparator, "Within the time")),
            }))),
    }));
}

QWidget* DateFormatSettingsComponent::MakeSharedRows() {
    using enum CustomDateTimeOffsetFormat;
    using enum CustomDateTimeCasingOption;
    QVBoxLayout* rows = Column({new Separator});
    // This row and the language row are made or left out for good when the editor is built, unlike
    // those that ShownWhen shows and hides as the format changes.
    if (viewModel.EditorOptions().CanChooseDateTimeOffsetFormat)
        rows->addWidget(MakeChoice(
            &Format::DateTimeOffsetFormat,
            {{Ignore, "Original"}, {ConvertToLocal, "Convert to local"}, {ConvertToUtc, "Conver to universal"}},
            "Time zone"));
    rows->addWidget(MakeChoice(&Format::DateTimeCasing,
                               {{Natural, "Natural"}, {LowerInvariant, "Lower"}, {UpperInvariant, "Upper"}},
                               "Letter case"));
    if (viewModel.EditorOptions().CanChooseLanguage)
        rows->addWidget(MakeChoice(&Format::Language, LanguagesHelper::LanguageOptions(), "Language"));
    return Group(rows);
}

QWidget* DateFormatSettingsComponent::MakeCheck(bool Format::* member, const QString& label) {
    auto* box = new CheckBox(label);
    // Listens to `clicked`, which in Qt comes from the user's action and not from `setChecked`, so
    // that a refresh is not taken for an edit.
    connect(box, &CheckBox::clicked, this, [this, member](bool isChecked) { Set(member, isChecked); });
    OnRefresh([box, member](const Format& format) { box->setChecked(format.*member); });
    return box;
}

QWidget* DateFormatSettingsComponent::MakeText(QString Format::* member, const QString& label) {
    auto* box = new TextBox;
    // The format changes when the box commits its text, and the other rows follow then.
    connect(box, &TextBox::Committed, this, [this, member](const QString& text) { Set(member, text); });
    OnRefresh([box, member](const Format& format) { box->SetStoredText(format.*member); });
    return Labelled(label, box);
}

// T is deduced from the member alone when the options are written as a braced list, which is why
// callers need not name the type.
template <class T>
QWidget* DateFormatSettingsComponent::MakeChoice(T Format::* member, const Options<T>& options, const QString& label) {
    auto* box = new OptionComboBox<T>(options);
    box->OnChosen(this, [this, member](const T& value) { Set(member, value); });
    OnRefresh([box, member](const Format& format) { box->SetValue(format.*member); });
    return Labelled(label, box);
}

template <class T>
void DateFormatSettingsComponent::Set(T Format::* member, const T& value) {
    // Starts from the current settings, so the other members keep their values. Choosing the value
    // that is already set gives an equal format, which `Edit` ignores.
    Format format = viewModel.GetSettings();
    format.*member = value;
    viewModel.Edit(format);
}

// Changes visibility only. The members behind hidden rows keep their values, and the rows show
// them again on return: a custom separator's text survives a switch to Period and back.
QWidget* DateFormatSettingsComponent::ShownWhen(std::function<bool(const Format&)> condition, QWidget* widget) {
    OnRefresh([widget, condition](const Format& format) {
        // At first it has no parent, and showing it would make it a window.
        if (const bool isShown = condition(format); !isShown || widget->parentWidget())
            widget->setVisible(isShown);
    });
    return widget;
}

void DateFormatSettingsComponent::OnRefresh(std::function<void(const Format&)> refresh) {
    // The first run is immediate, while the editor is still being built, so a refresh function may
    // use only what exists by then. The later runs end with the component, which is the
    // connection's context, and the widgets that a function captures must live as long.
    refresh(viewModel.GetSettings());
    connect(&viewModel, &DateTimeFormatSettingsViewModel::FormattedDateChanged, this,
            [this, refresh] { refresh(viewModel.GetSettings()); });
}

} // namespace Vistaloom
