/*
 * Lays out the forms of three effect editors and fills the HDR tone mapper's output peak from
 * other sources. Each constructor chains rows onto Form(), binding them to values of the view
 * model or to getter and setter lambdas, and a ShownWhen governs the row named just before it. The
 * output peak can come from a fixed value for the display, or from a color profile that is built
 * in or read from a picked file. Both profile routes pass through OutputPeakOf and end by setting
 * OutputMaxPcsLuminance, so the peak's own number row stays the single place where the result is
 * held.
 */
#include "Panels/Effects/Editors/ColorManagement/ColorManagementEditors.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Separator.h"
#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"
#include "Panels/Effects/Editors/EffectFileRow.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"

#include <QVBoxLayout>

namespace Vistaloom {

namespace {

using Space = ColorManagementRelatedEffectColorSpaceWithExtra;

const QString ProfileFailure = QStringLiteral("This profile could not be loaded. Please choose another.");

// The row keeps a reference to the side, and IsWanted reads it on each call, so the side must
// outlive the row. Callers pass a side of the editor's own view model.
EffectFileRow* ProfileRow(ColorProfileSideRow& side, const StandardEffectComponentBase& editor) {
    return new EffectFileRow(side.ColorProfileFile, {.Picker = EffectFileRow::ColorProfilePicker(),
                                                     .FailureText = ProfileFailure,
                                                     .IsWanted = [&side] { return side.IsCustomSelected(); },
                                                     .Editor = &editor});
}

// The maximum is handed over as a function, so that it can be asked of the row again instead of
// being fixed when the form is built. The row is captured by reference and must outlive these
// options.
NumberRowOptions BlackPointOptions(BlackPointCompensationRow& row) {
    return {.Label = "Black point compensation", .Unit = "%", .SliderMin = 0, .SliderMaxNow = [&row] {
                return row.MaxValue();
            }};
}

} // namespace

// HDR tone mapping

HdrToneMapExtraEffectEditor::HdrToneMapExtraEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<HdrToneMapExtraEffectViewModel>(), {}, parent) {
    // This is the object just handed to the base class. The lambdas below hold it by reference, so
    // they must not be called after the model is gone.
    HdrToneMapExtraEffectViewModel& vm = Model();
    auto* fromDisplay = new LinkButton("From the display");
    auto* fromProfile = new LinkButton("From a color space…");
    connect(fromDisplay, &QAbstractButton::clicked, this, &HdrToneMapExtraEffectEditor::SetOutputFromDisplay);
    connect(fromProfile, &QAbstractButton::clicked, this, [this, fromProfile] { ShowProfileList(*fromProfile); });
    // Used plainly for the typed input peak and negated for the way the peak is measured, so
    // exactly one of those two rows applies at a time.
    const auto isManual = [&vm] { return vm.IsInputLuminanceManual(); };
    Form()
        .Choice(vm.ToneMapEffectType, "Curve")
        .Choice(vm.InputLuminanceMode, "Peak of the input")
        .Number(vm.InputMaxPcsLuminance, {.Label = "Input peak", .Unit = "%"})
        .ShownWhen(isManual)
        .Choice(vm.ToneMappingPrecision, "Peak measured")
        .ShownWhen([isManual] { return !isManual(); })
        .Number(vm.OutputMaxPcsLuminance, {.Label = "Output peak", .Unit = "%"})
        .Add(Group(Row({fromDisplay, fromProfile, Stretch{}})))
        .Check(vm.IsToneMapTargetHdr, "Keep light beyond white (HDR output)")
        .Choice(vm.EffectColorSpaceGamma, "Works in");
}

// Items with a null name are dividers. They pass the filter along with the custom and built-in
// spaces, while other options are dropped. If a list began with a dropped item and then a divider,
// that divider would come first, and the loop below takes it away.
Options<Space> HdrToneMapExtraEffectEditor::SetFromOutputColorProfileItems() {
    Options<Space> items = EffectViewModelCommon::GetColorManagementRelatedEffectColorSpaceItemList();
    std::erase_if(items, [](const Option<Space>& item) {
        return !item.Name.isNull() && item.Value.Option != ColorManagementRelatedEffectColorSpace::Custom &&
               item.Value.Option != ColorManagementRelatedEffectColorSpace::BuiltIn;
    });
    // A divider is kept only where it parts two items.
    while (!items.empty() && items.front().Name.isNull())
        items.erase(items.begin());
    return items;
}

