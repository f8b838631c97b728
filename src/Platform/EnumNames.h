// The names of an enumeration's members, found at compile time, so that nobody keeps a second list of them.
// Works for scoped enumerations, and sees the values from -1 to 127.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Vistaloom {

template <class E>
struct EnumName {
    E Value{};
    std::string_view Name;
};

namespace EnumNamesDetail {

inline constexpr int First = -1;
inline constexpr int Count = 129;

/// The compiler spells this function as "... Value = Scope::Name]", or as "... Value = (Scope)5]" for a nameless value.
template <auto Value>
consteval std::string_view NameOf() {
    std::string_view text = __PRETTY_FUNCTION__;
    text.remove_prefix(text.find("Value = "));
    text = text.substr(0, text.find_first_of(";]"));
    text.remove_prefix(text.find_last_of(":) ") + 1);
    return text[0] == '-' || (text[0] >= '0' && text[0] <= '9') ? std::string_view() : text;
}

template <class E, int... Index>
consteval auto Collect(std::integer_sequence<int, Index...>) {
    constexpr std::array all{EnumName<E>{static_cast<E>(First + Index), NameOf<static_cast<E>(First + Index)>()}...};
    constexpr auto isNamed = [](const EnumName<E>& row) { return !row.Name.empty(); };
    std::array<EnumName<E>, std::count_if(all.begin(), all.end(), isNamed)> named;
    std::copy_if(all.begin(), all.end(), named.begin(), isNamed);
    return named;
}

template <class E>
inline constexpr auto Table = Collect<E>(std::make_integer_sequence<int, Count>());

} // namespace EnumNamesDetail

/// In order of value. The argument only selects the type; an enumeration with larger values declares its own overload.
template <class E>
    requires std::is_enum_v<E>
constexpr std::span<const EnumName<E>> EnumNames(E) {
    return EnumNamesDetail::Table<E>;
}

/// Empty for a value that has no name.
template <class E>
constexpr std::string_view GetEnumName(E value) {
    for (const auto& row : EnumNames(value))
        if (row.Value == value)
            return row.Name;
    return {};
}

template <class E>
constexpr bool IsEnumDefined(E value) {
    return !GetEnumName(value).empty();
}

} // namespace Vistaloom
