#include "Imaging/Effects/Graph/LookupTable.h"

#include "Imaging/Effects/CurvesEffectRealizer.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

LookupTable::LookupTable(EffectGraph& graph, const EffectCurve& curve, bool isSmooth) {
    auto table = std::make_shared<std::vector<float>>(CurvesEffectRealizer::Sample(curve, isSmooth, Intervals + 1));
    table->push_back(table->back()); // read, with no weight, at x = 1
    samples = table->data();
    graph.KeepAlive(std::move(table));
}

} // namespace Vistaloom
