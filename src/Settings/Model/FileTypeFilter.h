#pragma once

#include <QStringList>

namespace Vistaloom {

/// Which files of a folder a window shows.
enum class FileTypeFilterOption { All, NonRaw, Raw, Jpeg, Png, Gif, Custom, NonVideo, ImageNonRaw, Video };

/// The extensions named in a comma-separated text typed by the user, each in lower case and with its dot.
QStringList ParseFileTypeFilterString(const QString& text);

QString StringifyFileTypeFilterList(const QStringList& extensions);

} // namespace Vistaloom
