/*
 * Shows one field in turn as a plain value, an opening notice, an editor and a waiting notice,
 * with the view model as the sole holder of its state. What is typed goes to the view model at
 * once; changes come back through FieldChanged, and Refresh turns each property into visibility,
 * text or focus. Start, save, cancel and stop leave as signals, so nothing here begins or ends an
 * edit by itself. The constructor makes just the controls that the row's kind needs, and the
 * others stay null, which is why the shared methods test each pointer before use. The date flyout
 * writes the same text as the line box beside it.
 */
#include "Panels/MediaInfo/MediaInfoFieldEditor.h"

#include "CoreComponents/CustomRatingControl.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/Toggles.h"
#include "Panels/MediaInfo/MetadataEditText.h"
#include "Theme/Icon.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace Vistaloom {
namespace {

using Kind = MediaInfoEditorKind;
using Property = MediaInfoFieldProperty;

// The type is tested first because the cast holds only for key events. Qt tells the main Enter key
// (Key_Return) from the one on the keypad (Key_Enter), and both count here.
bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Setting a line edit's text moves its cursor to the end and drops the undo history. Each typed
// letter can come back from the view model as a changed value, so equal text is left alone. A null
// box is allowed, as the field may be of another kind.
void SetTextUnlessSame(QLineEdit* box, const QString& text) {
    if (box && box->text() != text)
        box->setText(text);
}

QString Placeholder(Kind kind) {
    switch (kind) {
    case Kind::Location: return "Latitude, longitude";
    case Kind::Date: return "yyyy-mm-dd hh:mm:ss";
    default: return {};
    }
}

} // namespace

