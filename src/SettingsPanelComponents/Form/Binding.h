// How the rows of a form reach into the settings. Each of these is usually written as a pointer to a member of any
// settings record, and as functions where a row is more than one field.
#pragma once

#include "Settings/Tables/Setting.h"

#include <functional>

namespace Vistaloom {

/// Calls `function` with whichever record it takes: the AppSettings, their session part, or a record within that.
template <class Function, class Settings>
decltype(auto) CallWithRecord(const Function& function, Settings& settings) {
    auto& session = settings.SavedSessionSettings;
    const auto callWithFirstFitting = [&](const auto& self, auto& record, auto&... others) -> decltype(auto) {
        if constexpr (std::is_invocable_v<const Function&, decltype(record)>)
            return std::invoke(function, record);
        else
            return self(self, others...);
    };
    return callWithFirstFitting(callWithFirstFitting, settings, session, session.TransitionSettings,
                                session.InBetweenTransitionSettings, session.ThumbnailViewSettings,
                                session.CaptionSettings, session.ClockSettings, session.VideoSettings,
                                session.MultiFrameImageSettings, session.EffectsSettings,
                                session.AdvancedSelectSettings, settings.QuickAccessListSettings);
}

/// Something that follows from the settings: a member, or a function of one record.
template <class T>
class Derived {
public:
    template <class Function>
    Derived(Function function)
        : get([function](const AppSettings& settings) -> T { return CallWithRecord(function, settings); }) {}

    T operator()(const AppSettings& settings) const { return get(settings); }

private:
    std::function<T(const AppSettings&)> get;
};

using Condition = Derived<bool>;

/// A value that a row shows and edits. `Set` runs only for the user's edits, so it is the place for side effects.
template <class T>
struct Binding {
    std::function<T(const AppSettings&)> Get;
    std::function<void(AppSettings&, T)> Set;

    Binding(decltype(Get) get, decltype(Set) set) : Get(std::move(get)), Set(std::move(set)) {}
    Binding(Setting<T> setting)
        : Get([setting](const AppSettings& settings) { return setting.In(settings); }),
          Set([setting](AppSettings& settings, T value) { setting.In(settings) = std::move(value); }) {}
    template <class Record>
    Binding(T Record::* member) : Binding(Setting<T>(member)) {}

    /// The same, with a function of one record that runs after each edit.
    template <class Function>
    Binding Then(Function effect) const {
        return {Get, [set = Set, effect](AppSettings& settings, T value) {
                    set(settings, std::move(value));
                    CallWithRecord(effect, settings);
                }};
    }
};

/// A check box for a setting that has two values of interest.
template <class T>
Binding<bool> Switch(std::type_identity_t<Binding<T>> binding, T on, T off) {
    return {[=](const AppSettings& settings) { return binding.Get(settings) == on; },
            [=](AppSettings& settings, bool isOn) { binding.Set(settings, isOn ? on : off); }};
}

/// A number of any type, optional or not, with the limits of its row in the settings tables.
struct NumberBinding : Binding<std::optional<double>> {
    Vistaloom::Limits Limits;
    bool IsWhole = false;
    bool IsOptional = false;

    NumberBinding(decltype(Get) get, decltype(Set) set) : Binding(std::move(get), std::move(set)) {}

    template <class T>
    NumberBinding(Setting<T> setting)
        : Binding([setting](const AppSettings& settings) { return std::optional<double>(setting.In(settings)); },
                  [setting](AppSettings& settings, std::optional<double> value) {
                      setting.In(settings) = value ? T(static_cast<Plain<T>>(*value)) : T();
                  }),
          Limits(setting.Limits()),
          IsWhole(std::is_integral_v<Plain<T>>),
          IsOptional(!std::is_arithmetic_v<T>) {
        Limits.Min = std::max<double>(Limits.Min, std::numeric_limits<Plain<T>>::lowest());
        Limits.Max = std::min<double>(Limits.Max, std::numeric_limits<Plain<T>>::max());
    }
    template <class T, class Record>
    NumberBinding(T Record::* member) : NumberBinding(Setting<T>(member)) {}

    /// The same, with a rule of its own in place of the lower limit. The rule gives what is stored for what was typed.
    NumberBinding Normalized(std::function<std::optional<double>(double)> rule) const {
        NumberBinding result = *this;
        result.Limits.Min = -Limits.Max;
        result.Set = [set = Set, rule](AppSettings& settings, std::optional<double> value) {
            set(settings, value ? rule(*value) : value);
        };
        return result;
    }

private:
    template <class T>
    using Plain = typename decltype(std::optional(std::declval<T>()))::value_type;
};

/// The rule of an optional limit, which zero or less removes.
inline std::optional<double> NoneUnlessPositive(double value) {
    return value > 0 ? std::optional(value) : std::nullopt;
}

} // namespace Vistaloom
