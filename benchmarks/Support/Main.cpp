#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"
#include "Support/PrivateDesktop.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    // As the program allocates, so that what runs here in its process is measured as it runs there.
    Vistaloom::SystemMemory::UseOneHeap();
    benchmark::Initialize(&argc, argv);
    const Vistaloom::Testing::PrivateDesktop desktop;
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Vistaloom::WaitForPool(std::chrono::seconds(30));
}
