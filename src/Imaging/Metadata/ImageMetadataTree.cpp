/*
 * Answers questions about a metadata value by visiting its variant, so the alternative it holds
 * decides the result.
 */
#include "Imaging/Metadata/ImageMetadataTree.h"

namespace Vistaloom {

QString MetadataIntegralSize::ToString() const {
    return QStringLiteral("%1 by %2").arg(Width).arg(Height);
}

bool IsMetadataArray(const MetadataValue& value) {
    return std::visit(
        []<typename T>(const T&) {
            // The test is structural: a type counts when it has size() and value_type. QString has
            // both and would pass as an array of characters, so it is ruled out by name.
            return !std::is_same_v<T, QString> && requires(T array) {
                array.size();
                typename T::value_type;
            };
        },
        value);
}

QString MetadataIdText(const MetadataValue& id) {
    return std::visit(
        []<typename T>(const T& value) -> QString {
            // bool and char16_t are integral types too, so they must come before that branch, or
            // an id of true would read "1".
            if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, char16_t>)
                return QString(QChar(value));
            else if constexpr (std::is_integral_v<T>)
                return QString::number(value);
            else if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, QUuid>)
                return value.toString(QUuid::WithoutBraces).toLower();
            else
                return QString();
        },
        id);
}

} // namespace Vistaloom
