// A value and what it is called in a list, for drop-down lists and the view models behind them.
#pragma once

#include <QString>

#include <vector>

namespace Vistaloom {

/// A value, and what it is called in a list. With a null name it is a dividing line, which repeats the value above.
template <class T>
struct Option {
    T Value;
    QString Name;
};

template <class T>
using Options = std::vector<Option<T>>;

} // namespace Vistaloom
