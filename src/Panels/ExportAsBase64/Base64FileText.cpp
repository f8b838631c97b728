/*
 * Turns a file's bytes into Base64 text for a preview, for memory or for another file. The three
 * readers differ in how much they hold: ReadPreview one small buffer, ReadText everything,
 * SaveText one block at a time.
 */
#include "Panels/ExportAsBase64/Base64FileText.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/SystemMemory.h"

#include <stdexcept>
#include <vector>

namespace Vistaloom::Base64FileText {
namespace {

/// A multiple of 3, so that the pieces join without padding inside the text.
constexpr std::size_t saveBlockBytes = 3 * 65536;
// A full block of 196608 bytes becomes exactly 262144 characters.
static_assert(saveBlockBytes % 3 == 0 && MaxPreviewBytes % 3 == 0);

// fromRawData does not copy, so the data must stay alive until toBase64 returns, within this
// statement.
QByteArray Encode(const std::byte* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toBase64();
}

} // namespace

QString GetDataUrlPrefix(const QString& inputFileExtension) {
    const CanonicalFileExtension* type = FileTypeHelper::GetCanonicalFileExtension(inputFileExtension.toStdString());
    QString mimeType = type ? QString::fromStdString(type->MimeType) : QString();
    if (mimeType.isEmpty()) {
        QString bare = inputFileExtension;
        while (bare.startsWith('.'))
            bare.remove(0, 1);
        mimeType = "image/" + (bare.isEmpty() ? QString("tif") : bare);
    }
    return "data:" + mimeType + ";base64,";
}

Preview ReadPreview(const std::filesystem::path& file, const QString& prefix) {
    const InputFile input(file);
    std::vector<std::byte> buffer(MaxPreviewBytes);
    const std::size_t read = input.ReadAt(0, buffer);
    // A file of 3072 bytes is shown whole; one of 3073 is clipped.
    return {prefix + QString::fromLatin1(Encode(buffer.data(), read)), input.Status().Size > read};
}

QString ReadText(const std::filesystem::path& file, const QString& prefix, std::optional<std::uint64_t> memoryBudget) {
    const InputFile input(file);
    const std::uint64_t limit = SystemMemory::Limit(), used = SystemMemory::Usage();
    // Usage above the limit counts as 0 left, as the unsigned difference would wrap.
    const std::uint64_t budget = memoryBudget.value_or(limit > used ? limit - used : 0);
    // The bytes, their Base64 in Latin-1, and that again as the text's UTF-16.
    const std::uint64_t size = input.Status().Size;
    // Per byte that is 1 + 4/3 + 8/3 = 5. Dividing the budget avoids an overflow of size * 5.
    if (size > budget / 5)
        throw std::length_error("The file is too large to hold as text.");
    return prefix + QString::fromLatin1(input.ReadAll().toBase64());
}

void SaveText(const std::filesystem::path& file, const QString& prefix, const std::filesystem::path& target) {
    const InputFile input(file);
    // Compares the items, not the spelling of their paths.
    if (const auto existing = TryGetFileStatus(target); existing && existing->IsSameItem(input.Status()))
        throw std::invalid_argument("A file cannot be replaced by its own text.");
    FileCommit commit(target, NameCollisionOption::ReplaceExisting);
    commit.Write(prefix.toUtf8());
    std::vector<std::byte> buffer(saveBlockBytes);
    for (std::uint64_t offset = 0;;) {
        const std::size_t read = input.ReadAt(offset, buffer);
        if (read == 0)
            break;
        commit.Write(Encode(buffer.data(), read));
        offset += read;
        // A short read is the end: 200000 bytes come as 196608 and 3392.
        if (read < buffer.size())
            break;
    }
    // Reached only after every piece is written; an exception leaves earlier.
    commit.Commit();
}

} // namespace Vistaloom::Base64FileText
