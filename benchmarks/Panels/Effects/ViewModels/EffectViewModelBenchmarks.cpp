// The cost of the effect editors' view models: one slider step of each kind, with its text and the write into the
// effect, and the view models of a long chain being made and loaded.
#include "Imaging/Effects/BuiltInEffects.h"
#include "Panels/Effects/ViewModels/EffectViewModelFactory.h"
#include "Panels/Effects/ViewModels/Kinds/CurvesEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/LevelsEffectViewModel.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/RangeRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

/// A curve of the editor's most points.
EffectCurve LongCurve(float lift) {
    EffectCurve curve;
    for (std::uint32_t i = 0; i < CurvesEffectData::MaxCurveSize; ++i) {
        // Dividing by one less than the point count puts the first point at x = 0 and the last at
        // exactly 1.
        const float x = float(i) / (CurvesEffectData::MaxCurveSize - 1);
        // The cap keeps y within 1: with a lift of 0.2, each point from about x = 0.8 onwards sits
        // at 1.
        curve.push_back({x, std::min(1.0F, x + lift)});
    }
    return curve;
}

/// Moves the kind's first slider, or what it has in place of one, to one of two places.
void Step(EffectViewModelBase& viewModel, bool there) {
    if (auto* levels = dynamic_cast<LevelsEffectViewModel*>(&viewModel)) {
        levels->SetInputValues(ImageHistogramChannel::Value, {there ? 10.0 : 5.0, 50, 100}, true);
        return;
    }
    if (auto* curves = dynamic_cast<CurvesEffectViewModel*>(&viewModel)) {
        curves->SetCurve(ImageHistogramChannel::Green, LongCurve(there ? 0.1F : 0.2F));
        return;
    }
    // A number first, then a range, a colour or a switch.
    const auto& rows = viewModel.Rows();
    // The tag argument lets the call deduce `Row`. The result is the first row of that type in row
    // order, or null, which sends the chain below to its next type.
    const auto first = [&]<class Row>(std::type_identity<Row>) -> Row* {
        for (EffectViewModelRow* row : rows)
            if (auto* typed = dynamic_cast<Row*>(row))
                return typed;
        return nullptr;
    };
    if (auto* number = first(std::type_identity<NumberRow>())) {
        // The travel is at most 100 above the minimum: a slider from 0 to 500 gets high = 100 and
        // so moves between 30 and 60.
        const double low = number->Minimum(), high = std::min(number->SliderMaximum(), number->Minimum() + 100);
        // An infinite minimum would turn the interpolation into NaN, so such a row alternates
        // between 1 and 2 instead.
        number->SetSliderValue(std::isfinite(low) ? low + (high - low) * (there ? 0.3 : 0.6) : (there ? 1 : 2));
    } else if (auto* range = first(std::type_identity<RangeRow>())) {
        range->SetSliderValues(there ? 10 : 20, 200);
    } else if (auto* color = first(std::type_identity<ColorRow>())) {
        color->SetColor({there ? 0.2F : 0.4F, 0.5F, 0.5F, 1});
    } else if (auto* toggle = first(std::type_identity<SwitchRow>())) {
        toggle->SetValue(there);
    }
}

void SliderStep(benchmark::State& state, const EffectDescriptor* kind) {
    const EffectDataPtr effect = kind->Create();
    // Filled before the load, so the view model starts from curves of full length. The lift of
    // 0.05 differs from both lifts that `Step` uses, so the first step is already a change.
    if (auto* curves = dynamic_cast<CurvesEffectData*>(effect.get()))
        for (EffectCurve* curve :
             {&curves->RedCurve, &curves->GreenCurve, &curves->BlueCurve, &curves->AlphaCurve, &curves->ValueCurve})
            *curve = LongCurve(0.05F);
    const auto viewModel = CreateEffectViewModel(*kind);
    viewModel->LoadFromEffect(*effect);
    // Connected after the load, so that the steps drive the write into the effect. The lambda
    // refers to locals, and `effect` is declared before `viewModel` and so outlives it.
    QObject::connect(viewModel.get(), &EffectViewModelBase::EffectUpdated, viewModel.get(),
                     [&](bool) { viewModel->UpdateEffect(*effect); });
    bool there = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        there = !there;
        Step(*viewModel, there);
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    // The mean time of a step in microseconds, write into the effect included.
    state.counters["us"] = spent.count() / double(state.iterations());
}

void LoadChain(benchmark::State& state) {
    std::vector<EffectDataPtr> chain;
    for (std::size_t i = 0; i < 50; ++i)
        chain.push_back(BuiltInEffects()[i % BuiltInEffects().size()]->Create());
    for (auto _ : state) {
        // Declared inside the loop, so destroying the 50 view models is timed along with making
        // and loading them.
        std::vector<std::unique_ptr<EffectViewModelBase>> viewModels;
        for (const EffectDataPtr& effect : chain) {
            viewModels.push_back(CreateEffectViewModel(effect->Descriptor()));
            viewModels.back()->LoadFromEffect(*effect);
        }
        benchmark::DoNotOptimize(viewModels.data());
    }
}
BENCHMARK(LoadChain)->Unit(benchmark::kMillisecond);

// Initialising this constant registers one benchmark per built-in kind, before `main` runs them.
// Each keeps its `kind` pointer, so the descriptors must stay alive until then.
const bool registered = [] {
    for (const EffectDescriptor* kind : BuiltInEffects())
        benchmark::RegisterBenchmark(("SliderStep/" + std::string(kind->Kind)).c_str(), SliderStep, kind)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace Vistaloom
