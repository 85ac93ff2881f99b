#pragma once

#include "RawTlsServer.h"
#include "ServiceSim.h"

// On Linux the simulators and the raw servers run in the test's own process.
using TestSim = ServiceSim;
using RawService = RawTlsServer;
