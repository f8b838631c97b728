/*
 * Builds the media files that the soak tests feed to the program, as pairs of extension and
 * content in memory. MakeMediaStock joins files made by other programs, files made in the process,
 * borrowed content for types that have none yet, and samples from a folder if one is named. The
 * order matters, because the files that all differ have to come first. Damage is separate from
 * this and spoils a copy of any content.
 */
#include "Soak/MediaStock.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/File.h"
#include "Soak/Soak.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <future>

namespace Vistaloom::Testing {

namespace {

namespace fs = std::filesystem;

std::string MakeClip(const std::string& extension) {
    const TemporaryFolder folder;
    // Read into memory here, because the folder lasts only until the return.
    return folder.Read(MakeVideo(folder / ("clip" + extension), {.Seconds = 2}));
}

// The 14 bytes and the two 4-byte numbers make 22 bytes, which is the offset written in front of
// the PNG. The callers pass kind 1 for .ico and 2 for .cur.
std::string MakeIcon(char kind, const std::string& png) {
    return std::string{0, 0, kind, 0, 1, 0, 64, 48, 0, 0, 1, 0, 32, 0} +
           BytesOf<std::uint32_t>({static_cast<std::uint32_t>(png.size()), 22}) + png;
}

/// Each takes another program, so they are made side by side.
std::vector<StockFile> MakeWithTools() {
    const QImage card = TestCard({96, 64});
    const std::pair<const char*, std::function<std::string()>> recipes[] = {
        {".webp", [&] { return ConvertWithFfmpeg(card, ".webp", {"-c:v", "libwebp"}); }},
        {".jxr", [&] { return MakeJpegXr(ConvertWithFfmpeg(card, ".bmp", {"-pix_fmt", "bgr24"}), ".bmp", 0); }},
        {".heic", [&] { return MakeHeif(MakePng(card), ".heic"); }},
        {".avif", [&] { return MakeHeif(MakePng(card), ".avif"); }},
        {".mp4", [] { return MakeClip(".mp4"); }},
        {".mkv", [] { return MakeClip(".mkv"); }},
    };
    std::vector<std::future<StockFile>> jobs;
    // The jobs refer to the recipes, which live until all jobs are done: even if a get() throws,
    // the futures are destroyed first, and those of std::async wait.
    for (const auto& recipe : recipes)
        jobs.push_back(std::async(std::launch::async, [&recipe] { return StockFile{recipe.first, recipe.second()}; }));
    std::vector<StockFile> made;
    // Collected in the order of the recipes, whichever job ends first, so the stock starts the
    // same way each time.
    for (auto& job : jobs)
        made.push_back(job.get());
    return made;
}

void AddSamples(std::vector<StockFile>& stock) {
    const char* folder = std::getenv("VISTALOOM_SAMPLES");
    if (!folder)
        return;
    // Some types come in hundreds, and would crowd the others out.
    std::map<std::string, std::vector<fs::path>> byType;
    for (const fs::path& file : fs::recursive_directory_iterator(folder))
        if (const auto* type = FileTypeHelper::GetFileType(file.native()); type && fs::is_regular_file(file))
            byType[type->CanonicalExtension].push_back(file);
    Dice dice;
    // At most 20 picks per type, and as many as there are files if there are fewer. The same file
    // can be picked twice.
    for (const auto& [extension, files] : byType)
        for (std::size_t count = std::min<std::size_t>(files.size(), 20); count > 0; --count)
            stock.push_back({extension, ReadFile(dice.Pick(files)).toStdString()});
}

// The result must be an extension that MakeMediaStock has already added, since the lookup there is
// dereferenced unchecked.
const char* RelativeOf(const CanonicalFileExtension& type) {
    switch (type.FileClass) {
    case CustomFileClass::RawImage: return ".dng";
    case CustomFileClass::Video: return ".mp4";
    default: return ".heic";
    }
}

} // namespace

std::vector<StockFile> MakeMediaStock() {
    std::vector<StockFile> stock = MakeWithTools();
    // These 11 and the 6 made with tools are the 17 of DistinctStockFiles. Whoever adds or removes
    // one has to change that number too.
    stock.insert(
        stock.end(),
        {{".jpg", MakeJpeg({.Size = {1600, 1200}, .DateTaken = "2024:05:06 07:08:09", .Rating = 3, .Title = "Card"})},
         {".jpg", MakeJpeg({.Size = {300, 200}, .Orientation = 6, .IsProgressive = true})},
         {".png", MakePng({1, 1}, Qt::transparent)},
         {".png", MakePng(TestCard({3000, 2}))},
         {".gif", MakeGif()},
         {".tiff", MakeTiff({TestCardPage({32, 32}), TestCardPage({20, 90})})},
         {".bmp", MakeBitmap({4, 4}, 24, 0, 0, std::string(48, 'x'))},
         {".ico", MakeIcon(1, MakePng())},
         {".cur", MakeIcon(2, MakePng())},
         {".dds", MakeDds({8, 8}, 98, std::string(128, 'x'), 1, 2)},
         {".dng", MakeDng(6, true)}});
    for (const auto& type : FileTypeHelper::CanonicalFileExtensions()) {
        // A video type with no file so far gets the content of the .mp4 under its own extension.
        if (std::ranges::find(stock, type.CanonicalExtension, &StockFile::Extension) == stock.end())
            stock.push_back(
                {type.CanonicalExtension, std::ranges::find(stock, RelativeOf(type), &StockFile::Extension)->Content});
    }
    AddSamples(stock);
    return stock;
}

std::string Damage(std::string content, Dice& dice) {
    // A cut at place 0 leaves nothing to damage, and the loop ends early.
    for (int wounds = dice.Between(1, 4); wounds > 0 && !content.empty(); --wounds) {
        // Most of what a decoder believes is near the start.
        const int place = dice.Below(dice.OneIn(2) ? content.size() : std::min<std::size_t>(content.size(), 200));
        const int length = dice.Between(1, 8);
        switch (dice.Below(8)) {
        case 0: content.resize(place); break;
        // erase and substr stop at the end of the content, so length may reach past it.
        case 1: content.erase(place, length); break;
        case 2: content.insert(place, content.substr(place, length)); break;
        // Can lengthen the content: at place 9 of 10 bytes with length 8, one byte is taken out
        // and 8 are put in, which gives 17.
        case 3: content.replace(place, length, length, dice.Pick({'\0', '\x7F', '\xFF'})); break;
        // Half of all rolls, 4 to 7, overwrite a single byte.
        default: content[place] = static_cast<char>(dice.Below(256));
        }
    }
    return content;
}

} // namespace Vistaloom::Testing