// The row and the view model are kept by reference, so both must outlive the widget. The
// parameters hide the members of the same name, hence the "this->" in the lambdas, which run long
// after the parameters are gone.
MediaInfoFieldEditor::MediaInfoFieldEditor(const MediaInfoFieldRow& row, MediaInfoEditViewModel& viewModel,
                                           QWidget* parent)
    : QWidget(parent),
      row(row),
      viewModel(viewModel),
      caption(new Label(row.Label, TextRole::Quiet)),
      differs(new Label("Not the same in all files", TextRole::Small)),
      editButton(new IconButton("pencil"_icon, "Edit " + row.Label.toLower())),
      valueArea(Column({})),
      errorLabel(new Label({}, TextRole::Error)),
      saveButton(new QPushButton("Save")),
      cancelButton(new QPushButton("Cancel")) {
    editButton->SetSmall(true);
    differs->hide();
    valueView = Group(valueArea);

    QVBoxLayout* editors = Column({});
    switch (row.Editor) {
    case Kind::MultiLine:
        textBox = new QPlainTextEdit;
        // Without this, Tab would type a tab character and the keyboard could not leave the box.
        textBox->setTabChangesFocus(true);
        // The height is fixed at three lines of the box's own font plus a scaled margin, so that a
        // long text scrolls inside the box and does not push Save and Cancel down.
        textBox->setFixedHeight(textBox->fontMetrics().lineSpacing() * 3 + Theme::Scaled(14));
        textBox->setAccessibleName(row.Label);
        textBox->installEventFilter(this);
        // Unlike a line edit's textEdited, textChanged also fires when ShowValue sets the text, so
        // the view model gets its own text back. The comparison in ShowValue keeps that from going
        // round in a circle.
        connect(textBox, &QPlainTextEdit::textChanged, this,
                [this] { this->viewModel.SetText(this->row.Field, textBox->toPlainText()); });
        editors->addWidget(textBox);
        break;
    case Kind::Rating:
        ratingControl = new CustomRatingControl;
        ratingControl->setAccessibleName("Rating");
        ratingControl->installEventFilter(this);
        // The view model gets the rating before the signal goes out, so a listener that saves on
        // RatingEdited does not save the one before.
        connect(ratingControl, &CustomRatingControl::RatingEdited, this, [this](double rating) {
            this->viewModel.SetRating(rating);
            Q_EMIT RatingEdited();
        });
        editors->addWidget(ratingControl);
        break;
    case Kind::List:
        // The column starts empty. RebuildItems fills it from the view model's entries, and Add
        // just asks the view model for one more: no box is made here.
        itemsLayout = Column({});
        itemsArea = Group(itemsLayout);
        addButton = new QPushButton("Add");
        addButton->setToolTip("Add a box for another entry");
        connect(addButton, &QPushButton::clicked, this, [this] { this->viewModel.AddItem(this->row.Field); });
        editors->addWidget(itemsArea);
        editors->addLayout(Row({addButton, Stretch{}}));
        break;
    default:
        // The kinds without a case of their own share a single line box; a date adds the flyout
        // button to it, and a location the altitude.
        lineBox = NewLine();
        lineBox->setAccessibleName(row.Label);
        lineBox->setPlaceholderText(Placeholder(row.Editor));
        // textEdited fires for typing but not for setText, so values that ShowValue puts in are
        // not sent back.
        connect(lineBox, &QLineEdit::textEdited, this,
                [this](const QString& text) { this->viewModel.SetText(this->row.Field, text); });
        if (row.Editor == Kind::Date)
            editors->addLayout(Row({Stretch{lineBox}, MakeDateFlyoutButton()}));
        else
            editors->addWidget(lineBox);
        if (row.Editor == Kind::Location) {
            altitudeBox = NewLine();
            altitudeBox->setAccessibleName("Altitude");
            altitudeBox->setPlaceholderText("Empty, or metres above sea level");
            connect(altitudeBox, &QLineEdit::textEdited, this,
                    [this](const QString& text) { this->viewModel.SetAltitude(text); });
            altitudeGroup = Group(Column({new Label("Altitude", TextRole::Quiet),
                                          Row({Stretch{altitudeBox}, new Label("m", TextRole::Quiet)})}));
            editors->addWidget(altitudeGroup);
            connect(&viewModel, &MediaInfoEditViewModel::CanEditLocationAltitudeChanged, this,
                    [this] { altitudeGroup->setVisible(this->viewModel.CanEditLocationAltitude()); });
            // The signal above tells of later changes only, so the present state has to be applied
            // once by hand.
            altitudeGroup->setVisible(viewModel.CanEditLocationAltitude());
        }
        break;
    }
    saveButton->setDefault(true);
    editor = Group(Column({editors, errorLabel, Row({Stretch{}, cancelButton, saveButton})}));
    errorLabel->hide();
    // A save that a worker has not begun would wait in silence otherwise, with its buttons off.
    waitingText = new Label({}, TextRole::Quiet);
    waitingText->setWordWrap(true);
    stopSave = new QPushButton("Stop waiting");
    stopSave->setToolTip("Give up the save; the file stays as it was");
    connect(stopSave, &QPushButton::clicked, this, &MediaInfoFieldEditor::StopSaveRequested);
    waiting = Group(Column({waitingText, Row({Stretch{}, stopSave})}));
    waiting->hide();

    // The start may wait for the disk, and what is typed meanwhile waits for the box: that shows.
    auto* openingText = new Label("Opening the editor...", TextRole::Quiet);
    openingText->setWordWrap(true);
    opening = Group(Row({new ProgressRing(16), Stretch{openingText}}));
    opening->hide();
    openingDelay = new QTimer(this);
    openingDelay->setSingleShot(true);
    // A start that takes 80 ms ends before the timer fires and shows nothing; one that takes 400
    // ms shows the ring from 150 ms on. This keeps quick starts from flickering.
    openingDelay->setInterval(150);
    connect(openingDelay, &QTimer::timeout, opening, &QWidget::show);

    setLayout(Column({Row({caption, Stretch{differs}, editButton}), valueView, opening, editor, waiting}));
    layout()->setSpacing(2);
    connect(editButton, &IconButton::clicked, this, &MediaInfoFieldEditor::StartRequested);
    connect(saveButton, &QPushButton::clicked, this, &MediaInfoFieldEditor::SaveRequested);
    connect(cancelButton, &QPushButton::clicked, this, &MediaInfoFieldEditor::CancelRequested);
    // The view model reports the changes of all fields through this one signal, so each editor
    // picks out its own.
    connect(&viewModel, &MediaInfoEditViewModel::FieldChanged, this, [this](MediaInfoField field, Property property) {
        if (field == this->row.Field)
            Refresh(property);
    });
    // The signal may have fired before this editor existed, so the state is read once in full;
    // this also hides the editor of a field that is not being edited. CanEdit is left out because
    // Refresh does nothing for it.
    for (const Property property :
         {Property::IsEditing, Property::IsSaving, Property::Waiting, Property::Error, Property::Value})
        Refresh(property);
}

