/*
 * Checks which effect chain a workspace shows as the user moves between files: one remembered for
 * the file, one kept from the file before, or an initial one made from a saved group. The fixture
 * registers an in-memory store and then builds the workspace on top of it. The tests act as the
 * panel does: they set a chain on the effect manager, report the change to the current-effects
 * manager, show another file, and then look at the chain, its assets, the view state or the
 * histogram. Results that may arrive later are waited for with WaitUntil.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/SavedEffects/SavedEffectData.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Effects/EffectViewOptions.h"
#include "Workspace/Effects/SavedEffectsStore.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Media/MediaViews.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using enum WorkspaceCurrentEffectsUpdateType;

/// A store of saved groups in memory. A group is made of as many Sepia effects as its name is long.
class StandInStore : public SavedEffectsStore {
public:
    std::vector<std::shared_ptr<GroupedSavedEffectData>> Groups;
    // Counts the calls of CreateEffectData, so a test can tell a reused conversion from a second
    // one.
    int Conversions = 0;

    // Adds the group without emitting a signal; a test that needs one emits it itself. The
    // returned pointer is the stored one, so it can be compared by identity.
    std::shared_ptr<GroupedSavedEffectData> Add(const QString& name) {
        Groups.push_back(std::make_shared<GroupedSavedEffectData>());
        Groups.back()->Name = name;
        return Groups.back();
    }

    bool HasDataLoaded() const override { return true; }
    Task<> EnsureDataLoaded() override { co_return; }
    // Ignores case and returns the first match, or null if there is none. The name "warm" finds
    // the group "Warm".
    GroupedSavedEffectDataPtr FindSavedEffectByName(const QString& name) const override {
        for (const auto& group : Groups)
            if (group->Name.compare(name, Qt::CaseInsensitive) == 0)
                return group;
        return nullptr;
    }
    QString NameOf(const GroupedSavedEffectData& saved) const override { return saved.Name; }
    // No effect counts as equal to a saved group here, so a link that a test sees cannot come from
    // comparing contents.
    bool IsEqualToEffectData(const GroupedSavedEffectData&, const IEffectData&) const override { return false; }
    // The saved group must not be null. The pointer is taken by value, so the coroutine holds its
    // own reference to the group while it runs.
    Task<EffectDataPtr> CreateEffectData(GroupedSavedEffectDataPtr saved, CancellationToken) override {
        ++Conversions;
        auto group = std::make_shared<GroupedEffectData>();
        std::vector<EffectDataPtr> effects;
        for (int i = 0; i < saved->Name.size(); ++i)
            effects.push_back(SepiaEffectData::Create());
        group->SetEffectList(std::move(effects));
        group->Name = saved->Name;
        co_return group;
    }
};

// The registration is shared by the whole process. Clearing it in the destructor keeps later tests
// from reaching a store that no longer exists.
struct Registered {
    explicit Registered(SavedEffectsStore* store) { SavedEffectsStore::Register(store); }
    ~Registered() { SavedEffectsStore::Register(nullptr); }
};

// The order of the members matters. The store is registered before the workspace is built, and
// destruction runs the other way: first the workspace, then the registration, then the store. The
// two references point into the workspace and so have to follow it.
struct CurrentEffects : testing::Test {
    StandInStore Store;
    Registered Registration{&Store};
    TestWorkspace App;
    WorkspaceCurrentEffectsManager& Effects = App.Workspace.Effects();
    EffectManager& Manager = Effects.EffectManager();

    /// The settings are the process's: the next test starts from the defaults.
    void TearDown() override {
        // Freshly constructed settings objects supply the defaults, so no default value is
        // repeated here.
        App.ChangeAppSettings([](AppSettings& s) {
            s.PreloadImages = AppSettings().PreloadImages;
            s.SavedSessionSettings.EffectsSettings = EffectsSettings();
        });
    }

    /// What the panel does when an effect is added to a file without effects.
    std::shared_ptr<CombinedExtraEffectData> Edit() {
        auto chain = CombinedExtraEffectData::FromEffects({InvertEffectData::Create()});
        // The chain is set first and reported afterwards, so whoever reacts to the report already
        // finds it in the manager. The caller gets the same object back and can compare it by
        // pointer.
        Manager.SetData(chain, false, true);
        Effects.HandleEffectListUpdated(true, false);
        return chain;
    }
    // Null means either that the file has no saved properties or that they hold no chain.
    const CombinedExtraEffectData* Remembered(const QString& name) const {
        const auto* saved = App.File(name)->FindSavedProperties();
        return saved ? saved->CombinedExtraEffectData.get() : nullptr;
    }
    /// What the window shows, told against the chain that was made on the first file.
    std::string Describe(const std::shared_ptr<CombinedExtraEffectData>& chain) const {
        // The order of the checks decides the answer. Identity comes before content, or the same
        // chain would pass for a copy. A root with a single group counts as the initial effect,
        // which cannot be mistaken for the chain from Edit, as that holds a bare Invert effect.
        const CombinedExtraEffectData* data = Manager.Data().get();
        if (!data)
            return "none";
        if (data == chain.get())
            return "the same chain";
        const auto& list = data->Root()->EffectList();
        if (list.size() == 1 && dynamic_cast<const GroupedEffectData*>(list[0].get()))
            return "initial";
        return data->IsEqualTo(*chain) ? "a copy" : "something else";
    }
    // Writes all three values on each call, so nothing is left over from the row or step before.
    void Settings(bool remember, bool keep, QString initial = {}) {
        App.ChangeSettings([&](SessionSettings& s) {
            s.EffectsSettings.RememberEffects = remember;
            s.EffectsSettings.KeepEffects = keep;
            s.EffectsSettings.InitialEffect = initial;
        });
    }
};

TEST_F(CurrentEffects, StepsAwayAndBackUnderEachSetting) {
    App.OpenPhotos(3);
    // Remember gives a file its own chain back, and Keep carries the present chain on to the next
    // file. With Keep alone the same object moves along. With both, the next file gets a copy,
    // because the first one still owns the original. The initial effect fills in only where
    // neither supplies a chain: in the last row img2.jpg shows it, while img1.jpg gets its own
    // chain back.
    const struct {
        bool Remember;
        bool Keep;
        const char* Initial;
        // What img2.jpg then shows, and what img1.jpg shows on the way back.
        const char* Next;
        const char* Back;
    } cases[] = {
        {true, false, "", "none", "the same chain"},           {true, true, "", "a copy", "the same chain"},
        {false, true, "", "the same chain", "the same chain"}, {false, false, "", "none", "none"},
        {false, false, "Two", "initial", "initial"},           {true, false, "Two", "initial", "the same chain"},
    };
    Store.Add("Two");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Remember << c.Keep << c.Initial);
        // Each row starts with nothing remembered and with img3.jpg shown, so img1.jpg and
        // img2.jpg are both entered under the new settings.
        Effects.ClearEffectsForAllFiles(true);
        App.Show("img3.jpg");
        Settings(c.Remember, c.Keep, c.Initial);
        App.Show("img1.jpg");
        const auto chain = Edit();
        App.Show("img2.jpg");
        // The initial chain may come a moment later.
        EXPECT_TRUE(WaitUntil([&] { return Describe(chain) == c.Next; }, std::chrono::seconds(5))) << Describe(chain);
        EXPECT_EQ(Remembered("img1.jpg") == chain.get(), c.Remember);
        // Empties the chain of img2.jpg if it is a different object. If a copy shared its list
        // with the original, the size check at the end of the loop would then find 0 effects
        // instead of 1. When both files show the same chain this is skipped, as it would empty the
        // chain under test.
        if (Manager.Data() && Manager.Data() != chain && Manager.Data()->Root())
            Manager.Data()->Root()->SetEffectList({});
        App.Show("img1.jpg");
        EXPECT_TRUE(WaitUntil([&] { return Describe(chain) == c.Back; }, std::chrono::seconds(5))) << Describe(chain);
        EXPECT_EQ(chain->Root()->EffectList().size(), 1U) << "the other file's edit left it alone";
    }
}

TEST_F(CurrentEffects, AFileClearedByTheUserStaysClearAndOneThatFailedKeepsItsMemory) {
    // Plain text under a picture's name, so the file cannot be decoded when it is shown.
    App.Folder.Write("broken.jpg", "not a picture");
    App.OpenPhotos(2);
    Settings(true, true, "Two");
    Store.Add("Two");
    App.Show("img1.jpg");
    Edit();
    // Setting no chain and reporting it is how a clearing by the user arrives. It has to be told
    // apart from a file that never had a chain, which would get "Two" under these settings.
    Manager.SetData(nullptr, false, true);
    Effects.HandleEffectListUpdated(false, false);
    App.Show("img2.jpg");
    App.Show("img1.jpg");
    EXPECT_EQ(Manager.Data(), nullptr) << "neither kept nor initial";

    const auto remembered = CombinedExtraEffectData::FromEffects({InvertEffectData::Create()});
    // The memory is planted directly in the file's properties, past the manager. Leaving a file
    // that failed to load must not replace it with the empty state that was on show.
    App.File("broken.jpg")->SavedProperties().CombinedExtraEffectData = remembered;
    App.Show("broken.jpg");
    App.Show("img2.jpg");
    EXPECT_EQ(Remembered("broken.jpg"), remembered.get());
}

TEST_F(CurrentEffects, TheInitialEffectIsLinkedToItsSavedGroupAndMadeOnce) {
    App.OpenPhotos(3);
    const auto saved = Store.Add("Warm");
    Settings(false, false, "warm");
    App.Show("img2.jpg");
    // The group is converted in a coroutine, so the chain may arrive after Show returns. ASSERT is
    // needed because the next line dereferences it.
    ASSERT_TRUE(WaitUntil([&] { return Manager.Data() != nullptr; }));
    const auto* group = Manager.Data()->Root()->EffectList()[0].get();
    ASSERT_EQ(Manager.AssociatedGroupedSavedEffects().size(), 1U);
    EXPECT_EQ(Manager.AssociatedGroupedSavedEffects().begin()->second.SavedEffectData, saved);
    EXPECT_EQ(Manager.AssociatedGroupedSavedEffects().begin()->first, group);

    App.Show("img3.jpg");
    // There is no wait this time: the group is already converted, so the chain has to be there at
    // once. It must still hold a group object of its own, or an edit in one file would show in
    // another.
    ASSERT_TRUE(Manager.Data());
    EXPECT_NE(Manager.Data()->Root()->EffectList()[0].get(), group) << "each file gets its own";
    EXPECT_EQ(Store.Conversions, 1);

    App.ChangeSettings([](SessionSettings& s) {
        s.EffectsSettings.InitialEffectExpandState = GroupedEffectInitialExpandState::Ungrouped;
    });
    App.Show("img1.jpg");
    ASSERT_TRUE(WaitUntil([&] { return Manager.Data() != nullptr; }));
    // "Warm" has four letters, so the store makes four effects. Ungrouped, they leave no group
    // object behind that could be linked to the saved one.
    EXPECT_EQ(Manager.Data()->Root()->EffectList().size(), 4U) << "the members stand in the root";
    EXPECT_TRUE(Manager.AssociatedGroupedSavedEffects().empty());

    // Renaming the group renames the setting, and deleting it clears the setting.
    const auto renamed = std::make_shared<GroupedSavedEffectData>();
    renamed->Name = "Sunny";
    // The store holds the new group before the signal goes out, so a receiver that looks it up
    // finds it. The setting still reads "warm" while the old group is called "Warm", so the match
    // must not depend on case.
    Store.Groups = {renamed};
    Q_EMIT Store.SavedEffectReplaced(renamed, saved);
    EXPECT_TRUE(WaitUntil([&] { return App.Session.Settings().EffectsSettings.InitialEffect == "Sunny"; }));
    Store.Groups.clear();
    // This signal names no group. The receiver has to look for "Sunny" itself and find it gone.
    Q_EMIT Store.SavedEffectListChanged();
    EXPECT_TRUE(WaitUntil([&] { return App.Session.Settings().EffectsSettings.InitialEffect.isEmpty(); }));
}

TEST_F(CurrentEffects, DeferredUpdatesGoOutOnceInFirstSeenOrder) {
    std::vector<WorkspaceCurrentEffectsUpdates> raised;
    QObject::connect(&Effects, &WorkspaceCurrentEffectsManager::CurrentEffectsUpdated, &Effects,
                     [&](const WorkspaceCurrentEffectsUpdates& kinds) { raised.push_back(kinds); });
    {
        // Updates are held back until the outermost guard ends. The inner guard ends first, and
        // nothing may be raised at that point.
        const auto outer = Effects.DeferCurrentEffectsUpdated();
        {
            const auto inner = Effects.DeferCurrentEffectsUpdated();
            Effects.InvokeCurrentEffectsUpdated({EffectAssets, EffectList});
        }
        Effects.InvokeCurrentEffectsUpdated({EffectList, EffectProperties});
        EXPECT_TRUE(raised.empty());
    }
    // The two calls merge into one update: {EffectAssets, EffectList} followed by {EffectList,
    // EffectProperties} gives three kinds, with the repeated EffectList kept at its first place.
    EXPECT_EQ(raised, (std::vector<WorkspaceCurrentEffectsUpdates>{{EffectAssets, EffectList, EffectProperties}}));

    raised.clear();
    // The effects are visible already, so this changes nothing and must stay silent. Passing no
    // value, as below, flips the present state, here from visible to hidden.
    Effects.SetEffectsVisibility(true, true);
    EXPECT_TRUE(raised.empty());
    Effects.SetEffectsVisibility(std::nullopt, true);
    EXPECT_FALSE(Effects.AreEffectsVisible());
    EXPECT_EQ(raised.size(), 1U);
}

TEST_F(CurrentEffects, RemoveAllForgetsEveryFilesChainAndColorChoices) {
    App.OpenPhotos(2);
    Settings(true, false);
    Edit();
    // One choice is made on img1.jpg, which is then left, and another on img2.jpg, which stays on
    // show. Clearing has to reach both the stored and the shown data.
    Manager.EffectRelatedData().Set(&EffectRelatedValues::DisableInputColorTransform, std::optional(true));
    App.Show("img2.jpg");
    Manager.EffectRelatedData().Set(&EffectRelatedValues::HdrToneMappingPrecision,
                                    std::optional(HdrToneMappingPrecision::Precise));
    // Makes sure there is something to forget. Otherwise the checks after the clearing would pass
    // without proving anything.
    ASSERT_TRUE(Remembered("img1.jpg"));

    Effects.ClearEffectsForAllFiles(true);
    EXPECT_FALSE(Manager.EffectRelatedData().HasData());
    EXPECT_FALSE(Remembered("img1.jpg"));
    App.Show("img1.jpg");
    EXPECT_FALSE(Manager.EffectRelatedData().HasData()) << "nothing comes back";
    EXPECT_EQ(Manager.Data(), nullptr);
}

TEST_F(CurrentEffects, TheViewCarriesOneSnapshotPerChainAndNeighboursKeepTheirAssets) {
    const auto texture = App.Folder / "paper.png";
    // A real picture is written, because the loader has to read it before the effect has an asset.
    QImage(32, 32, QImage::Format_RGB32).save(QString::fromStdString(texture.string()));
    App.OpenPhotos(3);
    Settings(true, false);
    App.Show("img2.jpg");
    auto effect = std::make_shared<BlendWithTextureEffectData>();
    effect->TextureFile = {.FilePath = texture};
    Manager.SetData(CombinedExtraEffectData::FromEffects({effect}), false, true);
    Effects.HandleEffectListUpdated(true, false);
    // The snapshot covers the assets as well as the chain. Taken before the texture has loaded, it
    // would differ from later ones for that reason alone.
    ASSERT_TRUE(WaitUntil([&] { return Manager.AssetLoader() && !Manager.AssetLoader()->Assets().ByKey.empty(); }));

    const MediaViews& views = App.Workspace.Views();
    const MainImageState first = views.GetMainImageState();
    ASSERT_TRUE(first.Effects);
    EXPECT_EQ(views.GetMainImageState().Effects, first.Effects) << "a state without a change takes no new one";
    // Hiding the effects changes only the flag in the state. The snapshot stays the same object,
    // so showing them again needs no new one.
    Effects.SetEffectsVisibility(false, true);
    EXPECT_EQ(views.GetMainImageState().Effects, first.Effects);
    EXPECT_FALSE(views.GetMainImageState().AreEffectsEnabled);
    Effects.SetEffectsVisibility(true, true);

    // Holds a reference of its own, so the loader can still be compared and asked about its state
    // after the files let go of it.
    const auto loader = Manager.AssetLoader();
    App.Show("img3.jpg");
    EXPECT_EQ(App.File("img2.jpg")->EffectChainAssetLoader(), loader) << "the previous file is a neighbour";
    App.Show("img2.jpg");
    EXPECT_EQ(Manager.AssetLoader(), loader);
    EXPECT_EQ(views.GetMainImageState().Effects, first.Effects) << "the same chain and assets";
    App.Show("img1.jpg");
    EXPECT_TRUE(WaitUntil([&] { return App.File("img2.jpg")->EffectChainAssetLoader() == loader; }))
        << "the next file is one too";
    // Without preloading, no neighbour is kept ready, so the loader of img2.jpg has to be
    // disposed. The test still holds a reference to it, so this takes an explicit disposal and not
    // just the last pointer going away.
    App.ChangeAppSettings([](AppSettings& s) { s.PreloadImages = PreloadImagesOption::None; });
    EXPECT_TRUE(WaitUntil([&] { return loader->IsDisposed(); }));
}

TEST_F(CurrentEffects, AFilesColorChoicesReachItsPictureShownOrPrepared) {
    App.OpenPhotos(2);
    Settings(true, false);
    const MediaViews& views = App.Workspace.Views();
    const EffectViewOptions neighbours(Effects);
    // Asks what a file's picture would be prepared with, whether or not the file is on show. Each
    // call starts from fresh options, so no answer carries over from the one before.
    const auto disablesInput = [&](const QString& name) {
        ImageCanvasProcessingOptions options;
        neighbours.Apply(App.File(name).get(), options);
        return options.DisableInputColorTransform;
    };
    EXPECT_FALSE(views.GetMainImageState().DisableInputColorTransform);

    Manager.EffectRelatedData().Set(&EffectRelatedValues::DisableInputColorTransform, std::optional(true));
    EXPECT_TRUE(views.GetMainImageState().DisableInputColorTransform) << "the shown file, without a reload";
    App.Show("img2.jpg");
    EXPECT_FALSE(views.GetMainImageState().DisableInputColorTransform) << "the next file has its own";
    EXPECT_TRUE(disablesInput("img1.jpg")) << "a prepared neighbour keeps the one it was left with";
    App.Show("img1.jpg");
    EXPECT_TRUE(views.GetMainImageState().DisableInputColorTransform);
    // An explicit false is a choice too. It has to replace the remembered true when the file is
    // left, which the last check confirms.
    Manager.EffectRelatedData().Set(&EffectRelatedValues::DisableInputColorTransform, std::optional(false));
    App.Show("img2.jpg");
    EXPECT_FALSE(disablesInput("img1.jpg"));
}

TEST_F(CurrentEffects, TheHistogramCountsInTheInputSpaceThatTheShownChainChooses) {
    App.OpenPhotos(2);
    WorkspaceImageHistogramManager& histograms = App.Workspace.Histograms();
    int changes = 0;
    QObject::connect(&histograms, &WorkspaceImageHistogramManager::ExtraImagePropertiesChanged, &histograms,
                     [&] { ++changes; });
    // Gives no value both when the file has no snapshot and when its snapshot overrides nothing.
    const auto overrideOf = [&](const QString& name) -> std::optional<ImageFallbackColorSpaceWithExtra> {
        const EffectSnapshotPtr snapshot = histograms.GetImageHistogramManagerExtraImageProperties(*App.File(name));
        return snapshot ? snapshot->OverrideInputColorSpace() : std::nullopt;
    };
    const ImageFallbackColorSpaceWithExtra display{ImageFallbackColorSpace::Display};

    auto chain = Edit();
    // Setting the chain up may raise the signal as well, so counting starts after it.
    changes = 0;
    Effects.HandleEffectListUpdated(false, false);
    EXPECT_EQ(changes, 0) << "an edit of the effects alone leaves the histogram as it is";
    // The chain is changed in place, which the manager learns only from the report below. That
    // call is awaited, so its work is finished before the signal is counted.
    chain->ExtraData = std::make_shared<ExtraProcessingEffectData>();
    chain->ExtraData->OverrideInputColorSpace = display;
    Await(Effects.HandleEffectPropertiesUpdated(false, true, false));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(overrideOf("img1.jpg"), display);
    EXPECT_EQ(overrideOf("img2.jpg"), std::nullopt) << "only the shown file's";

    // Removing the chain takes the override with it. The input space changes once more, which
    // brings the count from 1 to 2.
    Effects.ClearEffectsForAllFiles(true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(overrideOf("img1.jpg"), std::nullopt);
}

} // namespace
} // namespace Vistaloom::Testing
