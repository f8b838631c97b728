/*
 * Fills the option records from the build's constants when the container is first asked for.
 * SetOptions can replace a record later, and GetOptions returns copies.
 */
#include "Foundation/ConfigurationContainer.h"

#include "BuildConfiguration.h"

namespace Vistaloom {

ConfigurationContainer::ConfigurationContainer() {
    using namespace BuildConfiguration;
    SetOptions(UpdateOptions{DownloadsPageUrl});
    SetOptions(ContactCoreOptions{EmailAddress, WebsiteUrl, WebsiteDisplayText});
    SetOptions(AboutOptions{WebsiteHelpUrl, WebsiteScriptingHelpUrl, WebsiteHowToUrl, WebsiteChangelogUrl, TwitterUrl,
                            FacebookUrl, LinkedInUrl});
}

ConfigurationContainer& ConfigurationContainer::AppContainer() {
    // Initialising a local static is thread-safe, so simultaneous first callers share one
    // container.
    static ConfigurationContainer container;
    return container;
}

} // namespace Vistaloom
