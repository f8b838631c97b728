/*
 * Samples a curve or function at even steps from 0 to 1 and hands the table to the graph, because
 * the lookup object holds only a bare pointer into it and must not be used after the graph lets
 * go.
 */
#include "Imaging/Effects/Graph/LookupTable.h"

#include "Imaging/Effects/CurvesEffectRealizer.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

LookupTable::LookupTable(EffectGraph& graph, const EffectCurve& curve, bool isSmooth) {
    Keep(graph, CurvesEffectRealizer::Sample(curve, isSmooth, Intervals + 1));
}

LookupTable::LookupTable(EffectGraph& graph, const std::function<float(float)>& function) {
    std::vector<float> table(Intervals + 1);
    for (int i = 0; i <= Intervals; ++i)
        table[i] = function(float(i) / Intervals);
    Keep(graph, std::move(table));
}

void LookupTable::Keep(EffectGraph& graph, std::vector<float> table) {
    table.push_back(table.back()); // read, with no weight, at x = 1
    const auto kept = std::make_shared<std::vector<float>>(std::move(table));
    // Taken after the last push_back, which may move the samples.
    samples = kept->data();
    graph.KeepAlive(kept);
}

} // namespace Vistaloom
