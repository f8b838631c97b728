// What the media info panel shows: the information of its files, the editing state, and the part of the picture that
// the window shows. Interface thread.
#pragma once

#include "Panels/MediaInfo/MediaInfoEditViewModel.h"
#include "Storage/FileInfo/FileInfoMainViewModel.h"

namespace Vistaloom {

class CombinedWorkspace;

/// The visible part of the picture, in image pixels.
struct VisibleAreaTexts {
    /// "1000 by 800 at (0, 2)"
    QString Area;
    /// "5 : 4"
    QString AspectRatio;
    /// "150%"
    QString Zoom;

    /// All three on one line; empty without an area.
    QString FullString() const;
    bool operator==(const VisibleAreaTexts&) const = default;
};

/// Empty unless `files` is the one file that the window shows.
VisibleAreaTexts GetVisibleAreaTexts(const CombinedWorkspace& workspace, const CustomFileList& files);
/// Rounded as the panel shows it: "100%", "99.9%", "0.25%".
QString ZoomText(double scale);

class MediaInfoViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    FileInfoMainViewModel& FileInfo() { return fileInfo; }
    MediaInfoEditViewModel& EditInfo() { return editInfo; }
    const VisibleAreaTexts& VisibleArea() const { return visibleArea; }
    void SetVisibleArea(VisibleAreaTexts value);

private:
    FileInfoMainViewModel fileInfo{this};
    MediaInfoEditViewModel editInfo{this};
    VisibleAreaTexts visibleArea;

Q_SIGNALS:
    void VisibleAreaChanged();
};

} // namespace Vistaloom
