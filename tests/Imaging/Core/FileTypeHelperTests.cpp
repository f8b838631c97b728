/*
 * Checks the lookup of file types by extension and by MIME type, and the names and letter case
 * used for saving. The lookups give a pointer to a table row, or null if nothing matches; NameOf
 * turns that into a string, so the case tables can write a miss as an empty name.
 */
#include "Imaging/Core/FileTypeHelper.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace FileTypeHelper;
using testing::ElementsAre;

std::string NameOf(const CanonicalFileExtension* row) {
    return row ? row->Name : "";
}

TEST(FileTypes, AreFoundByExtensionInAnyCase) {
    // Letter case is ignored, but the dot is required and spaces are not trimmed.
    const std::map<std::string, std::string> cases{
        {".JpG", "JPEG"}, {".hif", "HEIF"}, {".m2ts", "MTS"}, {".3FR", "3FR"},
        {"jpg", ""},      {" .jpg", ""},    {"", ""},         {".a-very-long-one", ""}};
    for (const auto& [extension, name] : cases)
        EXPECT_EQ(NameOf(GetCanonicalFileExtension(extension)), name) << extension;
    // The last extension of the file name decides, not one on a folder.
    EXPECT_TRUE(IsVideo("/a.jpg/b.MOV"));
    EXPECT_FALSE(IsVideo("/a.mov/b"));
    EXPECT_TRUE(IsRawFile("b.tar.nef"));
    // These totals change whenever an extension is added or removed.
    EXPECT_EQ(ImageFileExtensionsOrdered().size(), 45U);
    EXPECT_EQ(VideoFileExtensionsOrdered().size(), 12U);
    EXPECT_FALSE(CanExportToFileType(".webp"));
    // An unknown type gives a list holding one empty string, not an empty list.
    EXPECT_THAT(GetAlternativeFileExtensions(".xyz"), ElementsAre(""));
}

TEST(FileTypes, AreFoundByMimeType) {
    const std::map<std::string, std::string> cases{{"image/x-icon", "ICO"}, {"image/vnd.ms-photo", "JPEG-XR"},
                                                   {"IMAGE/PNG ", "PNG"},   {"image/jfif", "JPEG"},
                                                   {"image/", ""},          {"VIDEO/MP4", ""}};
    for (const auto& [mimeType, name] : cases)
        EXPECT_EQ(NameOf(GetCanonicalFileExtensionForMimeType(mimeType)), name) << mimeType;
    EXPECT_EQ(ContentTypeToExtension("Image/JPEG"), ".jpg");
    // This lookup is narrower than the one above, which accepts the same type as JPEG.
    EXPECT_EQ(ContentTypeToExtension("image/jfif"), "");
}

TEST(FileTypes, NamesAndLetterCaseForSaving) {
    EXPECT_THAT(GetCustomFileExtensionName(".tif").Extensions, ElementsAre(".tiff", ".tif"));
    EXPECT_EQ(GetCustomFileExtensionName(".Xyz").Name, "XYZ");
    EXPECT_EQ(GetCustomFileExtensionName("").Name, "Unknown");
    EXPECT_EQ(MatchOutputExtensionCaseToInput(".JPG", ".png"), ".PNG");
    // Mixed case counts as lower case, unless both extensions are the same but for case: then the
    // input's spelling is kept, as in the next line.
    EXPECT_EQ(MatchOutputExtensionCaseToInput(".Jpg", ".PNG"), ".png");
    EXPECT_EQ(MatchOutputExtensionCaseToInput(".jPeg", ".JPEG"), ".jPeg");
}

} // namespace
} // namespace Vistaloom
