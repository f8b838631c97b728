#include "Platform/Desktop/PickerDialog.h"

#include "Foundation/StringWithNumbersComparer.h"
#include "Platform/File.h"
#include "Platform/FileError.h"
#include "Platform/FolderListing.h"
#include "Platform/PathText.h"
#include "Platform/ThreadQueue.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include <climits>
#include <cmath>

#include <pwd.h>
#include <sys/stat.h>

namespace Vistaloom {

namespace fs = std::filesystem;

void Detail::QueueOnPickerThread(std::function<void()> work) {
    // A thread more whenever all are busy, so that those stuck on a dead share are left to it; the limit only keeps
    // a share that never answers from gathering threads without end.
    static auto& threads = *new ThreadQueue("picker", 64);
    threads.Add(std::move(work));
}

namespace {

/// How long the picker waits for a disk before it says so.
constexpr auto TellAfter = std::chrono::seconds(1);
/// Sizes and dates are read in runs of this many files, so that the list fills as they come.
constexpr std::size_t DetailsRun = 2048;

struct Entry {
    QString Name;
    bool IsFolder = false;
    bool HasDetails = false;
    std::uint64_t Size = 0;
    QDateTime Modified;
};

/// A file's size and date, as a picker thread read them.
struct Details {
    bool IsKnown = false;
    std::uint64_t Size = 0;
    QDateTime Modified;
};

Details ReadDetailsOf(const fs::path& path) {
    const auto status = TryGetFileStatus(path);
    if (!status)
        return {};
    const std::timespec modified = status->DateModified.ToTimespec();
    return {
        true, status->Size,
        QDateTime::fromMSecsSinceEpoch(qint64(modified.tv_sec) * 1000 + modified.tv_nsec / 1'000'000).toLocalTime()};
}

struct FolderContents {
    /// 0, or why the folder could not be read.
    int Error = 0;
    /// Folders first, then files, each in natural order.
    std::vector<Entry> Entries;
    /// The names, in plain order, as the completer looks them up.
    QStringList Names;
};

bool HasExtension(const QString& name, const QStringList& extensions) {
    return extensions.isEmpty() || std::ranges::any_of(extensions, [&](const QString& extension) {
               return name.endsWith(extension, Qt::CaseInsensitive);
           });
}

/// Reads the names in `folder` that the picker lists: folders, and in a file picker the files of the chosen type.
/// Blocks.
FolderContents ReadFolder(PickerDialog::Mode mode, const fs::path& folder, const QStringList& extensions) {
    FolderContents contents;
    const bool showsFiles = mode != PickerDialog::Mode::Folder;
    const FolderListing listing = ListFolder(folder, [&](std::string_view name) {
        return showsFiles && !IsHiddenName(name) && HasExtension(QString::fromUtf8(name), extensions);
    });
    if (listing.Result != FolderListing::Outcome::Read) {
        contents.Error = listing.Result == FolderListing::Outcome::NotFound ? ENOENT : FolderReadError(folder);
        contents.Error = contents.Error ? contents.Error : EIO;
        return contents;
    }
    contents.Entries.reserve(listing.Subfolders.size() + listing.Files.size());
    for (const auto& subfolder : listing.Subfolders)
        contents.Entries.push_back({ToDisplayText(subfolder.Name), true});
    for (const std::string& file : listing.Files)
        contents.Entries.push_back({ToDisplayText(file), false});
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(contents.Entries.size());
    for (std::size_t i = 0; i < contents.Entries.size(); ++i)
        keys.emplace_back(StringWithNumbersComparer::GetSortKey(contents.Entries[i].Name), i);
    std::ranges::sort(keys, [&](const auto& a, const auto& b) {
        const Entry& first = contents.Entries[a.second];
        const Entry& second = contents.Entries[b.second];
        if (first.IsFolder != second.IsFolder)
            return first.IsFolder;
        return a.first != b.first ? a.first < b.first : first.Name < second.Name;
    });
    std::vector<Entry> sorted;
    sorted.reserve(keys.size());
    for (const auto& [key, i] : keys)
        sorted.push_back(std::move(contents.Entries[i]));
    contents.Entries = std::move(sorted);
    contents.Names.reserve(qsizetype(contents.Entries.size()));
    for (const Entry& entry : contents.Entries)
        contents.Names << entry.Name;
    contents.Names.sort();
    return contents;
}

/// `~` and `~name` at the start of typed text, as a shell reads them; text that names nobody's home stays as it is.
/// Asks the name service, so it blocks.
QString WithHomeFolder(const QString& text) {
    if (!text.startsWith(u'~'))
        return text;
    const qsizetype end = text.indexOf(u'/');
    const QString user = text.mid(1, end < 0 ? -1 : end - 1);
    QString home = user.isEmpty() ? QDir::homePath() : QString();
    if (!user.isEmpty()) {
        passwd entry{}, *found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwnam_r(user.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            home = QString::fromLocal8Bit(found->pw_dir);
    }
    return home.isEmpty() ? text : home + (end < 0 ? QString() : text.mid(end));
}

/// The paths that the picker's name box names, within the folder that the picker shows: one name, or several in
/// quotes as the list writes them when several files are selected. A name that begins with `~` is a name in that
/// folder if there is one, else a home folder. Blocks.
std::vector<fs::path> TypedPaths(const fs::path& shown, const QString& text) {
    QStringList names;
    if (text.contains(u'"')) {
        const QStringList parts = text.split(u'"');
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts[i];
    } else {
        names << text;
    }
    std::vector<fs::path> paths;
    for (const QString& name : names) {
        fs::path path = shown / PathFromText(name);
        if (name.startsWith(u'~') && !TryGetFileStatus(path))
            path = shown / PathFromText(WithHomeFolder(name));
        path = path.lexically_normal();
        if (path.has_relative_path() && !path.has_filename())
            path = path.parent_path();
        paths.push_back(std::move(path));
    }
    return paths;
}

/// The names that complete `head`, the typed text up to its last slash, each with `head` before it. Blocks.
QStringList NamesAfter(PickerDialog::Mode mode, const fs::path& shown, const QString& head) {
    const fs::path folder = TypedPaths(shown, head).front();
    const FolderListing listing = ListFolder(
        folder, [mode](std::string_view name) { return mode != PickerDialog::Mode::Folder && !IsHiddenName(name); });
    QStringList names;
    for (const auto& subfolder : listing.Subfolders)
        names << head + ToDisplayText(subfolder.Name);
    for (const std::string& file : listing.Files)
        names << head + ToDisplayText(file);
    names.sort();
    return names;
}

/// What the picker's OK does with what it was given, as a picker thread found it.
struct Verdict {
    enum class Kind { Nothing, Choose, AskToReplace, OpenFolder, Refuse };
    Kind Kind = Kind::Nothing;
    std::vector<fs::path> Paths;
    QString Message;
};

QString NotFoundText(PickerDialog::Mode mode, const FileError& error) {
    const QString name = ToDisplayText(error.Path().filename());
    if (error.Kind() != FileErrorKind::NotFound)
        return QString("%1\n%2").arg(ToDisplayText(error.Path()), error.Reason());
    return mode == PickerDialog::Mode::Folder
               ? QString("%1\nDirectory not found.\nPlease verify the correct directory name was given.").arg(name)
               : QString("%1\nFile not found.\nPlease verify the correct file name was given.").arg(name);
}

/// What the picker does on OK, with the name box's text in the shown folder: a folder picker takes a folder that
/// exists; a save picker opens a folder, asks about a file that exists and takes a new name; an open picker opens a
/// folder and takes files that exist. Blocks.
Verdict Judge(PickerDialog::Mode mode, const fs::path& shown, const QString& text) {
    using enum Verdict::Kind;
    std::vector<fs::path> paths = text.isEmpty() ? std::vector<fs::path>() : TypedPaths(shown, text);
    if (paths.empty() && mode == PickerDialog::Mode::Folder)
        paths.push_back(shown);
    if (paths.empty())
        return {};
    try {
        switch (mode) {
        case PickerDialog::Mode::Folder:
            if (GetFileStatus(paths.front()).IsFolder)
                return {Choose, {paths.front()}, {}};
            return {Refuse,
                    {},
                    QString("%1\nThis is a file, not a folder.\nPlease choose a folder.")
                        .arg(ToDisplayText(paths.front().filename()))};
        case PickerDialog::Mode::Save: {
            const fs::path& path = paths.front();
            if (const auto status = TryGetFileStatus(path))
                return {status->IsFolder ? OpenFolder : AskToReplace, {path}, {}};
            if (errno != ENOENT)
                throw FileError(errno, path);
            // The name's box tells why a name is too long.
            return path.filename().native().size() > NAME_MAX ? Verdict{} : Verdict{Choose, {path}, {}};
        }
        case PickerDialog::Mode::OpenFile:
        case PickerDialog::Mode::OpenFiles:
            for (const fs::path& path : paths)
                if (GetFileStatus(path).IsFolder)
                    return {OpenFolder, {path}, {}};
            return {Choose, std::move(paths), {}};
        }
    } catch (const FileError& error) {
        return {Refuse, {}, NotFoundText(mode, error)};
    }
    return {};
}

/// The first path as typed, for saying which one the picker waits for: a home folder is not looked up for it.
QString NamedPath(const fs::path& shown, const QString& text) {
    const QString first = text.contains(u'"') ? text.section(u'"', 1, 1) : text;
    if (first.startsWith(u'~'))
        return first;
    return ToDisplayText(first.isEmpty() ? shown : (shown / PathFromText(first)).lexically_normal());
}

/// The width that shows `texts` whole in a column of the list, with the margin that the style gives each side.
int ColumnWidth(const QTreeView& view, const QStringList& texts) {
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QFontMetricsF metrics(view.font());
    qreal width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return static_cast<int>(std::ceil(width)) + 2 * margin;
}

bool IsTyping(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Paste))
        return true;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !key.text().isEmpty() && key.text().front().isPrint();
}

} // namespace

