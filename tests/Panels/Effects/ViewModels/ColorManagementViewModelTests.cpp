// The colour-management and soft-proofing editors' view models.
#include "Panels/Effects/ViewModels/Kinds/GeneralColorManagementEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SoftProofingEffectViewModel.h"
#include "Support/TemporaryFolder.h"
#include "ViewModelFixtures.h"

namespace Vistaloom::Testing {
namespace {

using Space = ColorManagementRelatedEffectColorSpaceWithExtra;
using enum ColorManagementRelatedEffectColorSpace;

// Differs only in case from the enumerator Custom that `using enum` brings in. This is the option
// wrapped with its extra part left at its default, the form that the rows and the effect's fields
// take and compare with.
constexpr Space custom{Custom};

// Walks one source row through a whole cycle: into Custom, a profile file given, and out again.
// Each step has to report that assets changed, since each one alters which profile file the effect
// needs.
TEST(GeneralColorManagementEffectViewModel, ChoosingCustomChangesAssetsAndLeavingItDropsTheFile) {
    GeneralColorManagementEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<GeneralColorManagementEffectData>());
    // Attached after the load, so the count of 1 below belongs to the choice of Custom alone.
    const UpdateCounter updates(viewModel);
    viewModel.Source.ColorSpace.Choose(custom);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_TRUE(updates.LastAssetsChanged);
    EXPECT_TRUE(viewModel.Source.IsCustomSelected());

    // No file object is passed, only a path, so the name and the folder below can come from
    // nothing but the text: "/profiles/printer.icc" splits into "/profiles" and "printer.icc".
    viewModel.Source.ColorProfileFile.SetFile(nullptr, "/profiles/printer.icc", {}, true);
    EXPECT_EQ(viewModel.Source.ColorProfileFile.FileName(), "printer.icc");
    EXPECT_EQ(viewModel.Source.ColorProfileFile.FolderPath(), "/profiles");
    EXPECT_TRUE(viewModel.Source.ColorProfileFile.CanOpenFolder());
    EXPECT_TRUE(updates.LastAssetsChanged);

