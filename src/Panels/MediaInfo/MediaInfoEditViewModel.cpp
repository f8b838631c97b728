/*
 * Keeps one state for each field in an array indexed by the enum's value and sends changes to it
 * through the template Set, which compares, stores and then signals. The setters for one part of a
 * value copy the whole EditorValue, change the part and pass the copy to SetValue. The copy
 * matters: a value changed in place would compare equal to itself and raise no signal.
 */
#include "Panels/MediaInfo/MediaInfoEditViewModel.h"

namespace Vistaloom {

bool MediaInfoEditViewModel::IsSaving() const {
    return std::ranges::any_of(states, &MediaInfoFieldState::IsSaving);
}

template <typename T>
void MediaInfoEditViewModel::Set(MediaInfoField field, T MediaInfoFieldState::* member, const T& value,
                                 MediaInfoFieldProperty property) {
    T& stored = states[Index(field)].*member;
    if (stored == value)
        return;
    // Stored before the signal, so that a slot that reads the state back finds the new value.
    stored = value;
    Q_EMIT FieldChanged(field, property);
}

void MediaInfoEditViewModel::SetCanEdit(MediaInfoField field, bool value) {
    Set(field, &MediaInfoFieldState::CanEdit, value, MediaInfoFieldProperty::CanEdit);
}

void MediaInfoEditViewModel::SetCanEditLocationAltitude(bool value) {
    // exchange stores the new value and returns the old one, so false to true signals and true to
    // true does not.
    if (std::exchange(canEditLocationAltitude, value) != value)
        Q_EMIT CanEditLocationAltitudeChanged();
}

void MediaInfoEditViewModel::SetIsEditing(MediaInfoField field, bool value) {
    Set(field, &MediaInfoFieldState::IsEditing, value, MediaInfoFieldProperty::IsEditing);
}

void MediaInfoEditViewModel::SetIsSaving(MediaInfoField field, bool value) {
    // Set would drop an equal value by itself, but IsSavingChanged below would still go out. With
    // two fields saving, the end of one raises it while IsSaving() stays true.
    if (IsSaving(field) == value)
        return;
    Set(field, &MediaInfoFieldState::IsSaving, value, MediaInfoFieldProperty::IsSaving);
    Q_EMIT IsSavingChanged();
}

void MediaInfoEditViewModel::SetWaiting(MediaInfoField field, WorkerWait value, const QString& forDisk) {
    // Both parts signal under Waiting, so one call can raise it twice; at the first, the wait is
    // still the old one.
    Set(field, &MediaInfoFieldState::WaitingForDisk, forDisk, MediaInfoFieldProperty::Waiting);
    Set(field, &MediaInfoFieldState::Waiting, value, MediaInfoFieldProperty::Waiting);
}

void MediaInfoEditViewModel::SetError(MediaInfoField field, const QString& value) {
    Set(field, &MediaInfoFieldState::Error, value, MediaInfoFieldProperty::Error);
}

void MediaInfoEditViewModel::SetValue(MediaInfoField field, const EditorValue& value) {
    Set(field, &MediaInfoFieldState::Value, value, MediaInfoFieldProperty::Value);
}

void MediaInfoEditViewModel::SetText(MediaInfoField field, const QString& text) {
    EditorValue value = Value(field);
    value.Text = text;
    SetValue(field, value);
}

void MediaInfoEditViewModel::SetAltitude(const QString& text) {
    EditorValue value = Value(MediaInfoField::Location);
    value.Altitude = text;
    SetValue(MediaInfoField::Location, value);
}

void MediaInfoEditViewModel::SetRating(double rating) {
    EditorValue value = Value(MediaInfoField::Rating);
    value.Rating = rating;
    SetValue(MediaInfoField::Rating, value);
}

void MediaInfoEditViewModel::SetItem(MediaInfoField field, qsizetype index, const QString& text) {
    EditorValue value = Value(field);
    if (index < 0 || index >= value.Items.size())
        return;
    value.Items[index] = text;
    SetValue(field, value);
}

void MediaInfoEditViewModel::AddItem(MediaInfoField field) {
    if (!IsEditing(field))
        return;
    EditorValue value = Value(field);
    value.Items << QString();
    SetValue(field, value);
}

// Later items move up: after item 1 of three is removed, the old item 2 answers to index 1, and
// index 2 is ignored.
void MediaInfoEditViewModel::RemoveItem(MediaInfoField field, qsizetype index) {
    EditorValue value = Value(field);
    if (index < 0 || index >= value.Items.size())
        return;
    value.Items.removeAt(index);
    SetValue(field, value);
}

} // namespace Vistaloom
