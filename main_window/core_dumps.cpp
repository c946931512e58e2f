#include "core_dumps.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace zykgen {

void switchOffCoreDumps()
{
#if defined(Q_OS_LINUX)
    // No core file, and no core handed to a pipe handler either (systemd-
    // coredump ignores the size limit); not dumpable also keeps other
    // processes of the same user from reading our memory through ptrace.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace zykgen
