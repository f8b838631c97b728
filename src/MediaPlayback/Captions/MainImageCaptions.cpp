/*
 * Gathers what a caption says about a file into a plain value, and works out its type size and its
 * place. CreateFromFile lines up the texts that are switched on, and the first three places become
 * the main text and the two sub texts. It copies the style and the scales as well, so FontSize and
 * Alignment need no settings later, and comparing two values also notices a change of style.
 */
#include "MediaPlayback/Captions/MainImageCaptions.h"

#include "Platform/PathText.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFile.h"

namespace Vistaloom {

namespace {

// Prefers the date taken. The date modified stands in only if the settings allow it, and is turned
// into local time first. Without a date the text is empty.
QString DateText(const CustomFile& file, const SessionSettings& settings) {
    const auto& properties = file.BasicMediaProperties();
    std::optional<DateTimeOffset> date = properties ? properties->DateTaken : std::nullopt;
    if (const auto modified = file.DateModified();
        !date && modified && settings.CaptionSettings.UseDateModifiedAsDateTakenFallback)
        date = modified->ToLocalTime();
    if (!date)
        return {};
    using namespace DateTimeFormatSettingsHelper;
    return FormatDateTime(GetBasicFormat(settings, settings.CaptionSettings.BasicDateTimeFormat), *date);
}

} // namespace

MainImageCaptions MainImageCaptions::CreateFromFile(const CustomFile& file, const SessionSettings& settings,
                                                    double rawPixelsPerViewPixel) {
    const CaptionSettings& style = settings.CaptionSettings;
    const auto& extra = file.ExtraMediaProperties();
    const QString name = style.IncludeExtensionInName ? file.File()->Name() : file.File()->DisplayName();
    const QString title = extra ? extra->Title : QString();
    // The name then moves up into the title's place and is not repeated below. With no title and a
    // name of "beach", the main text is "beach" and the date follows as the first sub text.
    const bool isNameTheTitle = style.DisplayTitle && title.isEmpty() && style.UseNameAsTitleFallback;

    // An item that is switched on takes its place even when it is empty.
    QStringList texts;
    if (style.DisplayTitle)
        texts << (isNameTheTitle ? name : title);
    if (style.DisplayName && !isNameTheTitle)
        texts << name;
    if (style.DisplayDateTaken)
        texts << DateText(file, settings);

    MainImageCaptions captions;
    // `value` gives an empty string past the end of the list. An empty title without the fallback
    // leaves the main text empty, and the name stays the first sub text.
    captions.MainText = texts.value(0);
    captions.SubText1 = texts.value(1);
    captions.SubText2 = texts.value(2);
    if (style.DisplayRating && extra)
        captions.Rating = static_cast<int>(extra->Rating.value_or(0));
    if (style.DisplayFolder != ImageInfoFolderOption::None) {
        // For /a/b/c.jpg the folder is /a/b, and its `filename` is b. A file directly in the root
        // has an empty folder name, and so gets no folder item.
        const std::filesystem::path folder = file.File()->Path().parent_path();
        captions.FolderText =
            ToDisplayText(style.DisplayFolder == ImageInfoFolderOption::FolderPath ? folder : folder.filename());
    }
    captions.Style = style;
    captions.VirtualPixelSize = settings.VirtualPixelSize;
    captions.RawPixelsPerViewPixel = rawPixelsPerViewPixel;
    return captions;
}

// Relative units are based on the shorter side of the area, and the result is held between the
// smallest and the largest allowed size.
double MainImageCaptions::FontSize(QSizeF parentSize) const {
    const double size = ScreenUnitsHelper::ConvertUnitsExtraToDipPixels(
        Style.FontSize, Style.FontSizeUnits,
        {.VirtualPixelSize = VirtualPixelSize, .DipPixelSize = RawPixelsPerViewPixel},
        std::min(parentSize.width(), parentSize.height()));
    return std::clamp(size, CaptionSettings::MinFontSize, CaptionSettings::MaxFontSize);
}

// Each axis is worked out by itself, and whatever is on neither side is centred: CenterLeft gives
// AlignLeft with AlignVCenter.
Qt::Alignment MainImageCaptions::Alignment() const {
    using enum ImageAlignOption;
    const auto isAnyOf = [this](auto... options) { return ((Style.Align == options) || ...); };
    Qt::Alignment alignment = isAnyOf(TopLeft, CenterLeft, BottomLeft)      ? Qt::AlignLeft
                              : isAnyOf(TopRight, CenterRight, BottomRight) ? Qt::AlignRight
                                                                            : Qt::AlignHCenter;
    alignment |= isAnyOf(TopLeft, TopCenter, TopRight)            ? Qt::AlignTop
                 : isAnyOf(BottomLeft, BottomCenter, BottomRight) ? Qt::AlignBottom
                                                                  : Qt::AlignVCenter;
    return alignment;
}

} // namespace Vistaloom
