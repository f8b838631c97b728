#include "Platform/Desktop/PickerDialog.h"

#include "Foundation/StringWithNumbersComparer.h"
#include "Platform/Desktop/PickerCompletions.h"
#include "Platform/Desktop/PickerIcons.h"
#include "Platform/Desktop/PickerListModel.h"
#include "Platform/Desktop/PickerLookups.h"
#include "Platform/File.h"
#include "Platform/FileError.h"
#include "Platform/FileSizeText.h"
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
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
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

PickerDetails ReadDetailsOf(const fs::path& path) {
    const auto status = TryGetFileStatus(path);
    if (!status)
        return {};
    const std::timespec modified = status->DateModified.ToTimespec();
    return {true, status->Size, qint64(modified.tv_sec) * 1000 + modified.tv_nsec / 1'000'000};
}

struct FolderContents {
    /// 0, or why the folder could not be read.
    int Error = 0;
    /// Folders first, then files, each in natural order; hidden ones too.
    std::vector<PickerEntry> Entries;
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
    const FolderListing listing = ListFolder(
        folder, [&](std::string_view name) { return showsFiles && HasExtension(QString::fromUtf8(name), extensions); },
        true);
    if (listing.Result != FolderListing::Outcome::Read) {
        contents.Error = listing.Result == FolderListing::Outcome::NotFound ? ENOENT : FolderReadError(folder);
        contents.Error = contents.Error ? contents.Error : EIO;
        return contents;
    }
    std::vector<PickerEntry> entries;
    entries.reserve(listing.Subfolders.size() + listing.Files.size());
    for (const auto& subfolder : listing.Subfolders)
        entries.push_back({ToDisplayText(subfolder.Name), {}, true});
    for (const std::string& file : listing.Files)
        entries.push_back({ToDisplayText(file), {}, false});
    for (PickerEntry& entry : entries)
        entry.SortKey = StringWithNumbersComparer::GetSortKey(entry.Name);
    // The list's first order, which it then need not sort itself.
    std::ranges::sort(entries, [](const PickerEntry& a, const PickerEntry& b) {
        if (a.IsFolder != b.IsFolder)
            return a.IsFolder;
        return a.SortKey != b.SortKey ? a.SortKey < b.SortKey : a.Name < b.Name;
    });
    contents.Names.reserve(qsizetype(entries.size()));
    for (const PickerEntry& entry : entries)
        contents.Names << entry.Name;
    contents.Names.sort();
    contents.Entries = std::move(entries);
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

/// The names in the folder that `head`, the typed text up to its last slash, names, in plain order. Blocks.
QStringList NamesAfter(PickerDialog::Mode mode, const fs::path& shown, const QString& head) {
    const fs::path folder = TypedPaths(shown, head).front();
    const FolderListing listing =
        ListFolder(folder, [mode](std::string_view) { return mode != PickerDialog::Mode::Folder; }, true);
    QStringList names;
    names.reserve(qsizetype(listing.Subfolders.size() + listing.Files.size()));
    for (const auto& subfolder : listing.Subfolders)
        names << ToDisplayText(subfolder.Name);
    for (const std::string& file : listing.Files)
        names << ToDisplayText(file);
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
    const QString where = ToDisplayText(error.Path().parent_path());
    if (error.Kind() != FileErrorKind::NotFound)
        return QString("%1 cannot be opened: %2\nChoose another, or another place.")
            .arg(ToDisplayText(error.Path()), error.Reason());
    return mode == PickerDialog::Mode::Folder
               ? QString("%1\nDirectory not found.\nThere is no folder of that name in %2: check the name, or "
                         "choose a folder in the list.")
                     .arg(name, where)
               : QString("%1\nFile not found.\nThere is no file of that name in %2: check the name, or choose a "
                         "file in the list.")
                     .arg(name, where);
}

/// Why a folder cannot be made in `folder`, and what to do.
QString CannotMakeFolderText(const fs::path& folder, int error) {
    const QString where = ToDisplayText(folder);
    const QString why = error == EROFS                       ? QString("it is on a drive that is read-only.")
                        : error == EACCES || error == EPERM  ? QString("you may not change it.")
                        : error == ENOSPC || error == EDQUOT ? QString("its drive is full.")
                                                             : FileError(error, folder).Reason();
    return QString("No folder can be made in %1: %2\nChoose another place for it.").arg(where, why);
}

/// The place on whose device a look at typed text runs: the shown folder, or a home folder for text that starts
/// with `~`. By names alone, as a home folder's own device is not looked up for it.
fs::path PlaceOf(const fs::path& shown, const QString& text) {
    if (text.startsWith(u'~'))
        return PathFromText(QDir::homePath());
    return (shown / PathFromText(text)).lexically_normal();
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

/// The text of a file type in the type box: its name and as many of its patterns as fit a line of `width`.
QString TypeText(const PickerDialog::FileType& type, const QFontMetrics& metrics, int width) {
    QStringList patterns;
    for (const QString& extension : type.Extensions)
        patterns << '*' + extension;
    if (patterns.isEmpty())
        return type.Name;
    const QString whole = QString("%1 (%2)").arg(type.Name, patterns.join(' '));
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    const int room = width - metrics.horizontalAdvance(type.Name + " ( …)");
    return QString("%1 (%2 …)")
        .arg(type.Name, metrics.elidedText(patterns.join(' '), Qt::ElideRight, room).chopped(1).trimmed());
}

/// The name's editor in the list, for "New folder" and renaming: opaque, over the whole Name column however narrow
/// the name is.
class NameEditing final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setAutoFillBackground(true);
        editor->setObjectName("pickerNameEditor");
        return editor;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        const auto* view = qobject_cast<const QTreeView*>(option.widget);
        if (!view)
            return;
        const int right = view->header()->sectionViewportPosition(PickerListModel::Name) +
                          view->header()->sectionSize(PickerListModel::Name);
        QRect area = editor->geometry();
        area.setRight(std::max(area.right(), right - 1));
        area.setHeight(std::max(area.height(), editor->sizeHint().height()));
        editor->setGeometry(area);
    }
};

