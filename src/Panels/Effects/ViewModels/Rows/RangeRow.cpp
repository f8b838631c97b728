/*
 * Edits two numbers of an effect as one range, holding them both in view units and in the effect's
 * units. Text and slider input end in SetRange, which stores both ends together, marks the range
 * as touched and reports the edit once. Loads share Store with edits but put the exact effect
 * numbers back afterwards and clear the mark.
 */
#include "Panels/Effects/ViewModels/Rows/RangeRow.h"

#include "Platform/NumberText.h"

namespace Vistaloom {

RangeRow::RangeRow(EffectViewModelBase& owner, RangeRowSpec spec, Listing listing)
    : EffectViewModelRow(owner, listing),
      spec(spec),
      startParameter(RequireParameter(owner.Descriptor(), spec.Start)),
      endParameter(RequireParameter(owner.Descriptor(), spec.End)),
      defaultStart(std::get<double>(startParameter.Default())),
      defaultEnd(std::get<double>(endParameter.Default())) {}

void RangeRow::Store(double newStart, double newEnd, bool fromSlider) {
    start = newStart;
    // A pair given in the wrong order collapses onto its start: 5 and 3 become 5 and 5.
    end = std::max(newStart, newEnd);
    effectStart = start / spec.Factor;
    effectEnd = end / spec.Factor;
    const QStringView pattern = fromSlider ? spec.SliderPattern : u"0.#####";
    startText = FormatNumber(start, pattern);
    endText = FormatNumber(end, pattern);
    NotifyChanged();
}

void RangeRow::SetRange(double newStart, double newEnd, bool fromSlider) {
    if (!std::isfinite(newStart) || !std::isfinite(newEnd) || (newStart == start && newEnd == end) || isSetting)
        return;
    isSetting = true;
    Store(newStart, newEnd, fromSlider);
    isTouched = true;
    isSetting = false;
    NotifyEffectUpdated();
}

void RangeRow::SetSliderValues(double startPosition, double endPosition) {
    const auto value = [this](double position) { return spec.Mapping ? spec.Mapping->Mapped(position) : position; };
    SetRange(value(startPosition), value(endPosition), true);
}

void RangeRow::SetStartText(const QString& text) {
    if (text == startText)
        return;
    if (const auto typed = ParseDouble(text); typed && *typed != start)
        SetRange(*typed, std::max(*typed, end));
    else
        NotifyChanged();
}

void RangeRow::SetEndText(const QString& text) {
    if (text == endText)
        return;
    // Typing 2 as the end of a range from 5 to 8 gives 2 to 2, because the start is lowered along
    // with it.
    if (const auto typed = ParseDouble(text); typed && *typed != end)
        SetRange(std::min(*typed, start), *typed);
    else
        NotifyChanged();
}

bool RangeRow::ResetIsEnabled() const {
    // The default is recognised in view units or in effect units, since conversion by the factor
    // may round one of them.
    const bool isDefault =
        (start == DefaultStart() && end == DefaultEnd()) || (effectStart == defaultStart && effectEnd == defaultEnd);
    return !isDefault;
}

void RangeRow::SetScale(double factor, QStringView sliderPattern,
                        std::optional<EffectNonUniformSliderMapping> mapping) {
    // Nothing is recalculated here: the effect numbers keep their old values until the next edit
    // or load.
    spec.Factor = factor;
    spec.SliderPattern = sliderPattern;
    spec.Mapping = mapping;
}

void RangeRow::LoadNumbers(double newStart, double newEnd) {
    newStart = std::isfinite(newStart) ? newStart : defaultStart;
    newEnd = std::isfinite(newEnd) ? newEnd : defaultEnd;
    Store(newStart * spec.Factor, newEnd * spec.Factor, false);
    // Overrides the quotients from Store, which may differ by rounding. A loaded end below its
    // start also survives here, although the view shows it raised.
    effectStart = newStart;
    effectEnd = newEnd;
    isTouched = false;
}

void RangeRow::Load(const IEffectData& effect) {
    LoadNumbers(std::get<double>(startParameter.Get(effect)), std::get<double>(endParameter.Get(effect)));
}

void RangeRow::Write(IEffectData& effect) const {
    startParameter.Set(effect, effectStart);
    endParameter.Set(effect, effectEnd);
}

} // namespace Vistaloom
