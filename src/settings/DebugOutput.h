#pragma once

// Writes one diagnostic text, its line end included, to the debugger's output channel:
// standard error on Linux, OutputDebugStringA on Windows (seen in a debugger or DebugView).
void DebugOutput(const char* text);
