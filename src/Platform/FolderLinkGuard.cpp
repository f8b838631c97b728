/*
 * Compares resolved paths, so that a link is judged by where it leads and not by how it is
 * spelled.
 */
#include "Platform/FolderLinkGuard.h"

#include <algorithm>

namespace Vistaloom {
namespace {

/// Empty when the path leads nowhere.
std::filesystem::path Resolve(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::canonical(path, error);
}

bool OneContainsTheOther(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Goes by whole components: /a/b contains /a/b/c but not /a/bc. An empty path counts as
    // containing the other, so MayFollow() refuses a link that does not resolve.
    const auto [restOfA, restOfB] = std::ranges::mismatch(a, b);
    return restOfA == a.end() || restOfB == b.end();
}

} // namespace

FolderLinkGuard::FolderLinkGuard(std::filesystem::path root) : root(std::move(root)) {}

bool FolderLinkGuard::MayFollow(const std::filesystem::path& link) {
    const auto target = Resolve(link);
    if (OneContainsTheOther(target, Resolve(root)))
        return false;

    const std::scoped_lock lock(mutex);
    // An overlap refuses the link only while the other link still leads to its recorded target. A
    // stale entry, or this link's own earlier one, is dropped, so asking again about the same link
    // can succeed.
    for (auto other = followed.begin(); other != followed.end();) {
        const auto& [otherTarget, otherLink] = *other;
        if (!OneContainsTheOther(target, otherTarget))
            ++other;
        else if (otherLink != link && Resolve(otherLink) == otherTarget)
            return false;
        else
            other = followed.erase(other);
    }
    followed.emplace(target, link);
    return true;
}

} // namespace Vistaloom
