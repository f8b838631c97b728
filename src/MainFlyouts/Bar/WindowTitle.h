// Keeps a window's title saying what is in view, followed by the program's name. Interface thread.
#pragma once

#include <QStringList>

class QWidget;

namespace Vistaloom {

class MediaInfoText;
struct MediaInfoFormat;

class WindowTitle {
public:
    explicit WindowTitle(QWidget& partOfWindow) : partOfWindow(partOfWindow) {}

    void SetInfo(const MediaInfoText& info, const MediaInfoFormat& format);
    /// Writes the title: the information last set and, if its format asks for that, the zoom.
    void Show(const QString& zoom);

private:
    QWidget& partOfWindow;
    QStringList pieces;
    bool showsZoom = false;
};

} // namespace Vistaloom
