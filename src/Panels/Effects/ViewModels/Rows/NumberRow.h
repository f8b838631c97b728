// A number of an effect as an editor shows it: the value in the editor's units, its text twin, whether it can be
// reset, and its slider. Typed text and slider positions that are no finite number are refused; the value stays
// within its limits. What the user has not changed is written back exactly as it was loaded.
#pragma once

#include "Panels/Effects/ViewModels/EffectNonUniformSliderMapping.h"
#include "Panels/Effects/ViewModels/EffectViewModelBase.h"
#include "Panels/Effects/ViewModels/Rows/EffectValueParts.h"

#include <QString>

#include <functional>
#include <optional>

namespace Vistaloom {

/// How a parameter's number becomes the editor's: `number · Factor + Offset`, or degrees from radians.
struct NumberScale {
    double Factor = 1;
    double Offset = 0;
    bool FromRadians = false;

    static constexpr NumberScale Percent() { return {100}; }
    /// 1 is shown as 0 and 0 as -100.
    static constexpr NumberScale PercentChange() { return {100, -100}; }
    static constexpr NumberScale Degrees() { return {1, 0, true}; }
};

enum class NumberRowKind {
    Real,
    /// Written rounded half to even; the text shows the number written.
    Count,
    /// A count that wraps around 2³², and whose typed text is rounded at once.
    Seed,
};

struct NumberRowSpec {
    /// Empty for a number that the kind's own rules read and write, whose limits and default this record gives.
    std::string_view Parameter;
    /// For a vector or a size, which of its numbers; EffectValueParts::MeanOfXY for both.
    int Part = 0;
    NumberScale Scale;
    /// In the editor's units. Without them the parameter's limits apply, scaled.
    std::optional<double> Min;
    std::optional<double> Max;
    /// Typed, loaded and reset values.
    QStringView Pattern = u"0.#####";
    /// Values set from the slider.
    QStringView SliderPattern = u"0.#####";
    NumberRowKind Kind = NumberRowKind::Real;
    std::optional<EffectNonUniformSliderMapping> Mapping;
    /// In the effect's units, for a parameter whose default stands for something else, such as 0 for "none".
    std::optional<double> Default;
    /// Brings a value into its range before it is clamped, such as an angle into a turn.
    double (*Wrap)(double) = nullptr;
    /// The text of 0 is empty, and an emptied text sets 0.
    bool IsEmptyForZero = false;
};

class NumberRow : public EffectViewModelRow {
public:
    static constexpr double Unlimited = EffectParameter::Unlimited;

    NumberRow(EffectViewModelBase& owner, NumberRowSpec spec, Listing listing = Listed);

    /// The parameter's name, empty for a row without one.
    std::string_view Name() const { return spec.Parameter; }
    const EffectParameter& Parameter() const { return *parameter; }
    double Value() const { return value; }
    /// Clamps. Setting the value already held does nothing. A value from a slider has the slider's text.
    void SetValue(double newValue, bool fromSlider = false);
    const QString& Text() const { return text; }
    /// A number that differs from the value is set; anything else shows the value's text again.
    void SetText(const QString& newText);

    /// How many characters the longest text of a value within the limits has, such as 9 for "-99.99999".
    int LongestTextLength() const;

    double Minimum() const { return min; }
    double Maximum() const { return max; }
    void SetLimits(double minimum, double maximum);

    double SliderValue() const;
    void SetSliderValue(double position);
    double SliderMaximum() const { return spec.Mapping ? spec.Mapping->MaxValueUnmapped : max; }

    /// In the editor's units.
    double DefaultValue() const { return ToUi(defaultNumber); }
    bool ResetIsEnabled() const;
    void Reset();

    /// The number that is written into the effect, in its own units and precision.
    double EffectNumber() const { return number; }
    /// Takes a number in the effect's units, as a load does; one that is not finite gives way to the default.
    void LoadNumber(double effectNumber);
    /// Sets the value as an edit would, with the slider's text when `fromSlider`, but raises no EffectUpdated.
    void Assign(double newValue, bool fromSlider = false);

    /// For a kind whose default depends on a choice, such as the channel of a hue adjustment.
    void SetDefault(double effectNumber) { defaultNumber = effectNumber; }
    /// Runs after each edit, before EffectUpdated, for a kind's interlocks.
    std::function<void()> OnEdited;

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;

private:
    /// Sets the limits in the editor's units.
    void ApplyScale(NumberScale scale);
    double ToUi(double effectNumber) const;
    double FromUi(double uiValue) const;
    double Limit(double newValue) const;
    void Store(double newValue, bool fromSlider);
    double RoundForEffect(double effectNumber) const;
    QString Format(bool fromSlider) const;

    NumberRowSpec spec;
    const EffectParameter* parameter;
    EffectNumberType type = EffectNumberType::Double;
    double defaultNumber = 0;
    double min = -Unlimited;
    double max = Unlimited;
    double value = 0;
    double number = 0;
    QString text = QStringLiteral("0");
    bool isSetting = false;
};

/// A parameter of the kind, or a failure that the tests of every kind catch.
const EffectParameter& RequireParameter(const EffectDescriptor& descriptor, std::string_view name);

} // namespace Vistaloom
