/*
 * Looks an icon up in the desktop's theme by name, then asks a replaceable callback for the
 * program's own.
 */
#include "Platform/Desktop/PickerIcons.h"

namespace Vistaloom {
namespace {

// Made on first use, so it can be set at any time; empty until then.
OwnIconSource& Own() {
    static OwnIconSource source;
    return source;
}

} // namespace

void SetOwnPickerIcons(OwnIconSource source) {
    Own() = std::move(source);
}

QIcon PickerIcon(const QString& name, const QString& fallbackName, const QString& lastName) {
    for (const QString& each : {name, fallbackName})
        if (!each.isEmpty() && QIcon::hasThemeIcon(each))
            return QIcon::fromTheme(each);
    if (!Own())
        return {};
    for (const QString& each : {name, fallbackName, lastName})
        if (!each.isEmpty())
            if (QIcon own = Own()(each); !own.isNull())
                return own;
    return {};
}

} // namespace Vistaloom
