// The values that belong to whoever publishes the program rather than to the user. They are compiled in, from the
// VISTALOOM_* variables of src/Foundation/CMakeLists.txt, and any of them may be empty. From any thread.
#pragma once

#include <QString>

#include <mutex>
#include <tuple>

namespace Vistaloom {

struct UpdateOptions {
    QString DownloadsPageUrl;
};

struct ContactCoreOptions {
    QString EmailAddress;
    QString WebsiteUrl;
    QString WebsiteDisplayText;
};

struct AboutOptions {
    QString WebsiteHelpUrl;
    QString WebsiteScriptingHelpUrl;
    QString WebsiteHowToUrl;
    QString WebsiteChangelogUrl;
    QString TwitterUrl;
    QString FacebookUrl;
    QString LinkedInUrl;
};

class ConfigurationContainer {
public:
    /// Holds the compiled values from its first use.
    static ConfigurationContainer& AppContainer();

    template <class Options>
    Options GetOptions() const {
        const std::scoped_lock lock(mutex);
        return std::get<Options>(records);
    }

    template <class Options>
    void SetOptions(Options options) {
        const std::scoped_lock lock(mutex);
        std::get<Options>(records) = std::move(options);
    }

private:
    ConfigurationContainer();

    mutable std::mutex mutex;
    std::tuple<UpdateOptions, ContactCoreOptions, AboutOptions> records;
};

} // namespace Vistaloom
