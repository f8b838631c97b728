// What a window needs of the store of saved effect groups, which lies above the workspace: finding a group by name,
// making its effects, and hearing of changes. The program registers the one store as it starts; without one, no file
// starts with a saved effect and the settings offer none. Its signals may come from any thread.
#pragma once

#include "Imaging/Effects/IEffectData.h"
#include "Platform/Task.h"
#include "Storage/Effects/SavedEffectLink.h"

#include <QObject>

namespace Vistaloom {

class SavedEffectsStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Null until one is registered. The store outlives every window.
    static SavedEffectsStore* Registered();
    static void Register(SavedEffectsStore* store);

    virtual bool HasDataLoaded() const = 0;
    virtual Task<> EnsureDataLoaded() = 0;
    /// Ignores letter case. Null when there is none of that name.
    virtual GroupedSavedEffectDataPtr FindSavedEffectByName(const QString& name) const = 0;
    virtual QString NameOf(const GroupedSavedEffectData& saved) const = 0;
    /// Whether `effect` is what the group would make now.
    virtual bool IsEqualToEffectData(const GroupedSavedEffectData& saved, const IEffectData& effect) const = 0;
    /// The group's effects as one new group, with their assets at hand. Null when it cannot be made.
    virtual Task<EffectDataPtr> CreateEffectData(GroupedSavedEffectDataPtr saved, CancellationToken cancellation) = 0;

Q_SIGNALS:
    void SavedEffectListChanged();
    /// `replacement` is null when the group was removed.
    void SavedEffectReplaced(Vistaloom::GroupedSavedEffectDataPtr replacement,
                             Vistaloom::GroupedSavedEffectDataPtr replaced);
    void IsSavingBlockedByDataLoadErrorChanged();
};

} // namespace Vistaloom
