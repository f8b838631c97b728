/*
 * Keeps the display's profile and the user's option, and gathers changes to them into a single
 * signal while a deferral is held.
 */
#include "Imaging/Color/CustomDisplayInfo.h"

namespace Vistaloom {

CustomDisplayInfo::CustomDisplayInfo(QObject* parent) : QObject(parent), deferrals([this] { RaisePendingChange(); }) {}

void CustomDisplayInfo::SetColorProfileOption(DisplayColorProfileOptionWithExtra option) {
    hasPendingChange |= std::exchange(colorProfileOption, option) != option;
    RaisePendingChange();
}

void CustomDisplayInfo::SetColorProfile(ColorProfilePtr profile) {
    // Profiles are compared by address, before the move empties the argument.
    hasPendingChange |= profile != colorProfile;
    colorProfile = std::move(profile);
    RaisePendingChange();
}

ColorProfilePtr CustomDisplayInfo::CorrectedColorProfile() const {
    using enum DisplayColorProfileOption;
    return colorProfileOption.Option == UserDefault || colorProfileOption.Option == Custom ? colorProfile : nullptr;
}

void CustomDisplayInfo::RaisePendingChange() {
    // While deferred, the flag stays set. It is cleared before the signal, so a slot may make
    // further changes.
    if (!deferrals.IsDeferred() && std::exchange(hasPendingChange, false))
        Q_EMIT InfoChanged();
}

} // namespace Vistaloom
