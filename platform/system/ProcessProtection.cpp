#include "platform/system/ProcessProtection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool ProtectProcessMemory()
{
    // Hard limit too: nothing the program runs later can raise it again.
    const rlimit noCore{0, 0};
    const bool noCoreFile = setrlimit(RLIMIT_CORE, &noCore) == 0;
    // Not dumpable: no core even where cores go to a helper program, which ignores the limit,
    // and no ptrace or /proc/<pid>/mem for processes without the capability to trace anyone.
    const bool notDumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return noCoreFile && notDumpable;
}
