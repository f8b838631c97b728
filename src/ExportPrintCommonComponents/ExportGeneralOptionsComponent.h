// The output format of an export: "Match input", which keeps each input's own format, or one fixed format. "Match
// input" is offered only while every input can be written in its own format, and "HEIC" only once the encoders have
// shown that they can write it here. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "Imaging/Encoders/ExportFormats.h"
#include "Platform/Task.h"

namespace Vistaloom {

class ExportGeneralOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit ExportGeneralOptionsComponent(QWidget* parent = nullptr);

    /// None for "Match input", and while nothing is chosen.
    std::optional<CustomExportImageFormat> ExportImageFormat() const;
    /// What the list offers now, in its order; none stands for "Match input".
    std::vector<std::optional<CustomExportImageFormat>> OfferedFormats() const;

private:
    using FormatBox = OptionComboBox<std::optional<CustomExportImageFormat>>;

    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;
    void RefreshControls(const CustomFileList& files) override;
    void Choose(std::optional<CustomExportImageFormat> format);
    Task<> OfferHeicOnceWritable();

    Options<std::optional<CustomExportImageFormat>> formatsAll;
    Options<std::optional<CustomExportImageFormat>> formatsOffered;
    FormatBox* formatBox;
    /// The format of the last profile, which the list may learn to offer later.
    std::optional<CustomExportImageFormat> loadedFormat;
    bool hasUserChosen = false;
};

/// Whether the encoders can write HEIC here: libheif with an HEVC encoder, in the codec worker. It is found out once,
/// by writing a small picture into memory, and then known.
Task<bool> CanWriteHeic();

} // namespace Vistaloom
