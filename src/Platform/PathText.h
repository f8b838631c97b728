// Paths are bytes, and people read text. These convert between the two, whatever the locale.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace Vistaloom {

/// For showing only: bytes that are not UTF-8 become replacement characters.
QString ToDisplayText(const std::filesystem::path& path);

/// For keeping a path where only text fits, as in JSON. A UTF-8 path is itself. Every other byte becomes a private-use
/// character (U+10FE00 plus the byte), from which PathFromText restores it.
QString ToStoredText(const std::filesystem::path& path);

/// The path that typed or stored text stands for. Empty for text with a NUL in it, which names no file.
std::filesystem::path PathFromText(const QString& text);

/// The end of the last component from its last dot on. Unlike in std::filesystem, ".jpg" is all extension, and "photo."
/// has none.
std::string_view ExtensionOf(std::string_view path);

/// `file:///a%20b.jpg` for an absolute path. Unlike QUrl, these two keep bytes that are not UTF-8.
QByteArray ToFileUri(const std::filesystem::path& path);
/// Nothing unless it is a file URI of this machine.
std::optional<std::filesystem::path> PathFromFileUri(const QByteArray& uri);

} // namespace Vistaloom