/// The shown folder's entries, with their type and icon told from the name alone: a file whose name says nothing
/// (a pipe, or a device under /proc) is never read to guess.
class PickerDialog::ListModel final : public QAbstractTableModel {
public:
    enum Column { Name, Size, Type, Modified, Columns };

    std::function<void(int row, QString name)> OnRename;

    void Set(std::vector<Entry> shown) {
        beginResetModel();
        entries = std::move(shown);
        endResetModel();
    }

    void SetDetails(std::size_t first, const std::vector<Details>& details) {
        for (std::size_t i = 0; i < details.size() && first + i < entries.size(); ++i) {
            Entry& entry = entries[first + i];
            entry.HasDetails = details[i].IsKnown;
            entry.Size = details[i].Size;
            entry.Modified = details[i].Modified;
        }
        if (!details.empty() && first < entries.size())
            Q_EMIT dataChanged(index(int(first), Size),
                               index(int(std::min(entries.size(), first + details.size()) - 1), Modified));
    }

    void Rename(int row, const QString& name) {
        entries[std::size_t(row)].Name = name;
        Q_EMIT dataChanged(index(row, Name), index(row, Type));
    }

    const Entry& At(int row) const { return entries[std::size_t(row)]; }
    int Find(const QString& name) const {
        const auto found = std::ranges::find(entries, name, &Entry::Name);
        return found == entries.end() ? -1 : int(found - entries.begin());
    }
    std::size_t Count() const { return entries.size(); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(entries.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        constexpr std::array titles{"Name", "Size", "Type", "Date Modified"};
        return QString(titles[std::size_t(section)]);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const Entry& entry = entries[std::size_t(index.row())];
        if (role == Qt::DecorationRole && index.column() == Name)
            return entry.IsFolder ? FolderIcon() : TypeOf(entry.Name).Icon;
        if (role == Qt::TextAlignmentRole && index.column() == Size)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case Name: return entry.Name;
        case Size:
            return entry.IsFolder || !entry.HasDetails ? QString()
                                                       : QLocale::system().formattedDataSize(qint64(entry.Size));
        case Type: return entry.IsFolder ? QString("Folder") : TypeOf(entry.Name).Comment;
        case Modified:
            return entry.HasDetails ? QLocale::system().toString(entry.Modified, QLocale::ShortFormat) : QString();
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return index.column() == Name ? flags | Qt::ItemIsEditable : flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const QString name = value.toString();
        if (role != Qt::EditRole || index.column() != Name || name.isEmpty() || name == At(index.row()).Name)
            return false;
        if (OnRename)
            OnRename(index.row(), name);
        return false;
    }

private:
    struct TypeInfo {
        QString Comment;
        QIcon Icon;
    };

    static QIcon FolderIcon() {
        static const QIcon icon = QIcon::fromTheme("folder", QApplication::style()->standardIcon(QStyle::SP_DirIcon));
        return icon;
    }

    const TypeInfo& TypeOf(const QString& name) const {
        const QString suffix = name.section(u'.', -1).toLower();
        const QString key = name.contains(u'.') ? suffix : QString();
        auto found = types.find(key);
        if (found == types.end()) {
            const QMimeType type = mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            const QIcon fallback = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            found = types.insert(
                key, {type.comment().isEmpty() ? type.name() : type.comment(),
                      QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback))});
        }
        return *found;
    }

    std::vector<Entry> entries;
    QMimeDatabase mimeTypes;
    mutable QHash<QString, TypeInfo> types;
};

