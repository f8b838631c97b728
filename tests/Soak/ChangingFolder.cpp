/*
 * Keeps a temporary folder of media files in flux. The constructor fills it, and each call to
 * Change makes one random alteration and returns a short text that says which. Paths come from
 * AnyFolder, AnyItem and NewName, contents from the stock, about one in three of them damaged.
 * Choices are drawn from the caller's Dice, which is held by reference and has to outlive this
 * object.
 */
#include "Soak/ChangingFolder.h"

#include "Foundation/FileHelper.h"
#include "Soak/Soak.h"

namespace Vistaloom::Testing {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t UsualFileCount = 40;

} // namespace

ChangingFolder::ChangingFolder(Dice& dice) : dice(dice) {
    AddFiles(UsualFileCount);
}

fs::path ChangingFolder::AnyFolder() {
    return root / dice.Pick({"photos", "photos", "photos", "photos", "photos/trip", "other"});
}

fs::path ChangingFolder::AnyItem() {
    const fs::path folder = AnyFolder();
    std::error_code isGone;
    std::vector<fs::path> items(fs::directory_iterator(folder, isGone), {});
    // Directory order is unspecified; once sorted, the same roll picks the same item.
    std::ranges::sort(items);
    // With these two the list is never empty, even if the folder is gone.
    items.insert(items.end(), {folder, folder / "missing.jpg"});
    return dice.Pick(items);
}

fs::path ChangingFolder::NewName(const std::string& extension) {
    const char* stem = dice.Pick({"img", "IMG_", "a & <b> %1 [*] ", "фото ", "not utf-8 \xFF"});
    return AnyFolder() / (stem + std::to_string(++names) + extension);
}

std::string ChangingFolder::AnyContent(const StockFile& file) {
    return dice.OneIn(3) ? Damage(file.Content, dice) : file.Content;
}

void ChangingFolder::AddFiles(int count) {
    while (count-- > 0) {
        const StockFile& file = stock[dice.Below(dice.OneIn(2) ? DistinctStockFiles : stock.size())];
        Write(NewName(file.Extension), AnyContent(file));
    }
}

void ChangingFolder::Write(const fs::path& file, const std::string& content) {
    // A change may have put a file where a folder was.
    for (fs::path folder = file.parent_path(); folder != root.Path() && folder.has_relative_path();
         folder = folder.parent_path()) {
        std::error_code ignored;
        if (fs::is_regular_file(folder, ignored))
            fs::remove(folder, ignored);
    }
    root.Write(file, content);
}

std::string ChangingFolder::Change(const fs::path& shown) {
    // Folders count too: with 19 entries left, 40 more files are added.
    if (std::distance(fs::recursive_directory_iterator(root.Path()), {}) < std::ptrdiff_t(UsualFileCount / 2)) {
        AddFiles(UsualFileCount);
        return "refill";
    }
    // shown can be empty or lie elsewhere, and only a path inside the folder may be altered.
    const fs::path item = dice.OneIn(2) && FileHelper::IsPathInFolder(shown, root.Path()) ? shown : AnyItem();
    const auto said = [&](const char* verb) { return verb + item.filename().native(); };
    // The program may get there first.
    std::error_code ignored;
    // Rolls 6 and 7 both remove, so that is twice as likely as any other change.
    switch (dice.Below(8)) {
    case 0: AddFiles(dice.Between(1, 3)); return "add";
    case 1: Write(item, AnyContent(dice.Pick(stock))); return said("rewrite ");
    // The rename swaps the whole content in at once; onto a folder it fails, and "new" stays
    // behind.
    case 2: fs::rename(root.Write("new", AnyContent(dice.Pick(stock))), item, ignored); return said("replace ");
    case 3: fs::resize_file(item, dice.Below(500), ignored); return said("truncate ");
    case 4: fs::rename(item, NewName(item.extension()), ignored); return said("move ");
    case 5: fs::last_write_time(item, fs::file_time_type::clock::now(), ignored); return said("touch ");
    default: fs::remove_all(item, ignored); return said("remove ");
    }
}

} // namespace Vistaloom::Testing
