// How the program takes the starts that come while it runs: each opens in it, unless it is asking whether to end or is
// ending, when a start is told so and waits; once the program is kept open, the starts are taken again. Interface
// thread.
#pragma once

namespace Vistaloom {

class App;
class SingleInstance;

/// For as long as both live.
void TakeLaterStarts(App& app, SingleInstance& instance);

} // namespace Vistaloom
