#include "Platform/PathText.h"

#include <QSysInfo>

#include <bit>

namespace Vistaloom {
namespace {

/// Only bytes from 0x80 up are ever escaped, so stored text cannot smuggle in a separator or a NUL.
constexpr char32_t EscapeBase = 0x10FE00;

bool IsEscape(char32_t character) {
    return character >= EscapeBase + 0x80 && character <= EscapeBase + 0xFF;
}

struct Decoded {
    char32_t Character;
    std::size_t Length;
};

/// The character that the bytes start with; nothing unless they start with well-formed UTF-8.
std::optional<Decoded> DecodeFirst(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    if (length == 0)
        return Decoded{lead, 1};
    if (length == 1 || length > 4 || length > bytes.size())
        return std::nullopt;

    char32_t character = lead & (0x7F >> length);
    for (const char next : bytes.substr(1, length - 1)) {
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        character = character << 6 | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < smallest[length] || character > QChar::LastValidCodePoint || QChar::isSurrogate(character))
        return std::nullopt;
    return Decoded{character, length};
}

} // namespace

QString ToDisplayText(const std::filesystem::path& path) {
    return QString::fromStdString(path.native());
}

QString ToStoredText(const std::filesystem::path& path) {
    QString text;
    text.reserve(std::ssize(path.native()));
    for (std::string_view rest = path.native(); !rest.empty();) {
        // A name that really holds an escape character has that character's own bytes escaped.
        auto next = DecodeFirst(rest);
        if (!next || IsEscape(next->Character))
            next = Decoded{EscapeBase + static_cast<unsigned char>(rest[0]), 1};
        text += QStringView(QChar::fromUcs4(next->Character));
        rest.remove_prefix(next->Length);
    }
    return text;
}

std::filesystem::path PathFromText(const QString& text) {
    const std::string encoded = text.toStdString();
    std::string bytes;
    for (std::string_view rest = encoded; !rest.empty();) {
        const Decoded next = DecodeFirst(rest).value_or(Decoded{0, 1});
        if (IsEscape(next.Character))
            bytes += static_cast<char>(next.Character - EscapeBase);
        else
            bytes += rest.substr(0, next.Length);
        rest.remove_prefix(next.Length);
    }
    // The system would take a NUL as the end of the path, and so act on another file than the one named.
    return bytes.find('\0') == std::string::npos ? bytes : std::string();
}

std::string_view ExtensionOf(std::string_view path) {
    const std::size_t last = path.find_last_of("./");
    const bool isExtension = last != std::string_view::npos && path[last] == '.' && last + 1 < path.size();
    return isExtension ? path.substr(last) : std::string_view();
}

QByteArray ToFileUri(const std::filesystem::path& path) {
    // The characters that stay are those of the desktop's thumbnail cache, which is keyed by this text.
    return "file://" + QByteArray::fromStdString(path.native()).toPercentEncoding("/!$&'()*+,:=@");
}

std::optional<std::filesystem::path> PathFromFileUri(const QByteArray& uri) {
    constexpr qsizetype schemeLength = 5;
    if (uri.left(schemeLength + 1).toLower() != "file:/")
        return std::nullopt;

    QByteArray path = uri.mid(schemeLength);
    if (path.startsWith("//")) {
        const qsizetype hostEnd = path.indexOf('/', 2);
        if (hostEnd < 0)
            return std::nullopt;
        const QByteArray host = path.mid(2, hostEnd - 2).toLower();
        if (!host.isEmpty() && host != "localhost" && host != QSysInfo::machineHostName().toUtf8().toLower())
            return std::nullopt;
        path = path.mid(hostEnd);
    }
    path = QByteArray::fromPercentEncoding(path);
    if (path.contains('\0'))
        return std::nullopt;
    return path.toStdString();
}

} // namespace Vistaloom
