/*
 * Converts between dotted text and up to four optional version components, and reads the built-in
 * version by the same parser.
 */
#include "Foundation/ProductVersionHelper.h"

#include "BuildConfiguration.h"
#include "Platform/NumberText.h"

#include <QStringList>

namespace Vistaloom::ProductVersionHelper {

ProductVersion CurrentProductVersion() {
    const ProductVersion built = ParseProductVersion(BuildConfiguration::Version);
    return {built.Major, built.Minor.value_or(0), built.Build.value_or(0), built.Revision.value_or(0)};
}

QString CurrentProductVersionString() {
    return StringifyProductVersion(CurrentProductVersion());
}

ProductVersion ParseProductVersion(const QString& text) {
    const QStringList parts = text.split(u'.');
    // Past the end of a short list value() gives an empty string, where operator[] would be out of
    // bounds. Parts after the fourth are ignored.
    const auto component = [&](int index) { return ParseInteger<std::uint16_t>(parts.value(index)); };
    return {component(0), component(1), component(2), component(3)};
}

QString StringifyProductVersion(const ProductVersion& version) {
    QStringList parts;
    for (const auto& component : {version.Major, version.Minor, version.Build, version.Revision}) {
        if (!component)
            break;
        parts += QString::number(*component);
    }
    return parts.join(u'.');
}

} // namespace Vistaloom::ProductVersionHelper
