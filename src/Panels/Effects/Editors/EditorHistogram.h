// The picture's histogram in the levels and curves editors: of the source frame (not of the effects before this
// one), counted in the space that the effect works in, for the channel being adjusted, without the range beyond
// white. It asks for a new histogram when any of those, the medium or its frame change, and fetches and draws
// nothing while the effects panel is closed. Interface thread.
#pragma once

#include "PanelCommonComponents/HistogramStrip.h"
#include "Panels/Effects/ViewModels/Kinds/EffectToneChannel.h"

#include <QObject>
#include <QPointer>

namespace Vistaloom {

class EffectRootViewModel;

class EditorHistogram : public QObject {
    Q_OBJECT

public:
    struct Source {
        std::function<ImageHistogramChannel()> Channel;
        std::function<CustomEffectColorSpaceGamma()> Gamma;
    };

    EditorHistogram(EffectHistogramFlags& flags, Source source, HistogramStrip::Appearance appearance,
                    QObject* parent = nullptr);

    HistogramStrip* Strip() const { return strip; }
    void SetRootViewModel(EffectRootViewModel* root);
    /// After a change of the channel, the scale or the effect's working space.
    void Ensure(bool cancelExisting);
    void SyncLogScale();

    /// What to count now; nothing for a medium without a histogram.
    std::optional<HistogramStripRequest> Request() const;

private:
    EffectHistogramFlags& flags;
    Source source;
    HistogramStrip* strip;
    QPointer<EffectRootViewModel> root;
    std::vector<QMetaObject::Connection> connections;
};

} // namespace Vistaloom
