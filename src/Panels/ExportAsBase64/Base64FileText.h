// A file's bytes as Base64 text: plain, or behind a data URL's prefix. Standard alphabet, "=" padding, no line breaks.
// Everything but GetDataUrlPrefix reads or writes files, so it belongs on the pool; failures throw.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace Vistaloom::Base64FileText {

/// Bytes that a preview encodes, at most: 4096 characters.
inline constexpr std::uint32_t MaxPreviewBytes = 3072;

/// "data:image/png;base64," for ".png". A type not in the table is "image/" and the extension without its dots, "tif"
/// when there is none.
QString GetDataUrlPrefix(const QString& inputFileExtension);

struct Preview {
    QString Text;
    /// The file goes on beyond what the text shows.
    bool IsClipped = false;
};
/// The prefix and the encoding of the file's first bytes.
Preview ReadPreview(const std::filesystem::path& file, const QString& prefix);

/// The prefix and the encoding of the whole file, held in memory. A file whose bytes and text together would not fit
/// in `memoryBudget` is refused before anything is read; by default, the memory that is free of this process's limit.
QString ReadText(const std::filesystem::path& file, const QString& prefix,
                 std::optional<std::uint64_t> memoryBudget = std::nullopt);

/// Writes the same text as ReadText into `target`, a piece at a time, through one commit. The file itself is never
/// its own target.
void SaveText(const std::filesystem::path& file, const QString& prefix, const std::filesystem::path& target);

} // namespace Vistaloom::Base64FileText
