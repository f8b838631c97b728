#include "Panels/Effects/ViewModels/Rows/EffectValueParts.h"

namespace Vistaloom::EffectValueParts {

namespace {

float* PartOf(Vector2& v, int part) {
    return part == 0 ? &v.X : part == 1 ? &v.Y : nullptr;
}
float* PartOf(Vector3& v, int part) {
    return part == 0 ? &v.X : part == 1 ? &v.Y : part == 2 ? &v.Z : nullptr;
}
float* PartOf(Vector4& v, int part) {
    return part == 0 ? &v.X : part == 1 ? &v.Y : part == 2 ? &v.Z : part == 3 ? &v.W : nullptr;
}
float* PartOf(Size& v, int part) {
    return part == 0 ? &v.Width : part == 1 ? &v.Height : nullptr;
}

template <class T>
concept HasParts = requires(T v) { PartOf(v, 0); };

} // namespace

double Get(const EffectValue& value, int part) {
    return std::visit(
        [part](auto held) -> double {
            using T = decltype(held);
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
                return static_cast<double>(held);
            } else if constexpr (HasParts<T>) {
                if (part == MeanOfXY) {
                    const double x = *PartOf(held, 0), y = *PartOf(held, 1);
                    return x == y ? x : (x + y) * 0.5;
                }
                const float* number = PartOf(held, part);
                return number ? *number : std::numeric_limits<double>::quiet_NaN();
            } else {
                return std::numeric_limits<double>::quiet_NaN();
            }
        },
        value);
}

void Set(EffectValue& value, int part, double number) {
    std::visit(
        [&](auto& held) {
            using T = std::remove_reference_t<decltype(held)>;
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
                held = static_cast<T>(number);
            } else if constexpr (HasParts<T>) {
                if (part == MeanOfXY) {
                    *PartOf(held, 0) = static_cast<float>(number);
                    *PartOf(held, 1) = static_cast<float>(number);
                } else if (float* target = PartOf(held, part)) {
                    *target = static_cast<float>(number);
                }
            }
        },
        value);
}

EffectNumberType TypeOf(const EffectValue& value) {
    if (std::holds_alternative<double>(value))
        return EffectNumberType::Double;
    if (std::holds_alternative<std::int32_t>(value))
        return EffectNumberType::Int32;
    if (std::holds_alternative<std::uint32_t>(value))
        return EffectNumberType::UInt32;
    return EffectNumberType::Float;
}

} // namespace Vistaloom::EffectValueParts
