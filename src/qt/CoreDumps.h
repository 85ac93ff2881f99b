#pragma once

// Keeps the process's memory off the disk: no core file however it ends, and no other
// process of the operator's may read it. The password is in that memory, in plain text.
// Call first thing in main.
void DisableCoreDumps();
