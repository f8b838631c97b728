// What a worker can still do once it has started: read and write the descriptors that it is handed, answer on its
// socket, start threads and read the system's own libraries. A file of the user's that it was not handed, a new socket,
// a new process and the kernel's rarer interfaces are refused, so that a parser that is taken over by a crafted file
// holds nothing beyond that file.
#pragma once

namespace Vistaloom {

/// Loads what the libraries would otherwise load on first use, then confines this process for good. A part that the
/// kernel lacks is left out, and the worker runs as it would without it. To be called before any thread starts: a
/// thread that is already running stays free.
void Confine();

} // namespace Vistaloom
