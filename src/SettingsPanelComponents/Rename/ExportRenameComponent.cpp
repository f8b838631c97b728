/*
 * Edits an export rename profile in a column of boxes, next to three things kept outside the
 * profile: the counter offset, the properties of the current file and the typed output name. User
 * changes to the profile go through Edit, which alters a copy, bounds it, stores it and has
 * ShowProfile write the result back to the controls. A flag set during ShowProfile keeps those
 * writes from coming back as edits. Listeners hear ProfileChanged for the pattern and
 * OptionsChanged for whatever may affect output names. Text not yet committed can be read through
 * the two Shown getters.
 */
#include "SettingsPanelComponents/Rename/ExportRenameComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/OptionComboBox.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "SettingsPanelComponents/DateFormat/DateFormatSettingsPicker.h"
#include "SettingsPanelComponents/DateFormat/DateTimeFormatSettingsViewModel.h"

#include <QCheckBox>

namespace Vistaloom {

namespace {

using enum ExportRenameBaseNameOption;
using enum ExportRenameAffixOption;

// The list is built on the first call and lives until the program ends, so handing out a reference
// is fine. The order here is the order in the combo box.
const Options<ExportRenameBaseNameOption>& BaseNameOptions() {
    static const Options<ExportRenameBaseNameOption> options{
        {MatchInput, "Match input"},
        {NewBaseName, "New base name"},
        {InputSubstringSkipStartSkipEnd, "Substring - skip start and/or end"},
        {InputSubstringSkipStartTake, "Substring - fixed length from start offset"},
        {InputSubstringSkipEndTake, "Substring - fixed length from end offset"},
        {InputRegexReplace, "Regex replace (advanced)"},
    };
    return options;
}

// One list serves both the prefix and the suffix box.
const Options<ExportRenameAffixOption>& AffixOptions() {
    static const Options<ExportRenameAffixOption> options{{None, "None"},
                                                          {Text, "Specify text"},
                                                          {DateTaken, "Date taken"},
                                                          {DateModified, "Date modified"},
                                                          {Counter, "Counter"}};
    return options;
}

// The using declaration inside the function hides the MatchInput of the base name options, so the
// name means the extension case here.
const Options<ExportRenameExtensionCaseOption>& ExtensionCaseOptions() {
    using enum ExportRenameExtensionCaseOption;
    static const Options<ExportRenameExtensionCaseOption> options{
        {MatchInput, "Match input"}, {Lower, "Lower case"}, {Upper, "Upper case"}};
    return options;
}

/// A control under its label, as one row that can be hidden.
QWidget* Labeled(const QString& label, QWidget* control) {
    // The label is a separate widget, so the control gets the same text as its accessible name for
    // screen readers.
    control->setAccessibleName(label);
    return Group(Column({new Label(label), control}));
}

// The maximum is that of int, so with a minimum inside the int range the casts from double to int
// in the handlers cannot overflow.
NumberBox* WholeNumberBox(double minimum) {
    auto* box = new NumberBox({.Minimum = minimum,
                               .Maximum = std::numeric_limits<int>::max(),
                               .Pattern = QStringLiteral("0"),
                               .IsWhole = true,
                               .OnInvalid = InvalidNumber::ClearIfEmpty});
    box->SetWidthInDigits(8);
    return box;
}

bool IsDate(ExportRenameAffixOption option) {
    return option == DateTaken || option == DateModified;
}

/// From the last dot on, "" for none; "photo." has none.
QString ExtensionOf(const QString& name) {
    // A dot followed by a slash belongs to a folder: "a.b/photo" has no extension, while
    // "photo.tar.gz" has ".gz". A name such as ".profile" counts as extension from start to end.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 || dot + 1 == name.size() || name.indexOf(u'/', dot) >= 0 ? QString() : name.mid(dot);
}

// Relies on ExtensionOf returning the tail of the name, so cutting by length is enough; "photo."
// stays whole.
QString WithoutExtension(const QString& name) {
    return name.left(name.size() - ExtensionOf(name).size());
}

} // namespace

// The date format view model is a child of this widget. The controls start without a parent and
// get one once they are part of the layout set below.
ExportRenameComponent::ExportRenameComponent(IUIManager& uiManager, QWidget* parent)
    : QWidget(parent),
      dateFormat(new DateTimeFormatSettingsViewModel(
          {.Formatting = {.DefaultSeparatorOverride = QStringLiteral("-"),
                          .OverallSeparator = ExportRenameProfile::Default().PartSeparator,
                          .StripUnspecifiedPunctuation = true},
           .DefaultSettings = ExportRenameProfile::DefaultDateTimeFormat()},
          this)),
      baseNameOption(new OptionComboBox(BaseNameOptions())),
      newBaseName(new TextBox),
      skipStart(WholeNumberBox(0)),
      skipEnd(WholeNumberBox(0)),
      length(WholeNumberBox(0)),
      regexMatch(new TextBox),
      regexReplace(new TextBox),
      regexCaseInsensitive(new QCheckBox("Ignore the case of letters")),
      prefixOption(new OptionComboBox(AffixOptions())),
      prefixText(new TextBox),
      suffixOption(new OptionComboBox(AffixOptions())),
      suffixText(new TextBox),
      separator(new TextBox),
      counterDigits(WholeNumberBox(0)),
      counterIncrement(WholeNumberBox(std::numeric_limits<int>::min())),
      increaseCounter(new QCheckBox("Go on from the last number after each export")),
      counterValue(WholeNumberBox(std::numeric_limits<int>::min())),
      frameWord(new TextBox),
      sizeWord(new TextBox),
      scaleWord(new TextBox),
      extensionCase(new OptionComboBox(ExtensionCaseOptions())),
      typedNameBox(new TextBox) {
    regexMatch->setPlaceholderText("Pattern");
    regexMatch->setAccessibleName("Pattern");
    regexReplace->setPlaceholderText("Replace with, $1 for a group");
    regexReplace->setAccessibleName("Replace with");
    separator->SetWidthInDigits(6);
    auto* datePicker = new DateFormatSettingsPicker(*dateFormat, uiManager);

    newBaseNameRow = Labeled("New base name", newBaseName);
    skipStartRow = Labeled("Characters to skip at the start", skipStart);
    skipEndRow = Labeled("Characters to skip at the end", skipEnd);
    lengthRow = Labeled("Characters to keep (empty keeps the rest)", length);
    regexRows = Group(Column({regexMatch, regexReplace, regexCaseInsensitive}));
    prefixTextRow = Labeled("Prefix text", prefixText);
    suffixTextRow = Labeled("Suffix text", suffixText);
    dateRow = Labeled("Date format", datePicker);
    // This row is kept by itself because it also sits inside counterRows: it shows when the
    // counter is in use and non-persistable options are wanted.
    counterValueRow = Labeled("Next number", counterValue);
    counterRows = Group(Column({Labeled("Digits of the counter (empty adds none)", counterDigits),
                                Labeled("Step of the counter", counterIncrement), increaseCounter, counterValueRow}));
    frameWordRow = Labeled("Word before the frame number", frameWord);
    sizeWordRow = Labeled("Word before the size", sizeWord);
    scaleWordRow = Labeled("Word before the scale", scaleWord);
    typedNameRow = Labeled("Name of the exported file", typedNameBox);
    // Everything that describes the pattern is under one parent, so ShowProfile can hide it in one
    // step. The words for frame, size and scale stay outside and have their own conditions.
    patternRows =
        Group(Column({Labeled("Base name", baseNameOption), newBaseNameRow, skipStartRow, skipEndRow, lengthRow,
                      regexRows, Labeled("Prefix", prefixOption), prefixTextRow, Labeled("Suffix", suffixOption),
                      suffixTextRow, Labeled("Separator between the parts", separator), dateRow, counterRows}));
    setLayout(Column({typedNameRow, patternRows, frameWordRow, sizeWordRow, scaleWordRow,
                      Labeled("Case of the extension", extensionCase)}));
    // Committed stores the name, whereas textChanged just reports that the visible text differs,
    // for listeners that preview while the user types.
    connect(typedNameBox, &TextBox::Committed, this, &ExportRenameComponent::SetSingleInputOutputFileName);
    connect(typedNameBox, &QLineEdit::textChanged, this, &ExportRenameComponent::ShownOutputFileNameChanged);

    // The choice handlers all pass a small change to Edit, so bounding, storing and announcing
    // happen in one place.
    baseNameOption->OnChosen(this, [this](auto value) { Edit([value](auto& p) { p.BaseNameOption = value; }); });
    prefixOption->OnChosen(this, [this](auto value) { Edit([value](auto& p) { p.AddPrefix = value; }); });
    suffixOption->OnChosen(this, [this](auto value) { Edit([value](auto& p) { p.AddSuffix = value; }); });
    extensionCase->OnChosen(this, [this](auto value) { Edit([value](auto& p) { p.ExtensionCaseOption = value; }); });
    // Ties a text box to a profile member in two ways: committing edits the profile, and the entry
    // in textFields lets ShownRenameProfile read the uncommitted text. A new text member has to be
    // added through here to get both. Capturing the value by reference is fine because Edit runs
    // the change before it returns.
    const auto text = [this](TextBox* box, QString ExportRenameProfile::* member) {
        textFields.emplace_back(box, member);
        connect(box, &TextBox::Committed, this,
                [this, member](const QString& value) { Edit([&](auto& p) { p.*member = value; }); });
        connect(box, &QLineEdit::textChanged, this, &ExportRenameComponent::ShownProfileChanged);
    };
    text(newBaseName, &ExportRenameProfile::NewBaseName);
    text(regexMatch, &ExportRenameProfile::BaseNameRegexMatch);
    text(regexReplace, &ExportRenameProfile::BaseNameRegexReplaceWith);
    text(prefixText, &ExportRenameProfile::PrefixText);
    text(suffixText, &ExportRenameProfile::SuffixText);
    text(separator, &ExportRenameProfile::PartSeparator);
    text(frameWord, &ExportRenameProfile::FrameSuffixStart);
    text(sizeWord, &ExportRenameProfile::ResizeSizeSuffixStart);
    text(scaleWord, &ExportRenameProfile::ResizeScaleSuffixStart);
    // An emptied box means 0, but no length at all for the characters to keep.
    const auto number = [this](NumberBox* box, int ExportRenameProfile::* member) {
        connect(box, &NumberBox::ValueEdited, this,
                [this, member](double value) { Edit([&](auto& p) { p.*member = static_cast<int>(value); }); });
        connect(box, &NumberBox::Cleared, this, [this, member] { Edit([&](auto& p) { p.*member = 0; }); });
    };
    number(skipStart, &ExportRenameProfile::BaseNameSubstringSkipStart);
    number(skipEnd, &ExportRenameProfile::BaseNameSubstringSkipEnd);
    number(counterDigits, &ExportRenameProfile::CounterDigits);
    number(counterIncrement, &ExportRenameProfile::CounterIncrement);
    connect(length, &NumberBox::ValueEdited, this,
            [this](double value) { Edit([&](auto& p) { p.BaseNameSubstringLength = static_cast<int>(value); }); });
    connect(length, &NumberBox::Cleared, this, [this] { Edit([](auto& p) { p.BaseNameSubstringLength.reset(); }); });
    // toggled also fires when ShowProfile calls setChecked with a different state, which is one
    // reason for the guard in Edit.
    connect(regexCaseInsensitive, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](auto& p) { p.BaseNameRegexCaseInsensitive = on; }); });
    connect(increaseCounter, &QCheckBox::toggled, this,
            [this](bool on) { Edit([on](auto& p) { p.IncreaseCounterAfterExport = on; }); });
    // The box shows the next number, the member holds the last one used: typing 5 stores 4, and an
    // offset of 0 shows as 1.
    connect(counterValue, &NumberBox::ValueEdited, this,
            [this](double value) { SetCounterCurrentOffset(static_cast<std::int64_t>(value) - 1); });
    // A counter without a value has no meaning, so an emptied box gets the current number back.
    connect(counterValue, &NumberBox::Cleared, this, [this] { counterValue->SetValue(double(counterOffset) + 1); });
    // Takes over the settings as a whole, since the view model does not say here which part
    // changed.
    connect(dateFormat, &DateTimeFormatSettingsViewModel::SettingsUpdated, this,
            [this] { Edit([this](auto& p) { p.DateTimeFormat = dateFormat->GetSettings(); }); });

    // Has to come after setLayout: a row that has no parent yet would open as a window of its own
    // when made visible.
    ShowProfile();
    UpdateDatePreview();
}

