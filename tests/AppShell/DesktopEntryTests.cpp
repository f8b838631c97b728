/*
 * Checks that the desktop entry names a MIME type for each extension the program lists, by
 * installing the packaged type definitions under the user data folder and asking Qt which types a
 * file name has.
 */
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/AppFolders.h"
#include "Support/Wait.h"

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntry, OffersTheProgramForEveryExtensionThatItOpens) {
    const fs::path packaging = fs::path(__FILE__).parent_path() / "../../packaging";
    const fs::path database = AppFolders::UserData() / "mime";
    fs::create_directories(database / "packages");
    // Set before the copy, so a failed assertion, which returns early, still removes the folder.
    const auto removed = qScopeGuard([&] { fs::remove_all(database); });
    fs::copy(packaging / "vistaloom-mime.xml", database / "packages");
    // The tool reads the packages subfolder and writes its results beside it; execute gives -2 if
    // it cannot start, which fails here too.
    ASSERT_EQ(QProcess::execute("update-mime-database", {QString::fromStdString(database)}), 0);
    // Qt looks for new folders of types a few seconds after it last looked, which an earlier test may have made it do.
    QFile package(packaging / "vistaloom-mime.xml");
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    QStringList packaged;
    for (const auto& match : QRegularExpression("<mime-type type=\"([^\"]+)\"").globalMatch(package.readAll()))
        packaged << match.captured(1);
    ASSERT_TRUE(WaitUntil([&] {
        return std::ranges::all_of(packaged,
                                   [](const QString& name) { return QMimeDatabase().mimeTypeForName(name).isValid(); });
    })) << packaged.join(' ').toStdString();

    QFile entry(packaging / "vistaloom.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // Keeps what follows the key up to the line's end: "MimeType=a/b;c/d;" gives "a/b", "c/d" and
    // a last empty entry.
    const QStringList offered = QString(entry.readAll()).section("MimeType=", 1).section('\n', 0, 0).split(';');

    for (const auto& type : FileTypeHelper::CanonicalFileExtensions()) {
        for (const std::string& extension : type.PossibleExtensions) {
            // Matched by name alone, so no such file need exist; the extension must bring its own
            // dot.
            const auto known = QMimeDatabase().mimeTypesForFileName(QString::fromStdString("a" + extension));
            const auto isOffered = [&](const QMimeType& mimeType) { return offered.contains(mimeType.name()); };
            // One offered type among several matches is enough, while an extension without a known
            // type fails.
            EXPECT_TRUE(std::ranges::any_of(known, isOffered)) << extension;
        }
    }
}

} // namespace
} // namespace Vistaloom::Testing
