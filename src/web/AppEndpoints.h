#pragma once

#include "web/Endpoints.h"

// The service the program talks to. The shipped program and the demo are linked from the
// same sources with different files for this one function.
Endpoints AppEndpoints();
