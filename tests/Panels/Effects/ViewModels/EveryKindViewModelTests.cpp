// What must hold for the view models of all 35 kinds, driven from their descriptors.
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"
#include "Panels/Effects/ViewModels/Rows/RangeRow.h"
#include "ViewModelFixtures.h"

namespace Vistaloom::Testing {
namespace {

using Names = std::vector<std::string_view>;

/// Parameters that a kind's view model leaves as the effect holds them: those its editor does not show, curves, which
/// are copied only once they have been edited, and the adjustments of the hue bands that are not shown.
const std::map<std::string_view, Names> notWritten{
    {"HdrToneMapExtra", {"LuminanceCoefficientsMode", "LuminanceCoefficients"}},
    {"Curves", {"RedCurve", "GreenCurve", "BlueCurve", "AlphaCurve", "ValueCurve"}},
    {"HueSaturation", {"Adjustments"}},
};
/// Parameters that a kind's view model always writes the same.
const std::map<std::string_view, Names> fixed{
    {"SoftProofing", {"SpecifiedWhiteLevelScale"}},
};

// A kind without an entry gets an empty list, which makes the comparisons below demand that no
// parameter differs. The list is returned by value, so callers may use it after the call without
// regard to the table.
Names NamesOf(const std::map<std::string_view, Names>& table, std::string_view kind) {
    const auto found = table.find(kind);
    return found != table.end() ? found->second : Names{};
}

// Runs each test once per built-in kind. The parameter is a plain pointer to the kind's
// descriptor, so the descriptors have to outlive the tests.
class EveryKindViewModel : public testing::TestWithParam<const EffectDescriptor*> {
protected:
    const EffectDescriptor& Kind() const { return *GetParam(); }

    // Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value. The result may therefore be null, and each test asserts it before going on.
    std::unique_ptr<EffectViewModelBase> Loaded(const IEffectData& effect) const {
        auto viewModel = CreateEffectViewModel(Kind());
        EXPECT_TRUE(viewModel) << Kind().Kind;
        if (viewModel)
            viewModel->LoadFromEffect(effect);
        return viewModel;
    }

