#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Platform/Task.h"
#include "Settings/Model/RememberedItem.h"

#include <QObject>

#include <filesystem>

namespace Vistaloom {

/// One colour profile that is read in the background, and again only when another is chosen. A profile that cannot
/// be read or used is null. Interface thread.
class ColorProfileSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const ColorProfilePtr& Profile() const { return profile; }
    /// Completes when the latest choice has been read.
    Task<> WhenLoaded() const;

    void UseFile(const RememberedItem& file, const std::filesystem::path& path);
    /// No bytes give no profile.
    void UseBytes(const QByteArray& bytes);
    void Clear() { UseBytes({}); }

Q_SIGNALS:
    void Changed();

private:
    struct Choice {
        RememberedItem File;
        std::filesystem::path Path;
        QByteArray Bytes;
    };

    void Use(Choice next);
    Task<> Load(int number);

    Choice choice;
    int choiceCount = 0;
    Task<> load;
    ColorProfilePtr profile;
};

} // namespace Vistaloom
