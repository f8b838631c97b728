// The side panel that saves the ICC profile of a built-in colour space to a file, for use in other programs. It reads
// no picture and changes no setting. Interface thread; the profile is made and written on the pool.
#pragma once

#include "Imaging/Color/ColorOptions.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Platform/Task.h"

#include <QByteArray>

namespace Vistaloom {

class Label;
struct WindowContext;
template <class T>
class OptionComboBox;

class ExportBuiltInColorProfilePanel : public PanelBase {
    Q_OBJECT

public:
    explicit ExportBuiltInColorProfilePanel(const WindowContext& context);

    /// A short name, fit for a file.
    static QString GetBuiltInColorSpaceCompactName(BuiltInColorSpaceSetting space);
    /// The profile's bytes; empty when there is none, as for CMYK without its profile.
    static QByteArray GetColorProfileBufferForBuiltInColorSpace(BuiltInColorSpaceSetting space);

    OptionComboBox<BuiltInColorSpaceSetting>& ColorSpaceList() const { return *colorSpaceList; }
    bool IsExporting() const { return isExporting; }

    /// As the button does.
    Task<> SaveToFile();

private:
    void UpdateExportingControls();

    IUIManagerExtra& uiManager;
    OptionComboBox<BuiltInColorSpaceSetting>* colorSpaceList;
    QPushButton* saveToFileButton;
    Label* exportingText;
    bool isExporting = false;
};

} // namespace Vistaloom
