// The editor of a rename pattern: how the base name is made, the prefix and suffix, the separator, the date format,
// the counter, the words before frame numbers and sizes, and the case of the extension; and the counter's current
// value, which belongs to a rename but not to a stored pattern. Its owner says which parts apply, feeds it the input
// whose names it previews, and hears of every change. The rename dialog and the export panels' rename step host it.
// Interface thread.
#pragma once

#include "ExportEngine/Profiles/ExportRenameProfile.h"

#include <QWidget>

#include <vector>

class QCheckBox;

namespace Vistaloom {

class DateTimeFormatSettingsViewModel;
class IUIManager;
class NumberBox;
class TextBox;
template <class T>
class OptionComboBox;

class ExportRenameComponent : public QWidget {
    Q_OBJECT

public:
    explicit ExportRenameComponent(IUIManager& uiManager, QWidget* parent = nullptr);

    /// Null shows the factory pattern. Raises OptionsChanged once at most. With `updateSuggestedName` the typed output
    /// name becomes the one that the pattern suggests.
    void LoadRenameProfile(const std::optional<ExportRenameProfile>& profile, bool updateSuggestedName = false);
    const ExportRenameProfile& GetRenameProfile() const { return profile; }

    /// The input whose names the owner previews, and the zero-based counter of its first output. A typed output name
    /// takes the new output extension, or with `updateSuggestedName` becomes the suggested name.
    void SetCurrentFileProperties(std::optional<ExportRenameFileProperties> properties, std::int64_t counterOffset,
                                  bool updateSuggestedName = false);
    const std::optional<ExportRenameFileProperties>& CurrentFileProperties() const { return currentFile; }
    std::int64_t CounterCurrentOffset() const { return counterOffset; }
    void SetCounterCurrentOffset(std::int64_t offset);

    /// Which words apply: those before frame numbers, sizes and scales.
    void SetShownMultiOutputWords(bool frames, bool sizes, bool scales);
    /// The counter's current value, which a stored pattern does not keep.
    void SetShowNonPersistableOptions(bool show);

    // The one output of a single input may be named by the user.

    /// The owner exports exactly one input, whose output the user may name.
    void SetIsSingleInput(bool isSingle);
    bool IsSingleInput() const { return isSingleInput; }
    /// One input makes several outputs; the typed name is then a base, without an extension.
    void SetIsMultiOutputForInput(bool isMulti);
    bool IsMultiOutputForInput() const { return isMultiOutputForInput; }
    bool IsSingleOutput() const { return isSingleInput && !isMultiOutputForInput; }
    /// As typed.
    const QString& SingleInputOutputFileName() const { return typedName; }
    void SetSingleInputOutputFileName(const QString& name);
    /// The typed name with the output's extension.
    QString SingleInputOutputFileNameWithExtension() const;
    /// The same for the name in the box, also while it is being typed and not entered yet.
    QString ShownOutputFileNameWithExtension() const;
    /// The pattern with the texts as their boxes show them, also while they are being typed and not entered yet.
    ExportRenameProfile ShownRenameProfile() const;
    void SetSingleInputOutputFileNameWithExtension(const QString& name);
    /// What the pattern would name the output, or with `setToInput` the input's own base name; empty without an input.
    QString GetSuggestedOutputFileNameWithExtension(bool setToInput,
                                                    std::optional<std::int64_t> overrideCounterOffset = {}) const;
    /// Gives the typed name the current output extension.
    void CorrectSingleInputOutputFileExtension();

Q_SIGNALS:
    /// Anything of the rename changed; with the counter offset from before the change.
    void OptionsChanged(std::int64_t oldCounterOffset);
    /// A field of the pattern changed.
    void ProfileChanged();
    /// The name in the box changed, as typed or entered.
    void ShownOutputFileNameChanged();
    /// A text of the pattern changed in its box, as typed or entered: see ShownRenameProfile.
    void ShownProfileChanged();

private:
    void Edit(const std::function<void(ExportRenameProfile&)>& change);
    QString WithOutputExtension(QString name) const;
    void ShowProfile();
    void UpdateDatePreview();

    ExportRenameProfile profile;
    std::optional<ExportRenameFileProperties> currentFile;
    std::int64_t counterOffset = 0;
    bool isShowingProfile = false;
    bool showsNonPersistable = true;
    bool showsFrameWord = false;
    bool showsSizeWord = false;
    bool showsScaleWord = false;
    bool isSingleInput = false;
    bool isMultiOutputForInput = false;
    QString typedName;

    DateTimeFormatSettingsViewModel* dateFormat;
    OptionComboBox<ExportRenameBaseNameOption>* baseNameOption;
    TextBox* newBaseName;
    NumberBox* skipStart;
    NumberBox* skipEnd;
    NumberBox* length;
    TextBox* regexMatch;
    TextBox* regexReplace;
    QCheckBox* regexCaseInsensitive;
    OptionComboBox<ExportRenameAffixOption>* prefixOption;
    TextBox* prefixText;
    OptionComboBox<ExportRenameAffixOption>* suffixOption;
    TextBox* suffixText;
    TextBox* separator;
    NumberBox* counterDigits;
    NumberBox* counterIncrement;
    QCheckBox* increaseCounter;
    NumberBox* counterValue;
    TextBox* frameWord;
    TextBox* sizeWord;
    TextBox* scaleWord;
    OptionComboBox<ExportRenameExtensionCaseOption>* extensionCase;
    TextBox* typedNameBox;
    /// The pattern's text boxes, with the field that each one edits.
    std::vector<std::pair<TextBox*, QString ExportRenameProfile::*>> textFields;
    QWidget* typedNameRow;
    QWidget* patternRows;
    QWidget* newBaseNameRow;
    QWidget* skipStartRow;
    QWidget* skipEndRow;
    QWidget* lengthRow;
    QWidget* regexRows;
    QWidget* prefixTextRow;
    QWidget* suffixTextRow;
    QWidget* dateRow;
    QWidget* counterRows;
    QWidget* counterValueRow;
    QWidget* frameWordRow;
    QWidget* sizeWordRow;
    QWidget* scaleWordRow;
};

} // namespace Vistaloom