    // Leaving Custom has to clear the file, its failure state and its folder together. A file left
    // behind would stay in the effect although the chosen space no longer uses it.
    viewModel.Source.ColorSpace.Choose(Space{BuiltIn, BuiltInColorSpaceSetting::AdobeRgb});
    EXPECT_TRUE(viewModel.Source.ColorProfileFile.File().IsEmpty());
    EXPECT_FALSE(viewModel.Source.ColorProfileFile.FailedToLoad());
    EXPECT_FALSE(viewModel.Source.ColorProfileFile.CanOpenFolder());
    EXPECT_TRUE(updates.LastAssetsChanged);
}

TEST(GeneralColorManagementEffectViewModel, BuiltInSpacesMatchOnTheirSpace) {
    GeneralColorManagementEffectViewModel viewModel;
    auto effect = NewEffect<GeneralColorManagementEffectData>();
    effect->TargetColorSpace = {BuiltIn, BuiltInColorSpaceSetting::DisplayP3G22};
    // The built-in space of a choice that is not BuiltIn says nothing.
    effect->SourceColorSpace = {Display, BuiltInColorSpaceSetting::AdobeRgb};
    viewModel.LoadFromEffect(*effect);
    // Both parts are compared, because with BuiltIn the option alone does not tell AdobeRgb from
    // DisplayP3G22. The extra parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(viewModel.Target.ColorSpace.Value(), (Space{BuiltIn, BuiltInColorSpaceSetting::DisplayP3G22}));
    // Only the option is compared: the item that matched Display need not carry the AdobeRgb that
    // was loaded beside it.
    EXPECT_EQ(viewModel.Source.ColorSpace.Value()->Option, Display);
    // Writing into a new effect makes the view model supply the source space. Writing back into
    // the loaded one would pass even if nothing were written.
    const auto written = NewEffect<GeneralColorManagementEffectData>();
    viewModel.UpdateEffect(*written);
    EXPECT_EQ(written->SourceColorSpace, effect->SourceColorSpace);
}

// A loaded effect may combine replacement with a custom source. Loading has to accept that pair as
// it stands, unlike the user's own switch to replacement, which moves the source away from Custom.
TEST(GeneralColorManagementEffectViewModel, LoadingAProfileReplacementKeepsItsSourceProfile) {
    GeneralColorManagementEffectViewModel viewModel;
    auto effect = NewEffect<GeneralColorManagementEffectData>();
    effect->ReplaceColorProfile = true;
    effect->SourceColorSpace = custom;
    effect->SourceColorProfileFile.FilePath = "/profiles/camera.icc";
    viewModel.LoadFromEffect(*effect);
    EXPECT_TRUE(viewModel.Source.IsCustomSelected());
    EXPECT_EQ(viewModel.Source.ColorProfileFile.FileName(), "camera.icc");

    // An edit elsewhere comes before the write, so the test also shows that changing one parameter
    // does not make the view model tidy up the source space or its file.
    viewModel.ClampInput.SetValue(true);
    const auto written = NewEffect<GeneralColorManagementEffectData>();
    viewModel.UpdateEffect(*written);
    EXPECT_EQ(written->SourceColorSpace, custom);
    EXPECT_EQ(written->SourceColorProfileFile.FilePath, "/profiles/camera.icc");
    EXPECT_TRUE(written->ReplaceColorProfile);
}

TEST(GeneralColorManagementEffectViewModel, ChoosingReplacementMovesTheSourceToTheCurrentSpaceInOneEdit) {
    GeneralColorManagementEffectViewModel viewModel;
    auto effect = NewEffect<GeneralColorManagementEffectData>();
    effect->SourceColorSpace = custom;
    effect->SourceColorProfileFile.FilePath = "/profiles/camera.icc";
    viewModel.LoadFromEffect(*effect);
    const UpdateCounter updates(viewModel);
    // False selects replacement. The mode, the source space and the dropped file all change in
    // this one call, yet listeners must hear of a single update, or they would see the new mode
    // with the old source in between.
    viewModel.SetIsColorProfileTransform(false);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_TRUE(updates.LastAssetsChanged);
    EXPECT_EQ(viewModel.Source.ColorSpace.Value()->Option, CurrentImageProcessingColorSpace);
    EXPECT_TRUE(viewModel.Source.ColorProfileFile.File().IsEmpty());
}

TEST(GeneralColorManagementEffectViewModel, BlackPointCompensationHasALimitThatLastsForTheSameEffect) {
    GeneralColorManagementEffectViewModel viewModel;
    auto effect = NewEffect<GeneralColorManagementEffectData>();
    viewModel.LoadFromEffect(*effect);
    auto& compensation = viewModel.BlackPointCompensation;
    // The limit is on after the load, so 150 is cut to 100.
    compensation.Value.SetText("150");
    EXPECT_EQ(compensation.Value.Value(), 100);
    // Lifting the limit raises the maximum to 200 but does not remove it: 250 becomes 200.
    compensation.SetImposeLimit(false);
    compensation.Value.SetText("250");
    EXPECT_EQ(compensation.Value.Value(), 200);
    // Imposing the limit again has to cut the value already held, from 200 to 100, and not just
    // later input.
    compensation.SetImposeLimit(true);
    EXPECT_EQ(compensation.Value.Value(), 100);

    // 1.5 stands for 150 percent, above the limit that was just imposed. Loading must lift the
    // limit here; clamping to 100 would show, and could later write, a value that the effect does
    // not hold.
    effect->BlackPointCompensation = 1.5;
    viewModel.LoadFromEffect(*effect);
    EXPECT_FALSE(compensation.ImposeLimit());
    EXPECT_EQ(compensation.Value.Value(), 150);
}

TEST(GeneralColorManagementEffectViewModel, IntentsStayTiedUnlessTheUserParts) {
    GeneralColorManagementEffectViewModel viewModel;
    auto effect = NewEffect<GeneralColorManagementEffectData>();
    viewModel.LoadFromEffect(*effect);
    EXPECT_TRUE(viewModel.UseSameRenderingIntent());
    // While the two are tied, a choice made for the source is copied to the target.
    viewModel.SourceRenderingIntent.Choose(CustomRenderingIntentOption::Saturation);
    EXPECT_EQ(viewModel.TargetRenderingIntent.Value(), CustomRenderingIntentOption::Saturation);
    // Whether the intents are tied is a choice of the user, remembered by the view model across a
    // reload of the same effect. The intents themselves were made equal above, so they could not
    // bring that choice back.
    viewModel.SetUseSameRenderingIntent(false);
    viewModel.UpdateEffect(*effect);
    // The same effect again keeps the user's choice; another one decides afresh.
    viewModel.LoadFromEffect(*effect);
    EXPECT_FALSE(viewModel.UseSameRenderingIntent());
    viewModel.LoadFromEffect(*NewEffect<GeneralColorManagementEffectData>());
    EXPECT_TRUE(viewModel.UseSameRenderingIntent());
}

TEST(GeneralColorManagementEffectViewModel, AWhiteLevelOfNoneShowsAHundredAndWritesNone) {
    GeneralColorManagementEffectViewModel viewModel;
    auto effect = NewEffect<GeneralColorManagementEffectData>();
    viewModel.LoadFromEffect(*effect);
    EXPECT_FALSE(viewModel.SpecifyWhiteLevelScale());
    EXPECT_EQ(viewModel.SpecifiedWhiteLevelScale.Value(), 100);
    // The slider's position is not the value: 250 on the slider maps to 425. The value gets a
    // floating-point tolerance, while the text must be exact.
    viewModel.SpecifiedWhiteLevelScale.SetSliderValue(250);
    EXPECT_DOUBLE_EQ(viewModel.SpecifiedWhiteLevelScale.Value(), 425);
    EXPECT_EQ(viewModel.SpecifiedWhiteLevelScale.Text(), "425");
    // The row holds 425, but as long as no level is specified the effect receives 0, its mark for
    // none. Turning the option on then writes the held number, 425 ÷ 100 = 4.25, without it being
    // entered again.
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->SpecifiedWhiteLevelScale, 0);
    viewModel.SetSpecifyWhiteLevelScale(true);
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->SpecifiedWhiteLevelScale, 4.25F);
}

