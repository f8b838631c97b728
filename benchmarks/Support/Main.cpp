/*
 * Runs the registered benchmarks, then gives pool work up to 30 seconds before the application
 * goes.
 */
#include "Platform/Pool.h"
#include "Support/PrivateDesktop.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Vistaloom::Testing::PrivateDesktop desktop;
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Vistaloom::WaitForPool(std::chrono::seconds(30));
}
