#pragma once

// The memory figures of this process, as Linux keeps them.

// A field of /proc/self/status in KiB ("VmRSS:" now resident, "VmHWM:" the
// peak), or -1 when it cannot be read.
long ProcessStatusKiB(const char* AField);

// Starts the peak ("VmHWM:") again from what is resident now.
void ResetPeakMemory();
