// One colour-profile choice of the export and print options: the list of choices, and while its "Custom" entry is
// chosen, the ICC file with the button that picks it ("Select", then "Change"). The advanced options use it for the
// profile to embed, the image processing settings for the input, output and processing profiles. The host loads and
// reads the choice and the file; the row tells it of what the user does, and only that: filling the list or loading a
// profile raises nothing. Interface thread.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportPrintCommonComponents/OutputImageProcessingOptionLists.h"

#include <QWidget>

#include <functional>

namespace Vistaloom {

class ChosenPathRow;

/// The two entries of the options cache that hold one profile: the path read last and what was read from it.
struct ColorProfileCacheEntry {
    QString ExportImageOptionsCreationCache::* Path = nullptr;
    SharedBytes ExportImageOptionsCreationCache::* Profile = nullptr;
};

class OutputColorProfileFileRowBase : public QWidget {
    Q_OBJECT

public:
    /// The file of the "Custom" entry. It is kept when another entry is loaded, and forgotten when the user chooses
    /// another.
    const ExportProfileFileReference& File() const { return file; }
    /// Returns whether the file or its path changed. A path other than the one the cache read last makes the next
    /// export read the file again.
    bool SetFile(ExportProfileFileReference newFile);
    /// The cache of the host's exports, which may be null; it outlives the row.
    void SetCreationCache(ExportImageOptionsCreationCache* cache);

    /// Whether the file's row is shown: while the chosen entry is "Custom". State, whether or not the row is on
    /// screen now.
    bool IsFileRowShown() const { return isFileRowShown; }
    QComboBox* ComboBox() const { return comboBox; }

    /// Picks a file, as the button does; only while the file's row is shown.
    Task<> SelectColorProfileFile();

Q_SIGNALS:
    /// The user chose an entry; the file has been forgotten first when that is not "Custom".
    void Chosen();
    /// The user picked a file.
    void FileChosen();

protected:
    OutputColorProfileFileRowBase(QComboBox* comboBox, ColorProfileCacheEntry cacheEntry, QWidget* parent);

    /// After the entry changed by the user's hand or the host's.
    void SetIsCustom(bool isCustom);
    void HandleChosen(bool isCustom);

private:
    void ForgetCachedProfileIfMoved();

    QComboBox* comboBox;
    ChosenPathRow* fileRow;
    const ColorProfileCacheEntry cacheEntry;
    ExportImageOptionsCreationCache* creationCache = nullptr;
    ExportProfileFileReference file;
    bool isFileRowShown = false;
};

/// The row for one list of values `T`. A stored value selects the first entry that `matches` (by default the rule of
/// OutputImageProcessingOptionMatching); `isCustom` tells the entry that takes a file.
template <class T>
class OutputColorProfileFileRow : public OutputColorProfileFileRowBase {
public:
    using MatchRule = std::function<bool(const T& entry, const T& stored)>;

    OutputColorProfileFileRow(const Options<T>& options, T valueWithoutSelection,
                              std::function<bool(const T&)> isCustom, ColorProfileCacheEntry cacheEntry = {},
                              MatchRule matches = DefaultMatchRule(), QWidget* parent = nullptr)
        : OutputColorProfileFileRowBase(new OptionComboBox<T>(options), cacheEntry, parent),
          options(options),
          valueWithoutSelection(std::move(valueWithoutSelection)),
          matches(std::move(matches)),
          isCustom(std::move(isCustom)) {
        List()->OnChosen(this, [this](const T& value) { HandleChosen(this->isCustom(value)); });
    }

    const Options<T>& Entries() const { return options; }
    /// The chosen entry's value, or the value for no choice.
    T Value() const { return List()->Value().value_or(valueWithoutSelection); }
    bool HasSelection() const { return List()->currentIndex() >= 0; }

    /// Selects the first entry that matches `stored`; without one, the list's first entry, or none with
    /// `firstWhenNone` false. Raises nothing.
    void Select(const T& stored, bool firstWhenNone = true) {
        const int index = SelectMatchingOption<T>(*List(), options, stored, firstWhenNone, matches);
        SetIsCustom(index >= 0 && isCustom(options[index].Value));
    }

private:
    static MatchRule DefaultMatchRule() {
        return
            [](const T& entry, const T& stored) { return OutputImageProcessingOptionMatching::Matches(entry, stored); };
    }
    OptionComboBox<T>* List() const { return static_cast<OptionComboBox<T>*>(ComboBox()); }

    const Options<T> options;
    const T valueWithoutSelection;
    const MatchRule matches;
    const std::function<bool(const T&)> isCustom;
};

} // namespace Vistaloom
