// The texture blend editor's view model: the built-in catalogue, the texture's file and its scale.
#include "Panels/Effects/ViewModels/Kinds/BlendWithTextureEffectViewModel.h"
#include "ViewModelFixtures.h"

#include <QSignalSpy>

namespace Vistaloom::Testing {
namespace {

// A catalogue entry with the members that the list builder reads. The builder is a template, so
// the tests need no real catalogue.
struct Texture {
    QString Key;
    QString Name;
    QString SuggestedBlendMode;
};

// One complete entry, one that has to be skipped for its empty key, and one whose name is null
// rather than empty.
const std::vector<Texture> catalogue{{"paper", "Paper", "Multiply"}, {"", "Keyless", ""}, {"grain", QString(), ""}};

// Built without a leading "None" entry, so that index 0 is "paper" and index 1 is "grain"; the
// tests below rely on these places.
std::vector<BuiltInTextureDisplayItem> Items() {
    return EffectViewModelCommon::GetBuiltInTextureDisplayItemList(&catalogue, false);
}

TEST(BuiltInTextureDisplayItemList, StartsWithNoneAndSkipsTexturesWithoutAKey) {
    const auto items = EffectViewModelCommon::GetBuiltInTextureDisplayItemList(&catalogue, true, QString());
    // "None", "paper" and "grain"; the entry with the empty key is left out although it has a
    // name.
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].Name, "None");
    EXPECT_EQ(items[0].Value, "");
    EXPECT_EQ(items[1].Value, "paper");
    EXPECT_EQ(items[1].SuggestedBlendMode, "Multiply");
    EXPECT_EQ(items[2].Name, "");
    // In Qt a null string equals "", so the comparison above would pass for either. This check
    // shows that the null name was turned into an empty one.
    EXPECT_FALSE(items[2].Name.isNull());
    // The catalogue may also hold pointers, and a null one is skipped like an entry without a key.
    const std::vector<std::shared_ptr<Texture>> pointers{nullptr, std::make_shared<Texture>(catalogue[0])};
    EXPECT_EQ(EffectViewModelCommon::GetBuiltInTextureDisplayItemList(&pointers, false).size(), 1U);
    // Without a catalogue the list still has its "None" entry. The type is spelled out because it
    // cannot be deduced from nullptr.
    EXPECT_EQ(EffectViewModelCommon::GetBuiltInTextureDisplayItemList<std::vector<Texture>>(nullptr, true).size(), 1U);
}

TEST(BlendWithTextureEffectViewModel, AnEffectLoadedBeforeTheCatalogueKeepsItsKeyAndFile) {
    BlendWithTextureEffectViewModel viewModel;
    auto effect = NewEffect<BlendWithTextureEffectData>();
    effect->BuiltInTextureKey = "paper";
    effect->TextureFile.FilePath = "/textures/paper.png";
    viewModel.LoadFromEffect(*effect);
    EXPECT_TRUE(viewModel.IsTextureTypeBuiltInSelected());
    EXPECT_FALSE(viewModel.BuiltInTextureItem());

    const UpdateCounter updates(viewModel);
    // The key loaded earlier now finds its entry. That completes a load and is not an edit, so it
    // must not signal an update or touch the file.
    viewModel.SetBuiltInTextureItems(Items());
    EXPECT_EQ(viewModel.BuiltInTextureItem()->Value, "paper");
    EXPECT_EQ(viewModel.TextureFile.FileName(), "paper.png");
    EXPECT_EQ(updates.Count, 0);

    // A key that the catalogue lacks stays too.
    effect->BuiltInTextureKey = "linen";
    viewModel.LoadFromEffect(*effect);
    viewModel.SetBuiltInTextureItems(Items());
    EXPECT_FALSE(viewModel.BuiltInTextureItem());
    // An edit elsewhere in the editor must not cost the effect its unknown key. The target is a
    // new effect, so "linen" can come from the view model alone.
    viewModel.TextureOpacity.SetValue(50);
    const auto written = NewEffect<BlendWithTextureEffectData>();
    viewModel.UpdateEffect(*written);
    EXPECT_EQ(written->BuiltInTextureKey, "linen");
    EXPECT_EQ(written->TextureFile.FilePath, "/textures/paper.png");
}