    // Picks the rows of one type by dynamic_cast and skips the rest. The pointers stay usable for
    // edits even though the view model is passed as const, and they are valid only while it lives.
    template <class Row>
    static std::vector<Row*> RowsOf(const EffectViewModelBase& viewModel) {
        std::vector<Row*> rows;
        for (EffectViewModelRow* row : viewModel.Rows())
            if (auto* typed = dynamic_cast<Row*>(row))
                rows.push_back(typed);
        return rows;
    }
};

TEST_P(EveryKindViewModel, LoadedFromTheDefaultsShowsNoResetAndWritesThemBack) {
    const EffectDataPtr defaults = Kind().Create();
    const auto viewModel = Loaded(*defaults);
    ASSERT_TRUE(viewModel);
    // Compares addresses, not contents: the view model must refer to the very descriptor it was
    // created from.
    EXPECT_EQ(&viewModel->Descriptor(), &Kind());
    for (const NumberRow* row : RowsOf<NumberRow>(*viewModel))
        EXPECT_FALSE(row->ResetIsEnabled()) << row->Name();
    for (const RangeRow* row : RowsOf<RangeRow>(*viewModel))
        EXPECT_FALSE(row->ResetIsEnabled());

    // The clone equals the defaults already, so this step shows only that writing does no harm.
    // That anything is written at all is shown by the changed effect below.
    const EffectDataPtr written = defaults->Clone();
    viewModel->UpdateEffect(*written);
    EXPECT_TRUE(written->IsEqualTo(*defaults));
    // Over an effect whose every value differs, it writes every parameter that it edits.
    const EffectDataPtr overwritten = ChangedEffect(Kind());
    viewModel->UpdateEffect(*overwritten);
    // Whatever still differs was not written. The lists are compared as sequences, so the names in
    // the table must stand in the order in which the differences are reported.
    EXPECT_EQ(DifferingParameters(*overwritten, *defaults), NamesOf(notWritten, Kind().Kind));
}

TEST_P(EveryKindViewModel, WritesBackExactlyWhatItLoaded) {
    const EffectDataPtr changed = ChangedEffect(Kind());
    const auto viewModel = Loaded(*changed);
    ASSERT_TRUE(viewModel);
    // Starting from a clone, a parameter that is left alone cannot differ. Only one that is
    // written with another value shows up, as with the white level of soft proofing.
    const EffectDataPtr written = changed->Clone();
    viewModel->UpdateEffect(*written);
    EXPECT_EQ(DifferingParameters(*written, *changed), NamesOf(fixed, Kind().Kind));
    // An effect of another kind is left alone.
    const EffectDataPtr other = (&Kind() == BuiltInEffects()[0] ? BuiltInEffects()[1] : BuiltInEffects()[0])->Create();
    // The other kind is the second in the list when this kind is the first, and otherwise the
    // first, so the two differ whichever kind is being tested.
    const EffectDataPtr untouched = other->Clone();
    viewModel->UpdateEffect(*other);
    viewModel->LoadFromEffect(*other);
    EXPECT_TRUE(other->IsEqualTo(*untouched));
}

TEST_P(EveryKindViewModel, NumberRowsClampRefuseBadTextAndWriteTheirOwnMember) {
    const EffectDataPtr defaults = Kind().Create();
    const auto viewModel = Loaded(*defaults);
    ASSERT_TRUE(viewModel);
    for (NumberRow* row : RowsOf<NumberRow>(*viewModel)) {
        SCOPED_TRACE(row->Name());
        // Each refused entry is compared with both the value and the text, since a row could keep
        // its number and still go on showing the bad input.
        const double before = row->Value();
        const QString text = row->Text();
        // Covers text that parses to something not finite, a number too large for a double
        // (1e400), and text that is no number.
        for (const char* bad : {"nan", "inf", "-inf", "1e400", "abc", "--3"}) {
            row->SetText(QString::fromLatin1(bad));
            EXPECT_EQ(row->Value(), before) << bad;
            EXPECT_EQ(row->Text(), text) << bad;
        }
        // A slider passes a number and not text, so NaN has to be refused on this path too.
        row->SetSliderValue(std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(row->Value(), before);

        // 1e300 tests the limits of a double member, while 1e39 lies just beyond the range of a
        // float and would become infinite if narrowed unclamped.
        for (const double extreme : {1e300, -1e300, 1e39, -1e39}) {
            row->SetValue(extreme);
            EXPECT_GE(row->Value(), row->Minimum());
            EXPECT_LE(row->Value(), row->Maximum());
            EXPECT_TRUE(std::isfinite(row->EffectNumber()));
            const EffectDataPtr written = defaults->Clone();
            viewModel->UpdateEffect(*written);
            // Looks at the parameters of each visited node, not only the row's own member, since
            // one row may feed several.
            written->ForEachNode([](const IEffectData& node) {
                for (const EffectParameter& parameter : node.Descriptor().Parameters)
                    std::visit(
                        [&](const auto& held) {
                            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(held)>>)
                                EXPECT_TRUE(std::isfinite(static_cast<double>(held))) << parameter.Name;
                        },
                        parameter.Get(node));
            });
        }

        // Undoes the extremes, so that the next edit starts from the default.
        row->Reset();
        EXPECT_FALSE(row->ResetIsEnabled());
        // Aims at three eighths of the range, a point unlikely to be a default: 0 to 100 gives
        // 37.5. With an infinite limit that sum would not be finite, so the row moves 7 from its
        // default instead.
        const double target = std::isfinite(row->Maximum()) && std::isfinite(row->Minimum())
                                  ? row->Minimum() + (row->Maximum() - row->Minimum()) * 0.375
                                  : row->Value() + 7;
        row->SetText(QString::number(target));
        // Clamping or rounding may bring the target back to the default. Then there is nothing to
        // reset and no member that differs, so the checks below would not apply.
        if (row->Value() == row->DefaultValue())
            continue;
        EXPECT_TRUE(row->ResetIsEnabled());
        const EffectDataPtr written = defaults->Clone();
        viewModel->UpdateEffect(*written);
        // Rows that the kind writes by rules of its own may stand for several members.
        if (row->IsListed())
            EXPECT_EQ(DifferingParameters(*written, *defaults), std::vector{row->Name()});
        // Restores the default before the next row is tried. Otherwise its comparison with the
        // defaults would report this row's member too.
        row->Reset();
    }
}

/// An effect as a damaged file may give it: numbers that are not finite or far beyond their limits, and
/// enumerations without a member.
EffectDataPtr DamagedEffect(const EffectDescriptor& kind, bool isFinite) {
    // 1e30 is far outside a row's usual limits but still fits a float, so the finite variant stays
    // finite when narrowed.
    const double bad = isFinite ? 1e30 : std::numeric_limits<double>::quiet_NaN();
    EffectDataPtr effect = kind.Create();
    for (const EffectParameter& parameter : kind.Parameters) {
        EffectValue value = parameter.Get(*effect);
        // The wrong value depends on the type held: an integer with listed choices gets 999, one
        // without gets −7, and hue adjustments become a list of 3000 entries. A type without a
        // branch, such as bool, keeps its default.
        std::visit(
            [&](auto& held) {
                using T = std::remove_reference_t<decltype(held)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    held = parameter.Choices.empty() ? std::int32_t(-7) : std::int32_t(999);
                else if constexpr (std::is_floating_point_v<T>)
                    held = static_cast<T>(bad);
                else if constexpr (std::is_same_v<T, Vector2>)
                    held = {bad, -bad};
                else if constexpr (std::is_same_v<T, Vector3>)
                    held = {float(bad), float(bad), float(-bad)};
                else if constexpr (std::is_same_v<T, Vector4>)
                    held = {float(bad), 0, 0, 1};
                else if constexpr (std::is_same_v<T, Size>)
                    held = {bad, bad};
                else if constexpr (std::is_same_v<T, std::optional<CanvasColorSpace>>)
                    held = static_cast<CanvasColorSpace>(77);
                else if constexpr (std::is_same_v<T, EffectCurve>)
                    held = {{float(bad), 0.5F}};
                else if constexpr (std::is_same_v<T, std::vector<HueSaturationEffectAdjustmentData>>)
                    held = std::vector(3000,
                                       HueSaturationEffectAdjustmentData{.HueRangeCenterHue = bad, .HueAmount = bad});
            },
            value);
        // The visit changed only a copy, so the value has to be stored back in the effect.
        parameter.Set(*effect, value);
    }
    return effect;
}

TEST_P(EveryKindViewModel, DamagedEffectsLoadToValuesThatCanBeShownAndEdited) {
    for (const bool isFinite : {false, true}) {
        SCOPED_TRACE(isFinite ? "far beyond the limits" : "not finite");
        const EffectDataPtr damaged = DamagedEffect(Kind(), isFinite);
        const auto viewModel = Loaded(*damaged);
        ASSERT_TRUE(viewModel);
        for (const NumberRow* row : RowsOf<NumberRow>(*viewModel)) {
            // NaN fails the finite check and 1e30 would fail the limits, so the three checks
            // together cover both kinds of damage.
            EXPECT_TRUE(std::isfinite(row->Value())) << row->Name();
            EXPECT_GE(row->Value(), row->Minimum()) << row->Name();
            EXPECT_LE(row->Value(), row->Maximum()) << row->Name();
        }
        // Becomes the baseline for the edits below: it holds the damaged effect after one write,
        // so repairs made by that write are not mistaken for effects of an edit.
        const EffectDataPtr written = damaged->Clone();
        viewModel->UpdateEffect(*written);
        // A number that is not finite gives way to the default; what is finite stays as it was.
        if (!isFinite)
            written->ForEachNode([](const IEffectData& node) {
                for (const EffectParameter& parameter : node.Descriptor().Parameters)
                    std::visit(
                        [&](const auto& held) {
                            if constexpr (std::is_floating_point_v<std::decay_t<decltype(held)>>)
                                EXPECT_TRUE(std::isfinite(held)) << parameter.Name;
                        },
                        parameter.Get(node));
            });
        // An edit changes only its own member.
        for (NumberRow* row : RowsOf<NumberRow>(*viewModel)) {
            // Rows that are not listed may write several members, and a row whose limits coincide
            // has no second value to move to.
            if (!row->IsListed() || row->Minimum() == row->Maximum())
                continue;
            // Jumps to a limit that the row is not at, so the value is sure to be a different one.
            row->SetValue(row->Value() == row->Minimum() ? row->Maximum() : row->Minimum());
            const EffectDataPtr edited = written->Clone();
            viewModel->UpdateEffect(*edited);
            // What the kind leaves alone may hold a NaN, which never equals itself.
            auto differing = DifferingParameters(*edited, *written);
            // Drops the parameters that the view model does not write, as their NaN values would
            // be reported as different after each edit.
            std::erase_if(differing, [&](std::string_view name) {
                return std::ranges::count(NamesOf(notWritten, Kind().Kind), name) > 0;
            });
            // No difference is accepted as well as one, but a difference must carry the name of
            // the edited row.
            EXPECT_LE(differing.size(), 1U) << row->Name();
            for (const std::string_view name : differing)
                EXPECT_EQ(name, row->Name());
            // Moves the baseline on to include this edit, so that the next row is compared with
            // its own change only.
            viewModel->UpdateEffect(*written);
        }
    }
}

// The empty first argument leaves the suite without a prefix. The last one names each test after
// its kind, which GoogleTest accepts only if the names are unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, EveryKindViewModel, testing::ValuesIn(BuiltInEffects().begin(), BuiltInEffects().end()),
                         [](const auto& info) { return std::string(info.param->Kind); });

} // namespace
} // namespace Vistaloom::Testing
