// The mask editor's tools: drawing, gradient handles, threshold select and panning, with their tools menu. The
// overlay's row in AppShell/Features.cpp passes this as the overlay's EffectMaskOverlayToolsFactory.
#pragma once

namespace Vistaloom {

class EffectMaskOverlayToolHost;

/// Registers the tool controllers with the overlay, panning last, and hands it the tools menu.
void RegisterEffectMaskOverlayTools(EffectMaskOverlayToolHost& host);

} // namespace Vistaloom
