/*
 * Builds the rows for the order of the files and for the filter by type. The order rows write
 * their settings directly, and the button beside them has the session sort anew, after a question
 * if the order is random. The filter's box works through a binding of its own, whose reader and
 * writer share a piece of state with the extensions field, so that "Specify extensions" can be
 * chosen before there are any. Each refresh also checks whether the choices about videos belong in
 * the box.
 */
#include "SettingsPanelComponents/Rows/FileListRows.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "Session/PhotoSession.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace Vistaloom {
namespace {

class SortAgainButton : public QPushButton {
public:
    // Keeps a reference to the workspace, which must outlive the button.
    explicit SortAgainButton(CombinedWorkspace& workspace) : QPushButton("Sort again"), workspace(workspace) {
        connect(this, &QPushButton::clicked, this, [this] { SortAgain(); });
    }

private:
    Task<> SortAgain() {
        // Qt passes the focus on to another widget when the one that has it is disabled. Giving it
        // up first prevents that.
        clearFocus();
        // Stays disabled through the waits below, so a second click can't start another sort
        // meanwhile.
        setEnabled(false);
        // Runs however the coroutine ends, by return or by exception. The pointer is null once the
        // button is destroyed, and then there is nothing to enable.
        const auto enable = qScopeGuard([self = QPointer(this)] {
            if (self)
                self->setEnabled(true);
        });
        // Only the random order asks. Refusing does not cancel the sort: the order is still
        // updated, just without new random numbers and without a jump to the first picture.
        const bool shuffle = workspace.Settings().OrderOption == OrderOption::Random &&
                             co_await Confirm(&workspace, "Reset order", "Do you want to generate a new random order?");
        if (shuffle)
            workspace.Session().RegenerateRandomOrders();
        // Awaited before the navigation below, so that the first picture is the first of the new
        // order.
        co_await workspace.Session().UpdateOrder();
        if (shuffle)
            workspace.Navigation().ShowFirstPicture();
    }

    CombinedWorkspace& workspace;
};

bool IsByName(OrderOption order) {
    using enum OrderOption;
    return order == NameAscending || order == NameDescending || order == PathAscending || order == PathDescending;
}

Options<FileTypeFilterOption> FileTypeFilterOptions(bool isVideoEnabled) {
    using enum FileTypeFilterOption;
    Options<FileTypeFilterOption> options{
        {All, "All supported files"},
        {NonVideo, "Non-video files only"},
        {Video, "Video files only"},
        {NonRaw, "Non-RAW files only"},
        {ImageNonRaw, "Non-RAW image files only"},
        {Raw, "RAW files only"},
        {Jpeg, "JPEG files only"},
        {Png, "PNG files only"},
        {Gif, "GIF files only"},
        {Custom, "Specify extensions"},
    };
    // Without videos, NonVideo, Video and ImageNonRaw go, which leaves seven of the ten choices.
    if (!isVideoEnabled)
        std::erase_if(options, [](const auto& option) { return IsAboutVideo(option.Value); });
    return options;
}

/// The typed extensions that the window can open, in their usual spelling.
QString OpenableExtensions(const QString& typed, const PhotoSession& session) {
    const std::vector<std::string> allowed = session.AllowedFileExtensions();
    QStringList extensions = ParseFileTypeFilterString(typed);
    // Extensions must match an allowed one exactly once parsed. If the text yields .jpg and .foo
    // and only .jpg is allowed, .jpg alone remains; if none is allowed, the result is empty.
    extensions.removeIf(
        [&](const QString& extension) { return std::ranges::count(allowed, extension.toStdString()) == 0; });
    return StringifyFileTypeFilterList(extensions);
}

} // namespace

Options<OrderOption> OrderOptions() {
    using enum OrderOption;
    return {{Given, "As given in selection"},
            {Random, "Random"},
            {NameAscending, "Name ascending"},
            {NameDescending, "Name descending"},
            {PathAscending, "Folder then name ascending"},
            {PathDescending, "Folder then name descending"},
            {DateTakenAscending, "Date taken ascending"},
            {DateTakenDescending, "Date taken descending"},
            {DateModifiedAscending, "Date modified ascending"},
            {DateModifiedDescending, "Date modified descending"},
            {RatingAscending, "Rating ascending"},
            {RatingDescending, "Rating descending"},
            {FileSizeAscending, "File size ascending"},
            {FileSizeDescending, "File size descending"},
            {WidthAscending, "Width ascending"},
            {WidthDescending, "Width descending"},
            {HeightAscending, "Height ascending"},
            {HeightDescending, "Height descending"},
            {AreaAscending, "Width * height ascending"},
            {AreaDescending, "Width * height descending"},
            {AspectRatioAscending, "Aspect ratio ascending"},
            {AspectRatioDescending, "Aspect ratio descending"}};
}

