// Leaves a thumbnail in the test's private cache, as a file manager would.
#pragma once

#include "Platform/AppFolders.h"
#include "Platform/File.h"

#include <QCryptographicHash>
#include <QImage>
#include <QUrl>

namespace Vistaloom::Testing {

/// `flavor` is "normal", "large", "x-large" or "xx-large". With an `age` in seconds, it is of an older file.
inline void WriteCachedThumbnail(const std::filesystem::path& file, const char* flavor, QImage image, int age = 0) {
    const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded();
    const auto folder = AppFolders::UserCache() / "thumbnails" / flavor;
    std::filesystem::create_directories(folder);
    image.setText("Thumb::URI", uri);
    image.setText("Thumb::MTime", QString::number(GetFileStatus(file).DateModified.ToTimespec().tv_sec - age));
    image.save(QString::fromStdString(folder) + '/' + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() +
               ".png");
}

} // namespace Vistaloom::Testing
