/*
 * Works out folder paths from the environment and creates none of them. The program's own two
 * folders hang below the shared base folders, and each call reads the environment afresh.
 */
#include "Platform/AppFolders.h"

#include <QDir>

namespace Vistaloom::AppFolders {
namespace {

/// Empty unless the variable holds an absolute path: the convention is that a relative one is ignored.
std::filesystem::path FromEnvironment(const char* variable) {
    const QByteArray value = qgetenv(variable);
    return value.startsWith('/') ? value.toStdString() : std::string();
}

// With XDG_CACHE_HOME set to the relative "cache" and HOME to /home/me, the cache folder is
// /home/me/.cache.
std::filesystem::path BaseFolder(const char* variable, const char* belowHome) {
    if (auto folder = FromEnvironment(variable); !folder.empty())
        return folder;
    if (const auto home = FromEnvironment("HOME"); !home.empty())
        return home / belowHome;
    // Reached only when HOME is unset, empty or relative.
    return std::filesystem::path(QDir::homePath().toStdString()) / belowHome;
}

} // namespace

std::filesystem::path UserData() {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path UserCache() {
    return BaseFolder("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path LocalData() {
    return UserData() / "vistaloom";
}

std::filesystem::path Temporary() {
    return UserCache() / "vistaloom" / "temporary";
}

} // namespace Vistaloom::AppFolders
