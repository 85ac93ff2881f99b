#pragma once

#include <string>
#include <vector>

// The least a program can do to send lines to terminal-sim and have each answered: the
// line raw at 115200 bit/s, written whole, then one blocking read after another until the
// answer's carriage return; no pump, no checksum check, no time-out. Benchmarks time the
// program against it on the same simulator, to tell the program's cost from the rig's.
struct StopAndWaitRun
{
    bool ok = false;
    double seconds = 0;
    // CPU time of the sending thread.
    double cpuSeconds = 0;
};

StopAndWaitRun StopAndWaitSend(const std::string& devicePath, const std::vector<std::string>& lines);