PickerDialog::PickerDialog(QWidget* parent, Mode mode, const QString& title, std::vector<FileType> fileTypes,
                           std::vector<PickerPlace> places)
    : QDialog(parent),
      mode(mode),
      types(std::move(fileTypes)),
      place(new QLabel(this)),
      up(new QToolButton(this)),
      newFolder(new QPushButton("New folder", this)),
      sideBar(new QListWidget(this)),
      list(new QTreeView(this)),
      model(new ListModel),
      waiting(new QLabel(this)),
      name(new QLineEdit(this)),
      typeBox(new QComboBox(this)),
      commit(new QPushButton(title, this)),
      completer(new QCompleter(this)),
      completions(new QStringListModel(this)) {
    setWindowTitle(title);
    setSizeGripEnabled(true);
    model->setParent(this);

    place->setObjectName("pickerFolder");
    place->setTextFormat(Qt::PlainText);
    place->setMinimumWidth(1);
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip("Parent folder");
    up->setAccessibleName("Parent folder");
    connect(up, &QToolButton::clicked, this, [this] {
        if (folder.has_relative_path())
            ShowFolder(folder.parent_path());
    });
    newFolder->setObjectName("pickerNewFolder");
    newFolder->setAutoDefault(false);
    connect(newFolder, &QPushButton::clicked, this, [this] { MakeFolder(); });

    sideBar->setObjectName("pickerPlaces");
    for (const PickerPlace& shown : places) {
        auto* item = new QListWidgetItem(shown.Name, sideBar);
        item->setData(Qt::UserRole, ToStoredText(shown.Folder));
        item->setToolTip(ToDisplayText(shown.Folder));
    }
    connect(sideBar, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowFolder(PathFromText(item->data(Qt::UserRole).toString())); });
    sideBar->installEventFilter(this);

    list->setObjectName("pickerList");
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    list->setSelectionMode(mode == Mode::OpenFiles ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    list->setTextElideMode(Qt::ElideMiddle);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(ListModel::Name, QHeaderView::Stretch);
    list->header()->setSectionsClickable(false);
    list->installEventFilter(this);
    connect(list, &QTreeView::doubleClicked, this, &PickerDialog::OpenRow);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PickerDialog::TakeSelection);
    model->OnRename = [this](int row, QString newName) { Rename(row, std::move(newName)); };
    // The size, type and date columns are made as wide as their texts at their widest, in this locale.
    const QLocale locale = QLocale::system();
    QStringList sizes, typeNames{"Folder"}, dates;
    for (const qint64 bytes : {qint64{1023} << 10, qint64{1023} << 20, qint64{1023} << 30})
        sizes << locale.formattedDataSize(bytes - 1);
    const QMimeDatabase mimeTypes;
    for (const FileType& type : types)
        for (const QString& extension : type.Extensions) {
            const QMimeType found = mimeTypes.mimeTypeForFile("a" + extension, QMimeDatabase::MatchExtension);
            typeNames << (found.comment().isEmpty() ? found.name() : found.comment());
        }
    for (int month = 1; month <= 12; ++month)
        dates << locale.toString(QDateTime(QDate(2088, month, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    const std::array<std::pair<int, QStringList>, 3> columns{
        {{ListModel::Size, sizes}, {ListModel::Type, typeNames}, {ListModel::Modified, dates}}};
    int columnsWidth = 0;
    for (const auto& [column, texts] : columns) {
        const int width = std::max(list->header()->sectionSizeHint(column), ColumnWidth(*list, texts));
        list->header()->setSectionResizeMode(column, QHeaderView::Interactive);
        list->header()->resizeSection(column, width);
        columnsWidth += width;
    }

    waiting->setObjectName("pickerWaiting");
    waiting->setWordWrap(true);
    waiting->setTextFormat(Qt::PlainText);
    waiting->hide();

    name->setObjectName("fileNameEdit");
    completer->setModel(completions);
    completer->setModelSorting(QCompleter::CaseSensitivelySortedModel);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    name->setCompleter(completer);
    completer->popup()->installEventFilter(this);
    name->installEventFilter(this);
    // Enter on the completer's list completes the name and goes on to the box, past its filter.
    connect(name, &QLineEdit::returnPressed, this, &PickerDialog::accept);
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
        isNameFromSelection = false;
        // A check for what the box said before no longer counts.
        Leave();
        Complete(text);
    });
    if (mode == Mode::Save)
        connect(name, &QLineEdit::textChanged, this, &PickerDialog::TellWhyANameIsTooLong);

    typeBox->setObjectName("pickerTypes");
    for (const FileType& type : types) {
        QStringList patterns;
        for (const QString& extension : type.Extensions)
            patterns << '*' + extension;
        typeBox->addItem(patterns.isEmpty() ? type.Name : QString("%1 (%2)").arg(type.Name, patterns.join(' ')));
    }
    typeBox->setVisible(mode != Mode::Folder && !types.empty());
    // A choice of every picture type lists dozens of patterns: it is elided, and never widens the picker.
    typeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    typeBox->setMinimumContentsLength(24);
    connect(typeBox, &QComboBox::currentIndexChanged, this, [this] { ShowFolder(folder); });

    commit->setObjectName("pickerCommit");
    commit->setDefault(true);
    connect(commit, &QPushButton::clicked, this, &PickerDialog::accept);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &PickerDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(up);
    top->addWidget(place, 1);
    top->addWidget(newFolder);
    auto* panes = new QSplitter(this);
    panes->setChildrenCollapsible(false);
    panes->addWidget(sideBar);
    panes->addWidget(list);
    panes->setStretchFactor(1, 1);
    auto* nameLabel = new QLabel(mode == Mode::Folder ? "Folder:" : "File name:", this);
    nameLabel->setBuddy(name);
    auto* typeLabel = new QLabel("Files of type:", this);
    typeLabel->setBuddy(typeBox);
    typeLabel->setVisible(typeBox->isVisibleTo(this));
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(panes, 1, 0, 1, 3);
    // Above the name box, where the completer's list, which opens below it, never covers it.
    grid->addWidget(waiting, 2, 0, 1, 3);
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(name, 3, 1);
    grid->addWidget(commit, 3, 2);
    grid->addWidget(typeLabel, 4, 0);
    grid->addWidget(typeBox, 4, 1);
    grid->addWidget(cancel, 4, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    const std::array order{static_cast<QWidget*>(name),    static_cast<QWidget*>(commit),
                           static_cast<QWidget*>(typeBox), static_cast<QWidget*>(cancel),
                           static_cast<QWidget*>(sideBar), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(up),      static_cast<QWidget*>(newFolder)};
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    name->setFocus();

    // Wide enough for the side bar and every column, with room for the names.
    const int sideWidth = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() + 16;
    panes->setSizes({sideWidth, columnsWidth * 2});
    const int listWidth = columnsWidth + ColumnWidth(*list, {QString(24, u'x')}) + 2 * list->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(std::max(sizeHint().width(), sideWidth + listWidth + panes->handleWidth() + grid->contentsMargins().left() +
                                            grid->contentsMargins().right()),
           std::max(sizeHint().height(), 440));
}

void PickerDialog::ShowFolder(const fs::path& shown) {
    Leave();
    folder = shown;
    place->setText(ToDisplayText(folder));
    place->setToolTip(place->text());
    up->setEnabled(folder.has_relative_path());
    isListed = false;
    model->Set({});
    completedIn.clear();
    List(folder, ++listings);
}

void PickerDialog::SuggestName(const QString& text) {
    name->setText(text);
}

QStringList PickerDialog::ShownExtensions() const {
    if (mode == Mode::Folder || types.empty())
        return {};
    return types[std::size_t(std::max(0, typeBox->currentIndex()))].Extensions;
}

Task<> PickerDialog::List(fs::path shown, std::uint64_t listing) {
    QTimer tell;
    tell.setSingleShot(true);
    connect(&tell, &QTimer::timeout, this, [this, shown] { ShowWaiting(ToDisplayText(shown)); });
    tell.start(TellAfter);
    FolderContents contents = co_await RunOnPickerThread(
        [mode = mode, shown, extensions = ShownExtensions()] { return ReadFolder(mode, shown, extensions); });
    if (listing != listings)
        co_return;
    if (!isJudging)
        ShowWaiting({});
    if (contents.Error != 0) {
        ShowWaiting(
            ToDisplayText(shown),
            QString("%1 cannot be read: %2").arg(ToDisplayText(shown), FileError(contents.Error, shown).Reason()));
        co_return;
    }
    model->Set(std::move(contents.Entries));
    isListed = true;
    if (!name->text().contains(u'/'))
        ShowCompletions({}, std::move(contents.Names));
    if (!madeFolder.isEmpty()) {
        if (const int row = model->Find(std::exchange(madeFolder, {})); row >= 0) {
            const QModelIndex index = model->index(row, ListModel::Name);
            list->setCurrentIndex(index);
            list->scrollTo(index);
            list->setFocus();
            list->edit(index);
        }
    }
    ReadDetails(shown, listing);
}

Task<> PickerDialog::ReadDetails(fs::path shown, std::uint64_t listing) {
    for (std::size_t first = 0; first < model->Count(); first += DetailsRun) {
        std::vector<fs::path> paths;
        for (std::size_t row = first; row < std::min(model->Count(), first + DetailsRun); ++row)
            paths.push_back(shown / PathFromText(model->At(int(row)).Name));
        const auto details = co_await RunOnPickerThread([paths = std::move(paths)] {
            std::vector<Details> read;
            read.reserve(paths.size());
            for (const fs::path& path : paths)
                read.push_back(ReadDetailsOf(path));
            return read;
        });
        if (listing != listings)
            co_return;
        model->SetDetails(first, details);
    }
}

void PickerDialog::ShowCompletions(const QString& head, QStringList names) {
    completedHead = head;
    completedIn = folder;
    completions->setStringList(names);
}

Task<> PickerDialog::Complete(QString text) {
    const qsizetype slash = text.lastIndexOf(u'/');
    const QString head = text.left(slash + 1);
    if (head == completedHead && completedIn == folder)
        co_return;
    if (head.isEmpty()) {
        // The names of the shown folder, which its listing gives.
        if (!isListed)
            co_return;
        QStringList names;
        for (std::size_t row = 0; row < model->Count(); ++row)
            names << model->At(int(row)).Name;
        names.sort();
        ShowCompletions({}, std::move(names));
        completer->complete();
        co_return;
    }
    // One read at a time for each head: keys typed while a share does not answer start no more.
    if (head == completingHead)
        co_return;
    completingHead = head;
    const fs::path shown = folder;
    QStringList names =
        co_await RunOnPickerThread([mode = mode, shown, head] { return NamesAfter(mode, shown, head); });
    if (completingHead != head || folder != shown)
        co_return;
    completingHead.clear();
    ShowCompletions(head, std::move(names));
    if (name->hasFocus() && name->text().startsWith(head) && name->text() != head) {
        completer->setCompletionPrefix(name->text());
        completer->complete();
    }
}

void PickerDialog::accept() {
    if (name->text() == "..") {
        ShowFolder(folder.parent_path());
        name->clear();
        return;
    }
    if (isJudging && name->text() == judged && folder == judgedIn)
        return;
    Check(folder, name->text());
}

void PickerDialog::Leave() {
    ++checks;
    isJudging = false;
    ShowWaiting({});
}

Task<> PickerDialog::Check(fs::path shown, QString text) {
    const std::uint64_t check = ++checks;
    isJudging = true;
    judged = text;
    judgedIn = shown;
    QTimer tell;
    tell.setSingleShot(true);
    connect(&tell, &QTimer::timeout, this, [this, shown, text] { ShowWaiting(NamedPath(shown, text)); });
    tell.start(TellAfter);
    ++checksOut;
    const Verdict verdict = co_await RunOnPickerThread([mode = mode, shown, text] { return Judge(mode, shown, text); });
    --checksOut;
    // The user has since gone to another place, or changed the name.
    if (check != checks)
        co_return;
    isJudging = false;
    ShowWaiting({});
    using enum Verdict::Kind;
    switch (verdict.Kind) {
    case Nothing: break;
    case Choose: Take(verdict.Paths); break;
    case OpenFolder:
        ShowFolder(verdict.Paths.front());
        if (mode != Mode::Save)
            name->clear();
        break;
    case AskToReplace:
        Ask(QString("%1 already exists.\nDo you want to replace it?")
                .arg(ToDisplayText(verdict.Paths.front().filename())),
            QMessageBox::Yes | QMessageBox::No, [this, paths = verdict.Paths] { Take(paths); });
        break;
    case Refuse: Ask(verdict.Message, QMessageBox::Ok, nullptr); break;
    }
}

Task<> PickerDialog::MakeFolder() {
    const fs::path shown = folder;
    const auto [made, error] = co_await RunOnPickerThread([shown]() -> std::pair<QString, int> {
        for (int number = 1;; ++number) {
            const QString candidate = number == 1 ? QString("New folder") : QString("New folder (%1)").arg(number);
            if (::mkdir((shown / PathFromText(candidate)).c_str(), 0777) == 0)
                return {candidate, 0};
            if (errno != EEXIST || number == 1000)
                return {{}, errno};
        }
    });
    if (folder != shown)
        co_return;
    if (error != 0) {
        Ask(FileError(error, shown / "New folder").Sentence(), QMessageBox::Ok, nullptr);
        co_return;
    }
    madeFolder = made;
    ShowFolder(shown);
}

Task<> PickerDialog::Rename(int row, QString newName) {
    const fs::path shown = folder;
    const QString oldName = model->At(row).Name;
    const std::uint64_t listing = listings;
    const QString failure = co_await RunOnPickerThread([shown, oldName, newName] {
        try {
            if (newName.contains(u'/'))
                throw FileError(EINVAL, shown / PathFromText(oldName));
            RenameFile(shown / PathFromText(oldName), shown / PathFromText(newName), NameCollisionOption::FailIfExists);
            return QString();
        } catch (const FileError& error) {
            return error.Sentence();
        }
    });
    if (listing != listings)
        co_return;
    if (!failure.isEmpty()) {
        Ask(failure, QMessageBox::Ok, nullptr);
        co_return;
    }
    model->Rename(row, newName);
    completedIn.clear();
    // The name box says the new name of the folder that is selected.
    TakeSelection();
}

void PickerDialog::OpenRow(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const Entry& entry = model->At(index.row());
    if (entry.IsFolder) {
        ShowFolder(folder / PathFromText(entry.Name));
        if (mode != Mode::Save)
            name->clear();
        return;
    }
    name->setText(entry.Name);
    accept();
}

void PickerDialog::TakeSelection() {
    QStringList names;
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        const Entry& entry = model->At(index.row());
        if (entry.IsFolder == (mode == Mode::Folder))
            names << entry.Name;
    }
    if (names.isEmpty())
        return;
    Leave();
    name->setText(names.size() == 1 ? names.front() : '"' + names.join("\" \"") + '"');
    // What is typed next replaces it.
    name->selectAll();
    isNameFromSelection = true;
}