// Replaces the profile from outside, with no value standing for the default one. The controls are
// refreshed even when the profile is equal, which also discards uncommitted text.
void ExportRenameComponent::LoadRenameProfile(const std::optional<ExportRenameProfile>& newProfile,
                                              bool updateSuggestedName) {
    const ExportRenameProfile& shown = newProfile ? *newProfile : ExportRenameProfile::Default();
    // Compared before the assignment below, after which the two would be equal.
    const bool isChanged = !shown.IsEqualTo(profile);
    profile = shown;
    ShowProfile();
    if (isChanged)
        Q_EMIT ProfileChanged();
    bool isNameChanged = false;
    if (updateSuggestedName) {
        // Needs the new profile in place, because the suggestion is computed from it. With several
        // outputs the name is kept without its extension.
        const QString suggested = GetSuggestedOutputFileNameWithExtension(false);
        const QString name = isMultiOutputForInput ? WithoutExtension(suggested) : suggested;
        isNameChanged = std::exchange(typedName, name) != name;
        typedNameBox->SetStoredText(typedName);
    }
    // One announcement for the pattern and the name together.
    if (isChanged || isNameChanged)
        Q_EMIT OptionsChanged(counterOffset);
}

// Takes a new current file, or none, together with the counter offset that applies to it. The
// typed name is either replaced by a fresh suggestion or, when kept, adjusted to the new
// extension.
void ExportRenameComponent::SetCurrentFileProperties(std::optional<ExportRenameFileProperties> properties,
                                                     std::int64_t newCounterOffset, bool updateSuggestedName) {
    const auto extensionOf = [](const std::optional<ExportRenameFileProperties>& file) {
        return file ? file->SuggestedExtension : QString();
    };
    // Has to be worked out before the move below overwrites the old file.
    const bool isExtensionChanged = extensionOf(properties) != extensionOf(currentFile);
    currentFile = std::move(properties);
    // Comes before the suggestion, since the name may contain the counter.
    if (newCounterOffset != counterOffset)
        SetCounterCurrentOffset(newCounterOffset);
    // Without a file the suggestion is empty, so this clears the typed name.
    if (updateSuggestedName)
        SetSingleInputOutputFileNameWithExtension(GetSuggestedOutputFileNameWithExtension(false));
    else if (isExtensionChanged)
        CorrectSingleInputOutputFileExtension();
    UpdateDatePreview();
}