TEST(SoftProofingEffectViewModel, OffersDevicesOnlyAndAlwaysWritesAWhiteLevelOfOne) {
    SoftProofingEffectViewModel viewModel;
    // Relies on the numeric order of the enumeration: the options that soft proofing may offer are
    // Custom and those after it. Reordering the enumerators changes what this accepts.
    for (const auto& item : viewModel.Target.ColorSpace.Items())
        EXPECT_GE(static_cast<int>(item.Value.Option), static_cast<int>(Custom));
    // Gives the effect three values that this editor does not keep: a target space and an intent
    // that match no item, and a white level other than 1.
    auto effect = NewEffect<SoftProofingEffectData>();
    effect->TargetColorSpace = {Display};
    effect->RenderingIntent = CustomRenderingIntentOption::Auto;
    effect->SpecifiedWhiteLevelScale = 3;
    viewModel.LoadFromEffect(*effect);
    // A value that is not among a row's items leaves the row without a selection; it does not pick
    // a neighbouring item.
    EXPECT_FALSE(viewModel.Target.ColorSpace.Value());
    EXPECT_FALSE(viewModel.RenderingIntent.Value());
    const UpdateCounter updates(viewModel);
    // Showing the HDR options changes only the editor, so it must not report an edit of the
    // effect.
    viewModel.SetShowHdrOptions(true);
    EXPECT_EQ(updates.Count, 0);
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->SpecifiedWhiteLevelScale, 1);
    // Rows without a selection write the kind's defaults, so Display and Auto are replaced and not
    // left in the effect.
    EXPECT_EQ(effect->TargetColorSpace, SoftProofingEffectData::Default().TargetColorSpace);
    EXPECT_EQ(effect->RenderingIntent, SoftProofingEffectData::Default().RenderingIntent);
}

TEST(FileRow, NamesAFoundFileByItsOwnPath) {
    // Declared first and therefore destroyed last, so the folder outlives the effect and the view
    // model that refer to a file in it.
    const TemporaryFolder folder;
    const auto path = folder.Path() / "printer.icc";
    QFile file(QString::fromStdString(path.string()));
    // Opening for writing creates the empty file. It has to exist on disk before it is looked up
    // by its path below.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SoftProofingEffectViewModel viewModel;
    auto effect = NewEffect<SoftProofingEffectData>();
    // Only the file object is set, not the stored path, so the row has to take the name and the
    // folder from the file itself.
    effect->TargetColorProfileFile.File = StorageFile::FromPath(path);
    ASSERT_TRUE(effect->TargetColorProfileFile.File);
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Target.ColorProfileFile.FileName(), "printer.icc");
    EXPECT_TRUE(viewModel.Target.ColorProfileFile.CanOpenFolder());
}

} // namespace
} // namespace Vistaloom::Testing
