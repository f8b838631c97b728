// The crop block of an export or a print: cropping on or off, to the area the view shows now, to the view's clip, to
// an area in pixels (typed, set to the whole or the visible picture, or drawn on the picture) or to an aspect ratio.
// While the user has not touched it for the file on screen, it turns itself on for files that are shown with a chosen
// visible area or a clip, and off again when they are gone. The area is stored in pixels of the picture as it is
// exported: turned as the view shows it when the current rotation is included, else upright. Interface thread.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "MediaLayout/CustomFlipRotation.h"

class QCheckBox;
class QRadioButton;

namespace Vistaloom {

class CustomFile;
class CustomFlyout;
class Label;
class NumberBox;
class SelectAspectRatioMenu;

class OutputCropComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit OutputCropComponent(QWidget* parent = nullptr);

    bool IsCropOn() const;
    bool IncludeCurrentRotation() const { return includeCurrentRotation; }
    /// From the general options: whether the output is turned as the view shows it.
    void SetIncludeCurrentRotation(bool include);
    bool IsToClipShown() const { return showsToClip; }
    bool IsPixelsSectionShown() const { return showsPixels; }
    bool IsRatioSectionShown() const { return showsRatio; }

    /// Left, top, width and height as typed; none unless all are numbers and the size is not negative.
    std::optional<Rect> GetImageAreaFromText() const;
    /// Both numbers above 0; else none.
    std::optional<Point> GetImageRatioFractionFromText() const;

    /// The whole picture, as it is exported.
    void SetCropTextToWhole();
    /// The part that the view shows, as it is exported.
    void SetCropTextToVisible();
    /// Hides the host and lets the user draw the area on the picture; the host shows again as the overlay closes.
    void SelectAreaOnImage();

Q_SIGNALS:
    /// Asks the host panel to hide or show itself.
    void ToggleParentPanelRequsted(const PanelToggleOptions& options);

private:
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;
    void RefreshControls(const CustomFileList& files) override;
    void OnShown() override;

    bool IsUpdating() const { return IsUpdatingControls() || isSettingItself; }
    void HandleToggled();
    void HandleTypeChecked();
    void SetDefaultCurrentExportOptionsIfNeeded(bool force, bool updateControls);
    /// The orientation that an output gets: the view's when the current rotation is included.
    CustomFlipRotation SelectedOrientation() const;
    /// From the view's orientation to the output's.
    CustomFlipRotation RelativeOrientation() const;
    void WriteArea(Rect area);
    void SetType(QRadioButton* button);
    void CompleteSelection(std::optional<Rect> viewArea);

    bool includeCurrentRotation = true;
    bool hasUserTurnedOnCrop = false;
    bool hasUserChangedCrop = false;
    /// The file on screen when the automatic settings last looked.
    std::weak_ptr<CustomFile> cachedCurrentFile;
    bool isSettingItself = false;
    bool isUpdatingRatioMenu = false;
    bool showsToClip = false;
    bool showsPixels = false;
    bool showsRatio = false;

    QCheckBox* cropToggle;
    QWidget* inner;
    QRadioButton* visibleButton;
    QRadioButton* clipButton;
    QRadioButton* pixelsButton;
    QRadioButton* ratioButton;
    QWidget* pixelsSection;
    QWidget* ratioSection;
    NumberBox* leftBox;
    NumberBox* topBox;
    NumberBox* widthBox;
    NumberBox* heightBox;
    NumberBox* ratioWidthBox;
    NumberBox* ratioHeightBox;
    SelectAspectRatioMenu* ratioMenu;
    CustomFlyout* ratioFlyout;
    Label* pixelsNote;
    Label* ratioNote;
};

} // namespace Vistaloom
