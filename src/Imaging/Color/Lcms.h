// Ownership of Little CMS's handles. Private to this folder.
#pragma once

#include <QByteArray>

#include <memory>

#include <lcms2.h>

namespace Vistaloom::Lcms {

template <auto Release>
struct Deleter {
    void operator()(auto* handle) const { Release(handle); }
};

using Profile = std::unique_ptr<void, Deleter<cmsCloseProfile>>;
using Transform = std::unique_ptr<void, Deleter<cmsDeleteTransform>>;
using Curve = std::unique_ptr<cmsToneCurve, Deleter<cmsFreeToneCurve>>;
using Text = std::unique_ptr<cmsMLU, Deleter<cmsMLUfree>>;

/// Null for bytes that are no profile.
inline Profile Open(const QByteArray& bytes) {
    return Profile(bytes.isEmpty() ? nullptr
                                   : cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

} // namespace Vistaloom::Lcms