void ExportRenameComponent::SetIsSingleInput(bool isSingle) {
    // The exchange stores the new value and compares the old one, so a repeated call neither
    // redraws nor announces.
    if (std::exchange(isSingleInput, isSingle) == isSingle)
        return;
    ShowProfile();
    Q_EMIT OptionsChanged(counterOffset);
}

// Converts the typed name between its two forms: with the extension for one output, without it for
// several. "trip.jpg" becomes "trip" and, on the way back, "trip.jpg" again. A name that already
// ends in the extension, as "trip.JPG" does, is not given a second one.
void ExportRenameComponent::SetIsMultiOutputForInput(bool isMulti) {
    if (std::exchange(isMultiOutputForInput, isMulti) == isMulti)
        return;
    const QString extension = currentFile ? currentFile->SuggestedExtension : QString();
    if (isMulti)
        typedName = WithoutExtension(typedName);
    else if (!typedName.endsWith(extension, Qt::CaseInsensitive))
        typedName += extension;
    // The name has to be converted by now, because this writes it to the box.
    ShowProfile();
    Q_EMIT OptionsChanged(counterOffset);
}

// Stores a committed or suggested name. An equal name still goes to the box, to replace text that
// differs from the stored name, but raises no signal.
void ExportRenameComponent::SetSingleInputOutputFileName(const QString& name) {
    if (name == typedName) {
        typedNameBox->SetStoredText(typedName);
        return;
    }
    typedName = name;
    typedNameBox->SetStoredText(typedName);
    Q_EMIT OptionsChanged(counterOffset);
}