QLineEdit* MediaInfoFieldEditor::NewLine() {
    auto* box = new QLineEdit;
    // The filter is what makes Enter and Escape work in a box, so line boxes should be made here
    // and not directly. The box has no parent until a layout takes it in.
    box->installEventFilter(this);
    return box;
}

// Makes the flyout along with its button, but returns the button alone for the caller to lay out.
// There is no confirm step: a change to the day, the time or the check box goes through
// WriteDateFromFlyout into the field's text at once.
QWidget* MediaInfoFieldEditor::MakeDateFlyoutButton() {
    calendarButton = new IconButton("calendar3"_icon, "Pick a date and a time");
    calendar = new QCalendarWidget;
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar->setMinimumWidth(Theme::Scaled(280));
    // Weekends as other days, and the theme's arrows.
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        calendar->setWeekdayTextFormat(day, QTextCharFormat());
    // These are the object names that Qt gives to the calendar's own arrow buttons. They are an
    // inner detail of Qt, so an arrow that is not found keeps its usual icon.
    for (const auto& [name, icon] : {std::pair{"qt_calendar_prevmonth", "chevron-left"_icon},
                                     std::pair{"qt_calendar_nextmonth", "chevron-right"_icon}})
        if (auto* arrow = calendar->findChild<QToolButton*>(name))
            arrow->setIcon(ToQIcon(icon));
    timeBox = new QTimeEdit;
    timeBox->setDisplayFormat("HH:mm:ss");
    timeBox->setAccessibleName("Time");
    hasTimeBox = new CheckBox("At the time");
    QWidget* content = Group(Column({calendar, Row({hasTimeBox, timeBox, Stretch{}})}));
    dateFlyout = new CustomFlyout(content, this);
    dateFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    // The controls are filled at each opening, since the text may have been typed over since the
    // last one.
    connect(dateFlyout, &CustomFlyout::Opening, this, &MediaInfoFieldEditor::ReadDateIntoFlyout);
    connect(calendarButton, &IconButton::clicked, this, &MediaInfoFieldEditor::OpenDateFlyout);
    connect(calendar, &QCalendarWidget::selectionChanged, this, &MediaInfoFieldEditor::WriteDateFromFlyout);
    connect(timeBox, &QTimeEdit::timeChanged, this, [this] {
        // Changing the time means that it is wanted, so the box is checked for the user. That can
        // write the date through toggled as well; the call below then writes the same text again.
        if (!isWritingFromFlyout)
            hasTimeBox->setChecked(true);
        WriteDateFromFlyout();
    });
    connect(hasTimeBox, &QCheckBox::toggled, this, [this](bool checked) {
        timeBox->setEnabled(checked);
        WriteDateFromFlyout();
    });
    return calendarButton;
}

// Does nothing for the other kinds of field, whose flyout and button are null.
void MediaInfoFieldEditor::OpenDateFlyout() {
    if (dateFlyout && calendarButton)
        dateFlyout->ShowAt(*calendarButton);
}

