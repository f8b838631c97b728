#pragma once

#include "Platform/CustomDeferral.h"
#include "Platform/File.h"

namespace Vistaloom {

/// Keeps the machine awake while any window runs a file operation. Where the system refuses, the operations simply run
/// unprotected. Interface thread.
class AppSuspensionManager : public TaskOwner {
public:
    static AppSuspensionManager& AppManager();

    /// The request lasts as long as the result does.
    CustomDeferral AddExtendedExecutionSessionRequest() { return requests.GetDeferral(); }

private:
    AppSuspensionManager();

    Task<> UpdateInhibitor();

    CustomDeferralSource requests;
    FileDescriptor inhibitor;
    bool isAsking = false;
};

} // namespace Vistaloom
