/*
 * Returns the compiled-in endpoints unchanged, with nothing read from the environment.
 */
#include "web/AppEndpoints.h"

Endpoints AppEndpoints()
{
    return CompiledEndpoints();
}
