// What the menu bar and the window's title say about the files in view. Interface thread.
#pragma once

#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Settings/Formats/ImageInfoParts.h"
#include "Storage/CustomFile.h"

#include <QStringList>

namespace Vistaloom {

class CombinedWorkspace;
struct SessionSettings;

/// The user's choices for one of the two places.
struct MediaInfoFormat {
    ImageInfoParts Parts;
    bool ShowsRating = false;
    ImageInfoFolderOption Folder = ImageInfoFolderOption::None;
    bool ShowsZoom = false;
    bool FallsBackToDateModified = false;
    DateTimeFormatSettings DateFormat;

    static MediaInfoFormat ForTitleBar(const SessionSettings& settings);
    static MediaInfoFormat ForMainMenu(const SessionSettings& settings);
};

/// A snapshot of what is in view.
class MediaInfoText {
public:
    explicit MediaInfoText(const CombinedWorkspace& workspace);

    bool HasFiles() const { return !files.empty(); }
    bool IsAnyFlagged() const;
    /// "a.gif (2/5, preview)", or "a.jpg + 3 others".
    const QString& Name() const { return name; }
    /// What follows the name, short of the zoom. No piece is empty.
    QStringList Details(const MediaInfoFormat& format) const;

    /// "3 of 8 (12)"; empty without a list.
    static QString Position(const CombinedWorkspace& workspace);
    /// The whole number in that text; empty while it is not known.
    static QString PositionNumber(const CombinedWorkspace& workspace);
    /// "66.7%"; empty unless one picture is shown.
    static QString Zoom(const CombinedWorkspace& workspace);

private:
    QString Date(const MediaInfoFormat& format) const;
    QStringList BasicInfo() const;

    CustomFileList files;
    QString name;
    // Only for a single file. The last three are those of the frame that is shown.
    CustomFilePtr file;
    std::optional<Size> shownSize;
    std::shared_ptr<const BasicMediaProperties> basic;
    std::shared_ptr<const ExtraMediaProperties> extra;
};

} // namespace Vistaloom