QString ExportRenameComponent::SingleInputOutputFileNameWithExtension() const {
    return WithOutputExtension(typedName);
}

// Uses the text in the box, which can be ahead of typedName until it is committed.
QString ExportRenameComponent::ShownOutputFileNameWithExtension() const {
    return WithOutputExtension(typedNameBox->text());
}

// Lays the text of the registered boxes over a copy of the stored profile. Choices, numbers and
// check marks need no such step, as their handlers edit the profile directly.
ExportRenameProfile ExportRenameComponent::ShownRenameProfile() const {
    ExportRenameProfile shown = profile;
    for (const auto& [box, member] : textFields)
        shown.*member = box->text();
    return shown;
}

QString ExportRenameComponent::WithOutputExtension(QString name) const {
    const QString extension = currentFile ? currentFile->SuggestedExtension : QString();
    // With several outputs the stored name has no extension, so a dot in it proves nothing:
    // "trip.v2" becomes "trip.v2.jpg".
    if (isMultiOutputForInput && !name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    // For one output, an ending the user typed is respected: "trip.v2" stays, and "trip" becomes
    // "trip.jpg". After the step above has added an extension, this one finds it and does nothing.
    if (ExtensionOf(name).isEmpty())
        name += extension;
    return name;
}

// Brings a full name into the form that typedName has in the current mode.
void ExportRenameComponent::SetSingleInputOutputFileNameWithExtension(const QString& name) {
    SetSingleInputOutputFileName(isMultiOutputForInput ? WithoutExtension(name) : name);
}

// Computes a name from the stored profile and the current file without changing either; with no
// file the result is empty. The override gives the name for another counter position while the own
// offset stays put.
QString ExportRenameComponent::GetSuggestedOutputFileNameWithExtension(
    bool setToInput, std::optional<std::int64_t> overrideCounterOffset) const {
    if (!currentFile)
        return {};
    return ExportRenameProfileHelper::GetExportFileName(
        profile, {.UseSingleInputOutputFileName = setToInput,
                  .InputName = currentFile->FileName,
                  .OutputExtension = currentFile->SuggestedExtension,
                  .CounterCurrentOffset = overrideCounterOffset.value_or(counterOffset),
                  .InputDateTaken = currentFile->FileDateTaken,
                  .InputDateModified = currentFile->FileDateModified});
}

// Swaps the ending from the last dot on: "trip.jpg" becomes "trip.png" when the extension is now
// ".png". An empty name stays empty, and with several outputs there is nothing to swap, as
// WithOutputExtension adds the ending later.
void ExportRenameComponent::CorrectSingleInputOutputFileExtension() {
    const QString extension = currentFile ? currentFile->SuggestedExtension : QString();
    if (!isMultiOutputForInput && !extension.isEmpty() && !typedName.isEmpty())
        SetSingleInputOutputFileName(WithoutExtension(typedName) + extension);
}

// The signal carries the offset from before the change, unlike the other places that emit it,
// which pass the current one. Going from 4 to 5 shows 6 in the box and sends 4, so a receiver can
// tell that the counter itself moved.
void ExportRenameComponent::SetCounterCurrentOffset(std::int64_t offset) {
    const std::int64_t old = std::exchange(counterOffset, offset);
    counterValue->SetValue(double(counterOffset) + 1);
    if (old != offset)
        Q_EMIT OptionsChanged(old);
}

// The flags are stored first because ShowProfile reads them to decide on the rows.
void ExportRenameComponent::SetShownMultiOutputWords(bool frames, bool sizes, bool scales) {
    showsFrameWord = frames;
    showsSizeWord = sizes;
    showsScaleWord = scales;
    ShowProfile();
}

void ExportRenameComponent::SetShowNonPersistableOptions(bool show) {
    showsNonPersistable = show;
    ShowProfile();
}

// The way for the controls to change the profile. While ShowProfile fills them, their signals are
// dropped here; otherwise a half-filled form would be written back.
void ExportRenameComponent::Edit(const std::function<void(ExportRenameProfile&)>& change) {
    if (isShowingProfile)
        return;
    ExportRenameProfile edited = profile;
    change(edited);
    // The boxes refuse negative numbers where a pattern has no use for them.
    edited.BaseNameSubstringSkipStart = std::max(0, edited.BaseNameSubstringSkipStart);
    // As above, a negative number becomes 0, so -3 is stored as 0. The counter increment is left
    // out on purpose of its range: its box accepts negative steps.
    edited.BaseNameSubstringSkipEnd = std::max(0, edited.BaseNameSubstringSkipEnd);
    edited.CounterDigits = std::max(0, edited.CounterDigits);
    // A missing length stays missing, which differs from a length of 0.
    if (edited.BaseNameSubstringLength)
        edited.BaseNameSubstringLength = std::max(0, *edited.BaseNameSubstringLength);
    // Has to precede the move, which leaves the edited copy without a dependable content.
    const bool isChanged = !edited.IsEqualTo(profile);
    profile = std::move(edited);
    // Also unchanged, so that a refused text shows the stored value again.
    ShowProfile();
    if (!isChanged)
        return;
    // The preview is refreshed before the signals, so listeners find the component in its final
    // state.
    UpdateDatePreview();
    Q_EMIT ProfileChanged();
    Q_EMIT OptionsChanged(counterOffset);
}

// Writes the stored state to the controls and decides which rows are visible. The flag has to be
// reset at the end, so an early return added in between would make Edit ignore later changes.
void ExportRenameComponent::ShowProfile() {
    isShowingProfile = true;
    baseNameOption->SetValue(profile.BaseNameOption);
    newBaseName->SetStoredText(profile.NewBaseName);
    skipStart->SetValue(profile.BaseNameSubstringSkipStart);
    skipEnd->SetValue(profile.BaseNameSubstringSkipEnd);
    // An unset length empties the box, whereas a length of 0 is shown as 0.
    length->SetValue(profile.BaseNameSubstringLength ? std::optional<double>(*profile.BaseNameSubstringLength)
                                                     : std::nullopt);
    regexMatch->SetStoredText(profile.BaseNameRegexMatch);
    regexReplace->SetStoredText(profile.BaseNameRegexReplaceWith);
    regexCaseInsensitive->setChecked(profile.BaseNameRegexCaseInsensitive);
    prefixOption->SetValue(profile.AddPrefix);
    prefixText->SetStoredText(profile.PrefixText);
    suffixOption->SetValue(profile.AddSuffix);
    suffixText->SetStoredText(profile.SuffixText);
    separator->SetStoredText(profile.PartSeparator);
    dateFormat->LoadSettings(profile.DateTimeFormat);
    // The date uses the separator of the name parts, so it follows whenever that text is edited.
    dateFormat->SetOverallSeparator(profile.PartSeparator);
    // 0 digits is shown as an empty box, matching its label and the handler that stores 0 for a
    // cleared box.
    counterDigits->SetValue(profile.CounterDigits == 0 ? std::nullopt : std::optional<double>(profile.CounterDigits));
    counterIncrement->SetValue(profile.CounterIncrement);
    increaseCounter->setChecked(profile.IncreaseCounterAfterExport);
    counterValue->SetValue(double(counterOffset) + 1);
    frameWord->SetStoredText(profile.FrameSuffixStart);
    sizeWord->SetStoredText(profile.ResizeSizeSuffixStart);
    scaleWord->SetStoredText(profile.ResizeScaleSuffixStart);
    extensionCase->SetValue(profile.ExtensionCaseOption);

    // The base name option picks the rows: skipping at the start with a fixed length, for example,
    // shows the start and length rows and hides the end row, the new name and the regex.
    const auto option = profile.BaseNameOption;
    newBaseNameRow->setVisible(option == NewBaseName);
    skipStartRow->setVisible(option == InputSubstringSkipStartSkipEnd || option == InputSubstringSkipStartTake);
    skipEndRow->setVisible(option == InputSubstringSkipStartSkipEnd || option == InputSubstringSkipEndTake);
    lengthRow->setVisible(option == InputSubstringSkipStartTake || option == InputSubstringSkipEndTake);
    regexRows->setVisible(option == InputRegexReplace);
    prefixTextRow->setVisible(profile.AddPrefix == Text);
    suffixTextRow->setVisible(profile.AddSuffix == Text);
    // Prefix and suffix share one date format and one counter, so a row shows as soon as either of
    // them needs it.
    dateRow->setVisible(IsDate(profile.AddPrefix) || IsDate(profile.AddSuffix));
    counterRows->setVisible(profile.AddPrefix == Counter || profile.AddSuffix == Counter);
    counterValueRow->setVisible(showsNonPersistable);
    frameWordRow->setVisible(showsFrameWord);
    sizeWordRow->setVisible(showsSizeWord);
    scaleWordRow->setVisible(showsScaleWord);
    typedNameBox->SetStoredText(typedName);
    typedNameRow->setVisible(isSingleInput);
    // A single output is named by the user alone.
    patternRows->setVisible(!IsSingleOutput());
    isShowingProfile = false;
}

// Picks the date for the format preview from the stored profile and current file, so both have to
// be up to date before the call.
void ExportRenameComponent::UpdateDatePreview() {
    std::optional<DateTimeOffset> date;
    // The modified date wins if either part uses it: with date taken as prefix and date modified
    // as suffix, the preview shows the latter. For date taken alone, a file without one falls back
    // to its modified date. Without a file or a date part, no date is passed.
    if (currentFile && (profile.AddPrefix == DateModified || profile.AddSuffix == DateModified))
        date = currentFile->FileDateModified;
    else if (currentFile && (profile.AddPrefix == DateTaken || profile.AddSuffix == DateTaken))
        date = currentFile->FileDateTaken ? currentFile->FileDateTaken : currentFile->FileDateModified;
    dateFormat->SetDateTimeForPreview(date);
}

} // namespace Vistaloom
