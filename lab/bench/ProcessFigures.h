#pragma once

#include <QtGlobal>

// What the system tells about a process and the machine, for the benchmark's
// figures. Read from Linux's /proc; elsewhere every figure is -1 (unknown).

// The processor time (user and system) a process has used so far, in ms.
qint64 processorTimeMs(qint64 pid);

// A process's memory in KiB: resident (RSS), and its proportional share
// (PSS), in which each page shared with other processes counts as its share.
struct ProcessMemory {
    long residentKiB = -1;
    long proportionalKiB = -1;
};
ProcessMemory processMemory(qint64 pid);

// The processor time all processors of the machine have spent on work (not
// idle, not waiting for the disk) since it started, in ms.
qint64 machineBusyMs();

// The machine's processors (all of them, whatever this process may run on).
int machineProcessors();
