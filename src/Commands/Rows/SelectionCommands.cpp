/*
 * Builds the command rows that select, flag and filter the files of a session. The selecting rows
 * read the filtered list, so a filter narrows what they can reach, and they replace the whole
 * selection in one call. The flagging rows act on the files that the call brings along, and the
 * filter rows change one field of the session's filter options.
 */
#include "Commands/Rows/CommandRows.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

namespace {

using Call = const CommandCall&;
using FileTest = bool (*)(const PhotoSession&, const CustomFilePtr&);

// With a filter that lets no file through this is false, even if the session holds files.
bool IsAnyListed(Call call) {
    return !call.Workspace.Session().FilesFiltered().empty();
}

// The member pointer is applied through each list entry, which is dereferenced for it, so no entry
// may be null.
bool IsAnyListedFlagged(Call call) {
    return std::ranges::any_of(call.Workspace.Session().FilesFiltered(), &CustomFile::IsFlagged);
}

// Looks at the flag filter alone; other filter options do not count.
bool IsFiltered(Call call) {
    return call.Workspace.Session().FilterOptions().FlaggedFilter != FlaggedFilterOption::None;
}

// While a flag filter is on, neither filter is offered, so going from flagged to unflagged passes
// through FlaggedFilterOption::None.
bool CanFilter(Call call) {
    return !IsFiltered(call) && IsAnyListedFlagged(call);
}

// `test` is a plain function pointer, so only lambdas without captures fit; the session is passed
// in for tests that need it. With A, B and C listed and B selected, the invert test gives A and C,
// with A as the first file.
auto SelectWhere(FileTest test) {
    return [test](Call call) {
        PhotoSession& session = call.Workspace.Session();
        // The new list is complete before the selection is replaced, because the invert test reads
        // the old selection while the list is built.
        CustomFileList files;
        std::ranges::copy_if(session.FilesFiltered(), std::back_inserter(files),
                             [&](const CustomFilePtr& file) { return test(session, file); });
        // Must come before the move below, which empties `files`. An empty result gives a null
        // first file, as front() needs at least one entry.
        CustomFilePtr first = files.empty() ? nullptr : files.front();
        session.Selection().SetSelectedFiles(std::move(files), std::move(first), true);
    };
}

auto FilterTo(FlaggedFilterOption filter) {
    return [filter](Call call) {
        // Works on a copy of the present options, so the other filter fields keep their values.
        SessionFileFilterOptions options = call.Workspace.Session().FilterOptions();
        options.FlaggedFilter = filter;
        call.Workspace.Session().SetFilterOptions(options);
    };
}

} // namespace

std::vector<Command> SelectionCommands() {
    using enum MenuCommand;
    // For an empty file list all_of is true and any_of is false, so neither Flag nor Unflag is
    // offered. With one flagged file out of two, both are. Selecting the unflagged files needs a
    // flagged one in the list, since without it the result would equal Select all.
    return {
        {.Id = SelectAll,
         .Icon = "check2-all"_icon,
         .Label = "Select all",
         .When = IsAnyListed,
         .Run = SelectWhere([](auto&, auto&) { return true; })},
        {.Id = SelectNone,
         .Icon = "square"_icon,
         .Label = "Select none",
         .When = [](Call call) { return !call.Workspace.Session().SelectedFiles().empty(); },
         .Run = [](Call call) { call.Workspace.Session().Selection().ClearSelectedFiles(); }},
        {.Id = SelectInvert,
         .Icon = "square-half"_icon,
         .Label = "Invert selection",
         .When = IsAnyListed,
         .Run = SelectWhere([](auto& session, auto& file) { return !session.Selection().IsSelected(file); })},
        {.Id = SelectFlagged,
         .Icon = "flag-fill"_icon,
         .Label = "Select flagged",
         .When = IsAnyListedFlagged,
         .Run = SelectWhere([](auto&, auto& file) { return file->IsFlagged; })},
        {.Id = SelectUnflagged,
         .Icon = "flag"_icon,
         .Label = "Select unflagged",
         .When = IsAnyListedFlagged,
         .Run = SelectWhere([](auto&, auto& file) { return !file->IsFlagged; })},

        {.Id = Flag,
         .Icon = "flag"_icon,
         .Label = "Flag",
         .Files = CommandFiles::SeveralOrCurrentOrSelected,
         .When = [](Call call) { return !std::ranges::all_of(call.Files, &CustomFile::IsFlagged); },
         .Run = [](Call call) { call.Workspace.Session().FlagFiles(call.Files); }},
        {.Id = Unflag,
         .Icon = "flag-fill"_icon,
         .Label = "Unflag",
         .Files = CommandFiles::SeveralOrCurrentOrSelected,
         .When = [](Call call) { return std::ranges::any_of(call.Files, &CustomFile::IsFlagged); },
         .Run = [](Call call) { call.Workspace.Session().UnflagFiles(call.Files); }},

        {.Id = FilterToFlagged,
         .Icon = "funnel"_icon,
         .Label = "Show only flagged",
         .When = CanFilter,
         .Run = FilterTo(FlaggedFilterOption::Flagged)},
        {.Id = FilterToUnflagged,
         .Icon = "funnel"_icon,
         .Label = "Show only unflagged",
         .When = CanFilter,
         .Run = FilterTo(FlaggedFilterOption::Unflagged)},
        {.Id = Unfilter,
         .Icon = "funnel-fill"_icon,
         .Label = "Show flagged and unflagged",
         .When = IsFiltered,
         .Run = FilterTo(FlaggedFilterOption::None)},
    };
}

} // namespace Vistaloom