/// Every chooser of files offers every file as well as those of the program's types.
std::vector<PickerDialog::FileType> WithAllFiles(PickerDialog::Mode mode, std::vector<PickerDialog::FileType> types) {
    if (mode != PickerDialog::Mode::Folder && !types.empty() &&
        std::ranges::none_of(types, [](const PickerDialog::FileType& type) { return type.Extensions.isEmpty(); }))
        types.push_back({"All files", {}});
    return types;
}

bool IsTyping(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Paste))
        return true;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !key.text().isEmpty() && key.text().front().isPrint();
}

} // namespace

PickerDialog::PickerDialog(QWidget* parent, Mode mode, const QString& title, std::vector<FileType> fileTypes,
                           std::vector<PickerPlace> places)
    : QDialog(parent),
      mode(mode),
      types(WithAllFiles(mode, std::move(fileTypes))),
      place(new QLabel(this)),
      up(new QToolButton(this)),
      newFolder(new QPushButton("New folder", this)),
      sideBar(new QListWidget(this)),
      list(new QTreeView(this)),
      model(new PickerListModel),
      waiting(new QLabel(this)),
      name(new QLineEdit(this)),
      typeBox(new QComboBox(this)),
      showHidden(new QAction("Show hidden files", this)),
      commit(new QPushButton(title, this)),
      completer(new QCompleter(this)),
      completions(new PickerCompletions(this)) {
    setWindowTitle(title);
    setSizeGripEnabled(true);
    model->setParent(this);

    place->setObjectName("pickerFolder");
    place->setTextFormat(Qt::PlainText);
    place->setMinimumWidth(1);
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip("Parent folder (Backspace)");
    up->setAccessibleName("Parent folder");
    connect(up, &QToolButton::clicked, this, &PickerDialog::GoUp);
    newFolder->setObjectName("pickerNewFolder");
    newFolder->setAutoDefault(false);
    connect(newFolder, &QPushButton::clicked, this, [this] { MakeFolder(); });

    sideBar->setObjectName("pickerPlaces");
    // Narrowed, it shows its places cut short, each with its whole name in its tip, rather than scroll.
    sideBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideBar->setTextElideMode(Qt::ElideRight);
    for (const PickerPlace& shown : places) {
        auto* item = new QListWidgetItem(PickerIcon(shown.IconName, {}, "folder"), shown.Name, sideBar);
        item->setData(Qt::UserRole, ToStoredText(shown.Folder));
        item->setToolTip(QString("%1\n%2").arg(shown.Name, ToDisplayText(shown.Folder)));
    }
    connect(sideBar, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowFolder(PathFromText(item->data(Qt::UserRole).toString())); });
    sideBar->installEventFilter(this);

    list->setObjectName("pickerList");
    list->setModel(model);
    list->setItemDelegate(new NameEditing(list));
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    list->setSelectionMode(mode == Mode::OpenFiles ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    list->setTextElideMode(Qt::ElideMiddle);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(PickerListModel::Name, QHeaderView::Stretch);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSectionsClickable(true);
    list->setSortingEnabled(true);
    list->sortByColumn(PickerListModel::Name, Qt::AscendingOrder);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(list, &QTreeView::doubleClicked, this, &PickerDialog::OpenRow);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PickerDialog::TakeSelection);
    model->OnRename = [this](QString oldName, QString newName) { Rename(std::move(oldName), std::move(newName)); };
    // The size, type and date columns are made as wide as their texts at their widest, in this locale.
    const QLocale locale = QLocale::system();
    QStringList sizes, typeNames{"Folder"}, dates;
    for (const double bytes : {999'499.0, 9'999'999'499.0})
        sizes << FormatFileSize(bytes);
    const QMimeDatabase mimeTypes;
    for (const FileType& type : types)
        for (const QString& extension : type.Extensions) {
            const QMimeType found = mimeTypes.mimeTypeForFile("a" + extension, QMimeDatabase::MatchExtension);
            typeNames << (found.comment().isEmpty() ? found.name() : found.comment());
        }
    for (int month = 1; month <= 12; ++month)
        dates << locale.toString(QDateTime(QDate(2088, month, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    const std::array<std::pair<int, QStringList>, 3> columns{
        {{PickerListModel::Size, sizes}, {PickerListModel::Type, typeNames}, {PickerListModel::Modified, dates}}};
    int columnsWidth = 0;
    for (const auto& [column, texts] : columns) {
        // The title's, with room for the sort arrow.
        const int title = list->header()->sectionSizeHint(column);
        // A long type name, of which a list of every picture type has several, is cut and has its tip, so that the
        // list still fits a small screen.
        const int widest = column == PickerListModel::Type
                               ? std::min(ColumnWidth(*list, texts), ColumnWidth(*list, {QString(12, u'x')}))
                               : ColumnWidth(*list, texts);
        const int width = std::max(title, widest);
        list->header()->setSectionResizeMode(column, QHeaderView::Interactive);
        list->header()->resizeSection(column, width);
        columnsWidth += width;
    }

    showHidden->setObjectName("pickerShowHidden");
    showHidden->setCheckable(true);
    showHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    showHidden->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(showHidden, &QAction::toggled, this, &PickerDialog::ShowHidden);
    addAction(showHidden);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addAction(showHidden);

    waiting->setObjectName("pickerWaiting");
    waiting->setWordWrap(true);
    waiting->setTextFormat(Qt::PlainText);
    waiting->hide();

    name->setObjectName("fileNameEdit");
    // The completer's list draws only the rows on screen: all are one height, so none is laid out to learn its own.
    auto* popup = new QListView;
    popup->setObjectName("pickerCompletions");
    popup->setUniformItemSizes(true);
    popup->setTextElideMode(Qt::ElideMiddle);
    completer->setPopup(popup);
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
    // Each type on a line that fits a small screen, with all its patterns in its tip.
    const int typeWidth = std::min(480, (screen() ? screen()->availableGeometry().width() : 1024) / 2);
    for (const FileType& type : types) {
        typeBox->addItem(TypeText(type, typeBox->fontMetrics(), typeWidth));
        typeBox->setItemData(typeBox->count() - 1, TypeText(type, typeBox->fontMetrics(), INT_MAX), Qt::ToolTipRole);
    }
    typeBox->setVisible(mode != Mode::Folder && !types.empty());
    // A long line is elided, and never widens the picker.
    typeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    typeBox->setMinimumContentsLength(16);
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

    // Wide enough for the side bar and every column, with room for the names; FitScreen keeps it on its screen.
    const int sideWidth = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() + 16;
    // On a small screen the side bar may narrow to its icons, each of which has its place's name in its tip.
    sideBar->setMinimumWidth(std::min(sideWidth, style()->pixelMetric(QStyle::PM_SmallIconSize) +
                                                     2 * sideBar->frameWidth() +
                                                     style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    // The list gives up room for the names before any other column is cut.
    list->setMinimumWidth(columnsWidth + ColumnWidth(*list, {QString(6, u'x')}) + 2 * list->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    list->setMinimumHeight(list->fontMetrics().height() * 4);
    panes->setSizes({sideWidth, columnsWidth * 2});
    namesRoom = ColumnWidth(*list, {"IMG_20240716_101500.jpg"}) + style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int listWidth = columnsWidth + ColumnWidth(*list, {QString(36, u'x')}) + 2 * list->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(std::max(sizeHint().width(), sideWidth + listWidth + panes->handleWidth() + grid->contentsMargins().left() +
                                            grid->contentsMargins().right()),
           std::max(sizeHint().height(), 440));
}

void PickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GiveTheCompletersListThePalette();
    FitScreen();
}

void PickerDialog::GiveTheCompletersListThePalette() {
    // Every colour counts as set: a palette that the picker itself inherits would otherwise give way, in a window of
    // its own, to the application's.
    QPalette own = palette();
    own.setResolveMask(~QPalette::ResolveMask(0));
    completer->popup()->setPalette(own);
}

void PickerDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        GiveTheCompletersListThePalette();
}

void PickerDialog::FitScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    const QRect room = shownOn->availableGeometry();
    // What the window manager adds around it.
    const QSize frame = frameGeometry().size() - size();
    const QSize fitting = size().boundedTo(room.size() - frame).expandedTo(minimumSizeHint().boundedTo(room.size()));
    if (fitting != size())
        resize(fitting);
    // On a small screen the side bar narrows, down to its icons, before the names are cut.
    layout()->activate();
    auto* panes = qobject_cast<QSplitter*>(list->parentWidget());
    const QHeaderView& header = *list->header();
    const int names = list->viewport()->width() - header.sectionSize(PickerListModel::Size) -
                      header.sectionSize(PickerListModel::Modified);
    if (const int missing = namesRoom - names; panes && missing > 0) {
        const int given = std::min(missing, sideBar->width() - sideBar->minimumWidth());
        if (given > 0)
            panes->setSizes({sideBar->width() - given, list->width() + given});
    }
    QRect area = frameGeometry();
    area.moveRight(std::min(area.right(), room.right()));
    area.moveBottom(std::min(area.bottom(), room.bottom()));
    area.moveLeft(std::max(area.left(), room.left()));
    area.moveTop(std::max(area.top(), room.top()));
    if (area.topLeft() != frameGeometry().topLeft())
        move(area.topLeft());
}

void PickerDialog::FitColumns() {
    QHeaderView& header = *list->header();
    const int others = header.sectionSize(PickerListModel::Size) + header.sectionSize(PickerListModel::Modified);
    // The type, which the icon also tells, gives way first to the names, as in the desktop's choosers.
    // A hidden column's size reads 0: the one that it had is kept while it shows.
    if (!header.isSectionHidden(PickerListModel::Type))
        typeWidth = header.sectionSize(PickerListModel::Type);
    header.setSectionHidden(PickerListModel::Type, list->viewport()->width() - others - typeWidth < namesRoom);
}

void PickerDialog::ShowFolder(const fs::path& shown) {
    Leave();
    placeLooks.Cancel();
    placeLooks = {};
    headLooks.Cancel();
    headLooks = {};
    completingHead.clear();
    folder = shown;
    place->setText(ToDisplayText(folder));
    place->setToolTip(place->text());
    up->setEnabled(folder.has_relative_path());
    isListed = false;
    model->Set({});
    folderNames.clear();
    completedIn.clear();
    List(folder, ++listings);
}

void PickerDialog::GoUp() {
    if (folder.has_relative_path())
        ShowFolder(folder.parent_path());
}

bool PickerDialog::IsShowingHidden() const {
    return model->IsShowingHidden();
}

void PickerDialog::ShowHidden(bool isShown) {
    showHidden->setChecked(isShown);
    model->ShowHidden(isShown);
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
    FolderContents contents =
        co_await PickerLookups::Run(shown, placeLooks.Token(), [mode = mode, shown, extensions = ShownExtensions()] {
            return ReadFolder(mode, shown, extensions);
        });
    if (listing != listings)
        co_return;
    if (!isJudging)
        ShowWaiting({});
    if (contents.Error != 0) {
        const QString what = contents.Error == EACCES || contents.Error == EPERM
                                 ? QString("you may not open it. Choose another folder.")
                                 : FileError(contents.Error, shown).Reason() + " Choose another folder.";
        ShowWaiting(ToDisplayText(shown), QString("%1 cannot be read: %2").arg(ToDisplayText(shown), what));
        co_return;
    }
    model->Set(std::move(contents.Entries));
    folderNames = std::move(contents.Names);
    isListed = true;
    if (!name->text().contains(u'/'))
        ShowCompletions({}, folderNames);
    if (!madeFolder.isEmpty()) {
        if (const int row = model->Find(std::exchange(madeFolder, {})); row >= 0) {
            const QModelIndex index = model->index(row, PickerListModel::Name);
            list->setCurrentIndex(index);
            list->scrollTo(index);
            list->setFocus();
            list->edit(index);
        }
    }
    ReadDetails(shown, listing);
}

Task<> PickerDialog::ReadDetails(fs::path shown, std::uint64_t listing) {
    // A drive or share mounted on a folder here is not looked at: one that does not answer would hold the folder's
    // own device.
    std::vector<fs::path> mounts;
    for (const MountedFolder& mount : ReadMounts())
        if (mount.Folder.parent_path() == shown)
            mounts.push_back(mount.Folder);
    const std::size_t count = model->Entries().size();
    for (std::size_t first = 0; first < count; first += DetailsRun) {
        std::vector<fs::path> paths;
        for (std::size_t i = first; i < std::min(count, first + DetailsRun); ++i)
            paths.push_back(shown / PathFromText(model->Entries()[i].Name));
        const auto details = co_await PickerLookups::Run(shown, placeLooks.Token(), [paths = std::move(paths), mounts] {
            std::vector<PickerDetails> read;
            read.reserve(paths.size());
            for (const fs::path& path : paths)
                read.push_back(std::ranges::find(mounts, path) == mounts.end() ? ReadDetailsOf(path) : PickerDetails());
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
    completions->Set(head, std::move(names));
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
        headLooks.Cancel();
        headLooks = {};
        completingHead.clear();
        ShowCompletions({}, folderNames);
        completer->complete();
        co_return;
    }
    // One read at a time for each head: keys typed while a share does not answer start no more.
    if (head == completingHead)
        co_return;
    // The read for the head typed before, if it waits, is dropped.
    headLooks.Cancel();
    headLooks = {};
    completingHead = head;
    const fs::path shown = folder;
    QStringList names = co_await PickerLookups::Run(
        PlaceOf(shown, head), headLooks.Token(), [mode = mode, shown, head] { return NamesAfter(mode, shown, head); });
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
        GoUp();
        name->clear();
        return;
    }
    if (isJudging && name->text() == judged && folder == judgedIn)
        return;
    Check(folder, name->text());
}

void PickerDialog::Leave() {
    ++checks;
    checkLooks.Cancel();
    checkLooks = {};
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
    const QString first = text.contains(u'"') ? text.section(u'"', 1, 1) : text;
    const Task<Verdict> judging = PickerLookups::Run(PlaceOf(shown, first), checkLooks.Token(),
                                                     [mode = mode, shown, text] { return Judge(mode, shown, text); });
    Verdict verdict;
    try {
        verdict = co_await judging;
    } catch (const OperationCanceled&) {
        --checksOut;
        co_return;
    }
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
    const std::uint64_t listing = listings;
    QTimer tell;
    tell.setSingleShot(true);
    connect(&tell, &QTimer::timeout, this, [this, shown] {
        ShowWaiting(ToDisplayText(shown),
                    QString("Waiting for %1, which does not answer, to make the new folder. Choose another place, or "
                            "Cancel.")
                        .arg(ToDisplayText(shown)));
    });
    tell.start(TellAfter);
    const auto [made, error] =
        co_await PickerLookups::Run(shown, placeLooks.Token(), [shown]() -> std::pair<QString, int> {
            for (int number = 1;; ++number) {
                const QString candidate = number == 1 ? QString("New folder") : QString("New folder (%1)").arg(number);
                if (::mkdir((shown / PathFromText(candidate)).c_str(), 0777) == 0)
                    return {candidate, 0};
                if (errno != EEXIST || number == 1000)
                    return {{}, errno};
            }
        });
    if (listing != listings) {
        // Made once the user had gone elsewhere: it is taken back, if nothing has been put in it meanwhile.
        if (!made.isEmpty())
            PickerLookups::Run(shown, {}, [path = shown / PathFromText(made)] { ::rmdir(path.c_str()); });
        co_return;
    }
    ShowWaiting({});
    if (error != 0) {
        Ask(CannotMakeFolderText(shown, error), QMessageBox::Ok, nullptr);
        co_return;
    }
    madeFolder = made;
    ShowFolder(shown);
}

Task<> PickerDialog::Rename(QString oldName, QString newName) {
    const fs::path shown = folder;
    const std::uint64_t listing = listings;
    const QString failure = co_await PickerLookups::Run(shown, placeLooks.Token(), [shown, oldName, newName] {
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
    model->Rename(oldName, newName);
    folderNames.removeOne(oldName);
    folderNames.insert(std::ranges::lower_bound(folderNames, newName), newName);
    completedIn.clear();
    // The name box says the new name of the folder that is selected.
    TakeSelection();
}

void PickerDialog::OpenRow(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const PickerEntry& entry = model->At(index.row());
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
        const PickerEntry& entry = model->At(index.row());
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
    // Its looks that wait for a device are dropped with it.
    for (const BasicCancellationObject* looks : {&placeLooks, &headLooks, &checkLooks})
        looks->Cancel();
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

bool PickerDialog::ShowCutName(const QHelpEvent& event) {
    const QModelIndex index = list->indexAt(event.pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    // The whole text of a cell that is cut short, as the list draws it.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.rect = list->visualRect(index);
    const QSize needed = list->itemDelegate()->sizeHint(option, index);
    if (needed.width() > option.rect.width())
        QToolTip::showText(event.globalPos(), index.data().toString(), list->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == completer->popup()) {
        // The style gives a list that opens the application's palette as it first shows; it takes the picker's.
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
            GiveTheCompletersListThePalette();
        return false;
    }
    if (watched == list->viewport()) {
        if (event->type() == QEvent::ToolTip)
            return ShowCutName(static_cast<QHelpEvent&>(*event));
        if (event->type() == QEvent::Resize)
            FitColumns();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    // Backspace in an empty name box goes up, as in the desktop's choosers.
    if (watched == name && key.key() == Qt::Key_Backspace && key.modifiers() == Qt::NoModifier &&
        name->text().isEmpty()) {
        GoUp();
        return true;
    }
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
