// The cost of the effect editors: a slider step from the key to the effect's update, the largest editor made and
// filled, and the curve area repainted with five long curves.
#include "CoreComponents/Sliders/CustomSlider.h"
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/CurvesEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/Editors/BuiltInEffectEditors.h"
#include "Panels/Effects/Editors/Curves/CurveArea.h"
#include "Panels/Effects/Editors/Curves/CurvesEffectEditor.h"
#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/Editors/Texture/BlendWithTextureEffectEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

struct Shown {
    explicit Shown(std::unique_ptr<StandardEffectComponentBase> made, EffectDataPtr effect)
        : editor(made.release()), effect(std::move(effect)) {
        window.resize(340, 1800);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addStretch();
        editor->SetEffectData(this->effect);
        editor->SetRootViewModel(&root);
        editor->LoadFromEffectData();
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
    StandardEffectComponentBase* editor;
    EffectDataPtr effect;
    EffectRootViewModel root;
};

/// An arrow key on the exposure slider, until the effect has the new value and the editor has reported it.
void SliderStepToEffectUpdate(benchmark::State& state) {
    // The kind's own table, as the program makes it.
    EffectEditorRegistry editors;
    RegisterBuiltInEffectEditors(editors);
    const EffectDataPtr effect = ExposureEffectData::Create();
    Shown real(editors.CreateEditor(*effect), effect);
    auto* slider = real.editor->findChild<CustomSlider*>();
    int updates = 0;
    QObject::connect(real.editor, &StandardEffectComponentBase::EffectUpdated, real.editor, [&] { ++updates; });
    bool up = false;
    for (auto _ : state) {
        up = !up;
        QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
    }
    if (updates != static_cast<int>(state.iterations()))
        state.SkipWithError("A step was not reported.");
}
BENCHMARK(SliderStepToEffectUpdate)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The texture editor, the one with the most rows, made, loaded and laid out.
void TextureEditorBuiltAndFilled(benchmark::State& state) {
    const auto effect = BlendWithTextureEffectData::Create();
    EffectRootViewModel root;
    for (auto _ : state) {
        QWidget window;
        auto* editor = new BlendWithTextureEffectEditor(&window);
        editor->SetEffectData(effect);
        editor->SetRootViewModel(&root);
        editor->LoadFromEffectData();
        window.resize(340, 1800);
        editor->resize(340, editor->sizeHint().height());
        editor->layout()->activate();
    }
}
BENCHMARK(TextureEditorBuiltAndFilled)->UseRealTime()->Unit(benchmark::kMillisecond);

/// A repaint of the curve area with five curves of 63 points, smooth, as a drag of a point causes.
void CurveAreaRepaint(benchmark::State& state) {
    const auto effect = std::static_pointer_cast<CurvesEffectData>(CurvesEffectData::Create());
    const std::array curves{&effect->RedCurve, &effect->GreenCurve, &effect->BlueCurve, &effect->AlphaCurve,
                            &effect->ValueCurve};
    for (std::size_t channel = 0; channel < curves.size(); ++channel)
        for (int i = 0; i < 63; ++i) {
            const float x = float(i) / 62;
            curves[channel]->push_back({x, std::clamp(x + 0.05f * std::sin(float(i + channel)), 0.0f, 1.0f)});
        }
    Shown shown(std::make_unique<CurvesEffectEditor>(), effect);
    CurveArea& area = *static_cast<CurvesEffectEditor*>(shown.editor)->Area();
    for (auto _ : state)
        area.repaint();
}
BENCHMARK(CurveAreaRepaint)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
