// Lets GoogleTest show Qt's strings, points and rectangles as text.
#pragma once

#include <QRect>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* stream) {
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRect& rect, std::ostream* stream) {
    *stream << rect.width() << " x " << rect.height() << " at " << rect.x() << ", " << rect.y();
}

inline void PrintTo(const QPoint& point, std::ostream* stream) {
    *stream << point.x() << ", " << point.y();
}
