#pragma once

namespace zykgen {

// Passwords live in the process's memory: no other program of the same user
// may read it, and a crash, or a signal sent to dump it, must not write it
// to a core file or a crash report. Linux: no core file and not dumpable
// (which also shuts out ptrace). Windows: no heap in error reports, and a
// process DACL that denies other programs reading its memory. Called first
// thing at start.
void protectProcessMemory();

} // namespace zykgen