// A white level scale of 1 and a peak of 4 times white give 400.
double HdrToneMapExtraEffectEditor::OutputPeakOf(const ColorProfile& profile) {
    return profile.BuiltInWhiteLevelScale() * profile.MaxRelativeLuminance() * 100;
}

void HdrToneMapExtraEffectEditor::SetOutputFromDisplay() {
    // Output here is always SDR, whose peak is white itself.
    static_assert(CustomDisplayInfo::DisplayMode() == CustomDisplayMode::Sdr);
    // The same 100 that OutputPeakOf gives for a scale and a peak of 1. The assertion above stops
    // the build if the display mode is ever something else, so this constant cannot silently go
    // stale.
    Model().OutputMaxPcsLuminance.SetValue(100);
}

// The flyout is built at the first call and reused afterwards, so its links are fixed from then
// on; only the widget it opens at can differ between calls.
void HdrToneMapExtraEffectEditor::ShowProfileList(QWidget& target) {
    if (!profileList) {
        auto* column = Column({});
        for (const Option<Space>& item : SetFromOutputColorProfileItems()) {
            if (item.Name.isNull()) {
                column->addWidget(new Separator);
                continue;
            }
            // The custom entry gets its own wording because choosing it here opens a file picker.
            auto* link = new LinkButton(item.Value.Option == ColorManagementRelatedEffectColorSpace::Custom
                                            ? QStringLiteral("A profile file…")
                                            : item.Name);
            // The space is copied into the lambda because the list of items lives only as long as
            // the loop. profileList is still null at this point, but it is read through the editor
            // at the click, when the flyout exists.
            connect(link, &QAbstractButton::clicked, this, [this, space = item.Value] {
                profileList->Hide();
                SetOutputFromColorProfile(space);
            });
            // Aligned, so that each link's own width does not cap the column's: the list is as wide as its longest.
            column->addWidget(link, 0, Qt::AlignLeft);
        }
        column->setSpacing(4);
        profileList = new CustomFlyout(Group(column), this);
        profileList->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    }
    profileList->ShowAt(target);
}

// A built-in space sets the peak without waiting, while a custom one first waits for the picker.
// Other options change nothing. The space is taken by value, so it stays valid across the
// suspension.
Task<> HdrToneMapExtraEffectEditor::SetOutputFromColorProfile(Space space) {
    if (space.Option == ColorManagementRelatedEffectColorSpace::BuiltIn) {
        Model().OutputMaxPcsLuminance.SetValue(
            OutputPeakOf(*ColorProfile::LoadFromColorSpace(space.BuiltInColorSpace)));
    } else if (space.Option == ColorManagementRelatedEffectColorSpace::Custom) {
        // No path comes back when nothing is picked, and the peak then keeps its value.
        const auto path = co_await PickSingleFile(window(), EffectFileRow::ColorProfilePicker());
        if (path)
            co_await SetOutputFromProfileFile(*path);
    }
}

// Reads the file on the pool, so the interface does not wait for the disk. The path is copied into
// the lambda, which therefore does not depend on the caller's object.
Task<> HdrToneMapExtraEffectEditor::SetOutputFromProfileFile(std::filesystem::path path) {
    const ColorProfilePtr profile = co_await RunOnPool([path]() -> ColorProfilePtr {
        try {
            return ReadColorProfileFile(path);
        } catch (const FileError&) {
            // A file error becomes a null profile, which the check after the wait turns into no
            // change.
            return nullptr;
        }
    });
    if (profile)
        Model().OutputMaxPcsLuminance.SetValue(OutputPeakOf(*profile));
}

// General colour management

