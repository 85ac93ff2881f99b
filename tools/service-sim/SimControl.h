#pragma once

#include "RecordedRequest.h"
#include "SimFault.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The simulator's control routes (Options::control), for a test that runs in another
// process, such as a Windows test under Wine:
//   GET /sim/fault?QUERY      adds the fault that FaultQuery wrote; a body too long for a
//                             URL travels as "bodyfile=PATH", a file the simulator reads
//   GET /sim/clear-faults     forgets every fault
//   GET /sim/clear-records    forgets the requests, identifiers and counts
//   GET /sim/requests         the requests so far, as RequestsText writes them
//   GET /sim/uploaded         the uploaded identifiers, as IdsText writes them
// Requests to these routes are not recorded. This file is plain C++ so that both sides
// build it.

std::string FaultQuery(const SimFault& fault);
std::optional<SimFault> FaultFromQuery(const std::vector<std::pair<std::string, std::string>>& params);

std::string RequestsText(const std::vector<RecordedRequest>& requests);
std::vector<RecordedRequest> RequestsFromText(const std::string& text);

std::string IdsText(const std::vector<std::string>& ids);
std::vector<std::string> IdsFromText(const std::string& text);
