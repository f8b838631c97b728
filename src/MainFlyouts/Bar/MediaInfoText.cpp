/*
 * Gathers the facts about the files in view and turns them into the texts of the menu bar and the
 * window's title. The constructor takes its snapshot in stages and returns early: several files
 * yield just a joint name, a single file its properties, and only the file that is visible the
 * facts of its current frame. Details then picks from the snapshot what a format asks for. The
 * static methods take no part in this and read the workspace at the time of the call.
 */
#include "MainFlyouts/Bar/MediaInfoText.h"

#include "Platform/NumberText.h"
#include "Platform/PathText.h"
#include "Session/PhotoSession.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Storage/FileInfo/FileInfoText.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"

namespace Vistaloom {
namespace {

using DateTimeFormatSettingsHelper::GetBasicFormat;

/// " (2/5, preview)", or nothing.
QString VisibleFileSuffix(const CombinedWorkspace& workspace) {
    const WorkspacePlaybackManager& playback = workspace.Playback();
    QStringList notes;
    // An unknown count is an empty optional, which compares as less than 1, so it gives no note. A
    // running animation gives none either, as its number would change at every frame.
    if (const auto count = playback.CurrentlyVisibleMediaFrameCount();
        count > 1U && !playback.CurrentlyVisibleMediaIsPlayingAnimation()) {
        const auto index = playback.CurrentlyVisibleMediaFrameIndex();
        // The index counts from zero: index 1 of 5 frames reads "2/5". While it is unknown the
        // place before the slash stays empty.
        notes << QString("%1/%2").arg(index ? QString::number(*index + 1) : QString()).arg(*count);
    }
    if (const auto& source = workspace.Media().CurrentlyVisibleMediaSource();
        source && source->PreviewType() != CustomMediaSourcePreviewType::None)
        notes << "preview";
    return notes.isEmpty() ? QString() : " (" + notes.join(", ") + ")";
}

QString FolderText(const CustomFile& file, ImageInfoFolderOption option) {
    const std::filesystem::path folder = file.File()->Path().parent_path();
    // The root of a drive has no file name, so the name is empty there and the icon is left out
    // with it.
    const QString name = ToDisplayText(folder.filename());
    switch (option) {
    case ImageInfoFolderOption::FolderPath: return ToDisplayText(folder);
    case ImageInfoFolderOption::FolderName: return name;
    case ImageInfoFolderOption::FolderNameWithIcon: return name.isEmpty() ? name : "\U0001F5C0 " + name;
    default: return {};
    }
}

std::optional<int> CurrentIndex(const PhotoSession& session) {
    // The filtered list is still in flux while files load or are put in order, so an estimate
    // serves until then.
    const std::optional<int> index = session.IsLoadingFiles() || session.IsOrderingFiles()
                                         ? session.EstimatedCurrentFileOrderedIndex()
                                         : session.CurrentFileFilteredIndex();
    // An empty optional compares as less than 0, so an unknown index and a negative one both come
    // out as no index.
    return index >= 0 ? index : std::nullopt;
}

} // namespace

// Has a twin in ForMainMenu that reads the other set of settings, and a part added to one belongs
// in the other too.
MediaInfoFormat MediaInfoFormat::ForTitleBar(const SessionSettings& settings) {
    return {.Parts = ImageInfoParts::Of(settings.ImageInfoInTitleBar),
            .ShowsRating = settings.ImageInfoRatingInTitleBar,
            .Folder = settings.ImageInfoFolderInTitleBar,
            .ShowsZoom = settings.ImageInfoCurrentZoomInTitleBar,
            .FallsBackToDateModified = settings.ImageInfoInTitleBarDateModifiedFallback,
            .DateFormat = GetBasicFormat(settings, settings.ImageInfoInTitleBarBasicDateTimeFormat)};
}

MediaInfoFormat MediaInfoFormat::ForMainMenu(const SessionSettings& settings) {
    return {.Parts = ImageInfoParts::Of(settings.ImageInfoInMainMenu),
            .ShowsRating = settings.ImageInfoRatingInMainMenu,
            .Folder = settings.ImageInfoFolderInMainMenu,
            .ShowsZoom = settings.ImageInfoCurrentZoomInMainMenu,
            .FallsBackToDateModified = settings.ImageInfoInMainMenuDateModifiedFallback,
            .DateFormat = GetBasicFormat(settings, settings.ImageInfoInMainMenuBasicDateTimeFormat)};
}

MediaInfoText::MediaInfoText(const CombinedWorkspace& workspace)
    : files(workspace.Media().GetCurrentlySelectedFilesOrVisibleFile()) {
    if (files.empty())
        return;
    name = files.front()->File()->Name();
    if (files.size() > 1) {
        // Four files read "a.jpg + 3 others", two read "a.jpg + 1 other".
        name += QString(files.size() > 2 ? " + %1 others" : " + %1 other").arg(files.size() - 1);
        return;
    }

    // From here on there is exactly one file. For none or several this pointer stays null, and
    // Details takes that as the sign to give no more than the name.
    file = files.front();
    basic = file->BasicMediaProperties();
    extra = file->ExtraMediaProperties();
    // A single selected file need not be the one on view, and then the frame, preview and size of
    // the visible picture would be wrong for it.
    if (file != workspace.Media().CurrentlyVisibleFile())
        return;

    name += VisibleFileSuffix(workspace);
    if (const auto& source = workspace.Media().CurrentlyVisibleMediaSource())
        shownSize = source->Dimensions();
    // While an animation plays, the properties of the file itself stay, so the texts don't change
    // with each frame.
    if (workspace.Playback().CurrentlyVisibleMediaIsPlayingAnimation())
        return;
    // Only a frame other than the first replaces the file's properties. Both are replaced
    // together, so that no text mixes two frames.
    if (const auto frame = workspace.Playback().GetValidatedCurrentlyVisibleMediaNonFirstFrameProperties()) {
        basic = frame->BasicMediaProperties;
        extra = frame->ExtraMediaProperties;
    }
}

bool MediaInfoText::IsAnyFlagged() const {
    return std::ranges::any_of(files, &CustomFile::IsFlagged);
}

QStringList MediaInfoText::Details(const MediaInfoFormat& format) const {
    QStringList pieces;
    // A title takes the place of the name, and its line breaks and runs of spaces become single
    // spaces so that it fits on a line. Without one, the name appears only if the format asks for
    // it.
    if (format.Parts.Title && extra && !extra->Title.isEmpty())
        pieces << FileInfoText::TruncateString(extra->Title.simplified());
    else if (format.Parts.NameWithoutTitle)
        pieces << name;

    if (file) {
        if (format.Parts.Date)
            pieces << Date(format);
        if (format.ShowsRating && extra && extra->Rating > 0U)
            pieces << QString("%1/5").arg(*extra->Rating);
        pieces << FolderText(*file, format.Folder);
        if (format.Parts.Basic)
            pieces << BasicInfo();
        if (format.Parts.Extended)
            pieces << FileInfoText::GetExtendedInfo(extra.get());
    }
    // Folder, date and extended info may come back empty. They are added regardless and swept out
    // here, which keeps the promise that no piece is empty.
    pieces.removeAll(QString());
    return pieces;
}

// Needs a single file, which Details has checked. The date taken comes first, and the date
// modified stands in only if the format allows it.
QString MediaInfoText::Date(const MediaInfoFormat& format) const {
    if (basic && basic->DateTaken)
        return DateTimeFormatSettingsHelper::FormatDateTime(format.DateFormat, *basic->DateTaken);
    if (const auto modified = file->DateModified(); modified && format.FallsBackToDateModified)
        return DateTimeFormatSettingsHelper::FormatDateTime(format.DateFormat, modified->ToLocalTime());
    return {};
}

QStringList MediaInfoText::BasicInfo() const {
    QStringList pieces;
    // The size of the picture on view goes before the stored one, and is rounded to whole pixels.
    if (shownSize && shownSize->Width > 0 && shownSize->Height > 0)
        pieces << QString("%1 × %2").arg(std::lrint(shownSize->Width)).arg(std::lrint(shownSize->Height));
    else if (basic && basic->Width && basic->Height)
        pieces << QString("%1 × %2").arg(*basic->Width).arg(*basic->Height);
    // Asks the file itself, since the properties held here may be those of a single frame.
    if (const auto& ofFile = file->BasicMediaProperties(); ofFile && ofFile->FileSize)
        pieces << FileInfoText::GetFileSizeString(static_cast<double>(*ofFile->FileSize));
    // An absent duration and one of zero both fail this test, so a still picture shows none.
    if (basic && basic->Duration > TimeSpan())
        pieces << FileInfoText::GetDurationString(*basic->Duration);
    return pieces;
}

QString MediaInfoText::Position(const CombinedWorkspace& workspace) {
    const PhotoSession& session = workspace.Session();
    const auto filteredCount = std::ssize(session.FilesFiltered());
    const auto orderedCount = std::ssize(session.FilesOrdered());
    const auto total = session.IsLoadingFiles() ? session.EstimatedFileCount() : filteredCount;
    // A filter that hides everything leaves a total of 0 but an ordered list, and that still gets
    // a text, such as "? of 0 (12)".
    if (total == 0 && orderedCount == 0)
        return {};

    QString place = "?";
    if (const auto index = CurrentIndex(session)) {
        double number = *index + 1;
        // The blank step lies halfway between the file that was left and the current one.
        if (workspace.Media().IsCurrentFileBlanked())
            number += workspace.Media().CurrentlyBlankedDirection() == FileChangeDirection::Previous ? 0.5 : -0.5;
        place = FormatNumber(number, u"0.#");
    }
    QString text = QString("%1 of %2").arg(place).arg(total);
    // Index 2 with 8 of 12 files passing the filter gives "3 of 8 (12)". The count in brackets is
    // left out when the filter hides nothing.
    if (filteredCount < orderedCount)
        text += QString(" (%1)").arg(orderedCount);
    return text;
}

QString MediaInfoText::PositionNumber(const CombinedWorkspace& workspace) {
    const auto index = CurrentIndex(workspace.Session());
    return index ? QString::number(*index + 1) : QString();
}

QString MediaInfoText::Zoom(const CombinedWorkspace& workspace) {
    // With several files selected or a grid on view there is no single scale to tell of, and a
    // blank step shows no picture.
    if (!workspace.Media().CurrentlyVisibleFile() || workspace.IsCurrentFileBlanked() ||
        workspace.Session().SelectedFiles().size() > 1 || workspace.CurrentViewMode() == UIMediaViewModeOption::Grid)
        return {};
    return FormatNumber(workspace.Layout().State().Scale() * 100, u"0.#") + "%";
}

} // namespace Vistaloom