void PickerDialog::done(int result) {
    // Its questions and the completer's list are windows of their own.
    const QWidget* active = QApplication::activeWindow();
    bool hasKeys = !active || active == completer->popup();
    for (const QWidget* owner = active; owner && !hasKeys; owner = owner->parentWidget())
        hasKeys = owner == this;
    QDialog::done(result);
    // Without a window manager, or with one whose focus follows the pointer, the keys would go to the window under
    // the pointer once the picker goes: outside a small window, nowhere. They go back to the picker's window, after
    // what its going has left to do.
    if (QWidget* owner = parentWidget(); hasKeys && owner)
        QTimer::singleShot(0, owner->window(), [window = owner->window()] { window->activateWindow(); });
}

void PickerDialog::Take(std::vector<fs::path> paths) {
    chosen = std::move(paths);
    QDialog::accept();
}

void PickerDialog::Ask(const QString& text, int buttons, std::function<void()> yes) {
    const auto standard = QMessageBox::StandardButtons(buttons);
    auto* question = new QMessageBox(QMessageBox::Warning, windowTitle(), text, standard, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setDefaultButton(standard & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
    if (yes)
        connect(question, &QMessageBox::finished, this, [yes = std::move(yes)](int answer) {
            if (answer == QMessageBox::Yes)
                yes();
        });
    question->open();
}

void PickerDialog::ShowWaiting(const QString& path, const QString& text) {
    if (path.isEmpty()) {
        waiting->hide();
        return;
    }
    waiting->setText(text.isEmpty()
                         ? QString("Waiting for %1, which does not answer. Choose another place, or Cancel.").arg(path)
                         : text);
    waiting->show();
}

void PickerDialog::TellWhyANameIsTooLong(const QString& text) {
    const qsizetype bytes = QStringView(text).sliced(text.lastIndexOf(u'/') + 1).toUtf8().size();
    const QString reason =
        bytes > NAME_MAX
            ? QString("This name takes %1 bytes, more than the %2 that a file name may have.").arg(bytes).arg(NAME_MAX)
            : QString();
    const bool wasTold = !name->toolTip().isEmpty();
    name->setToolTip(reason);
    commit->setToolTip(reason);
    commit->setEnabled(reason.isEmpty());
    if (!reason.isEmpty())
        QToolTip::showText(name->mapToGlobal(QPoint(0, name->height())), reason, name);
    else if (wasTold)
        QToolTip::hideText();
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == completer->popup()) {
        // The list is a window of its own, which would take the application's palette and not the picker's.
        if (event->type() == QEvent::Show)
            completer->popup()->setPalette(palette());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    // A key that an editor in the list passes on is not the list's own.
    if (QApplication::focusWidget() != watched)
        return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (watched == list && list->currentIndex().isValid() && name->text().isEmpty())
            OpenRow(list->currentIndex());
        else if (watched == sideBar && sideBar->currentItem())
            ShowFolder(PathFromText(sideBar->currentItem()->data(Qt::UserRole).toString()));
        else
            accept();
        return true;
    }
    // Typing goes to the name box, wherever the focus was, as the desktop's own pickers do.
    if (watched == name || !IsTyping(key))
        return false;
    name->setFocus(Qt::OtherFocusReason);
    // The box may have lost its selection with the focus.
    if (std::exchange(isNameFromSelection, false))
        name->selectAll();
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    QApplication::sendEvent(name, &copy);
    return true;
}

} // namespace Vistaloom
