// The base of the view model behind each effect card: it holds the effect's parameters in the units that the editor
// shows, keeps them within their limits, and reads them from and writes them into the effect. Its rows are driven by
// the kind's EffectDescriptor; a kind adds only the rules of its own. Interface thread only.
#pragma once

#include "Imaging/Effects/EffectDescriptor.h"

#include <QObject>

#include <vector>

namespace Vistaloom {

class EffectRootViewModel;
class EffectViewModelBase;

/// One row of an editor: a number, a choice, a colour, a file. It registers with its view model, which loads and
/// writes its rows in the order in which they were made.
class EffectViewModelRow {
public:
    /// A row that is `Listed` is loaded and written by the view model; an unlisted one by the kind's own rules.
    enum Listing { Listed, Unlisted };

    explicit EffectViewModelRow(EffectViewModelBase& owner, Listing listing = Listed);
    EffectViewModelRow(const EffectViewModelRow&) = delete;
    EffectViewModelRow& operator=(const EffectViewModelRow&) = delete;
    virtual ~EffectViewModelRow() = default;

    virtual void Load(const IEffectData& effect) = 0;
    virtual void Write(IEffectData& effect) const = 0;

    bool IsListed() const { return listing == Listed; }

protected:
    /// Tells the editor to refresh.
    void NotifyChanged();
    /// Reports an edit of the effect.
    void NotifyEffectUpdated(bool assetsChanged = false);

    EffectViewModelBase& owner;

private:
    Listing listing;
};

class EffectViewModelBase : public QObject {
    Q_OBJECT

public:
    /// While it lives, edits raise no EffectUpdated; the last block to go raises one, for all of them. Compound setters
    /// hold one, so that they report one edit.
    class UpdateBlock {
    public:
        explicit UpdateBlock(EffectViewModelBase& viewModel);
        UpdateBlock(const UpdateBlock&) = delete;
        UpdateBlock& operator=(const UpdateBlock&) = delete;
        ~UpdateBlock();

    private:
        EffectViewModelBase& viewModel;
    };

    ~EffectViewModelBase() override;

    /// The kind whose effects this view model edits.
    const EffectDescriptor& Descriptor() const { return descriptor; }
    bool IsOfKind(const IEffectData& effect) const { return &effect.Descriptor() == &descriptor; }

    EffectRootViewModel* RootViewModel() const { return rootViewModel; }
    void SetRootViewModel(EffectRootViewModel* root);

    /// Takes the effect's values; an effect of another kind is ignored. Loading raises no EffectUpdated, since it
    /// changes nothing in the effect, and one Changed at the end.
    void LoadFromEffect(const IEffectData& effect);
    /// Writes the values into the effect; an effect of another kind is left alone. What the user has not touched is
    /// written exactly as it was loaded.
    void UpdateEffect(IEffectData& effect);

    /// Every row, listed or not, in the order in which they were made.
    const std::vector<EffectViewModelRow*>& Rows() const { return allRows; }

    [[nodiscard]] UpdateBlock BlockOnEffectUpdated() { return UpdateBlock(*this); }

    /// Raises EffectUpdated unless blocked or loading.
    void OnEffectUpdated(bool assetsChanged = false);
    /// Raises Changed, once a load or a block is over.
    void NotifyChanged();

Q_SIGNALS:
    /// An edit of the effect: the editor calls UpdateEffect and reloads the effect's assets when they changed.
    void EffectUpdated(bool assetsChanged);
    /// Something that the editor shows has changed.
    void Changed();

protected:
    static constexpr auto Unlisted = EffectViewModelRow::Unlisted;

    explicit EffectViewModelBase(const EffectDescriptor& descriptor, QObject* parent = nullptr);

    /// The kind's own rules, after the listed rows have been loaded or written.
    virtual void OnLoad(const IEffectData& effect);
    virtual void OnUpdate(IEffectData& effect);

private:
    friend class EffectViewModelRow;

    void EndBatch();

    const EffectDescriptor& descriptor;
    EffectRootViewModel* rootViewModel = nullptr;
    std::vector<EffectViewModelRow*> rows;
    std::vector<EffectViewModelRow*> allRows;
    int blockDepth = 0;
    bool blockedAssetsChanged = false;
    bool isLoading = false;
    bool hasPendingChange = false;
};

/// The base of the view model of one kind, which knows its effect data class.
template <class Kind>
class EffectViewModelOf : public EffectViewModelBase {
public:
    /// The engine's defaults, which the reset rules read.
    static const Kind& DefaultEffectData() { return Kind::Default(); }

    explicit EffectViewModelOf(QObject* parent = nullptr) : EffectViewModelBase(Kind::Describe(), parent) {}

protected:
    virtual void Load(const Kind&) {}
    virtual void Update(Kind&) {}

private:
    void OnLoad(const IEffectData& effect) final { Load(static_cast<const Kind&>(effect)); }
    void OnUpdate(IEffectData& effect) final { Update(static_cast<Kind&>(effect)); }
};

} // namespace Vistaloom
