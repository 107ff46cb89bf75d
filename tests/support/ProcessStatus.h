#pragma once

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM", ...); -1 when it is not there.
long StatusKiB(const char* field);

// Sets the peak resident size (VmHWM) back to the present one; false where the system does not
// let a process do so.
bool ResetPeak();
