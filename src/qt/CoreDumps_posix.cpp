#include "qt/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void DisableCoreDumps()
{
    // Both limits: a child or a later call cannot raise them again. A core handler behind a
    // pipe in core_pattern honours the limit too; not dumpable covers the rest.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
