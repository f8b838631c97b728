/*
 * Ties a choice of moment to a text box for a typed time, and converts that time to and from text.
 * Choosing a moment refreshes the time row and reports a major change; committing a time reports a
 * minor one. The box holds plain text that is parsed only when a profile is written, so unreadable
 * text can stand there without being stored as a time.
 */
#include "ExportPrintCommonComponents/OutputVideoStillComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/TextBox.h"
#include "ExportEngine/Profiles/ExportProfile.h"

namespace Vistaloom {

namespace {

const Options<OutputVideoTimeOption>& TimeOptions() {
    using enum OutputVideoTimeOption;
    static const Options<OutputVideoTimeOption> options = {
        {Start, "Start"}, {End, "End"}, {Current, "Current"}, {Specify, "Specify"}};
    return options;
}

} // namespace

OutputVideoStillComponent::OutputVideoStillComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      timeOptionBox(new OptionComboBox<OutputVideoTimeOption>(TimeOptions())),
      timeBox(new TextBox) {
    timeOptionBox->setAccessibleName("Moment of the video");
    timeOptionBox->setToolTip("Which moment of a video becomes the picture");
    timeBox->setAccessibleName("Time in the video");
    timeBox->setPlaceholderText("0:00:00");
    timeBox->setToolTip("Hours, minutes and seconds, as in 0:01:05.5");
    timeBox->SetWidthInDigits(11);
    timeRow = Group(Row({new Label("Time", TextRole::Body), timeBox, Stretch{}}));
    timeRow->hide();
    setLayout(Column({new Label("Video still", TextRole::Heading), timeOptionBox, timeRow}));

    timeOptionBox->OnChosen(this, [this](OutputVideoTimeOption) {
        UpdateControls();
        OnOptionsChanged(true);
    });
    // The box keeps what was typed; the host only refreshes its preview.
    connect(timeBox, &TextBox::Committed, this, [this](const QString& text) {
        timeBox->SetStoredText(text);
        OnOptionsChanged(false);
    });
    // Has to precede the load, which would otherwise return early and leave the boxes without the
    // default profile's values.
    MarkInitialized();
    LoadExportProfile(nullptr);
}

// "90" gives nothing for want of a colon, and spaces around the text do not matter.
std::optional<TimeSpan> OutputVideoStillComponent::ParseTime(const QString& text) {
    const QString trimmed = text.trimmed();
    // A lone number would read as days.
    if (!trimmed.contains(u':'))
        return std::nullopt;
    return TimeSpan::Parse(trimmed);
}

QString OutputVideoStillComponent::StandInText(TimeSpan lastPicture) {
    return "The video breaks off before the chosen moment: this is its last picture, at " + FormatTime(lastPicture) +
           ".";
}

// The sign is taken off first, so the parts are all computed from a positive length: minus one day
// and two hours gives "-1.02:00:00.00".
QString OutputVideoStillComponent::FormatTime(TimeSpan time) {
    const bool negative = time.Ticks() < 0;
    const TimeSpan length = negative ? -time : time;
    const auto two = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    QString text = negative ? QStringLiteral("-") : QString();
    if (length.Days() != 0)
        text += QString::number(length.Days()) + u'.';
    // The part below a second, cut to hundredths. Cutting keeps it within 0 to 99, where rounding
    // 59.999 seconds up would give 100.
    const int hundredths =
        static_cast<int>(length.Ticks() % TimeSpan::TicksPerSecond / (TimeSpan::TicksPerSecond / 100));
    return text + two(length.Hours()) + u':' + two(length.Minutes()) + u':' + two(length.Seconds()) + u'.' +
           two(hundredths);
}

// Falls back to the default profile's option while the box has no value.
OutputVideoTimeOption OutputVideoStillComponent::VideoTimeOption() const {
    return timeOptionBox->Value().value_or(ExportImageProfile::Default().VideoStill.VideoTimeOption);
}

void OutputVideoStillComponent::LoadProfileValues(const ExportImageProfile& profile) {
    // Read before the box is refilled, to tell whether the load changed the moment. The comparison
    // covers the option alone, not the time text.
    const auto before = timeOptionBox->Value();
    timeOptionBox->SetOptions(TimeOptions());
    timeOptionBox->SetValueOrFirst(profile.VideoStill.VideoTimeOption);
    timeBox->SetStoredText(profile.VideoStill.VideoTime ? FormatTime(*profile.VideoStill.VideoTime) : QString());
    if (timeOptionBox->Value() != before)
        OnOptionsChanged(true); // Held back by the load, and raised once at its end.
}

// The time is written whichever moment is chosen. Text that ParseTime rejects clears the profile's
// time instead of keeping the earlier one.
void OutputVideoStillComponent::PopulateProfile(ExportImageProfile& profile, bool) {
    if (const auto option = timeOptionBox->Value())
        profile.VideoStill.VideoTimeOption = *option;
    // What is being typed counts: a click on Export must not lose it.
    profile.VideoStill.VideoTime = ParseTime(timeBox->text());
}

void OutputVideoStillComponent::RefreshControls(const CustomFileList&) {
    // Kept as a flag of its own, because a Qt widget inside a hidden parent counts as not visible
    // even when its row applies.
    showsTime = timeOptionBox->Value() == OutputVideoTimeOption::Specify;
    timeRow->setVisible(showsTime);
}

} // namespace Vistaloom
