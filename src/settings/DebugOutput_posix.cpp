/*
 * Writes the text unchanged to standard error, adding no line end.
 */
#include "settings/DebugOutput.h"

#include <cstdio>

void DebugOutput(const char* text)
{
    std::fputs(text, stderr);
}
