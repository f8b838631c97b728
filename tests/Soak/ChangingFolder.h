// A folder of good and damaged media that other programs seem to be busy with.
#pragma once

#include "Soak/MediaStock.h"
#include "Support/TemporaryFolder.h"

namespace Vistaloom::Testing {

class ChangingFolder {
public:
    explicit ChangingFolder(Dice& dice);

    const std::filesystem::path& Path() const { return root.Path(); }
    /// Mostly a file, sometimes a folder or something that is not there.
    std::filesystem::path AnyItem();
    std::filesystem::path AnyFolder();

    /// Makes one change, often to the file that is `shown`, and says what it was.
    std::string Change(const std::filesystem::path& shown);

private:
    std::filesystem::path NewName(const std::string& extension);
    std::string AnyContent(const StockFile& file);
    void AddFiles(int count);
    /// Writes a whole file, making its folders if need be.
    void Write(const std::filesystem::path& file, const std::string& content);

    Dice& dice;
    const std::vector<StockFile> stock = MakeMediaStock();
    TemporaryFolder root;
    int names = 0;
};

} // namespace Vistaloom::Testing