bool IsAboutVideo(FileTypeFilterOption option) {
    using enum FileTypeFilterOption;
    return option == NonVideo || option == Video || option == ImageNonRaw;
}

void AddOrderRows(SettingsForm& form) {
    // The check box is shown for the four orders by name or path, and the button for every order
    // but Given.
    form.Choice(&SessionSettings::OrderOption, OrderOptions())
        .Check(&SessionSettings::OrderAllowForNumbers, "Compare numbers in names by value")
        .ShownWhen([](const SessionSettings& s) { return IsByName(s.OrderOption); })
        .AddLine({new SortAgainButton(form.Workspace())})
        .ShownWhen([](const SessionSettings& s) { return s.OrderOption != OrderOption::Given; });
}

void AddFileTypeFilterRows(SettingsForm& form) {
    // "Specify extensions" is only shown, and the files stay as they are, until there are extensions to filter by.
    // This holds the filter that is in force meanwhile.
    const auto interim = std::make_shared<std::optional<FileTypeFilterOption>>();
    // The bindings' functions are copied about, so the interim filter sits behind a shared pointer
    // and all copies see the same one.
    const Binding<FileTypeFilterOption> filter(
        [interim](const AppSettings& settings) {
            const FileTypeFilterOption inForce = settings.SavedSessionSettings.FileTypeFilterOption;
            // A held filter that differs from the stored one means that the filter was changed
            // elsewhere, which ends the interim. An empty optional differs from any value too, and
            // resetting it does nothing.
            if (*interim != inForce)
                interim->reset();
            return *interim ? FileTypeFilterOption::Custom : inForce;
        },
        [interim](AppSettings& settings, FileTypeFilterOption option) {
            SessionSettings& s = settings.SavedSessionSettings;
            interim->reset();
            // With Jpeg stored and no extensions, choosing Custom holds Jpeg and leaves it in
            // force, while the box reads "Specify extensions". Choosing Png next drops the held
            // value and stores Png. If there are extensions already, Custom is stored at once.
            if (option == FileTypeFilterOption::Custom && s.FileTypeFilterString.isEmpty())
                *interim = s.FileTypeFilterOption;
            else
                s.FileTypeFilterOption = option;
        });
    // Works on the text just entered, and ends the interim either way. If no usable extension is
    // left, the filter becomes All, not the one that was held.
    const auto takeExtensions = [interim, &session = form.Workspace().Session()](SessionSettings& s) {
        interim->reset();
        s.FileTypeFilterString = OpenableExtensions(s.FileTypeFilterString, session);
        s.FileTypeFilterOption =
            s.FileTypeFilterString.isEmpty() ? FileTypeFilterOption::All : FileTypeFilterOption::Custom;
    };

    // Made without options; the first refresh fills it, because the empty `listedVideo` differs
    // from both true and false.
    auto* box = form.MakeChoice<FileTypeFilterOption>(filter, {});
    form.Add(box)
        .OnRefresh([box, filter, listedVideo = std::optional<bool>()](const AppSettings& settings) mutable {
            const SessionSettings& s = settings.SavedSessionSettings;
            // A video choice that is in force keeps these choices listed even with videos
            // disabled, or the box would have no entry for its own value.
            const bool listVideo = s.IsVideoEnabled || IsAboutVideo(s.FileTypeFilterOption);
            if (std::exchange(listedVideo, listVideo) != listVideo) {
                box->SetOptions(FileTypeFilterOptions(listVideo));
                // The list has just been replaced, so the value is selected again in the new one.
                box->SetValue(filter.Get(settings));
            }
        })
        .Text(Binding<QString>(&SessionSettings::FileTypeFilterString).Then(takeExtensions),
              "Extensions, separated by commas", ".jpg, .png")
        .ShownWhen([filter](const AppSettings& s) { return filter.Get(s) == FileTypeFilterOption::Custom; });
}

} // namespace Vistaloom
