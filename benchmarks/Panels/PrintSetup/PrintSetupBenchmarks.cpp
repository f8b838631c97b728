// The print setup: from Next on a photo to the print dialog's first preview page, with the job made from the file,
// its options built and its image rendered through the export pipeline.
#include "Commands/FeatureRegistry.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDialog.h"
#include "Support/LargePhoto.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QPushButton>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

void NextToFirstPreviewPage(benchmark::State& state) {
    for (auto _ : state) {
        TestWorkspace app({1600, 1000});
        std::filesystem::copy_file(LargePhoto(), app.Folder.Path() / "beach.jpg");
        app.OpenFolder();
        FeatureRegistry features;
        auto& panel = app.Window.Add(new PrintSetupPanel({app.Workspace, features}));
        panel.setGeometry(1180, 0, 420, 1000);
        app.Window.show();
        panel.Open();
        Settle();
        CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
        bool rendered = false;
        const auto start = std::chrono::steady_clock::now();
        panel.OkButton().click();
        (void)WaitUntil([&] { return printer.CurrentDialog() != nullptr; });
        QObject::connect(printer.CurrentDialog(), &PrintDialog::PreviewRendered, &panel, [&] { rendered = true; });
        (void)WaitUntil([&] { return rendered; });
        state.counters["first_page_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
}
BENCHMARK(NextToFirstPreviewPage)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
