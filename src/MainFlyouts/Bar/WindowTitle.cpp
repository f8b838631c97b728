#include "MainFlyouts/Bar/WindowTitle.h"

#include "CoreComponents/PlainText.h"
#include "MainFlyouts/Bar/MediaInfoText.h"

#include <QWidget>

namespace Vistaloom {

void WindowTitle::SetInfo(const MediaInfoText& info, const MediaInfoFormat& format) {
    pieces = info.Details(format);
    if (format.Parts.Name)
        pieces.prepend(info.Name());
    showsZoom = format.ShowsZoom;
}

void WindowTitle::Show(const QString& zoom) {
    QStringList all = showsZoom ? pieces + QStringList{zoom} : pieces;
    all.removeAll(QString());
    // Each keeps its own direction: a right-to-left name would otherwise take the words beside it into its run.
    for (QString& piece : all)
        piece = Isolated(piece);
    // Qt takes a single "[*]" for the place of its mark of unsaved changes.
    const QString text = all.join("    ").replace("[*]", "[*][*]");
    partOfWindow.window()->setWindowTitle(text.isEmpty() ? "Vistaloom" : text + " \u2014 Vistaloom");
}

} // namespace Vistaloom
