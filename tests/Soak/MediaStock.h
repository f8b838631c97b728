// Files of every supported type, whole or damaged: made on the spot, and read from VISTALOOM_SAMPLES if that is set.
#pragma once

#include <string>
#include <vector>

namespace Vistaloom::Testing {

class Dice;

struct StockFile {
    std::string Extension;
    std::string Content;
};

/// The stock begins with this many files that all differ.
constexpr std::size_t DistinctStockFiles = 17;

/// A type that cannot be made here, such as a camera's own raw format, has the content of a related one.
std::vector<StockFile> MakeMediaStock();

/// Cuts it short, or overwrites, drops or repeats some of it.
std::string Damage(std::string content, Dice& dice);

} // namespace Vistaloom::Testing
