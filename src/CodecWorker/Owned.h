// Ownership of the C libraries' objects.
#pragma once

#include <memory>

namespace Vistaloom {

/// Calls a library's function that takes either the pointer or its address.
template <auto Release>
struct Releaser {
    template <typename T>
    void operator()(T* object) const {
        if constexpr (std::is_invocable_v<decltype(Release), T*>)
            Release(object);
        else
            Release(&object);
    }
};

template <typename T, auto Release>
using Owned = std::unique_ptr<T, Releaser<Release>>;

} // namespace Vistaloom
