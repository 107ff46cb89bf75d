/*
 * Reads and resets this process's memory figures through Linux's /proc.
 */
#include "support/ProcessStatus.h"

#include <fstream>
#include <string>

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        // The colon keeps a name from matching a longer one that begins with it; stol skips the
        // blanks and stops at the unit.
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

bool ResetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    // The kernel's refusal shows only when the write reaches it.
    clearRefs.flush();
    return clearRefs.good();
}
