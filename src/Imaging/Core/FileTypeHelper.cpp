/*
 * Answers questions about file types from one table that is built on first use and never changed
 * afterwards. `MakeRows` lists the types, and `Table` indexes them by extension and by MIME type
 * and collects the extension lists. Most queries pass through `GetCanonicalFileExtension`, which
 * ignores letter case and gives a pointer to a row, or null for an unknown type; the yes-or-no
 * questions turn that null into false. Rows and lists are handed out by pointer, span or reference
 * into the table, so they stay valid until the program ends.
 */
#include "Imaging/Core/FileTypeHelper.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Vistaloom::FileTypeHelper {
namespace {

using Strings = std::vector<std::string>;

// Changes ASCII letters only, whatever the locale, and needs no allocation, which
// `GetCanonicalFileExtension` promises.
constexpr char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Converts ASCII letters only; other bytes, such as those of UTF-8 text, pass unchanged.
std::string Lower(std::string_view text) {
    return QByteArrayView(text).toByteArray().toLower().toStdString();
}

std::string Upper(std::string_view text) {
    return QByteArrayView(text).toByteArray().toUpper().toStdString();
}

// Bit flags, joined with `|` in the rows and taken apart into separate bools by `Standard`.
enum Ability { Transparency = 1, MultipleFrames = 2, Composed = 4, Indexed = 8, Export = 16, MetadataRotation = 32 };

// `extensions` must not be empty: its first entry becomes the canonical extension.
CanonicalFileExtension Standard(const char* name, const Strings& extensions, const char* mimeType, int abilities,
                                const Strings& additionalMimeTypes = {}) {
    return {
        .CanonicalExtension = extensions.front(),
        .MimeType = mimeType,
        .FileClass = CustomFileClass::StandardImage,
        .Name = name,
        .AllowsTransparency = (abilities & Transparency) != 0,
        .CanHaveMultipleFrames = (abilities & MultipleFrames) != 0,
        .FramesCanBeComposed = (abilities & Composed) != 0,
        .CanHaveIndexedPixelFormat = (abilities & Indexed) != 0,
        .PossibleExtensions = extensions,
        .IsExportSupported = (abilities & Export) != 0,
        .IsExportMetadataRotationSupported = (abilities & MetadataRotation) != 0,
        .AdditionalMimeTypes = additionalMimeTypes,
    };
}

// A raw type's extension and short MIME type are its name.
CanonicalFileExtension Raw(const char* name, const char* mimeType) {
    // "CR2" gives ".cr2" and "image/cr2". With abilities of 0, a raw type is neither exportable
    // nor marked as transparent.
    auto row = Standard(name, {'.' + Lower(name)}, mimeType, 0, {"image/" + Lower(name)});
    row.FileClass = CustomFileClass::RawImage;
    return row;
}

CanonicalFileExtension Video(const char* name, const Strings& extensions, const char* mimeType) {
    auto row = Standard(name, extensions, mimeType, 0);
    row.FileClass = CustomFileClass::Video;
    return row;
}

// The order of the rows matters. The extension lists follow it, and standard types must stay ahead
// of raw ones for `ImageFileExtensionsOrdered`. ICO comes before CUR, so "image/x-icon" leads to
// ICO. Write extensions and MIME types in lower case, because lookups convert only the text they
// are given.
std::vector<CanonicalFileExtension> MakeRows() {
    return {
        Standard("JPEG", {".jpg", ".jpeg", ".jpe", ".jfif", ".jif"}, "image/jpeg", Export | MetadataRotation),
        Standard("PNG", {".png"}, "image/png", Transparency | Indexed | Export),
        Standard("GIF", {".gif"}, "image/gif", Transparency | MultipleFrames | Composed | Indexed | Export),
        Standard("TIFF", {".tiff", ".tif"}, "image/tiff", Transparency | MultipleFrames | Indexed | Export),
        Standard("BMP", {".bmp"}, "image/bmp", Transparency | Indexed | Export),
        Standard("JPEG-XR", {".jxr", ".wdp"}, "image/jxr", Transparency | Export | MetadataRotation,
                 {"image/vnd.ms-photo"}),
        Standard("HEIC", {".heic"}, "image/heic", Transparency | Export | MetadataRotation),
        Standard("HEIF", {".heif", ".hif"}, "image/heif", Transparency | Export | MetadataRotation),
        Standard("WebP", {".webp"}, "image/webp", Transparency | MultipleFrames),
        Standard("AVIF", {".avif"}, "image/avif", Transparency),
        Standard("ICO", {".ico"}, "image/x-icon", Transparency | MultipleFrames),
        Standard("CUR", {".cur"}, "image/x-icon", Transparency),
        Standard("DDS", {".dds"}, "image/x-dds", Transparency | MultipleFrames, {"image/vnd.ms-dds"}),
        Raw("DNG", "image/x-adobe-dng"),
        Raw("ARW", "image/x-sony-arw"),
        Raw("SR2", "image/x-sony-sr2"),
        Raw("SRF", "image/x-sony-srf"),
        Raw("CRW", "image/x-canon-crw"),
        Raw("CR2", "image/x-canon-cr2"),
        Raw("CR3", "image/x-canon-cr3"),
        Raw("RAF", "image/x-fuji-raf"),
        Raw("NEF", "image/x-nikon-nef"),
        Raw("NRW", "image/x-nikon-nrw"),
        Raw("RW2", "image/x-panasonic-rw2"),
        Raw("RAW", "image/x-panasonic-raw"),
        Raw("ORF", "image/x-olympus-orf"),
        Raw("SRW", "image/x-samsung-srw"),
        Raw("PEF", "image/x-pentax-pef"),
        Raw("MRW", "image/x-minolta-mrw"),
        Raw("KDC", "image/x-kodak-kdc"),
        Raw("DCR", "image/x-kodak-dcr"),
        Raw("ERF", "image/x-epson-erf"),
        Raw("RWL", "image/x-leica-rwl"),
        Raw("3FR", "image/x-hasselblad-3fr"),
        Raw("FFF", "image/x-hasselblad-fff"),
        Raw("IIQ", "image/x-phase-one-iiq"),
        Raw("MOS", "image/x-leaf-mos"),
        Raw("X3F", "image/x-sigma-x3f"),
        Video("MP4", {".mp4"}, "video/mp4"),
        Video("M4V", {".m4v"}, "video/x-m4v"),
        Video("MKV", {".mkv"}, "video/x-matroska"),
        Video("MTS", {".mts", ".m2ts"}, "video/mp2t"),
        Video("AVI", {".avi"}, "video/avi"),
        Video("MOV", {".mov"}, "video/quicktime"),
        Video("WebM", {".webm"}, "video/webm"),
        Video("WMV", {".wmv"}, "video/x-ms-wmv"),
        Video("MPEG", {".mpg", ".mpeg", ".mpe"}, "video/mpeg"),
    };
}

// The maps hold views of strings in `Rows` and pointers to its elements. Changing `Rows` after
// construction, or copying the table, would leave them pointing at the wrong memory.
struct Table {
    // Initialised before the constructor's body runs, which then indexes the finished rows.
    std::vector<CanonicalFileExtension> Rows = MakeRows();
    std::unordered_map<std::string_view, const CanonicalFileExtension*> ByExtension;
    std::unordered_map<std::string_view, const CanonicalFileExtension*> ByMimeType;
    // Indexed by the value of `CustomFileClass`, so a new class needs a larger array.
    std::array<Strings, 3> ExtensionsByClass;
    Strings ImageExtensions;

