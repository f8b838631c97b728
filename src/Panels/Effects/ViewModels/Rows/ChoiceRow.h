// A parameter chosen from a list. A value that the list lacks loads as no choice, and then the
// default is written; a value that the user has not changed is written back as it was loaded.
#pragma once

#include "Foundation/Option.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

#include <algorithm>

namespace Vistaloom {

namespace ChoiceRowDetail {

template <class T>
T FromEffectValue(const EffectValue& value) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(std::get<std::int32_t>(value));
    else
        return std::get<T>(value);
}

template <class T>
EffectValue ToEffectValue(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return EffectValue(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(value));
    else
        return EffectValue(value);
}

/// Whether a list's value stands for what an effect holds. A colour space names its built-in space only as such.
template <class T>
bool Matches(const T& item, const T& held) {
    if constexpr (requires { held.BuiltInColorSpace; })
        return item.Option == held.Option &&
               (held.Option != decltype(held.Option)::BuiltIn || item.BuiltInColorSpace == held.BuiltInColorSpace);
    else
        return item == held;
}

} // namespace ChoiceRowDetail

template <class T>
class ChoiceRow : public EffectViewModelRow {
public:
    ChoiceRow(EffectViewModelBase& owner, std::string_view parameterName, Options<T> options, Listing listing = Listed)
        : EffectViewModelRow(owner, listing),
          parameter(RequireParameter(owner.Descriptor(), parameterName)),
          items(std::move(options)) {}

    const Options<T>& Items() const { return items; }
    /// Nothing while no item is chosen.
    const std::optional<T>& Value() const { return chosen; }
    /// A value that the list lacks chooses nothing.
    void Choose(std::optional<T> value) {
        if (value && !Find(*value))
            value.reset();
        if (value == chosen)
            return;
        const std::optional<T> previous = std::exchange(chosen, value);
        loaded.reset();
        NotifyChanged();
        const auto block = owner.BlockOnEffectUpdated();
        if (OnChosen)
            OnChosen(previous);
        NotifyEffectUpdated(AssetsChanged ? AssetsChanged() : false);
    }
    /// What is written: the choice, or the default.
    T EffectiveValue() const {
        return loaded ? *loaded : chosen ? *chosen : ChoiceRowDetail::FromEffectValue<T>(parameter.Default());
    }

    /// A kind's interlock, run after a choice and before EffectUpdated, with the choice before it.
    std::function<void(const std::optional<T>& previous)> OnChosen;
    /// Whether the new choice changes the effect's assets.
    std::function<bool()> AssetsChanged;

    void Load(const IEffectData& effect) override {
        LoadValue(ChoiceRowDetail::FromEffectValue<T>(parameter.Get(effect)));
    }
    void LoadValue(const T& held) {
        const Option<T>* item = Find(held);
        loaded = item ? std::optional(held) : std::nullopt;
        if (item ? chosen != item->Value : chosen.has_value()) {
            chosen = item ? std::optional(item->Value) : std::nullopt;
            NotifyChanged();
        }
    }
    void Write(IEffectData& effect) const override {
        parameter.Set(effect, ChoiceRowDetail::ToEffectValue(EffectiveValue()));
    }

private:
    const Option<T>* Find(const T& held) const {
        const auto found = std::ranges::find_if(items, [&](const Option<T>& item) {
            return !item.Name.isNull() && ChoiceRowDetail::Matches(item.Value, held);
        });
        return found != items.end() ? &*found : nullptr;
    }

    const EffectParameter& parameter;
    Options<T> items;
    std::optional<T> chosen;
    /// What the effect held, while the user has not chosen since.
    std::optional<T> loaded;
};

} // namespace Vistaloom