TEST(BlendWithTextureEffectViewModel, ChoosingABuiltInTextureAsksForItsFile) {
    BlendWithTextureEffectViewModel viewModel;
    viewModel.SetBuiltInTextureItems(Items());
    QSignalSpy requests(&viewModel, &BlendWithTextureEffectViewModel::LoadBuiltInTextureFileRequested);
    const UpdateCounter updates(viewModel);
    // While the custom type is chosen, a built-in texture is only remembered.
    viewModel.SetBuiltInTextureItem(Items()[0]);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(updates.Count, 0);

    viewModel.SetTextureFile(nullptr, "/mine.png", {}, false);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_TRUE(updates.LastAssetsChanged);
    // Switching the type makes up for the request held back above: the remembered "paper" is asked
    // for, and the custom file is cleared in the same single update.
    viewModel.SetIsTextureTypeBuiltInSelected(true);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(updates.Count, 2);
    EXPECT_TRUE(updates.LastAssetsChanged);
    EXPECT_TRUE(viewModel.TextureFile.File().IsEmpty());

    viewModel.SetBuiltInTextureItem(Items()[1]);
    EXPECT_EQ(requests.count(), 2);
    // The file was already empty and the new one has only been asked for, so this update changes
    // the key but no asset.
    EXPECT_FALSE(updates.LastAssetsChanged);
    // The test answers the request itself, which gives the placeholder below a file to clear.
    viewModel.SetTextureFile(nullptr, "/textures/grain.png", {}, false);
    // The placeholder clears the file.
    viewModel.SetBuiltInTextureItem(viewModel.BuiltInTextureItems()[0]);
    EXPECT_TRUE(updates.LastAssetsChanged);
    EXPECT_TRUE(viewModel.TextureFile.File().IsEmpty());
    const auto written = NewEffect<BlendWithTextureEffectData>();
    viewModel.UpdateEffect(*written);
    EXPECT_EQ(written->BuiltInTextureKey, "");
}

TEST(BlendWithTextureEffectViewModel, ScalesAreUniformOrPerAxis) {
    BlendWithTextureEffectViewModel viewModel;
    auto effect = NewEffect<BlendWithTextureEffectData>();
    effect->TextureScale = {1, 2};
    viewModel.LoadFromEffect(*effect);
    auto& scale = viewModel.TextureScale;
    EXPECT_FALSE(scale.IsUniform());
    // Scales are shown in percent, and the uniform value of unequal axes is their mean: (100 +
    // 200) / 2 = 150.
    EXPECT_EQ(scale.Uniform.Value(), 150);
    EXPECT_EQ(scale.X.Value(), 100);
    EXPECT_EQ(scale.Y.Value(), 200);

    const UpdateCounter updates(viewModel);
    // Turning uniform on gives both axes the mean, which changes the effect. Turning it off again
    // leaves both at 150, so the second switch sends no update.
    scale.SetIsUniform(true);
    EXPECT_EQ(updates.Count, 1);
    scale.SetIsUniform(false);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_EQ(scale.X.Value(), 150);

    scale.SetIsUniform(true);
    // The slider is not linear: position 150 stands for 350 percent and position 200 for 1000.
    // Typing 350 must lead back to position 150.
    scale.Uniform.SetSliderValue(150);
    EXPECT_DOUBLE_EQ(scale.Uniform.Value(), 350);
    scale.Uniform.SetSliderValue(200);
    EXPECT_DOUBLE_EQ(scale.Uniform.Value(), 1000);
    scale.Uniform.SetText("350");
    EXPECT_DOUBLE_EQ(scale.Uniform.SliderValue(), 150);
    viewModel.UpdateEffect(*effect);
    // 350 percent is written as the factor 3.5 on both axes.
    EXPECT_EQ(effect->TextureScale, Point(3.5, 3.5));
}

TEST(BlendWithTextureEffectViewModel, AnEmptySizeBoxIsZero) {
    BlendWithTextureEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<BlendWithTextureEffectData>());
    auto& width = viewModel.TextureScaledSizeWidth;
    // A size of zero is shown as an empty box, not as "0", and emptying the box sets zero again.
    EXPECT_EQ(width.Text(), "");
    width.SetText("300");
    width.SetText("");
    EXPECT_EQ(width.Value(), 0);
    EXPECT_EQ(width.Text(), "");
    // A negative size does not stay in the box, and one that is too large is brought down to
    // 100000.
    width.SetText("-5");
    EXPECT_EQ(width.Text(), "");
    width.SetText("200000");
    EXPECT_EQ(width.Value(), 100000);
}

TEST(BlendWithTextureEffectViewModel, ANewModelWritesTheDefaultsOfWhatIsNotChosen) {
    BlendWithTextureEffectViewModel viewModel;
    EXPECT_TRUE(viewModel.IsTextureTypeCustomSelected());
    ASSERT_EQ(viewModel.BuiltInTextureItems().size(), 1U);
    EXPECT_EQ(viewModel.BuiltInTextureItems()[0].Name, "Select texture");
    auto effect = NewEffect<BlendWithTextureEffectData>();
    // Both start away from the defaults, so the checks show that the view model overwrites them
    // even though no effect was ever loaded into it.
    effect->TextureFlip = CustomEffectFlip::Vertical;
    effect->TextureSizeMode = CompositeEffectSizeMode::Fit;
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->TextureFlip, CustomEffectFlip::None);
    EXPECT_EQ(effect->TextureSizeMode, CompositeEffectSizeMode::Fill);
    EXPECT_EQ(effect->BuiltInTextureKey, "");
}

} // namespace
} // namespace Vistaloom::Testing
