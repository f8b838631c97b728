/*
 * Works out how the two pictures of a transition are to be painted at a given moment, as opacity,
 * transform and clip, and paints nothing itself. FromSettings settles once what was left to
 * chance, so a stored Transition keeps the same motion for its whole run. SceneAt looks up the
 * effect's row, eases the two times, and passes them with the view's measures to the row's
 * function. Those functions keep no state, so moments can be asked for in any order.
 */
#include "MainImageComponent/Transitions/Transition.h"

#include "Platform/Random.h"

#include <QtMath>

namespace Vistaloom {

namespace {

using enum TransitionEffect;

/// What an effect's row is given.
struct Moment {
    double OutTime, InTime;
    /// The same two, eased.
    double Out, In;
    Vistaloom::Easing Easing;
    bool IsReversed;
    bool IsVertical;
    QSizeF View;
    QRectF Pictures;

    /// That fraction of a size, along the effect's axis and towards where the next picture comes from.
    QPointF Along(QSizeF size, double fraction) const {
        return (IsVertical ? QPointF(0, size.height()) : QPointF(size.width(), 0)) *
               (IsReversed ? -fraction : fraction);
    }

    TransitionPose Moved(double fraction) const {
        const QPointF offset = Along(View, fraction);
        return {.Transform = QTransform::fromTranslate(offset.x(), offset.y())};
    }

    QTransform AboutCenter(const QTransform& transform) const {
        const auto toCenter = QTransform::fromTranslate(View.width() / 2, View.height() / 2);
        return toCenter.inverted() * transform * toCenter;
    }

    QTransform Zoomed(double progress) const {
        // Starts at 0.01, as a scale of 0 would make the matrix singular. Progress beyond 1 gives
        // more than full size.
        const double scale = std::lerp(0.01, 1.0, progress);
        return AboutCenter(QTransform::fromScale(scale, scale));
    }

