/*
 * Builds the zoom settings page by declaring groups of rows, in the order they are added, on the
 * form it derives from. Rows bind to members of the session settings, directly where a member fits
 * one box. Where it does not, small getter and setter pairs translate: the two terms of a ratio
 * share one Point, and a radio pair stands for whether an optional holds a value. Rows with a
 * ShownWhen condition depend on another setting of the same group, so the condition has to follow
 * the row it belongs to.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelZoom.h"

#include "CoreComponents/Label.h"
#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/ZoomRows.h"

namespace Vistaloom {
namespace {

using S = SessionSettings;

// The upper bound of 1e9 applies to the single term; for the zoom step, ZoomStepTerm also limits
// the quotient of the two.
NumberOptions RatioTerm(const QString& name, double min, InvalidNumber onInvalid) {
    return {.Label = name, .Min = min, .Max = 1e9, .OnInvalid = onInvalid};
}

/// What the user typed, and not the nearest float's longer digits.
double AsTyped(float value) {
    // Seven significant digits drop the noise of widening a float: 1.1f becomes 1.10000002384 as a
    // double, is printed as "1.1" and parsed back to 1.1.
    return QString::number(value, 'g', 7).toDouble();
}

/// One term makes a whole ratio, and clearing one clears both.
NumberBinding ViewportTerm(float Point::* term) {
    // With no ratio stored, both boxes read as empty, because each getter looks at the same
    // optional.
    return {[term](const AppSettings& settings) {
                const std::optional<Point>& viewport = settings.SavedSessionSettings.InitialViewport;
                return viewport ? std::optional(AsTyped((*viewport).*term)) : std::nullopt;
            },
            [term](AppSettings& settings, std::optional<double> value) {
                std::optional<Point>& viewport = settings.SavedSessionSettings.InitialViewport;
                // Setting one term of a missing ratio starts from 1:1, so typing a width of 16
                // stores 16:1, and a height of 9 then makes it 16:9. A ratio that exists keeps its
                // other term.
                viewport = value ? std::optional(viewport.value_or(Point{1, 1})) : std::nullopt;
                if (value)
                    (*viewport).*term = static_cast<float>(*value);
            }};
}

/// The edited term stays as typed; the other one gives way when the step would be too large.
NumberBinding ZoomStepTerm(float Point::* term, float Point::* other) {
    return {
        [term](const AppSettings& settings) { return AsTyped(settings.SavedSessionSettings.ZoomIncreaseFactor.*term); },
        [term, other](AppSettings& settings, std::optional<double> value) {
            Point& step = settings.SavedSessionSettings.ZoomIncreaseFactor;
            // The value is read without a check, so this binding needs a box that does not pass on
            // an empty value. That is why its boxes use Restore where the viewport boxes use
            // Clear.
            step.*term = static_cast<float>(*value);
            // Keeps the quotient of the terms within the largest factor in both directions. If
            // that limit were 10, typing 30 over a 2 would give the range 3 to 300 and raise the
            // other term to 3. The value has to be positive, or the lower bound of the clamp would
            // exceed the upper one.
            step.*other = static_cast<float>(
                std::clamp<double>(step.*other, *value / S::MaxZoomIncreaseFactor, *value * S::MaxZoomIncreaseFactor));
        }};
}

void AddInitialViewGroups(SettingsForm& form) {
    // A local copy, so that adding Custom leaves the list from InitialZoomOptions as it was for
    // other users.
    Options<InitialImageZoomOption> zoomOptions = InitialZoomOptions();
    zoomOptions.push_back({InitialImageZoomOption::Custom, "Custom"});
    form.Group(SettingsGroup::InitialZoomOption, "Initial zoom", {.HelpTip = "SettingsInitialZoom"})
        .Choice(&S::InitialZoomOption, zoomOptions)
        .Number(&S::CustomInitialZoom, {.Unit = "%"})
        .ShownWhen([](const S& s) { return s.InitialZoomOption == InitialImageZoomOption::Custom; })
        .Note("(Fill if image orientation matches window orientation else fit)")
        .ShownWhen([](const S& s) { return s.InitialZoomOption == InitialImageZoomOption::FillOrFitAuto; });

    form.Group(SettingsGroup::InitialImageAlignOption, "Initial position")
        .Choice(&S::InitialImageAlignOption, ImageAlignOptions());

    const auto makeTerm = [&form](float Point::* term, const QString& name) {
        // Clear goes with ViewportTerm, where a missing value is a valid state that unsets the
        // whole ratio.
        NumberOptions options = RatioTerm(name, S::MinInitialViewportCoordinate, InvalidNumber::Clear);
        options.Placeholder = name;
        return form.MakeNumber(ViewportTerm(term), options);
    };
    form.Group(SettingsGroup::InitialViewport, "Initial viewport shape", {.HelpTip = "SettingsInitialViewport"})
        .AddLine({makeTerm(&Point::X, "Width"), new Label(":"), makeTerm(&Point::Y, "Height")});

    form.Group(SettingsGroup::MaxFitFillZoom, "Largest zoom for fit and fill", {.HelpTip = "SettingsMaxFitFillZoom"})
        .Number(NumberBinding(&S::MaxFitFillZoom).Normalized(NoneUnlessPositive),
                {.Unit = "%", .Placeholder = "No limit", .OnInvalid = InvalidNumber::Clear});

    form.Group(SettingsGroup::MinZoom, "Limit on zooming out")
        .Choice(&S::MinZoom,
                {{MinZoomOption::None, "None"}, {MinZoomOption::MinOfOneToOneFit, "Min of zoom to fit and zoom 1:1"}});
}

void AddZoomingGroups(SettingsForm& form) {
    form.Group(SettingsGroup::SmoothZoom, "Smooth zoom").Check(&S::SmoothZoom, "Animate each step of zooming");

    form.Group(SettingsGroup::ZoomStop, "While zooming, stop at")
        .Check(&S::ZoomStopFit, "Zoom to fit")
        .Check(&S::ZoomStopFill, "Zoom to fill")
        .Check(&S::ZoomStopOneToOne, "Zoom 1:1");

    form.Group(SettingsGroup::ZoomSliderOption, "Zoom slider", {.HelpTip = "SettingsZoomSlider"})
        .Check(&S::UseLinearZoomSlider, "Use a slider with a fixed range")
        .Number(&S::ZoomSliderStepFrequency, {.Label = "Smallest step", .Unit = "1 is 100%"})
        .ShownWhen(&S::UseLinearZoomSlider);

    // Takes both members because editing one term may move the other; the two calls below pass
    // them in opposite order.
    const auto makeTerm = [&form](float Point::* term, float Point::* other, const QString& name) {
        return form.MakeNumber(ZoomStepTerm(term, other),
                               RatioTerm(name, S::MinZoomIncreaseFactorCoordinate, InvalidNumber::Restore));
    };
    form.Group(SettingsGroup::ZoomIncreaseFactor, "Zoom step", {.HelpTip = "SettingsZoomStep"})
        .Check(&S::AdditiveZoom, "Add a fixed amount with each step")
        .Number(&S::AdditiveZoomIncrease, {.Label = "Amount", .Unit = "1 is 100%"})
        .ShownWhen(&S::AdditiveZoom)
        .AddLine({makeTerm(&Point::X, &Point::Y, "Numerator"), new Label("/"),
                  makeTerm(&Point::Y, &Point::X, "Denominator")},
                 "Multiply the zoom by")
        .ShownWhen([](const S& s) { return !s.AdditiveZoom; });
}

void AddScaleGroups(SettingsForm& form) {
    form.Group(SettingsGroup::BaseScaleFactor, "Size at 100%", {.HelpTip = "SettingsBaseScale"})
        .Number(&S::BaseScaleFactor, {.Unit = "screen pixels per picture pixel"});

    // The flag is not stored by itself: it is whether VirtualPixelSize holds a value. Switching it
    // on keeps a size that is there and otherwise starts from the current DIP pixel size, while
    // switching it off discards the number.
    const Binding<bool> isSpecified(
        [](const AppSettings& settings) { return settings.SavedSessionSettings.VirtualPixelSize.has_value(); },
        [](AppSettings& settings, bool specify) {
            std::optional<double>& size = settings.SavedSessionSettings.VirtualPixelSize;
            size = specify ? std::optional(size.value_or(ScreenUnitsHelper::GetDipPixelSize({}))) : std::nullopt;
        });
    // The number row reuses the getter of the radio pair as its condition, so the two cannot
    // disagree. The normalization turns 0 or a negative size into 1 and leaves 1.5 as it is.
    form.Group(SettingsGroup::VirtualPixelSize, "Size of a virtual pixel", {.HelpTip = "SettingsVirtualPixel"})
        .Radios(isSpecified, "Follow the desktop's scale", "Specify")
        .Number(NumberBinding(&S::VirtualPixelSize).Normalized([](double size) { return size > 0 ? size : 1; }),
                {.Unit = "screen pixels", .OnInvalid = InvalidNumber::Restore})
        .ShownWhen(isSpecified.Get);
}

} // namespace

// The calls below set the order of the groups on the page. The helpers receive the form itself,
// which is already usable because the base class is constructed first.
SettingsPanelZoom::SettingsPanelZoom(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    AddInitialViewGroups(*this);

    AddRememberZoomRows(Group(SettingsGroup::RememberZoom, "On coming back to a picture"));
    AddKeepZoomRows(Group(SettingsGroup::KeepZoom, "On moving to another picture"));

    Group(SettingsGroup::ZoomVisibleArea, "Viewports and clips", {.HelpTip = "SettingsVisibleArea"})
        .Check(&S::ZoomVisibleArea, "Fit and fill to the viewport")
        .Check(&S::ZoomVisibleAreaClip, "Fit and fill to the clip");

    Group(SettingsGroup::QuickSelectSnap, "Dragging a rectangle to zoom")
        .Check(&S::QuickSelectSnap, "Snap to the edges of the picture and the window");

    AddZoomingGroups(*this);
    AddScaleGroups(*this);
}

} // namespace Vistaloom
