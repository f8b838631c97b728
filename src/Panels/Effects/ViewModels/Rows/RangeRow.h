// A range of two numbers of an effect, start and end, set together: the end is never below the start. Typed values
// outside the slider's reach stay as typed.
#pragma once

#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

struct RangeRowSpec {
    std::string_view Start;
    std::string_view End;
    double Factor = 1;
    QStringView SliderPattern = u"0.#####";
    std::optional<EffectNonUniformSliderMapping> Mapping;
};

class RangeRow : public EffectViewModelRow {
public:
    RangeRow(EffectViewModelBase& owner, RangeRowSpec spec, Listing listing = Listed);

    double Start() const { return start; }
    double End() const { return end; }
    const QString& StartText() const { return startText; }
    const QString& EndText() const { return endText; }
    /// Holds the end at the start or above. Values from a slider have the slider's text.
    void SetRange(double newStart, double newEnd, bool fromSlider = false);
    /// A start beyond the end moves the end too.
    void SetStartText(const QString& text);
    /// An end below the start moves the start too.
    void SetEndText(const QString& text);
    /// Both thumbs of a range slider.
    void SetSliderValues(double startPosition, double endPosition);
    double StartSliderValue() const { return ToSlider(start); }
    double EndSliderValue() const { return ToSlider(end); }

    double DefaultStart() const { return defaultStart * spec.Factor; }
    double DefaultEnd() const { return defaultEnd * spec.Factor; }
    bool ResetIsEnabled() const;
    void Reset() { SetRange(DefaultStart(), DefaultEnd()); }

    /// The numbers written into the effect.
    double EffectStart() const { return effectStart; }
    double EffectEnd() const { return effectEnd; }
    bool IsTouched() const { return isTouched; }

    /// A kind whose units change (the clamp's) sets the factor and the slider here; the range keeps its view values.
    void SetScale(double factor, QStringView sliderPattern, std::optional<EffectNonUniformSliderMapping> mapping);
    /// Takes numbers in the effect's units; those that are not finite give way to the defaults.
    void LoadNumbers(double newStart, double newEnd);

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;

private:
    void Store(double newStart, double newEnd, bool fromSlider);
    double ToSlider(double value) const { return spec.Mapping ? spec.Mapping->Unmapped(value) : value; }

    RangeRowSpec spec;
    const EffectParameter& startParameter;
    const EffectParameter& endParameter;
    double defaultStart;
    double defaultEnd;
    double start = 0;
    double end = 0;
    double effectStart = 0;
    double effectEnd = 0;
    QString startText = QStringLiteral("0");
    QString endText = QStringLiteral("0");
    bool isSetting = false;
    bool isTouched = false;
};

} // namespace Vistaloom
