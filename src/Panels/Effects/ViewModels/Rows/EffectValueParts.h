// The numbers inside a parameter's value: a number is one part, a vector or a size two to four.
#pragma once

#include "Imaging/Effects/EffectParameter.h"

namespace Vistaloom {

/// How a parameter's number is stored, which decides its precision and how it is rounded.
enum class EffectNumberType { Double, Float, Int32, UInt32 };

namespace EffectValueParts {

/// The part of X and Y that stands for both: X when they are equal, else their mean. Writing it sets both.
inline constexpr int MeanOfXY = -1;

/// NaN when the value has no such number.
double Get(const EffectValue& value, int part);
/// Casts the number to the part's type.
void Set(EffectValue& value, int part, double number);
EffectNumberType TypeOf(const EffectValue& value);

} // namespace EffectValueParts

} // namespace Vistaloom