GeneralColorManagementEffectEditor::GeneralColorManagementEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<GeneralColorManagementEffectViewModel>(), {}, parent),
      sourceFile(ProfileRow(Model().Source, *this)),
      targetFile(ProfileRow(Model().Target, *this)) {
    // The base class is initialised before the row members, so Model() was already usable when
    // their initialisers called ProfileRow.
    GeneralColorManagementEffectViewModel& vm = Model();
    // Gates the rows for rendering intents and black point compensation. The target's own intent
    // also needs the shared intent to be off. The black point check box is the inverse of the
    // model's flag: ticking it calls SetImposeLimit(false).
    const auto converts = [&vm] { return vm.IsColorProfileTransform(); };
    Form()
        .Radios(
            "Mode", "Convert from one space to another", "Assign a space, without converting",
            [&vm] { return vm.ReplaceColorProfile.Value(); },
            [&vm](bool value) { vm.ReplaceColorProfile.SetValue(value); })
        .Choice(vm.Source.ColorSpace, "From")
        .Add(sourceFile, [this] { sourceFile->Refresh(); })
        .ShownWhen([&vm] { return vm.Source.IsCustomSelected(); })
        .Choice(vm.Target.ColorSpace, "To")
        .Add(targetFile, [this] { targetFile->Refresh(); })
        .ShownWhen([&vm] { return vm.Target.IsCustomSelected(); })
        .Check(
            "One rendering intent for both", [&vm] { return vm.UseSameRenderingIntent(); },
            [&vm](bool value) { vm.SetUseSameRenderingIntent(value); })
        .ShownWhen(converts)
        .Choice(vm.SourceRenderingIntent, "Rendering intent")
        .ShownWhen(converts)
        .Choice(vm.TargetRenderingIntent, "Rendering intent into the target")
        .ShownWhen([&vm, converts] { return converts() && !vm.UseSameRenderingIntent(); })
        .Check(
            "Allow black point compensation above 100\u00A0%",
            [&vm] { return !vm.BlackPointCompensation.ImposeLimit(); },
            [&vm](bool value) { vm.BlackPointCompensation.SetImposeLimit(!value); })
        .ShownWhen(converts)
        .Number(vm.BlackPointCompensation.Value, BlackPointOptions(vm.BlackPointCompensation))
        .ShownWhen(converts)
        .Check(vm.DisableBuiltInWhiteLevelScale, "Ignore the white level built into the spaces")
        .Check(
            "Set the white level", [&vm] { return vm.SpecifyWhiteLevelScale(); },
            [&vm](bool value) { vm.SetSpecifyWhiteLevelScale(value); })
        .Number(vm.SpecifiedWhiteLevelScale, {.Label = "White level", .Unit = "%"})
        .ShownWhen([&vm] { return vm.SpecifyWhiteLevelScale(); })
        .Choice(vm.HdrToneMapping, "HDR tone mapping")
        .Choice(vm.HdrToneMappingPrecision, "Peak measured")
        .ShownWhen([&vm] { return vm.HdrToneMappingPrecisionVisibility(); })
        .Check(vm.ShouldUpdateImageProcessingColorSpace, "Later effects work in the new space")
        .Check(vm.ClampInput, "Keep colors within 0–1 first")
        .Check(vm.ClampOutput, "Keep colors within 0–1 afterwards");
}

// Soft proofing

SoftProofingEffectEditor::SoftProofingEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<SoftProofingEffectViewModel>(), {}, parent),
      targetFile(ProfileRow(Model().Target, *this)),
      hdrOptionsLink(new LinkButton({})) {
    // The link was created without text. The refresh function given with it to the form sets the
    // wording from ShowHdrOptions, so the click handler only has to flip that state.
    SoftProofingEffectViewModel& vm = Model();
    connect(hdrOptionsLink, &QAbstractButton::clicked, this, [&vm] { vm.SetShowHdrOptions(!vm.ShowHdrOptions()); });
    // Shared by the three rows behind the link. The precision row also asks the model whether it
    // applies, so opening the HDR options does not by itself show it.
    const auto showsHdr = [&vm] { return vm.ShowHdrOptions(); };
    Form()
        .Choice(vm.Target.ColorSpace, "Device to simulate")
        .Add(targetFile, [this] { targetFile->Refresh(); })
        .ShownWhen([&vm] { return vm.Target.IsCustomSelected(); })
        .Choice(vm.RenderingIntent, "Rendering intent into the device")
        .Choice(vm.ConvertBackRenderingIntent, "Rendering intent back to the screen")
        .Check(
            "Allow black point compensation above 100\u00A0%",
            [&vm] { return !vm.BlackPointCompensation.ImposeLimit(); },
            [&vm](bool value) { vm.BlackPointCompensation.SetImposeLimit(!value); })
        .Number(vm.BlackPointCompensation.Value, BlackPointOptions(vm.BlackPointCompensation))
        .Add(hdrOptionsLink,
             [this, &vm] { hdrOptionsLink->setText(vm.ShowHdrOptions() ? "Hide HDR options" : "Show HDR options"); })
        .Choice(vm.HdrToneMapping, "HDR tone mapping")
        .ShownWhen(showsHdr)
        .Choice(vm.HdrToneMappingPrecision, "Peak measured")
        .ShownWhen([&vm, showsHdr] { return showsHdr() && vm.HdrToneMappingPrecisionVisibility(); })
        .Check(vm.DisableBuiltInWhiteLevelScale, "Ignore the white level built into the spaces")
        .ShownWhen(showsHdr);
}

} // namespace Vistaloom
