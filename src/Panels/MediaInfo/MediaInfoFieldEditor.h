// One editable item of the media info panel: its caption with the note that the files differ and the button that
// starts an edit, the value as it is shown, and the editor of the field's kind with its error line, Save and Cancel.
// It shows the field's state in the edit view model and writes back what is typed; when to start, save and stop is
// the panel's to decide. Interface thread.
#pragma once

#include "CoreComponents/Toggles.h"
#include "Panels/MediaInfo/MediaInfoEditViewModel.h"
#include "Platform/CustomDeferral.h"

#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QTimer;
class QVBoxLayout;

namespace Vistaloom {

class CustomFlyout;
class CustomRatingControl;
class IconButton;
class Label;

class MediaInfoFieldEditor : public QWidget {
    Q_OBJECT

public:
    MediaInfoFieldEditor(const MediaInfoFieldRow& row, MediaInfoEditViewModel& viewModel, QWidget* parent = nullptr);

    MediaInfoField Field() const { return row.Field; }
    /// Where the shown value goes.
    QVBoxLayout& ValueArea() const { return *valueArea; }
    void SetIsDifferent(bool value);
    /// Whether the edit button is offered.
    void SetCanStart(bool value);
    /// Says that the editor is opening, until disposed of: what is typed meanwhile waits for its box. A start that
    /// is over at once shows nothing.
    CustomDeferral ShowOpening();

    /// The widget that takes the focus after a start, if any.
    QWidget* FocusTarget() const;
    /// The widgets among which the focus may move without leaving the field.
    QList<QWidget*> FocusGroupMembers() const;
    /// Puts a line feed in place of the selection of a multi-line box.
    static void InsertNewLineAtSelection(QPlainTextEdit& box);
    QPushButton& SaveButton() const { return *saveButton; }
    QPushButton& CancelButton() const { return *cancelButton; }
    IconButton& EditButton() const { return *editButton; }
    CustomRatingControl* RatingControl() const { return ratingControl; }
    /// The boxes of a list field, in order.
    QList<QLineEdit*> ItemBoxes() const;
    /// The date flyout's controls; null for other fields.
    QCalendarWidget* Calendar() const { return calendar; }
    QTimeEdit* TimeBox() const { return timeBox; }
    CheckBox* TimeCheckBox() const { return hasTimeBox; }
    void OpenDateFlyout();

Q_SIGNALS:
    void StartRequested();
    void SaveRequested();
    void CancelRequested();
    /// The user gives up a save that waits for its decoder.
    void StopSaveRequested();
    /// Enter in one of its boxes, with whether Shift was down.
    void EnterPressed(bool shift);
    /// A star clicked.
    void RatingEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh(MediaInfoFieldProperty property);
    void ShowSaving(const MediaInfoFieldState& state);
    void ShowWaiting(const MediaInfoFieldState& state);
    void KeepButtonsInView() const;
    void KeepEditorInView() const;
    void ShowValue();
    void RebuildItems();
    QLineEdit* NewLine();
    QWidget* MakeDateFlyoutButton();
    void ReadDateIntoFlyout();
    void WriteDateFromFlyout();

    const MediaInfoFieldRow& row;
    MediaInfoEditViewModel& viewModel;
    Label* caption;
    Label* differs;
    IconButton* editButton;
    QVBoxLayout* valueArea;
    QWidget* valueView;
    QWidget* editor;
    QLineEdit* lineBox = nullptr;
    QPlainTextEdit* textBox = nullptr;
    QLineEdit* altitudeBox = nullptr;
    QWidget* altitudeGroup = nullptr;
    CustomRatingControl* ratingControl = nullptr;
    QWidget* itemsArea = nullptr;
    QVBoxLayout* itemsLayout = nullptr;
    QPushButton* addButton = nullptr;
    IconButton* calendarButton = nullptr;
    CustomFlyout* dateFlyout = nullptr;
    QCalendarWidget* calendar = nullptr;
    QTimeEdit* timeBox = nullptr;
    CheckBox* hasTimeBox = nullptr;
    Label* errorLabel;
    /// Outside the editor, which is off while it saves.
    QWidget* waiting;
    QPushButton* stopSave;
    Label* waitingText;
    QWidget* opening;
    QTimer* openingDelay;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPointer<QWidget> focusBeforeSaving;
    bool isWritingFromFlyout = false;
};

} // namespace Vistaloom