    /// Turned about a line across the effect's axis, and seen in perspective; the far end comes towards the viewer.
    /// The line's distance from the centre, and the viewer's from the screen, are in lengths of the view.
    QTransform Turned(double degrees, double pivot, double depth) const {
        const double length = IsVertical ? View.height() : View.width();
        const double cosine = std::cos(qDegreesToRadians(degrees));
        // A point at distance d from the line is divided by 1 - d * nearing, which makes near
        // points larger. The divisor must stay above 0: a page turned about the view's edge
        // reaches d = 1 length, and at 90 degrees a depth of 1.5 leaves 1 - 1 / 1.5 = 1/3.
        const double nearing = std::sin(qDegreesToRadians(degrees)) / (depth * length);
        const QTransform turn(cosine, 0, -nearing, 0, 1, 0, (1 - cosine) * pivot * length, 0,
                              1 + nearing * pivot * length);
        // Exchanges x and y and is its own inverse, so the horizontal turn serves for the vertical
        // one too.
        const QTransform swapAxes(0, 1, 1, 0, 0, 0);
        return AboutCenter(IsVertical ? swapAxes * turn * swapAxes : turn);
    }
};

TransitionScene Fade(const Moment& at) {
    // The previous picture stays opaque beneath; with both at half opacity, the background would
    // show through.
    return {{}, {at.In}};
}

TransitionScene FadeThroughBackground(const Moment& at) {
    return {{1 - at.Easing.Ease(std::min(2 * at.OutTime, 1.0))}, {at.Easing.Ease(std::max(2 * at.OutTime - 1, 0.0))}};
}

TransitionScene Slide(const Moment& at) {
    return {at.Moved(-at.Out), at.Moved(1 - at.In)};
}

TransitionScene Cover(const Moment& at) {
    return {{}, at.Moved(1 - at.In)};
}

TransitionScene Uncover(const Moment& at) {
    return {at.Moved(-at.Out), {}, true};
}

// Going back undoes what going forward did.
TransitionScene SlideOn(const Moment& at) {
    return at.IsReversed ? Uncover(at) : Cover(at);
}

TransitionScene SlideOff(const Moment& at) {
    return at.IsReversed ? Cover(at) : Uncover(at);
}

TransitionScene Wipe(const Moment& at) {
    // The clip moves while the picture stands still: at In 0.25 it is shifted by three quarters of
    // the size, so just the quarter on the incoming side shows.
    return {{}, {.Clip = at.Pictures.translated(at.Along(at.Pictures.size(), 1 - at.In))}};
}

TransitionScene Grow(const Moment& at) {
    return {{}, {1, at.Zoomed(at.In)}};
}

TransitionScene GrowAndFade(const Moment& at) {
    // Opacity follows the plain time, which stays within 0 and 1 where In may overshoot.
    return {{}, {at.InTime, at.Zoomed(at.In)}};
}

TransitionScene Shrink(const Moment& at) {
    return {{1, at.Zoomed(1 - at.Out)}, {}, true};
}

TransitionScene ShrinkAndFade(const Moment& at) {
    return {{1 - at.OutTime, at.Zoomed(1 - at.Out)}, {}, true};
}

TransitionScene Flip(const Moment& at) {
    const double halfTurn = at.IsReversed ? -180 : 180;
    // The swap belongs where Out is one half: the pictures then stand at 90 and -90 degrees, the
    // cosine is 0, and both are a mere line.
    const bool hasSwitched = at.OutTime >= at.Easing.HalfTime();
    return {{hasSwitched ? 0.0 : 1.0, at.Turned(halfTurn * at.Out, 0, 1)},
            {hasSwitched ? 1.0 : 0.0, at.Turned(halfTurn * (at.Out - 1), 0, 1)},
            true};
}

TransitionScene TurnPage(const Moment& at) {
    // Forward, the old page turns from 0 to 90 degrees about the left edge and uncovers the new
    // one; back, the new page turns from 90 to 0 over the old.
    const TransitionPose page{1, at.Turned(90 * (at.IsReversed ? 1 - at.Out : at.Out), -0.5, 1.5)};
    return at.IsReversed ? TransitionScene{{}, page} : TransitionScene{page, {}, true};
}

enum Trait { Vertical = 1, StartsAtOnce = 2, SuitsOvershoot = 4 };

struct Row {
    TransitionEffect Effect;
    TransitionScene (*Scene)(const Moment&);
    int Traits = 0;
};

// RowOf falls back on the first row, and a Random effect draws from all of them, so a new row
// joins that draw too.
constexpr Row rows[] = {
    {CrossFade, Fade},
    {FadeOutIn, FadeThroughBackground},
    {SlideHorizontal, Slide, SuitsOvershoot},
    {SlideOnHorizontal, SlideOn, SuitsOvershoot},
    {SlideOffHorizontal, SlideOff, SuitsOvershoot},
    {SlideVertical, Slide, Vertical | SuitsOvershoot},
    {SlideOnVertical, SlideOn, Vertical | SuitsOvershoot},
    {SlideOffVertical, SlideOff, Vertical | SuitsOvershoot},
    {WipeHorizontal, Wipe},
    {WipeVertical, Wipe, Vertical},
    {ZoomIn, Grow, StartsAtOnce | SuitsOvershoot},
    {ZoomFadeIn, GrowAndFade, StartsAtOnce | SuitsOvershoot},
    {ZoomOut, Shrink, StartsAtOnce},
    {ZoomFadeOut, ShrinkAndFade, StartsAtOnce},
    {FlipHorizontal, Flip, StartsAtOnce},
    {FlipVertical, Flip, Vertical | StartsAtOnce},
    {Book, TurnPage, StartsAtOnce},
};

const Row& RowOf(TransitionEffect effect) {
    const auto* row = std::ranges::find(rows, effect, &Row::Effect);
    return row != std::end(rows) ? *row : rows[0];
}

TransitionEasingFunction RandomFunctionFor(const Row& row) {
    using Function = TransitionEasingFunction;
    std::vector functions{Function::None, Function::Quadratic, Function::Cubic, Function::Quartic};
    if (row.Traits & SuitsOvershoot)
        functions.insert(functions.end(), {Function::Elastic, Function::Bounce, Function::Back});
    return PickRandom(functions);
}

TransitionEasingMode RandomModeFor(TransitionEffect effect, TransitionEasingFunction function) {
    using Function = TransitionEasingFunction;
    using Mode = TransitionEasingMode;
    const bool overshoots = function == Function::Elastic || function == Function::Bounce || function == Function::Back;
    // An overshoot at the start of a zoom would take the progress below 0: at -0.1 the scale is
    // 0.01 - 0.099 = -0.089, a mirrored picture. Mode Out has it at the end. Book meets Bounce
    // here when the settings name that function, as its row doesn't offer it to the draw.
    if ((overshoots && (effect == ZoomIn || effect == ZoomFadeIn)) || (effect == Book && function == Function::Bounce))
        return Mode::Out;
    return PickRandom(std::array{Mode::Out, Mode::In, Mode::InOut});
}

} // namespace

Transition Transition::FromSettings(const TransitionSettings& settings, bool isReversed) {
    // The order matters: the functions on offer depend on the row, and the modes on the function.
    // What the settings name outright is kept, even where a draw would leave it out.
    const Row row = settings.Effect == Random ? PickRandom(rows) : RowOf(settings.Effect);
    Vistaloom::Easing easing{settings.EasingFunction, settings.EasingMode};
    if (easing.Function == TransitionEasingFunction::Random)
        easing.Function = RandomFunctionFor(row);
    if (easing.Mode == TransitionEasingMode::Random)
        easing.Mode = RandomModeFor(row.Effect, easing.Function);
    return {row.Effect, easing, std::max(settings.Duration, 0.0), isReversed};
}

bool Transition::WaitsForIncoming() const {
    return !(RowOf(Effect).Traits & StartsAtOnce);
}

TransitionScene Transition::SceneAt(double outTime, double inTime, QSizeF view, QRectF pictures) const {
    const Row& row = RowOf(Effect);
    return row.Scene({outTime, inTime, Easing.Ease(outTime), Easing.Ease(inTime), Easing, IsReversed,
                      bool(row.Traits & Vertical), view, pictures});
}

} // namespace Vistaloom
