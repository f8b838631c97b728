#pragma once

#include "Platform/CustomDeferral.h"

#include <QObject>

#include <cstdint>
#include <initializer_list>

namespace Vistaloom {

/// What a refresh of the window is about.
enum class ViewUpdateType {
    All,
    Layout,
    MainMenuOpen,
    /// The file list, the selection, the flags, the slideshow's state or the blank step.
    Session,
    CurrentFile,
    /// A newly shown medium.
    Image,
    FileInfo,
    Settings,
    ViewMode,
    PlaybackPosition,
    OrderingProgress,
    LoadingFilesOrImage,
    Frame,
    FrameInfo,
    SystemUISettings,
    EffectList,
    EffectProperties,
    EffectAssets,
    ExtraProcessingEffectProperties,
    ExtraProcessingEffectAssets,
    MediaPlaybackState,
    CurrentFileDisplaySettings,
    ViewDpi,
};

/// A set of those.
class ViewUpdates {
public:
    constexpr ViewUpdates() = default;
    constexpr ViewUpdates(std::initializer_list<ViewUpdateType> types) {
        for (const ViewUpdateType type : types)
            bits |= 1U << static_cast<int>(type);
    }

    constexpr bool IsEmpty() const { return bits == 0; }
    constexpr bool Contains(ViewUpdateType type) const { return (bits & ViewUpdates{type}.bits) != 0; }
    /// Whether somebody who shows these kinds has to refresh: one of them is here, or `All` is.
    constexpr bool Concerns(ViewUpdates kinds) const {
        return (bits & kinds.bits) != 0 || Contains(ViewUpdateType::All);
    }

    constexpr ViewUpdates& operator|=(ViewUpdates other) {
        bits |= other.bits;
        return *this;
    }
    bool operator==(const ViewUpdates&) const = default;

private:
    std::uint32_t bits = 0;
};

/// The one refresh signal of a window. While a change of several steps is under way, what is announced is merged and
/// goes out once, at its end. Interface thread.
class WorkspaceCombinedEventsManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void InvokeViewUpdated(ViewUpdates updates);
    CustomDeferral DeferViewUpdated() { return deferrals.GetDeferral(); }

Q_SIGNALS:
    /// For listeners that must act before the others.
    void PreviewViewUpdated(Vistaloom::ViewUpdates updates);
    void ViewUpdated(Vistaloom::ViewUpdates updates);

private:
    ViewUpdates pending;
    CustomDeferralSource deferrals{[this] { InvokeViewUpdated({}); }};
};

} // namespace Vistaloom
