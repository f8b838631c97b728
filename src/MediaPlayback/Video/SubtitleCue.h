// Subtitle text with its styles, and how it is drawn: centred at the bottom of the frame, white with a black outline.
#pragma once

#include <QTextLayout>

namespace Vistaloom {

struct SubtitleCue {
    /// Reads the text of an ASS event, with its tags for weight, slant, lines, colour and typeface.
    static SubtitleCue Parse(const QString& tagged);

    /// Lines end in `QChar::LineSeparator`.
    QString Text;
    QList<QTextLayout::FormatRange> Runs;
};

/// A cue laid out on a frame. The layout is in the frame's coordinates, so it grows with the zoom.
class SubtitleLayout {
public:
    SubtitleLayout(const SubtitleCue& cue, QSizeF frame);

    QRectF Bounds() const;
    void Paint(QPainter& painter) const;

private:
    QTextLayout text;
    QTextLayout outline;
    QTransform toFrame;
};

} // namespace Vistaloom
