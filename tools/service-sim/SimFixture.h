#pragma once

#include "RecordedRequest.h"

#include <string>
#include <vector>

// What the simulator would answer if no fault were set.
struct SimAnswer
{
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::string> uploadedIds;  // operation 61 only
};

// The service's behaviour over a fixture folder (layout in README.md). Files are read on
// every request, so a test may change them while the simulator runs.
class SimFixture
{
public:
    explicit SimFixture(std::string dataDir);

    SimAnswer Exchange(const RecordedRequest& request) const;    // /apps2/index.php4
    SimAnswer Probe(const RecordedRequest& request) const;       // /apps3/
    SimAnswer TicketList(const RecordedRequest& request) const;  // /web/getListeBilletsPdf.php4

private:
    bool IsAccount(const RecordedRequest& request) const;
    std::string ReadListFile(const std::string& folder, const std::string* id) const;

    std::string m_dataDir;
};
