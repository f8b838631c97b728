// The editors of colour conversions: HDR tone mapping, whose output peak can be taken from the display or a profile;
// general colour management, between two spaces or assigning one; and soft proofing into a device's space. A space
// can be a profile file, chosen in a file row. Interface thread.
#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/ViewModels/Kinds/GeneralColorManagementEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HdrToneMapExtraEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SoftProofingEffectViewModel.h"

namespace Vistaloom {

class CustomFlyout;
class EffectFileRow;
class LinkButton;

class HdrToneMapExtraEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = HdrToneMapExtraEffectData;

    explicit HdrToneMapExtraEffectEditor(QWidget* parent = nullptr);

    HdrToneMapExtraEffectViewModel& Model() const { return static_cast<HdrToneMapExtraEffectViewModel&>(ViewModel()); }
    /// The spaces offered for the output's peak: "Custom", then the built-in ones.
    static Options<ColorManagementRelatedEffectColorSpaceWithExtra> SetFromOutputColorProfileItems();
    /// Percent of SDR white: the profile's white level scale times its peak.
    static double OutputPeakOf(const ColorProfile& profile);

    void SetOutputFromDisplay();
    /// A profile file asks for a pick first; a file that is no profile changes nothing.
    Task<> SetOutputFromColorProfile(ColorManagementRelatedEffectColorSpaceWithExtra space);
    /// What a picked file gives, read as the effects read their profiles.
    Task<> SetOutputFromProfileFile(std::filesystem::path path);

private:
    void ShowProfileList(QWidget& target);

    CustomFlyout* profileList = nullptr;
};

class GeneralColorManagementEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = GeneralColorManagementEffectData;

    explicit GeneralColorManagementEffectEditor(QWidget* parent = nullptr);

    GeneralColorManagementEffectViewModel& Model() const {
        return static_cast<GeneralColorManagementEffectViewModel&>(ViewModel());
    }
    EffectFileRow* SourceFileRow() const { return sourceFile; }
    EffectFileRow* TargetFileRow() const { return targetFile; }

private:
    EffectFileRow* sourceFile;
    EffectFileRow* targetFile;
};

class SoftProofingEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = SoftProofingEffectData;

    explicit SoftProofingEffectEditor(QWidget* parent = nullptr);

    SoftProofingEffectViewModel& Model() const { return static_cast<SoftProofingEffectViewModel&>(ViewModel()); }
    EffectFileRow* TargetFileRow() const { return targetFile; }
    LinkButton* HdrOptionsLink() const { return hdrOptionsLink; }

private:
    EffectFileRow* targetFile;
    LinkButton* hdrOptionsLink;
};

} // namespace Vistaloom
