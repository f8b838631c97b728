#pragma once

#include "MediaLayout/LayoutOptions.h"
#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Settings/Formats/ScreenUnits.h"
#include "Settings/Model/ImageInfoOption.h"

#include <QString>

#include <optional>

namespace Vistaloom {

/// When the caption makes way for a video or an animated image.
enum class HideCaptionOption { IfPlaying, IfStarted, Always, Never };

/// The caption over the medium. Colours are colour texts; a stroke colour of "Auto" contrasts with the fill.
struct CaptionSettings {
    // In view pixels.
    static constexpr double MinFontSize = 1;
    static constexpr double MaxFontSize = 1000;

    bool DisplayTitle = true;
    bool DisplayName = false;
    bool DisplayDateTaken = false;
    bool DisplayRating = false;
    ImageInfoFolderOption DisplayFolder = ImageInfoFolderOption::None;
    bool UseNameAsTitleFallback = false;
    bool UseDateModifiedAsDateTakenFallback = true;
    BasicDateTimeFormatOption BasicDateTimeFormat = BasicDateTimeFormatOption::Standard;
    bool IncludeExtensionInName = false;

    ImageAlignOption Align = ImageAlignOption::BottomCenter;
    double FontSize = 40;
    CustomScreenUnitsExtra FontSizeUnits = CustomScreenUnitsExtra::VirtualPixels;
    QString TextFillColor = QStringLiteral("White");
    QString TextStrokeColor = QStringLiteral("Auto");
    /// Percent.
    double Opacity = 100;
    std::optional<int> MaxLinesMainText = 2;
    std::optional<int> MaxLinesSubTextItem = 1;

    // Delays are in seconds.
    bool FadeIn = false;
    double FadeInDelay = 2;
    bool FadeOut = false;
    double FadeOutDelay = 3;

    bool HideOnClick = true;
    HideCaptionOption HideForVideo = HideCaptionOption::IfPlaying;
    HideCaptionOption HideForAnimatedImage = HideCaptionOption::Never;

    bool operator==(const CaptionSettings&) const = default;
};

} // namespace Vistaloom
