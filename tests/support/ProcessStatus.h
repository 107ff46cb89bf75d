#pragma once

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM", ...); -1 when it is not there.
long StatusKiB(const char* field);
