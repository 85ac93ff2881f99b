/*
 * Passes the text unchanged to the debugger channel, adding no line end.
 */
#include "settings/DebugOutput.h"

#include <windows.h>

void DebugOutput(const char* text)
{
    OutputDebugStringA(text);
}