// Sets the calendar and the time from the text in the editor. Text that is empty or cannot be read
// as a date leaves the controls as they were.
void MediaInfoFieldEditor::ReadDateIntoFlyout() {
    const QString text = viewModel.Value(row.Field).Text.trimmed();
    const auto date = text.isEmpty() ? std::nullopt : MetadataEditText::ParseDateTaken(text);
    if (!date)
        return;
    const DateTimeParts parts = date->Parts();
    // Each setter below fires a change signal. Without the flag the first would write a half-read
    // date: with the text at 14:20 and the time box still unchecked, the new day would go out with
    // midnight.
    isWritingFromFlyout = true;
    calendar->setSelectedDate(QDate(parts.Year, parts.Month, parts.Day));
    // QTime wants milliseconds and the parts count ticks, 10,000 to each: 1,234,567 ticks become
    // 123 ms, and what is below a millisecond is dropped.
    timeBox->setTime(QTime(parts.Hour, parts.Minute, parts.Second, parts.Ticks / 10'000));
    hasTimeBox->setChecked(true);
    isWritingFromFlyout = false;
    // One write now stands for all the signals held back above. It puts the text into the form
    // that FormatDateTaken gives, even before anything is picked.
    WriteDateFromFlyout();
}

void MediaInfoFieldEditor::WriteDateFromFlyout() {
    // The controls can also change while the field is not being edited, and that must not touch
    // its value.
    if (isWritingFromFlyout || !viewModel.IsEditing(row.Field))
        return;
    const QDate day = calendar->selectedDate();
    if (!day.isValid())
        return;
    // Without a checked time the day is written with midnight, whatever the disabled time box
    // still shows.
    const QTime time = hasTimeBox->isChecked() ? timeBox->time() : QTime(0, 0);
    // The wall clock as picked, whatever the offset that it has.
    const auto date = DateTimeOffset::FromParts(
        {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(), time.msec() * 10'000},
        TimeSpan());
    // Parts that make no valid date leave the text as it is.
    if (date)
        viewModel.SetText(row.Field, MetadataEditText::FormatDateTaken(*date));
}

void MediaInfoFieldEditor::SetIsDifferent(bool value) {
    differs->setVisible(value);
}

void MediaInfoFieldEditor::SetCanStart(bool value) {
    editButton->setVisible(value);
}

CustomDeferral MediaInfoFieldEditor::ShowOpening() {
    openingDelay->start();
    // The deferral may be disposed of after this widget is gone, so it holds a guarded pointer and
    // not a bare one.
    return CustomDeferral([self = QPointer(this)] {
        if (!self)
            return;
        // The timer is stopped before the notice is hidden: one still running would show the
        // notice later, with nothing left to hide it.
        self->openingDelay->stop();
        self->opening->hide();
    });
}

QWidget* MediaInfoFieldEditor::FocusTarget() const {
    if (textBox)
        return textBox;
    if (ratingControl)
        return ratingControl;
    // Null for a list, whose boxes come and go with its entries. Callers in this class then turn
    // to the list's area or to its first box.
    return lineBox;
}

QList<QWidget*> MediaInfoFieldEditor::FocusGroupMembers() const {
    QList<QWidget*> members;
    // The casts give the list a single element type. Pointers of controls that this kind does not
    // have are null and are skipped.
    for (QWidget* widget : {static_cast<QWidget*>(lineBox), static_cast<QWidget*>(textBox),
                            static_cast<QWidget*>(altitudeBox), itemsArea})
        if (widget)
            members << widget;
    return members << saveButton << cancelButton;
}

QList<QLineEdit*> MediaInfoFieldEditor::ItemBoxes() const {
    // The order holds because RebuildItems throws away all the groups and adds them again from the
    // first entry on, so the order of the children is the order of the entries.
    return itemsArea ? itemsArea->findChildren<QLineEdit*>() : QList<QLineEdit*>();
}

void MediaInfoFieldEditor::InsertNewLineAtSelection(QPlainTextEdit& box) {
    QTextCursor cursor = box.textCursor();
    // The event filter swallows Enter, so a line feed reaches the text box only by being inserted
    // like this.
    cursor.insertText("\n");
    // textCursor returns a copy; setting it back places the visible cursor after the line feed and
    // scrolls to it.
    box.setTextCursor(cursor);
}

bool MediaInfoFieldEditor::eventFilter(QObject* watched, QEvent* event) {
    // This covers the rating control as well as the boxes. Returning true ends the event here, so
    // the widget never acts on Enter itself, and the receiver chooses by the Shift flag between
    // its actions.
    if (IsEnter(event) && watched->isWidgetType()) {
        Q_EMIT EnterPressed(static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    // Escape in a box puts back what the field stood for, as Cancel does, and gives the keys to the window, as from
    // any other box: the pencil that opened the editor is not what the next key was aimed at.
    const bool isBox = qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched);
    // Escape together with a modifier is not taken and goes on to the box.
    if (isBox && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // The keys are let go before the signal, because a receiver may close the editor, and
        // hiding a widget that has the focus makes Qt pass it to another one.
        FocusKeyBlock::LetGoOfKeys(*static_cast<QWidget*>(watched));
        Q_EMIT CancelRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Reads the state afresh for each call, so a late or repeated notice shows what is true now and
// does no harm.
void MediaInfoFieldEditor::Refresh(Property property) {
    const MediaInfoFieldState& state = viewModel.State(row.Field);
    switch (property) {
    case Property::IsEditing:
        valueView->setVisible(!state.IsEditing);
        editor->setVisible(state.IsEditing);
        editButton->setEnabled(!state.IsEditing);
        // This has to follow the visibility changes above, since there is nothing to scroll to
        // while the editor is hidden.
        if (state.IsEditing)
            KeepEditorInView();
        break;
    case Property::IsSaving: ShowSaving(state); break;
    case Property::Waiting: ShowWaiting(state); break;
    case Property::Error:
        errorLabel->SetTextOrHide(state.Error);
        if (!state.Error.isEmpty())
            KeepButtonsInView();
        break;
    case Property::Value: ShowValue(); break;
    // Whether an edit can start is shown through SetCanStart, from outside.
    case Property::CanEdit: break;
    }
}

void MediaInfoFieldEditor::KeepButtonsInView() const {
    // The error line has its room once each layout up to the panel's body has asked the one around it, and the body
    // has set its range; where the panel cannot grow for the line, the body then scrolls as far as Cancel and Save
    // need, and no further.
    if (isVisible())
        ScrollIntoView(*saveButton, Theme::Spacing);
}

void MediaInfoFieldEditor::KeepEditorInView() const {
    // A field low in the panel opens its box below the fold: the body scrolls as little as shows Cancel and Save, and
    // then the box that the user came to edit, which wins where the view cannot hold both.
    if (!isVisible())
        return;
    ScrollIntoView(*saveButton, Theme::Spacing);
    // A list has no single focus target, so its whole area is brought into view instead.
    if (QWidget* box = FocusTarget() ? FocusTarget() : itemsArea)
        ScrollIntoView(*box, Theme::Spacing);
}

// Chooses the text for what holds up a save. A wait for a turn or a worker comes before one for
// the disk, whose name is looked at only when there is no such wait.
void MediaInfoFieldEditor::ShowWaiting(const MediaInfoFieldState& state) {
    switch (state.Waiting) {
    case WorkerWait::None:
        // A disk that holds the write cannot be given up; the close names it should the program end meanwhile.
        if (!state.WaitingForDisk.isEmpty())
            waitingText->setText(QString("Waiting for %1, which has not answered yet.").arg(state.WaitingForDisk));
        break;
    case WorkerWait::ForTurn:
        waitingText->setText("Waiting for its turn at the decoders, which are busy with other files.");
        break;
    case WorkerWait::ForWorker:
        waitingText->setText("Waiting for the decoder, which has not begun the save. If it does not within a minute, "
                             "another one takes its place.");
        break;
    }
    // With a disk to wait for and no worker, the notice appears without its button. With neither,
    // it is hidden, and the text left in it does not matter.
    stopSave->setVisible(state.Waiting != WorkerWait::None);
    waiting->setVisible(state.IsSaving && (state.Waiting != WorkerWait::None || !state.WaitingForDisk.isEmpty()));
}

void MediaInfoFieldEditor::ShowSaving(const MediaInfoFieldState& state) {
    // Disabling the editor hands its focus on to whatever comes next in the window, where keys are shortcuts.
    // A save that ends with the editor still open, after a failure or its messages, gives the focus back.
    if (state.IsSaving) {
        // The focus has to be read before the editor is disabled, as Qt moves it away at that
        // moment. Focus outside the editor is not remembered, so a save never pulls it in from
        // elsewhere.
        QWidget* focused = window()->focusWidget();
        focusBeforeSaving = focused && editor->isAncestorOf(focused) ? focused : nullptr;
    }
    editor->setEnabled(!state.IsSaving);
    ShowWaiting(state);
    // The constructor's first refresh also ends here, as no save has marked a widget yet.
    if (state.IsSaving || !focusBeforeSaving)
        return;
    // A save that succeeds closes the editor right after; only one that leaves it open is known once that is done.
    QTimer::singleShot(0, this, [this, target = std::exchange(focusBeforeSaving, nullptr)]() mutable {
        // By the time this runs the widget may have been deleted, which empties the guarded
        // pointer, or the edit may have ended, or another save may have begun.
        if (!target || !viewModel.IsEditing(row.Field) || viewModel.IsSaving(row.Field))
            return;
        // After the save button, the box that was being typed in.
        if (qobject_cast<QAbstractButton*>(target))
            target = FocusTarget() ? FocusTarget() : ItemBoxes().value(0);
        // The first box of a list without entries is null, and a hidden or disabled widget would
        // not take the focus.
        if (target && target->isVisible() && target->isEnabled())
            target->setFocus(Qt::OtherFocusReason);
    });
}

void MediaInfoFieldEditor::ShowValue() {
    const EditorValue& value = viewModel.Value(row.Field);
    SetTextUnlessSame(lineBox, value.Text);
    SetTextUnlessSame(altitudeBox, value.Altitude);
    // setPlainText would put the cursor at the start and clear the undo history, so text that is
    // already there is left alone.
    if (textBox && textBox->toPlainText() != value.Text)
        textBox->setPlainText(value.Text);
    if (ratingControl)
        ratingControl->SetRating(value.Rating);
    if (itemsArea)
        RebuildItems();
}

// While the number of entries stays the same, the boxes are kept and only differing texts are set,
// so typing in a list does not lose its box or its focus. When the number differs, all boxes are
// made anew.
void MediaInfoFieldEditor::RebuildItems() {
    const QStringList& items = viewModel.Value(row.Field).Items;
    QList<QLineEdit*> boxes = ItemBoxes();
    if (boxes.size() == items.size()) {
        for (qsizetype i = 0; i < items.size(); ++i)
            SetTextUnlessSame(boxes[i], items[i]);
        return;
    }
    while (QLayoutItem* item = itemsLayout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; the group takes its box and
        // button with it.
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        QLineEdit* box = NewLine();
        box->setText(items[i]);
        // Names count from one: the box at index 0 is read out as the label followed by 1.
        box->setAccessibleName(row.Label + ' ' + QString::number(i + 1));
        auto* remove = new IconButton("x-lg"_icon, "Remove this entry");
        remove->SetSmall(true);
        // The index is fixed when the box is made. It stays right because a change in the number
        // of entries rebuilds every row: after the first of three is removed, two new boxes carry
        // 0 and 1, and none is left with 2.
        connect(box, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { viewModel.SetItem(row.Field, i, text); });
        connect(remove, &IconButton::clicked, this, [this, i] { viewModel.RemoveItem(row.Field, i); });
        itemsLayout->addWidget(Group(Row({Stretch{box}, remove})));
    }
}

} // namespace Vistaloom
