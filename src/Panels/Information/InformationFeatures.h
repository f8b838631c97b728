#pragma once

namespace Vistaloom {

struct FeatureRegistry;

/// Registers the welcome, quick access, watching, log and help panels, and the about box.
void AddInformationFeatures(FeatureRegistry& features);

} // namespace Vistaloom
