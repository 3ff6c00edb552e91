// Page faults the kernel has served this process: a fresh page costs one on first touch.
#pragma once

#include <sys/resource.h>

inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
