/*
 * Pins down path handling and file comparison. The path tests work on text alone: their inputs
 * need not exist, and the expected results show which characters separate components and when dots
 * are resolved. The last test needs real files, because identity and permissions come from the
 * file system, so it works in a temporary folder with a link and two names that differ only in
 * case.
 */
#include "Foundation/FileHelper.h"
#include "Platform/StorageItem.h"
#include "Support/Printers.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace FileHelper;

TEST(FileHelper, SplitsAndJoinsPaths) {
    // Only a dot in the last component counts, so "a.b/c" has no extension. A name that is nothing
    // but ".jpg" is all extension, and a final dot gives none.
    const std::pair<Path, Path> extensions[] = {{"a/photo.x.JPG", ".JPG"}, {"a.b/c", ""}, {".jpg", ".jpg"}, {"a.", ""}};
    for (const auto& [path, extension] : extensions)
        EXPECT_EQ(GetFileExtension(path), extension);
    // The backslash is an ordinary character in a name here, not a separator.
    EXPECT_EQ(GetFileNameWithoutExtension("/a/b\\c.d.jpg"), "b\\c.d");
    EXPECT_EQ(GetDirectoryName("/"), "");
    // An absolute piece discards what came before it, so "x" is lost, and empty pieces add no
    // separator.
    EXPECT_EQ(CombineManyPaths({"x", "/a", "", "b.jpg", ""}).native(), "/a/b.jpg");
    EXPECT_EQ(GetRelativePath("/a/b/", "/a/c/d%20.jpg"), "../c/d%20.jpg");

    // A ".." removes the component before it. With nothing left to remove it stays in a relative
    // path but vanishes at the root.
    const std::pair<Path, std::string> normalized[] = {{"/photos/./2020/../raw/", "/photos/raw/"},
                                                       {"a/../../b", "../b"},
                                                       {"/../x", "/x"},
                                                       {"a//b/c/..", "a/b"},
                                                       {"/a/..", "/"},
                                                       {"a/..", ""},
                                                       {"file:///x/../y", "file:///y"},
                                                       {"", ""}};
    for (const auto& [path, expected] : normalized)
        EXPECT_EQ(NormalizePath(path).native(), expected);
}

TEST(FileHelper, FoldersContainByWholeComponents) {
    EXPECT_TRUE(IsPathInFolder("/a/b/c.jpg", "/a/b/"));
    EXPECT_TRUE(IsPathInFolder("/a", "/"));
    // In turn: "bc" merely starts with "b", case counts, ".." is not resolved before comparing,
    // and a parent is not inside its child.
    for (const Path path : {"/a/bc/d.jpg", "/a/B/c.jpg", "/a/b/../c.jpg", "/a"})
        EXPECT_FALSE(IsPathInFolder(path, "/a/b")) << path;
}

TEST(FileHelper, RemoteUrisAreNetworkPaths) {
    for (const Path path : {"smb://server/share", "file://server.invalid/x"})
        EXPECT_TRUE(IsNetworkPath(path)) << path;
    for (const Path path : {"", "/proc/x", "file:///proc/x", "file://localhost/proc/x", "a:b.jpg"})
        EXPECT_FALSE(IsNetworkPath(path)) << path;
}

TEST(FileHelper, InvalidNamesAreMended) {
    // A name made only of dots has them replaced, while the dots in "../x" stay because other
    // characters follow.
    const std::pair<QString, QString> cases[] = {{"a:b?c", "a_b_c"}, {"../x\n", ".._x_"}, {"..", "__"}, {".", "_"}};
    for (const auto& [name, mended] : cases) {
        EXPECT_FALSE(IsValidFileName(name));
        EXPECT_EQ(ReplaceInvalidCharacters(name), mended);
        EXPECT_TRUE(IsValidFileName(mended));
    }
}

TEST(FileHelper, ItemsAreComparedByPathOrByIdentity) {
    const Testing::TemporaryFolder folder;
    const StorageFile file(folder.Write("a.jpg"));
    const StorageFile link(folder / "link.jpg");
    const StorageFile otherCase(folder.Write("A.jpg"));
    // The target is relative, so it resolves from the folder that holds the link.
    std::filesystem::create_symlink("a.jpg", link.Path());

    EXPECT_TRUE(AreFilesEqual(&file, StorageFile::FromPath(file.Path()).get(), false));
    EXPECT_FALSE(AreFilesEqual(&file, &link, false));
    // With true as the last argument the files behind the paths are compared, so a link equals its
    // target.
    EXPECT_TRUE(AreFilesEqual(&file, &link, true));
    EXPECT_FALSE(AreFilesEqual(&file, &otherCase, true));
    EXPECT_FALSE(AreFilesEqual(&file, nullptr, true));

    EXPECT_FALSE(IsReadOnly(&file));
    std::filesystem::permissions(file.Path(), std::filesystem::perms::owner_read);
    EXPECT_TRUE(IsReadOnly(&link));
}

} // namespace
} // namespace Vistaloom
