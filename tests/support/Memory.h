// The process's resident memory, for tests that keep it flat over a long run.
#pragma once

#include <unistd.h>

#include <fstream>

namespace enginetest {

// Resident memory now, in MiB.
inline double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace enginetest
