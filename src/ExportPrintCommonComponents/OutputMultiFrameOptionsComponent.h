// What becomes of pictures with several frames: an automatic choice, all frames in one file, each frame in a file of
// its own, the first, the current or a typed frame; and, for GIF inputs and outputs, whether frames are taken composed
// and how a GIF output disposes of them. Only choices that apply to the inputs and the chosen format are shown; the
// frame number is shown from 1 and stored from 0. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportEngine/ExportImageOptions.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

namespace Vistaloom {

class NumberBox;

class OutputMultiFrameOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit OutputMultiFrameOptionsComponent(QWidget* parent = nullptr);

    /// The format chosen in the general options; none keeps each input's format.
    void SetSelectedExportFormat(std::optional<CustomExportImageFormat> format);
    /// Auto while nothing is chosen.
    Vistaloom::OutputFrameOption OutputFrameOption() const;
    /// A shown GIF choice that a change of the metadata alone cannot honour.
    bool HasNonMetdataOnlyMultiFrameOption() const { return hasNonMetadataOnlyOption; }
    bool IsFrameRowShown() const { return showsFrame; }
    bool IsCompositionRowShown() const { return showsComposition; }
    bool IsDisposalRowShown() const { return showsDisposal; }
    /// What the frame list offers now.
    std::vector<Vistaloom::OutputFrameOption> OfferedFrameOptions() const;

    /// A whole number from 1 gives its index from 0; anything else the first frame.
    static std::uint32_t FrameIndexFromText(const QString& text);

private:
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;
    void RefreshControls(const CustomFileList& files) override;
    void HandleChosen(bool isMajorChange);

    OptionComboBox<Vistaloom::OutputFrameOption>* frameOptionBox;
    NumberBox* frameBox;
    OptionComboBox<GifFrameCompositionOption>* compositionBox;
    OptionComboBox<ExportComposableFrameDisposalMethod>* disposalBox;
    QWidget* frameRow;
    QWidget* compositionRow;
    QWidget* disposalRow;
    Options<Vistaloom::OutputFrameOption> frameOptionsOffered;
    std::optional<CustomExportImageFormat> selectedExportFormat;
    bool showsFrame = false;
    bool showsComposition = false;
    bool showsDisposal = false;
    bool hasNonMetadataOnlyOption = false;
};

} // namespace Vistaloom
