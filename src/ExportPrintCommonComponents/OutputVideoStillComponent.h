// Which moment of a video becomes the still picture of an export or a print: its start, its end, the moment shown
// now, or a typed time. A typed time is kept in the profile whatever is chosen. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportEngine/ExportImageOptions.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

namespace Vistaloom {

class TextBox;

class OutputVideoStillComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit OutputVideoStillComponent(QWidget* parent = nullptr);

    OutputVideoTimeOption VideoTimeOption() const;
    bool IsTimeRowShown() const { return showsTime; }

    /// Hours first: "1:30" is one hour and thirty minutes, "0:01:05.5" a minute and five and a half seconds; days may
    /// lead, as in "1.02:00:00". Nothing for other text.
    static std::optional<TimeSpan> ParseTime(const QString& text);
    /// "hh:mm:ss.ff", with the days before it when there are any, so that it reads back as the same time.
    static QString FormatTime(TimeSpan time);
    /// What a preview says of a still taken from a video that broke off before the chosen time, at `lastPicture`.
    static QString StandInText(TimeSpan lastPicture);

private:
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;
    void RefreshControls(const CustomFileList& files) override;

    OptionComboBox<OutputVideoTimeOption>* timeOptionBox;
    TextBox* timeBox;
    QWidget* timeRow;
    bool showsTime = false;
};

} // namespace Vistaloom
