/*
 * Returns the endpoints that CompiledEndpoints supplies, unchanged.
 */
#include "app/AppEndpoints.h"

Endpoints AppEndpoints()
{
    return CompiledEndpoints();
}
