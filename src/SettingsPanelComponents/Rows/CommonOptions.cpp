/*
 * Pairs layout and image-info values with their texts, in the order in which the user sees them.
 */
#include "SettingsPanelComponents/Rows/CommonOptions.h"

namespace Vistaloom {

// The middle positions drop "Center" from their texts: TopCenter reads "Top" and CenterLeft reads
// "Left". Only the corners name both directions.
Options<ImageAlignOption> ImageAlignOptions() {
    using enum ImageAlignOption;
    return {{Center, "Center"},      {TopCenter, "Top"},          {BottomCenter, "Bottom"},
            {CenterLeft, "Left"},    {CenterRight, "Right"},      {TopLeft, "Top left"},
            {TopRight, "Top right"}, {BottomLeft, "Bottom left"}, {BottomRight, "Bottom right"}};
}

// A caller that needs a "Custom" entry has to add it itself.
Options<InitialImageZoomOption> InitialZoomOptions() {
    using enum InitialImageZoomOption;
    return {{Fit, "Zoom to fit"},
            {Fill, "Zoom to fill"},
            {FillOrFitAuto, "Zoom to fill or fit based on orientation"},
            {MinOfOneToOneFit, "Min of zoom to fit and zoom 1:1"},
            {OneToOne, "Zoom 1:1"}};
}

// "and" joins two details, while a slash marks the title-or-name values, so NameAndTitle and
// TitleOrName stay distinct entries.
Options<ImageInfoOption> ImageInfoOptions() {
    using enum ImageInfoOption;
    return {{None, "None"},
            {NameOnly, "Name"},
            {NameAndDate, "Name and date taken"},
            {BasicInfo, "Basic info"},
            {ExtendedInfo, "Extended info"},
            {NameAndTitle, "Name and title"},
            {NameAndTitleAndDate, "Name and title and date taken"},
            {Title, "Title"},
            {TitleAndDate, "Title and date taken"},
            {TitleOrName, "Title/name"},
            {TitleOrNameAndDate, "Title/name and date taken"}};
}

// This enum has a None of its own, which is why each function brings in its enumerators locally;
// at file scope the two would clash.
Options<ImageInfoFolderOption> ImageInfoFolderOptions() {
    using enum ImageInfoFolderOption;
    return {{None, "None"}, {FolderNameWithIcon, "Name with icon"}, {FolderName, "Name"}, {FolderPath, "Path"}};
}

} // namespace Vistaloom
