/*
 * Builds two independent halves of one page. The first is the animation between pictures:
 * ShowTransition set to Never hides both the effect and the blank screen. The second is the slow
 * movement during a slideshow, which has its own switch and works whatever ShowTransition says.
 * Within each half the chosen effect decides which further rows appear. The helpers are free
 * functions that append to the form they are given, so the order of the calls is the order on the
 * page.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelTransitions.h"

#include "CoreComponents/Label.h"
#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/ScreenLengthRows.h"

namespace Vistaloom {
namespace {

bool HasTransitions(const SessionSettings& s) {
    return s.ShowTransition != ShowTransitionOption::Never;
}

// Compares by position in the enum, with both ends of each range included. The order of
// TransitionEffect is thus part of this test: an effect inserted between SlideHorizontal and
// WipeVertical, or between FlipHorizontal and Book, gets the "Reverse" box, and one placed
// elsewhere does not.
bool HasDirection(const TransitionSettings& s) {
    using enum TransitionEffect;
    return (s.Effect >= SlideHorizontal && s.Effect <= WipeVertical) ||
           (s.Effect >= FlipHorizontal && s.Effect <= Book);
}

void AddTransitionGroup(SettingsForm& form) {
    using S = TransitionSettings;
    using enum TransitionEffect;
    using Easing = TransitionEasingFunction;
    using Mode = TransitionEasingMode;
    // Three levels of conditions: ShownWhen after Group covers the group, When covers the rows
    // that follow it, and a ShownWhen after a row covers that row. With ZoomIn and Easing::None,
    // for example, the duration and the easing are shown, but not where to ease. The easing names
    // stay qualified because None and Random also exist in TransitionEffect.
    form.Group(SettingsGroup::TransitionSettings, "Transition effect", {.HelpTip = "SettingsTransitionEffect"})
        .ShownWhen(HasTransitions)
        .Choice(&S::Effect, {{None, "None"},
                             {CrossFade, "Cross-fade"},
                             {FadeOutIn, "Fade out then in"},
                             {SlideHorizontal, "Slide horizontal"},
                             {SlideOnHorizontal, "Slide onto horizontal"},
                             {SlideOffHorizontal, "Slide off horizontal"},
                             {SlideVertical, "Slide vertical"},
                             {SlideOnVertical, "Slide onto vertical"},
                             {SlideOffVertical, "Slide off vertical"},
                             {WipeHorizontal, "Wipe horizontal"},
                             {WipeVertical, "Wipe vertical"},
                             {ZoomIn, "Zoom in"},
                             {ZoomFadeIn, "Zoom and fade in"},
                             {ZoomOut, "Zoom out"},
                             {ZoomFadeOut, "Zoom and fade out"},
                             {FlipHorizontal, "Flip horizontal"},
                             {FlipVertical, "Flip vertical"},
                             {Book, "Book"},
                             {Random, "Random"}})
        .When([](const S& s) { return s.Effect != None; })
        .Check(&S::Reverse, "Reverse the direction")
        .ShownWhen(HasDirection)
        .Number(&S::Duration, {.Label = "Duration", .Unit = "seconds"})
        .Choice(&S::EasingFunction,
                {{Easing::None, "None"},
                 {Easing::Quadratic, "Quadratic"},
                 {Easing::Cubic, "Cubic"},
                 {Easing::Quartic, "Quartic"},
                 {Easing::Elastic, "Elastic"},
                 {Easing::Bounce, "Bounce"},
                 {Easing::Back, "Back"},
                 {Easing::Random, "Random"}},
                "Easing")
        .Choice(&S::EasingMode,
                {{Mode::Out, "Ease out"},
                 {Mode::In, "Ease in"},
                 {Mode::InOut, "Ease in and out"},
                 {Mode::Random, "Random"}},
                "Where to ease")
        .ShownWhen([](const S& s) { return s.EasingFunction != Easing::None; });
}

/// A kind of zoom, times a factor.
void AddZoomRow(SettingsForm& form, const QString& label, Binding<std::optional<InitialImageZoomOption>> base,
                NumberBinding factor) {
    // The empty value comes first and stands for following the general zoom setting. The loop then
    // wraps each ordinary zoom option in an optional, so the list is one longer than
    // InitialZoomOptions.
    Options<std::optional<InitialImageZoomOption>> options{{std::nullopt, "Match initial zoom setting"}};
    for (const auto& [value, name] : InitialZoomOptions())
        options.push_back({value, name});
    // MakeChoice and MakeNumber hand back the controls, so that AddLine can put them on one line
    // with the sign between them.
    auto* list = form.MakeChoice(std::move(base), options);
    // The line has one visible label for two controls, so each gets its own name for screen
    // readers: "Zoom from" for the list and "Zoom from factor" for the box.
    list->setAccessibleName(label);
    NumberBox* box = form.MakeNumber(std::move(factor), {.Label = label + " factor"});
    box->SetWidthInDigits(5);
    form.AddLine({list, new Label("×"), box}, label);
}

/// The limit holds for zooming in and out alike, so it is kept as a factor of at least 1.
std::optional<double> AsZoomSpeed(double factor) {
    // Values up to the minimum become empty, which is no limit. The minimum must not be negative,
    // or a 0 could reach the division below.
    if (factor <= InBetweenTransitionSettings::MinExtraZoomFactor)
        return std::nullopt;
    // Shrinking to half counts as fast as doubling: 0.5 gives max(0.5, 2) = 2, and 2 gives max(2,
    // 0.5) = 2.
    return std::max(factor, 1 / factor);
}

void AddInBetweenGroup(SettingsForm& form) {
    using S = InBetweenTransitionSettings;
    using Effect = InBetweenTransitionEffect;
    form.Group(SettingsGroup::InBetweenTransitionSettings, "Zoom and pan effect",
               {.HelpTip = "SettingsInBetweenEffect"})
        .ShownWhen(&SessionSettings::ShowSlideshowInBetweenTransition)
        .Choice(&S::Effect, {{Effect::None, "None"},
                             {Effect::ZoomInOrOut, "Zoom in or out"},
                             {Effect::PanZoomedImage, "Pan zoomed image"},
                             {Effect::Random, "Random"}});

    // Random may pick either effect, so it shows both this block and the one for panning. The End
    // after the speed limit closes this block; without it the panning rows would also fall under
    // this condition and be hidden for PanZoomedImage.
    form.When([](const S& s) { return s.Effect == Effect::ZoomInOrOut || s.Effect == Effect::Random; });
    AddZoomRow(form, "Zoom from", &S::StartZoomBaseOption, &S::StartExtraZoomFactor);
    AddZoomRow(form, "Zoom to", &S::EndZoomBaseOption, &S::EndExtraZoomFactor);
    form.Number(NumberBinding(&S::MaxZoomFactorSpeed).Normalized(AsZoomSpeed), {.Label = "Fastest zoom",
                                                                                .Unit = "× per second",
                                                                                .Placeholder = "No limit",
                                                                                .OnInvalid = InvalidNumber::Clear})
        .End();

    using enum InBetweenTransitionPanDirection;
    form.When([](const S& s) { return s.Effect == Effect::PanZoomedImage || s.Effect == Effect::Random; });
    AddZoomRow(form, "Zoom while panning", &S::PanZoomBaseOption, &S::PanExtraZoomFactor);
    form.Choice(&S::PanDirection,
                {{TopLeftToBottomRight, "Top left to bottom right"},
                 {BottomRightToTopLeft, "Bottom right to top left"},
                 {TopRightToBottomLeft, "Top right to bottom left"},
                 {BottomLeftToTopRight, "Bottom left to top right"},
                 {LeftToRightOrTopToBottom, "Left to right or top to bottom"},
                 {RightToLeftOrTopToBottom, "Right to left or top to bottom"},
                 {LeftToRightOrBottomToTop, "Left to right or bottom to top"},
                 {RightToLeftOrBottomToTop, "Right to left or bottom to top"},
                 {LeftToRight, "Left to right"},
                 {RightToLeft, "Right to left"},
                 {TopToBottom, "Top to bottom"},
                 {BottomToTop, "Bottom to top"},
                 {Random, "Random"}},
                "Pan direction");
    // Unlike the zoom speed, a 0 is kept as a real limit: -1 becomes empty, 0 stays 0. The
    // explicit optional is needed because nullopt and a plain double have no common type for the
    // conditional expression.
    const auto noneIfNegative = [](double speed) { return speed < 0 ? std::nullopt : std::optional(speed); };
    AddScreenLengthRow(
        form, NumberBinding(&S::MaxPanSpeed).Normalized(noneIfNegative), &S::MaxPanSpeedUnits,
        {.Label = "Fastest pan, per second", .Placeholder = "No limit", .OnInvalid = InvalidNumber::Clear});
    // Closes the panning block, so the checkboxes that follow do not depend on the chosen effect.
    form.End();

    // The closing condition applies to the note alone, which shows once either animated images or
    // videos are included.
    form.Check(&S::UseMaxPanSpeedToLimitZoom, "Zoom less rather than pan too fast")
        .Check(&S::StartWithMainTransition, "Start during the transition, not after it")
        .Check(&S::ApplyToAminatedImages, "Also for animated images")
        .Check(&S::ApplyToVideos, "Also for videos")
        .Note("The movement is timed by the slideshow's time per picture, so it can end before an animation or a "
              "video does.")
        .ShownWhen([](const S& s) { return s.ApplyToAminatedImages || s.ApplyToVideos; });
}

} // namespace

SettingsPanelTransitions::SettingsPanelTransitions(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using Show = ShowTransitionOption;
    Group(SettingsGroup::ShowTransition, "Animate the change of picture", {.HelpTip = "SettingsShowTransition"})
        .Choice(&SessionSettings::ShowTransition, {{Show::Never, "Never"},
                                                   {Show::TimedChange, "On timed change"},
                                                   {Show::Sideshow, "When playing slideshow"},
                                                   {Show::Always, "Always"}});
    AddTransitionGroup(*this);

    using enum TransitionToBlankOption;
    Group(SettingsGroup::TransitionToBlank, "Blank screen between pictures", {.HelpTip = "SettingsTransitionToBlank"})
        .ShownWhen(HasTransitions)
        .Choice(&SessionSettings::TransitionToBlank,
                {{Never, "Never"}, {OnNext, "On next"}, {OnNextPrevious, "On next and previous"}});

    // The switch has a group of its own because the next group is hidden as a whole while it is
    // off; inside that group it could not be switched on again.
    Group(SettingsGroup::ShowSlideshowInBetweenTransition, "Movement during a slideshow")
        .Check(&SessionSettings::ShowSlideshowInBetweenTransition, "Slowly zoom or pan each picture");
    AddInBetweenGroup(*this);
}

} // namespace Vistaloom
