// The editing state of the media info panel's fields: whether each can be edited, is open, is being saved, what its
// save waits for at the decoders, the error of its last attempt and the value being edited, which is the only copy of
// what was typed. The edit manager writes it; the panel shows it and writes back what the user types. A setter that
// brings nothing new raises nothing. Interface thread.
#pragma once

#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Panels/MediaInfo/MediaInfoEditFields.h"

#include <QObject>

#include <array>

namespace Vistaloom {

struct MediaInfoFieldState {
    bool CanEdit = false;
    bool IsEditing = false;
    bool IsSaving = false;
    /// What its save has waited a while for: a turn at the decoders, or the decoder that has not begun it.
    WorkerWait Waiting = WorkerWait::None;
    /// Where its files lie, when its save has waited a while for no decoder but for that disk, as a share that has
    /// stopped answering keeps it waiting.
    QString WaitingForDisk;
    QString Error;
    EditorValue Value;
};

enum class MediaInfoFieldProperty { CanEdit, IsEditing, IsSaving, Waiting, Error, Value };

class MediaInfoEditViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const MediaInfoFieldState& State(MediaInfoField field) const { return states[Index(field)]; }
    bool CanEdit(MediaInfoField field) const { return State(field).CanEdit; }
    bool IsEditing(MediaInfoField field) const { return State(field).IsEditing; }
    bool IsSaving(MediaInfoField field) const { return State(field).IsSaving; }
    WorkerWait Waiting(MediaInfoField field) const { return State(field).Waiting; }
    const QString& Error(MediaInfoField field) const { return State(field).Error; }
    const EditorValue& Value(MediaInfoField field) const { return State(field).Value; }
    /// Whether any field is being saved.
    bool IsSaving() const;
    /// Besides the location's position.
    bool CanEditLocationAltitude() const { return canEditLocationAltitude; }

    void SetCanEdit(MediaInfoField field, bool value);
    void SetCanEditLocationAltitude(bool value);
    void SetIsEditing(MediaInfoField field, bool value);
    void SetIsSaving(MediaInfoField field, bool value);
    void SetWaiting(MediaInfoField field, WorkerWait value, const QString& forDisk = {});
    void SetError(MediaInfoField field, const QString& value);
    void SetValue(MediaInfoField field, const EditorValue& value);
    /// What the user types, one part at a time.
    void SetText(MediaInfoField field, const QString& text);
    void SetAltitude(const QString& text);
    void SetRating(double value);
    void SetItem(MediaInfoField field, qsizetype index, const QString& text);
    void AddItem(MediaInfoField field);
    void RemoveItem(MediaInfoField field, qsizetype index);

Q_SIGNALS:
    void FieldChanged(Vistaloom::MediaInfoField field, Vistaloom::MediaInfoFieldProperty property);
    void CanEditLocationAltitudeChanged();
    void IsSavingChanged();

private:
    static std::size_t Index(MediaInfoField field) { return static_cast<std::size_t>(field); }
    template <typename T>
    void Set(MediaInfoField field, T MediaInfoFieldState::* member, const T& value, MediaInfoFieldProperty property);

    std::array<MediaInfoFieldState, MediaInfoFieldCount> states;
    bool canEditLocationAltitude = false;
};

} // namespace Vistaloom
