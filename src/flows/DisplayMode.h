#pragma once

#include <cstdint>

// How a list entry ("label;id") reads in a list choice.
enum DisplayMode : int32_t
{
    ModeRaw = 0,          // the entry as it stands
    ModeEvent = 1,        // its label
    ModePerformance = 2,  // its label's date and time, "dd/mm/yyyy   hh:mm"
};