    Table() {
        for (const CanonicalFileExtension& row : Rows) {
            for (const std::string& extension : row.PossibleExtensions) {
                // `emplace` leaves an existing key alone, so the first row to list an extension
                // would keep it.
                ByExtension.emplace(extension, &row);
                ExtensionsByClass[static_cast<std::size_t>(row.FileClass)].push_back(extension);
                // Standard and raw types share this list, while `ExtensionsByClass` keeps them
                // apart.
                if (row.FileClass != CustomFileClass::Video)
                    ImageExtensions.push_back(extension);
            }
            // The first row that claims a MIME type keeps it.
            ByMimeType.emplace(row.MimeType, &row);
            // Additional types are entered in the same pass, so one listed in an early row also
            // wins over the main type of a later row.
            for (const std::string& mimeType : row.AdditionalMimeTypes)
                ByMimeType.emplace(mimeType, &row);
        }
    }
};

const Table& TheTable() {
    // A local static is initialised once even when several threads arrive together, and is only
    // read after that, so no lock is needed.
    static const Table table;
    return table;
}

const Strings& ExtensionsOf(CustomFileClass fileClass) {
    return TheTable().ExtensionsByClass[static_cast<std::size_t>(fileClass)];
}

// Both maps have the same type, so this serves MIME types as well as extensions. The key is
// compared exactly; the caller sees to its letter case.
const CanonicalFileExtension* Find(const decltype(Table::ByExtension)& map, std::string_view key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

bool IsOfClass(const CanonicalFileExtension* row, CustomFileClass fileClass) {
    return row && row->FileClass == fileClass;
}

// `ability` selects which bool of the row to read.
bool Has(std::string_view extension, bool CanonicalFileExtension::* ability) {
    const CanonicalFileExtension* row = GetCanonicalFileExtension(extension);
    return row && row->*ability;
}

} // namespace

std::span<const CanonicalFileExtension> CanonicalFileExtensions() {
    return TheTable().Rows;
}

const Strings& StandardFileExtensions() {
    return ExtensionsOf(CustomFileClass::StandardImage);
}

const Strings& RawFileExtensions() {
    return ExtensionsOf(CustomFileClass::RawImage);
}

const Strings& ImageFileExtensionsOrdered() {
    return TheTable().ImageExtensions;
}

const Strings& VideoFileExtensionsOrdered() {
    return ExtensionsOf(CustomFileClass::Video);
}

const CanonicalFileExtension* GetCanonicalFileExtension(std::string_view extension) {
    // Extensions are lowered in a buffer on the stack. The longest in the table have 5 characters
    // with the dot; one of more than 8 would never be found unless this grows.
    std::array<char, 8> lower{};
    // Must come before the copy, which would otherwise write past the buffer.
    if (extension.size() > lower.size())
        return nullptr;
    std::ranges::transform(extension, lower.begin(), LowerCase);
    // The view points into the local buffer, which is enough for the lookup; the row returned lies
    // in the table. The length is passed because a full buffer has no terminating zero.
    return Find(TheTable().ByExtension, {lower.data(), extension.size()});
}

const CanonicalFileExtension* GetFileType(std::string_view fileName) {
    // The last dot counts and stays in the extension: "a.b.JPG" gives ".JPG". If it belongs to a
    // folder, as in "dir.d/file", the result ".d/file" contains a slash and matches no row.
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? nullptr : GetCanonicalFileExtension(fileName.substr(dot));
}

bool IsVideo(const std::filesystem::path& file) {
    // The native path is already a string of bytes here, so it can be searched without conversion.
    return IsOfClass(GetFileType(file.native()), CustomFileClass::Video);
}

bool IsRawFile(const std::filesystem::path& file) {
    return IsOfClass(GetFileType(file.native()), CustomFileClass::RawImage);
}

bool IsVideoExtension(std::string_view extension) {
    return IsOfClass(GetCanonicalFileExtension(extension), CustomFileClass::Video);
}

bool IsRawFileExtension(std::string_view extension) {
    return IsOfClass(GetCanonicalFileExtension(extension), CustomFileClass::RawImage);
}

bool CanExportToFileType(std::string_view extension) {
    return Has(extension, &CanonicalFileExtension::IsExportSupported);
}

bool CanRotateFileTypeViaMetadata(std::string_view extension) {
    return Has(extension, &CanonicalFileExtension::IsExportMetadataRotationSupported);
}

bool CanHaveTransparency(std::string_view extension) {
    return Has(extension, &CanonicalFileExtension::AllowsTransparency);
}

bool CanHaveIndexedPixelFormat(std::string_view extension) {
    return Has(extension, &CanonicalFileExtension::CanHaveIndexedPixelFormat);
}

Strings GetAlternativeFileExtensions(std::string_view extension) {
    const CanonicalFileExtension* row = GetCanonicalFileExtension(extension);
    return row ? row->PossibleExtensions : Strings{""};
}

CustomFileExtensionName GetCustomFileExtensionName(std::string_view extension) {
    // Caught first, or an empty extension would reach the last line and get an empty name.
    if (extension.empty())
        return {"Unknown", {}};
    if (const CanonicalFileExtension* row = GetCanonicalFileExtension(extension))
        return {row->Name, row->PossibleExtensions};
    // An unknown ".Xyz" becomes "XYZ" with ".xyz"; the dot is removed from the name only.
    return {Upper(extension.substr(extension.starts_with('.') ? 1 : 0)), {Lower(extension)}};
}

std::string ContentTypeToExtension(std::string_view contentType) {
    // The lowered text lasts until the lookup is done, and the pointer that comes back refers to
    // the table, not to that text.
    const CanonicalFileExtension* row = Find(TheTable().ByMimeType, Lower(contentType));
    return row ? row->CanonicalExtension : std::string();
}

const CanonicalFileExtension* GetCanonicalFileExtensionForMimeType(std::string_view mimeType) {
    // The text as given is tried first, so a type spelled as in the table is found without
    // allocating.
    if (const CanonicalFileExtension* row = Find(TheTable().ByMimeType, mimeType))
        return row;
    constexpr std::string_view prefix = "image/";
    const std::string tidy = Lower(QByteArrayView(mimeType).trimmed().toByteArray().toStdString());
    // The tidied text is looked up as an extension: " IMAGE/PNG " becomes "image/png", then
    // ".png", and finds the PNG row.
    return tidy.starts_with(prefix) ? GetCanonicalFileExtension('.' + tidy.substr(prefix.size())) : nullptr;
}

std::string MatchOutputExtensionCaseToInput(std::string_view inputExtension, std::string_view outputExtension) {
    // The same extension is returned as it was typed, so a mixed case such as ".Jpg" survives.
    if (Upper(inputExtension) == Upper(outputExtension))
        return std::string(inputExtension);
    // ".JPG" with ".png" gives ".PNG". Mixed case counts as lower: ".Jpg" with ".png" gives
    // ".png".
    return inputExtension == Upper(inputExtension) ? Upper(outputExtension) : Lower(outputExtension);
}

} // namespace Vistaloom::FileTypeHelper
