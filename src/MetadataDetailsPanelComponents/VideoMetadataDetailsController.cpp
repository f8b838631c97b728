/*
 * Turns what a worker reads from a video into sections of text rows for the details panel, and
 * feeds those sections to the shown lists and to the export table. An update loads the file's
 * properties, reads the container and tracks off the interface thread, builds new sections as
 * locals and hands them to Publish, which swaps them into the view model, picks the current track
 * of each kind, filters and announces. A separate fill run passes the published sections to the
 * shown lists in batches. Arrays of three are indexed by track kind throughout. An update checks
 * for cancellation after each await, so an abandoned run publishes nothing.
 */
#include "MetadataDetailsPanelComponents/VideoMetadataDetailsController.h"

#include "Imaging/Metadata/Reader/VideoMetadataReader.h"
#include "Platform/NumberText.h"
#include "Platform/Pool.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Storage/FileInfo/FileInfoText.h"

namespace Vistaloom {
namespace {

using Kind = VideoMetadataViewModelUpdateType;
using Kinds = std::set<Kind>;
using Helper = MetadataDetailsControllerSharedHelper;
constexpr auto videoFormat = CustomMetadataSubBlockFormat::GenericVideoMetadata;

/// Attributes that say what the sections show already, or nothing to a person.
const std::set<QUuid> leftOut{
    QUuid(QStringLiteral("150ff23f-4abc-478b-ac4f-e1916fba1cca")),
    QUuid(QStringLiteral("48eba18e-f8c9-4687-bf11-0a74c9f96a8f")),
    QUuid(QStringLiteral("f7e34c9a-42e8-4714-b74b-cb29d72c35e5")),
    QUuid(QStringLiteral("3e3df610-394a-40b2-9dea-3bab650bebf2")),
    QUuid(QStringLiteral("73d1072d-1870-4174-a063-29ff4ff6c11e")),
};

const QString encodingProperties = QStringLiteral("Encoding properties");
const QString unknown = QStringLiteral("Unknown");

/// For the export: a value's whole text, not cut at the panel's limits.
const MetadataValueToStringOptions csvOptions{
    .MaxStringLength = 1024, .MaxStringArrayLength = 50, .MaxNonStringArrayLength = 6};

// Wraps rows in a list of one block under a one-part path. Empty rows give null instead of an
// empty block, so no heading stands without rows, and callers must expect null.
std::shared_ptr<const MetadataSubBlockList> OneBlock(const QString& name, MetadataItemViewModelList rows) {
    if (rows.empty())
        return nullptr;
    auto block = std::make_shared<MetadataSubBlockViewModel>(videoFormat);
    block->SetSubBlockPath(QStringList{name});
    block->SetMetadataItems(std::make_shared<MetadataItemViewModelList>(std::move(rows)));
    return std::make_shared<const MetadataSubBlockList>(MetadataSubBlockList{std::move(block)});
}

// Null counts as an empty list here: with one side null the other is returned as it is, and with
// both null so is the result. Two real lists are joined in a copy, because the inputs are shared
// and const; the blocks themselves are shared, not cloned.
std::shared_ptr<const MetadataSubBlockList> Joined(std::shared_ptr<const MetadataSubBlockList> a,
                                                   std::shared_ptr<const MetadataSubBlockList> b) {
    if (!a || !b)
        return a ? a : b;
    auto both = std::make_shared<MetadataSubBlockList>(*a);
    both->insert(both->end(), b->begin(), b->end());
    return both;
}

/// A text that the file names itself, shown as every value's text is and cut at the limit of every row's texts.
QString FileText(const QString& text) {
    MetadataValueToStringResult result{.Result = MetadataDisplayHelper::ShownText(text)};
    return MetadataDisplayHelper::TruncateMetadataValueToStringResult(result,
                                                                      &Helper::DefaultMetadataValueToStringOptions)
        .Result;
}

// Builds the section of one track. A timed-metadata track returns early with only its texts and a
// dispatch type, so its MetadataSubBlocks stay null; video and audio tracks go on to a type name
// and attribute rows. The layout controller and the filter are not set here: the update and
// Publish do that later.
std::shared_ptr<VideoTrackMetadataDetailsViewModel> TrackViewModel(const VideoTrackInfo& track) {
    auto section = std::make_shared<VideoTrackMetadataDetailsViewModel>();
    section->Name = FileText(track.Name);
    section->Language = FileText(track.Language);
    if (track.TrackKind == VideoTrackKind::TimedMetadata) {
        section->Type = track.TimedMetadataKind.isEmpty() ? unknown : FileText(track.TimedMetadataKind);
        section->DispatchType = FileText(track.DispatchType);
        return section;
    }
    const QString type = MetadataDisplayHelper::GetMediaTypeName(track.Subtype);
    section->Type = type.isEmpty() ? unknown : type;
    // Only a video subtype can choose a format of its own for naming attributes; audio falls back
    // to the generic one.
    const auto format = track.TrackKind == VideoTrackKind::Video
                            ? MetadataDisplayHelper::GetCustomMetadataSubBlockFormatFromVideoType(track.Subtype)
                            : videoFormat;
    std::set<QUuid> alsoLeftOut;
    if (track.TrackKind == VideoTrackKind::Video) {
        section->Dimensions = QStringLiteral("%1 by %2 pixels").arg(track.Width).arg(track.Height);
        // The dimensions say it already.
        alsoLeftOut.insert(VideoAttributeKeys::FrameSize);
    }
    // Null when every attribute was left out, which the export and the filter have to cope with.
    section->MetadataSubBlocks = OneBlock(
        encodingProperties, VideoMetadataDetailsController::RowsOfAttributes(format, track.Attributes, alsoLeftOut));
    return section;
}

// Writes the unfiltered blocks, set off from the lines above by one blank row. The blank row is
// added only once there is something to follow it.
void AppendRows(MetadataStringTable& table, const MetadataSectionBlocks& section) {
    if (!section.MetadataSubBlocks || section.MetadataSubBlocks->empty())
        return;
    table.emplace_back();
    std::ranges::move(MetadataSubBlocksStringTable(section.MetadataSubBlocks.get(), false, csvOptions),
                      std::back_inserter(table));
}

} // namespace

// The kind's numeric value picks the row, so the rows must stay in the order of the enum, and a
// new kind needs a row here as well as a wider array wherever three is written.
const VideoTrackKindTexts& TextsOf(VideoTrackKind kind) {
    static const std::array<VideoTrackKindTexts, 3> texts{{
        {"Video track metadata", "Video track %1 metadata", "Video tracks"},
        {"Audio track metadata", "Audio track %1 metadata", "Audio tracks"},
        {"Timed metadata track metadata", "Timed metadata track %1 metadata", "Timed metadata tracks"},
    }};
    return texts[static_cast<std::size_t>(kind)];
}

// A count of "3" with the names "A + 2 unnamed" reads "3  (A + 2 unnamed)"; without names the
// count stands alone.
QString VideoContainerMetadataDetailsViewModel::TracksString(VideoTrackKind kind) const {
    const auto i = static_cast<std::size_t>(kind);
    return TrackNamesString[i].isEmpty() ? TrackCount[i] : TrackCount[i] + "  (" + TrackNamesString[i] + ")";
}

// The index counts from zero and the title from one: with two video tracks and index 1 the title
// is "Video track 2 metadata". With one track or none the number is dropped.
QString VideoMetadataDetailsViewModel::TrackMetadataTitle(VideoTrackKind kind) const {
    const VideoTrackGroup& group = Group(kind);
    return group.CountRaw <= 1 ? QString::fromLatin1(TextsOf(kind).Singular)
                               : QString::fromLatin1(TextsOf(kind).Numbered).arg(group.CurrentIndexRaw + 1);
}

VideoMetadataViewModelUpdateType UpdateTypeOf(VideoTrackKind kind) {
    // There is no default label, so a compiler can warn when a kind is added; the return after the
    // switch serves timed metadata.
    switch (kind) {
    case VideoTrackKind::Video: return Kind::VideoTrack;
    case VideoTrackKind::Audio: return Kind::AudioTrack;
    case VideoTrackKind::TimedMetadata: break;
    }
    return Kind::TimedMetadataTrack;
}

// Inside the initializers `read` means the parameter, which hides the member of the same name. An
// empty function is replaced by one that opens the file and reads it. Both run objects call back
// into this controller through `this`; they are its last members, so they are destroyed before the
// view model that their callbacks write to.
VideoMetadataDetailsController::VideoMetadataDetailsController(const Dispatcher& dispatcher, QObject* parent,
                                                               ReadMetadata read)
    : QObject(parent),
      read(read ? std::move(read)
                : [](const std::filesystem::path& file,
                     const CancellationToken&
                         cancellation) { return ReadVideoMetadata(MediaInput::Open(file), cancellation); }),
      updates(dispatcher, [this](Kinds kinds, Runs::CancellationPtr c) { return UpdateViewModelDirect(kinds, c); }),
      fills(dispatcher,
            [this](Kinds kinds, Runs::CancellationPtr c) { return UpdateViewModelObservableListsDirect(kinds, c); }) {}

QString VideoMetadataDetailsController::DurationText(TimeSpan duration) {
    return FileInfoText::GetDurationString(duration);
}

// Joins the names in track order and counts the rest: one track named "Main" among four gives
// "Main + 3 unnamed". The subtraction is unsigned but cannot go below zero, since a track adds at
// most one name.
QString VideoMetadataDetailsController::TrackNamesText(const VideoTrackList& tracks) {
    QStringList names;
    for (const auto& track : tracks)
        if (!track->Name.isEmpty())
            names << track->Name;
    if (names.isEmpty())
        return {};
    QString text = names.join(QStringLiteral(", "));
    if (const auto unnamed = tracks.size() - std::size_t(names.size()); unnamed > 0)
        text += QStringLiteral(" + %1 unnamed").arg(unnamed);
    return text;
}

// Makes one row per attribute, in the order given, skipping those left out here or by the caller
// and those that the shared helper gives no row for or marks as not to be displayed. The result
// can be empty, which OneBlock turns into null.
MetadataItemViewModelList
VideoMetadataDetailsController::RowsOfAttributes(CustomMetadataSubBlockFormat format,
                                                 const std::vector<VideoMetadataAttribute>& attributes,
                                                 const std::set<QUuid>& alsoLeftOut) {
    static const QUuid averageBytesPerSecond = VideoAttributeKeys::AverageBytesPerSecond;
    MetadataItemViewModelList rows;
    for (const auto& [key, value] : attributes) {
        if (leftOut.contains(key) || alsoLeftOut.contains(key))
            continue;
        // The byte rate becomes a bit rate: 24000 bytes a second shows as 192000 bps. This holds
        // only when the value is stored as an unsigned 32-bit number; any other type under the
        // same key takes the general path below.
        if (const auto* bytes = std::get_if<std::uint32_t>(&value); bytes && key == averageBytesPerSecond) {
            auto row = std::make_shared<MetadataItemViewModel>();
            row->SetFriendlyName(QStringLiteral("Bitrate"));
            // Eight bits to the byte, in the arithmetic of a signed 32-bit number.
            row->SetValue(FormatNumber(double(std::int32_t(std::uint32_t(*bytes) * 8U)), u"N0"));
            row->SetUnits(QStringLiteral("bps"));
            rows.push_back(std::move(row));
            continue;
        }
        auto row = Helper::CreateMetadataItemViewModelFromData(
            format, MetadataDisplayHelper::SanitizeMetadataIdOrSchema(key, Helper::MaxMetadataIdStringLength), {},
            value);
        if (!row || row->DoNotDisplay())
            continue;
        // A known attribute shows its name only; an unknown one its key.
        if (!row->FriendlyName().isEmpty())
            row->SetId(QString());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Adds rows only for properties that hold something. Coordinates and altitude are tested for
// presence alone, so a latitude of 0 is shown, while a rating or a year of 0 counts as not set and
// gives no row. The order of the calls is the order on the panel.
MetadataItemViewModelList VideoMetadataDetailsController::SelectedMetadataRows(const ExtraVideoProperties& p) {
    MetadataItemViewModelList rows;
    const auto add = [&](const char* id, MetadataValue value, const char* units = nullptr) {
        auto row = Helper::CreateMetadataItemViewModelFromData(videoFormat, QString::fromLatin1(id), {}, value);
        if (!row)
            return;
        // Units are read as UTF-8 because the degree sign takes two bytes there; as Latin-1 it
        // would show as two characters.
        if (units)
            row->SetUnits(QString::fromUtf8(units));
        // A row without a friendly name shows its id in the name's place, where RowsOfAttributes
        // would leave it as a key. The ids used here are readable words already.
        if (row->FriendlyName().isEmpty()) {
            row->SetFriendlyName(row->Id());
            row->SetId(QString());
        }
        rows.push_back(std::move(row));
    };
    if (p.Latitude)
        add("Latitude", *p.Latitude, "°");
    if (p.Longitude)
        add("Longitude", *p.Longitude, "°");
    if (p.Altitude)
        add("Altitude", *p.Altitude, "m");
    if (!p.Title.isEmpty())
        add("Title", p.Title);
    if (!p.Keywords.isEmpty())
        add("Keywords", p.Keywords);
    if (p.Rating && *p.Rating > 0)
        add("Rating", *p.Rating);
    if (!p.Subtitle.isEmpty())
        add("Subtitle", p.Subtitle);
    if (p.Year && *p.Year != 0)
        add("Year", *p.Year);
    if (!p.Producers.isEmpty())
        add("Producers", p.Producers);
    if (!p.Publisher.isEmpty())
        add("Publisher", p.Publisher);
    if (!p.Directors.isEmpty())
        add("Directors", p.Directors);
    if (const QString fourCc = ExtraVideoProperties::GetFourCCString(p.FourCC); !fourCc.isEmpty())
        add("FourCC", fourCc);
    if (!p.Authors.isEmpty())
        add("Authors", p.Authors);
    if (!p.Copyright.isEmpty())
        add("Copyright", p.Copyright);
    return rows;
}

Task<> VideoMetadataDetailsController::UpdateViewModel(const Kinds& kinds) {
    return updates.Request(kinds);
}

// Waits until one part of the file's properties is loaded; a part already loaded, or a file
// without a loader, returns at once. The file comes by reference into a coroutine, so the caller
// must keep it alive until the await ends, as UpdateViewModelDirect does with its local copy. A
// cancelled load ends quietly here, and the caller finds out through its own cancellation check.
// Other exceptions pass on to the caller.
Task<> VideoMetadataDetailsController::LoadPart(const CustomFilePtr& file, CustomFilePart part) {
    if (file->GetLoadState(part) == CustomFileDataLoadState::Loaded || !file->MediaLoader())
        co_return;
    try {
        co_await file->MediaLoader()->LoadFileDataAndWait(
            file, part, {.Owner = ownerKey, .Priority = CustomFileLoadDataPriority::High});
    } catch (const OperationCanceled&) {
    }
}

// Does one run of the update. Without Full in the kinds it reads nothing anew: it publishes the
// present sections again, and Publish picks up the changed track index. With Full it reads the
// media, adds the file's own properties and replaces everything.
Task<> VideoMetadataDetailsController::UpdateViewModelDirect(Kinds kinds, Runs::CancellationPtr cancellation) {
    const auto cancelled = [&] { return cancellation->IsCancellationRequested(Kind::Full); };
    // A copy, because SetCurrentFile may replace the member while this run is suspended; the whole
    // run must describe one file.
    const CustomFilePtr file = currentFile;
    if (!file || !file->IsVideo()) {
        ClearViewModel();
        co_return;
    }
    viewModel.Error.clear();
    co_await LoadPart(file, CustomFilePart::BasicProperties);
    if (cancelled())
        co_return;

    if (!kinds.contains(Kind::Full)) {
        std::array<std::shared_ptr<const VideoTrackList>, 3> lists;
        for (const VideoTrackKind kind : videoTrackKinds)
            lists[std::size_t(kind)] = viewModel.Group(kind).List;
        Publish(viewModel.Error, viewModel.ContainerMetadata, lists);
        co_return;
    }

    // One worker request stands for opening the media, its time limit and its encoding profile.
    std::optional<VideoMetadataInfo> info;
    // The worker gets copies of the reader, the path and the token, so it does not touch the
    // controller from its thread. A failed read leaves `info` empty: the run still goes on to
    // publish a container with the file's own properties, together with the error text.
    try {
        info = co_await RunOnPool([read = read, path = file->File()->Path(), token = cancellation->Token(Kind::Full)] {
            return read(path, token);
        });
    } catch (const std::exception&) {
    }
    if (cancelled())
        co_return;

    auto container = std::make_shared<VideoContainerMetadataDetailsViewModel>();
    if (info) {
        if (info->Duration)
            container->Duration = DurationText(*info->Duration);
        container->ContainerTypeRaw = info->ContainerType;
        container->ContainerType = info->ContainerType.isEmpty() ? unknown : info->ContainerType;
        container->MetadataSubBlocks =
            OneBlock(encodingProperties, RowsOfAttributes(videoFormat, info->ContainerAttributes));
    }
    // Loaded whether or not the media could be read, since these properties come from the file and
    // not from the reader.
    co_await LoadPart(file, CustomFilePart::ExtraProperties);
    if (cancelled())
        co_return;
    // The cast gives null for missing properties and for those of another sort of media, and both
    // are passed over.
    if (const auto* extra = dynamic_cast<const ExtraVideoProperties*>(file->ExtraMediaProperties().get())) {
        if (extra->Bitrate && *extra->Bitrate != 0)
            container->TotalBitrate = FormatNumber(double(*extra->Bitrate), u"N0") + " bps";
        container->MetadataSubBlocks = Joined(
            container->MetadataSubBlocks, OneBlock(QStringLiteral("Selected metadata"), SelectedMetadataRows(*extra)));
    }

    // After a failed read the lists stay null, which Publish and the counts below treat as no
    // tracks.
    std::array<std::shared_ptr<const VideoTrackList>, 3> lists;
    if (info) {
        // Tracks are sorted by kind and keep the reader's order within it, so a track index counts
        // only among tracks of its own kind. A video, two audio and a video track give video
        // indexes 0 and 1 for the first and the last.
        std::array<VideoTrackList, 3> made;
        for (const auto& track : info->Tracks)
            made[std::size_t(track.TrackKind)].push_back(TrackViewModel(track));
        for (const VideoTrackKind kind : videoTrackKinds)
            lists[std::size_t(kind)] = std::make_shared<const VideoTrackList>(std::move(made[std::size_t(kind)]));
    }
    // The sections receive the address of a member of this controller. They are shared and might
    // outlive it, which is why ClearViewModel takes the address back.
    container->SetLayoutController(&layoutController);
    for (const auto& list : lists)
        if (list)
            for (const auto& track : *list)
                track->SetLayoutController(&layoutController);
    for (const VideoTrackKind kind : videoTrackKinds) {
        const auto i = std::size_t(kind);
        container->TrackCount[i] = lists[i] ? QString::number(lists[i]->size()) : QStringLiteral("0");
        container->TrackNamesString[i] = lists[i] ? TrackNamesText(*lists[i]) : QString();
    }
    Publish(info ? QString() : FailedText, container, lists);
}

// The one place where new sections enter the view model. It filters the container and the current
// tracks with the latest filter text; other tracks are filtered when they become current. The
// signal goes out once at the end, when all the fields agree with each other.
void VideoMetadataDetailsController::Publish(QString error,
                                             std::shared_ptr<VideoContainerMetadataDetailsViewModel> container,
                                             std::array<std::shared_ptr<const VideoTrackList>, 3> lists) {
    viewModel.Error = std::move(error);
    viewModel.ContainerMetadata = std::move(container);
    if (viewModel.ContainerMetadata)
        viewModel.ContainerMetadata->MetadataSubBlocksFiltered =
            MetadataDetailsLists::ApplyFilter(viewModel.ContainerMetadata->MetadataSubBlocks, filterText);
    for (const VideoTrackKind kind : videoTrackKinds) {
        VideoTrackGroup& group = viewModel.Group(kind);
        const auto& list = lists[std::size_t(kind)];
        group.List = list;
        group.CountRaw = list ? std::uint32_t(list->size()) : 0;
        // An index past the tracks shows none, and stays as it is.
        group.CurrentIndexRaw = CurrentTrackIndex(kind);
        group.Current = list && group.CurrentIndexRaw < list->size() ? (*list)[group.CurrentIndexRaw] : nullptr;
        if (group.Current)
            group.Current->MetadataSubBlocksFiltered =
                MetadataDetailsLists::ApplyFilter(group.Current->MetadataSubBlocks, filterText);
    }
    viewModel.Announce();
}

// Stops a running update first, so that it cannot publish over the emptied model, then detaches
// the layout controller from every section, not just the current ones. Track indexes return to 0
// for the next file, while the current file and the filter text are kept.
void VideoMetadataDetailsController::ClearViewModel() {
    updates.Cancel({Kind::Full});
    if (viewModel.ContainerMetadata)
        viewModel.ContainerMetadata->SetLayoutController(nullptr);
    for (VideoTrackGroup& group : viewModel.Tracks) {
        if (group.List)
            for (const auto& track : *group.List)
                track->SetLayoutController(nullptr);
        group = {};
    }
    currentIndex = {};
    viewModel.Error.clear();
    viewModel.ContainerMetadata = nullptr;
    viewModel.Announce();
}

// The text is stored as well as applied, because Publish needs it for sections that arrive later.
// Timed-metadata tracks are not in the list, having no blocks.
bool VideoMetadataDetailsController::ApplyFilterToViewModel(const QString& text) {
    filterText = text;
    bool changed = false;
    for (MetadataSectionBlocks* section :
         {static_cast<MetadataSectionBlocks*>(viewModel.ContainerMetadata.get()),
          static_cast<MetadataSectionBlocks*>(viewModel.Group(VideoTrackKind::Video).Current.get()),
          static_cast<MetadataSectionBlocks*>(viewModel.Group(VideoTrackKind::Audio).Current.get())})
        if (section)
            changed |= section->ApplyFilter(text);
    // The results are gathered with |=, which does not stop at the first true, so each section
    // present gets the new filter.
    return changed;
}

Task<> VideoMetadataDetailsController::UpdateViewModelObservableLists(const Kinds& kinds) {
    return fills.Request(kinds);
}

// The run is cancelled along with the reset, since one still going would append old batches to the
// emptied lists. Reset is tested because calling an empty std::function throws.
void VideoMetadataDetailsController::ClearViewModelObservableLists() {
    fills.Cancel({Kind::Full});
    if (shown.Reset) {
        shown.Reset(std::nullopt);
        shown.Reset(VideoTrackKind::Video);
        shown.Reset(VideoTrackKind::Audio);
    }
}

// Empties and refills the lists one after another: the container first, only for Full, then the
// video and audio tracks that were asked for.
Task<> VideoMetadataDetailsController::UpdateViewModelObservableListsDirect(Kinds kinds,
                                                                            Runs::CancellationPtr cancellation) {
    if (!shown.Append)
        co_return;
    const auto append = [this](std::optional<VideoTrackKind> which) {
        return [this, which](std::vector<MetadataShownEntry> batch) { shown.Append(which, std::move(batch)); };
    };
    if (kinds.contains(Kind::Full)) {
        shown.Reset(std::nullopt);
        // The shared pointer keeps this section alive across the await, while the getter beside it
        // reads the one published at that moment, which may by then be another.
        std::shared_ptr<const MetadataSectionBlocks> container = viewModel.ContainerMetadata;
        co_await MetadataDetailsLists::FillSection(
            container, [this] { return viewModel.ContainerMetadata.get(); },
            [cancellation] { return cancellation->IsCancellationRequested(Kind::Full); }, append(std::nullopt));
        if (cancellation->IsCancellationRequested(Kind::Full))
            co_return;
    }
    // Timed-metadata tracks have no blocks.
    for (const VideoTrackKind kind : {VideoTrackKind::Video, VideoTrackKind::Audio}) {
        const Kind trackKind = UpdateTypeOf(kind);
        if (!kinds.contains(Kind::Full) && !kinds.contains(trackKind))
            continue;
        shown.Reset(kind);
        std::shared_ptr<const MetadataSectionBlocks> current = viewModel.Group(kind).Current;
        // A track's fill stops on its own kind or on Full, so cancelling the video list leaves the
        // audio list to be filled.
        co_await MetadataDetailsLists::FillSection(
            current, [this, kind] { return viewModel.Group(kind).Current.get(); },
            [cancellation, trackKind] { return cancellation->IsCancellationRequestedAny({Kind::Full, trackKind}); },
            append(kind));
    }
}

// Writes each row as a list of cells, container first, then the current track of each kind that
// has one. Two blank rows part the sections, and none stand at the top when there is no container.
// An optional line is left out when its text is empty.
MetadataStringTable VideoMetadataDetailsController::GetAllMetadataAsStringTableDirect() const {
    MetadataStringTable table;
    if (const auto& c = viewModel.ContainerMetadata) {
        table.push_back({"Container metadata"});
        table.push_back({"Container type:", c->ContainerType});
        table.push_back({"Duration:", c->Duration});
        for (const VideoTrackKind kind : videoTrackKinds)
            table.push_back({QString::fromLatin1(TextsOf(kind).Plural) + ":", c->TrackCount[std::size_t(kind)],
                             c->TrackNamesString[std::size_t(kind)]});
        AppendRows(table, *c);
    }
    for (const VideoTrackKind kind : videoTrackKinds) {
        const auto& track = viewModel.Group(kind).Current;
        if (!track)
            continue;
        if (!table.empty())
            table.insert(table.end(), 2, QStringList());
        table.push_back({viewModel.TrackMetadataTitle(kind)});
        if (!track->Name.isEmpty())
            table.push_back({"Name:", track->Name});
        if (!track->Language.isEmpty())
            table.push_back({"Language:", track->Language});
        if (kind == VideoTrackKind::TimedMetadata) {
            table.push_back({"Type:", track->Type});
            if (!track->DispatchType.isEmpty())
                table.push_back({"Dispatch type:", track->DispatchType});
            // Nothing more to write for timed metadata: its section has no blocks or dimensions.
            continue;
        }
        table.push_back({"Encoding type:", track->Type});
        if (kind == VideoTrackKind::Video)
            table.push_back({"Dimensions:", track->Dimensions});
        AppendRows(table, *track);
    }
    return table;
}

} // namespace Vistaloom
