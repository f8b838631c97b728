// Whether an output takes the flip and rotation that the user gave the view, and the effects of the window's editor.
// Each choice is offered only where it would change an output: the rotation while some file is shown turned or
// mirrored, or the files differ in it, and the effects while some file may carry any. A hidden choice counts as off
// for an export and keeps its state in a stored profile. Interface thread.
#pragma once

#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

class QCheckBox;

namespace Vistaloom {

class OutputGeneralCommonOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit OutputGeneralCommonOptionsComponent(QWidget* parent = nullptr);

    /// Only while its row is shown and its box checked.
    bool IncludeCurrentRotation() const;
    bool IncludeCurrentEffects() const;
    bool IsRotationRowShown() const { return showsRotation; }
    bool IsEffectsRowShown() const { return showsEffects; }

Q_SIGNALS:
    /// After a refresh that showed or hid a row, so that a host can show the rows' card only while it holds one.
    void RowsShownChanged();

private:
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;
    void RefreshControls(const CustomFileList& files) override;
    void HandleUserChange();

    QCheckBox* rotationBox;
    QCheckBox* effectsBox;
    QWidget* rotationRow;
    QWidget* effectsRow;
    bool showsRotation = false;
    bool showsEffects = false;
};

} // namespace Vistaloom
