// Where each kind of panel goes and how large it may be. Pure functions.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"

#include <QRect>

#include <functional>
#include <optional>

namespace Vistaloom {

struct SessionSettings;

struct PanelLayout {
    enum class Alignment { Stretch, Top, Center };
    static constexpr int Unlimited = 1 << 24;

    PanelPosition Position = PanelPosition::Right;
    Alignment VerticalAlignment = Alignment::Stretch;
    /// Less when the window is narrower.
    int Width = 0;
    int MaxHeight = Unlimited;
    bool ShouldNotOverlapImage = false;

    /// `availableWidth` is what the image and a side panel have between them.
    static PanelLayout For(PanelType type, const SessionSettings& settings, int availableWidth);

    /// What a centred panel that is already shown keeps to: the top edge it was given when it opened, the height it
    /// has now, and whether the pointer is over it.
    struct Shown {
        int Top = 0;
        int Height = 0;
        bool IsInUse = false;
    };

    /// Its place in `area`, which is the part of a page of that size that the bars leave free. A centred panel that
    /// is already shown there keeps its top for as long as it fits. While it is in use it grows downward, as far as
    /// the room goes, and moves up only while the room is too short for the height it has; otherwise it moves up as
    /// far as its rows need.
    /// The left edge and the width that it takes in `area`, whatever its height.
    std::pair<int, int> ColumnsIn(QRect area, QSize pageSize) const;

    QRect PlaceIn(QRect area, QSize pageSize, const std::function<int(int width)>& heightForWidth,
                  std::optional<Shown> shown = {}) const;
};

} // namespace Vistaloom
