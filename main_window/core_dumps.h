#pragma once

namespace zykgen {

// Passwords live in the process's memory: a crash, or a signal sent to
// dump it, must not write that memory to a core file. Called first thing
// at start.
void switchOffCoreDumps();

} // namespace zykgen
