// What is known about the display that a window is on, and which profile the user wants for it. Output is always
// standard dynamic range, so there are no luminances to keep. Lives on the interface thread.
#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Platform/CustomDeferral.h"

#include <QObject>

namespace Vistaloom {

class CustomDisplayInfo : public QObject {
    Q_OBJECT

public:
    explicit CustomDisplayInfo(QObject* parent = nullptr);

    static constexpr CustomDisplayMode DisplayMode() { return CustomDisplayMode::Sdr; }

    DisplayColorProfileOptionWithExtra ColorProfileOption() const { return colorProfileOption; }
    void SetColorProfileOption(DisplayColorProfileOptionWithExtra option);

    /// The system's profile for the display, or the user's own; null when there is none.
    const ColorProfilePtr& ColorProfile() const { return colorProfile; }
    void SetColorProfile(ColorProfilePtr profile);
    /// Null as well when the option names a built-in space instead.
    ColorProfilePtr CorrectedColorProfile() const;

    /// Forgets the display, and keeps the user's option.
    void Clear() { SetColorProfile(nullptr); }

    /// While any of these is held, changes add up to one InfoChanged.
    CustomDeferral DeferInfoChanged() { return deferrals.GetDeferral(); }

Q_SIGNALS:
    void InfoChanged();

private:
    void RaisePendingChange();

    DisplayColorProfileOptionWithExtra colorProfileOption;
    ColorProfilePtr colorProfile;
    bool hasPendingChange = false;
    CustomDeferralSource deferrals;
};

} // namespace Vistaloom
